#include "BoxTextLayout.h"
#include "OutputTestSupport.h"

#include "output/SvgImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace outtest;

namespace {

std::string svg(const std::string& body, const std::string& rootAttributes = "") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           rootAttributes + ">" + body + "</svg>";
}

using TShapes = std::vector<std::unique_ptr<TSV_Path>>;

// The drawing's shapes at the width the file gives it (factor 1).
TShapes shapesOf(const std::string& text, TSvgImportMode mode = TSvgImportMode::Split) {
    const TSvgImport imp = TSvgImport::fromText(text);
    int id = 0;
    return imp.shapes(mode, imp.width(), TLineValues{}, [&id] { return ++id; });
}

::testing::AssertionResult near(TPointF p, double x, double y, double tol = 1e-4) {
    if (std::abs(p.X - x) <= tol && std::abs(p.Y - y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << p.X << ", " << p.Y << ") is not (" << x << ", " << y << ")";
}

std::string types(const TShapes& shapes) {
    std::string out;
    for (const auto& s : shapes)
        out += (out.empty() ? "" : " ") + s->FShapeType;
    return out;
}

// The x extent of an outline, measured on the finely flattened outline.
std::pair<double, double> xExtent(const TPathData& p) {
    double lo = 1e30, hi = -1e30;
    for (const TPathPoint& e : p.flattened(0.001f)) {
        lo = std::min(lo, double(e.Point.X));
        hi = std::max(hi, double(e.Point.X));
    }
    return {lo, hi};
}

} // namespace

// --- the root's size ----------------------------------------------------------------------

TEST(SvgImport, ViewBoxGivesTheSizeOfAUserUnit) {
    const TSvgImport imp =
        TSvgImport::fromText(svg("<path d='M 0 0 L 500 0 L 500 300'/>",
                                 "width='100mm' height='50mm' viewBox='0 0 1000 500'"));
    EXPECT_DOUBLE_EQ(imp.unitRatio(), 0.1);
    EXPECT_NEAR(imp.width(), 50, 1e-4); // the preset of the size question
    int id = 0;
    const TShapes s = imp.shapes(TSvgImportMode::Split, 50, {}, [&id] { return ++id; });
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(near(s[0]->FEndPt, 50, 0));
    EXPECT_TRUE(near(s[1]->FEndPt, 50, 30));
}

TEST(SvgImport, RootWidthUnitsAndViewBoxOrigin) {
    struct Case {
        const char* width;
        double mm; // the drawing's width: it spans the whole view box
    } cases[] = {{"10mm", 10},   {"1cm", 10},  {"1in", 25.4},     {"72pt", 25.4}, {"6pc", 25.4},
                 {"96px", 25.4}, {"96", 25.4}, {" 2.5e1mm ", 25}, {"50%", 100},   {"", 100}};
    for (const Case& c : cases) {
        const std::string root = std::string("viewBox='10 20 100 50'") +
                                 (*c.width ? " width='" + std::string(c.width) + "'" : "");
        const TSvgImport imp =
            TSvgImport::fromText(svg("<line x1='10' y1='20' x2='110' y2='20'/>", root));
        EXPECT_NEAR(imp.width(), c.mm, 1e-4) << c.width;
        // The view box's corner is the origin of the drawing.
        EXPECT_TRUE(near(imp.bounds().TopLeft(), 0, 0)) << c.width;
    }
}

TEST(SvgImport, LengthTexts) {
    struct Case {
        const char* text;
        bool ok;
        double mm;
    } cases[] = {{"3mm", true, 3},      {"3 mm", true, 3},
                 {"-1.5cm", true, -15}, {"1e1pt", true, 10 * 25.4 / 72},
                 {"3em", false, 0},     {"mm", false, 0},
                 {"", false, 0},        {"3%", false, 0}};
    for (const Case& c : cases) {
        double mm = 0;
        EXPECT_EQ(svgLengthMm(c.text, mm), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(mm, c.mm, 1e-9) << c.text;
        }
    }
}

// --- elements -----------------------------------------------------------------------------

TEST(SvgImport, SplitModeClosesAPathWithALine) {
    const TShapes s = shapesOf(svg("<path d='M 0 0 L 10 0 L 10 10 Z'/>"));
    ASSERT_EQ(types(s), "LINE LINE LINE");
    EXPECT_TRUE(near(s[2]->FStartPt, 10, 10));
    EXPECT_TRUE(near(s[2]->FEndPt, 0, 0));
}

TEST(SvgImport, OutlineModeKeepsOneShapePerElement) {
    const TShapes s =
        shapesOf(svg("<path d='M 0 0 L 10 0 C 12 0 12 10 10 10 Z'/><rect width='5' height='5'/>"),
                 TSvgImportMode::Outline);
    ASSERT_EQ(types(s), "OTHER OTHER");
    EXPECT_EQ(s[0]->FData.toText(), "M0,0 L10,0 C12,0 12,10 10,10 Z ");
    EXPECT_TRUE(s[0]->fillPath());
}

TEST(SvgImport, ARectGivesFourLines) {
    const TShapes s = shapesOf(svg("<rect x='1' y='2' width='10' height='5'/>"));
    ASSERT_EQ(types(s), "LINE LINE LINE LINE");
    EXPECT_TRUE(near(s[3]->FStartPt, 1, 7));
    EXPECT_TRUE(near(s[3]->FEndPt, 1, 2));
}

TEST(SvgImport, RectCornerRadii) {
    struct Case {
        const char* attrs;
        const char* types;
        TPointF firstStart, firstEnd;
    } cases[] = {
        {"rx='2'", "LINE BEZIER LINE BEZIER LINE BEZIER LINE BEZIER", {2, 0}, {18, 0}},
        {"ry='2'", "LINE BEZIER LINE BEZIER LINE BEZIER LINE BEZIER", {2, 0}, {18, 0}},
        {"rx='4' ry='2'", "LINE BEZIER LINE BEZIER LINE BEZIER LINE BEZIER", {4, 0}, {16, 0}},
        // Radii beyond half the sides are cut to them: only the four quarter arcs remain.
        {"rx='15' ry='30'", "BEZIER BEZIER BEZIER BEZIER", {20, 5}, {10, 10}},
    };
    for (const Case& c : cases) {
        const TShapes s =
            shapesOf(svg("<rect width='20' height='10' " + std::string(c.attrs) + "/>"));
        EXPECT_EQ(types(s), c.types) << c.attrs;
        ASSERT_FALSE(s.empty());
        if (std::string(c.types).rfind("LINE", 0) == 0) {
            EXPECT_TRUE(near(s[0]->FStartPt, c.firstStart.X, c.firstStart.Y)) << c.attrs;
            EXPECT_TRUE(near(s[0]->FEndPt, c.firstEnd.X, c.firstEnd.Y)) << c.attrs;
        } else {
            EXPECT_TRUE(near(s[0]->FEndPt, c.firstStart.X, c.firstStart.Y)) << c.attrs;
            EXPECT_TRUE(near(s[1]->FEndPt, c.firstEnd.X, c.firstEnd.Y)) << c.attrs;
        }
        // The quarter arcs keep the outline inside the rectangle.
        const TSvgImport imp = TSvgImport::fromText(
            svg("<rect width='20' height='10' " + std::string(c.attrs) + "/>"));
        EXPECT_NEAR(imp.width(), 20, 1e-4) << c.attrs;
        EXPECT_NEAR(imp.bounds().Height(), 10, 1e-4) << c.attrs;
    }
}

TEST(SvgImport, PolygonClosesAndPolylineStaysOpen) {
    struct Case {
        const char* element;
        const char* types;
    } cases[] = {
        {"<polygon points='0,0 10,0 10,10'/>", "LINE LINE LINE"},
        {"<polyline points='0,0 10,0 10,10'/>", "LINE LINE"},
        // Numbers separated by blanks only, and mixed separators.
        {"<polygon points='0 0 10 0 10 10'/>", "LINE LINE LINE"},
        {"<polyline points='0,0,10,0 , 10 10'/>", "LINE LINE"},
        // An odd number keeps the pairs before it.
        {"<polyline points='0 0 10 0 10 10 5'/>", "LINE LINE"},
    };
    for (const Case& c : cases) {
        const TShapes s = shapesOf(svg(c.element));
        ASSERT_EQ(types(s), c.types) << c.element;
        EXPECT_TRUE(near(s[1]->FEndPt, 10, 10)) << c.element;
        if (s.size() == 3) {
            EXPECT_TRUE(near(s[2]->FEndPt, 0, 0)) << c.element;
        }
    }
}

// --- transforms ---------------------------------------------------------------------------

TEST(SvgImport, EveryTransformForm) {
    struct Case {
        const char* transform;
        double x1, y1, x2, y2; // where (1, 2) and (3, 4) go
    } cases[] = {
        {"translate(5)", 6, 2, 8, 4},
        {"translate(5,7)", 6, 9, 8, 11},
        {"translate(5 7)", 6, 9, 8, 11},
        {"scale(2)", 2, 4, 6, 8},
        {"scale(2, 3)", 2, 6, 6, 12},
        {"rotate(90)", -2, 1, -4, 3},
        {"rotate(90 1 2)", 1, 2, -1, 4},
        {"rotate(90,1,2)", 1, 2, -1, 4},
        {"skewX(45)", 3, 2, 7, 4},
        {"skewY(45)", 1, 3, 3, 7},
        {"matrix(1,2,3,4,5,6)", 12, 16, 20, 28},
        {"matrix(1 2 3 4 5 6)", 12, 16, 20, 28},
        {"matrix(1, 2, 3, 4, 5, 6)", 12, 16, 20, 28},
        {"translate(10,0) scale(2)", 12, 4, 16, 8},
        {"translate(10,0),scale(2)", 12, 4, 16, 8},
        {" translate( 10 )  ,  scale( 2 ) ", 12, 4, 16, 8},
        {"scale(2) translate(10,0)", 22, 4, 26, 8},
        {"translate(-1e1, 0.5E1)", -9, 7, -7, 9},
        // Not the grammar: no transform, and a warning.
        {"frobnicate(3)", 1, 2, 3, 4},
        {"translate(1,2,3)", 1, 2, 3, 4},
        {"translate(1", 1, 2, 3, 4},
    };
    for (const Case& c : cases) {
        const std::string text =
            svg("<line x1='1' y1='2' x2='3' y2='4' transform='" + std::string(c.transform) + "'/>");
        const TShapes s = shapesOf(text);
        ASSERT_EQ(types(s), "LINE") << c.transform;
        EXPECT_TRUE(near(s[0]->FStartPt, c.x1, c.y1)) << c.transform;
        EXPECT_TRUE(near(s[0]->FEndPt, c.x2, c.y2)) << c.transform;
    }
    EXPECT_EQ(
        TSvgImport::fromText(svg("<line x2='1' transform='frobnicate(3)'/>")).warnings().size(),
        1u);
}

TEST(SvgImport, NestedTransformsApplyOutermostLast) {
    const TShapes s = shapesOf(svg("<g transform='translate(10,0)'><g transform='scale(2)'>"
                                   "<line x1='1' y1='2' x2='3' y2='4'/></g></g>",
                                   "width='100mm' viewBox='0 0 100 100'"));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(near(s[0]->FStartPt, 12, 4));
    EXPECT_TRUE(near(s[0]->FEndPt, 16, 8));
}

TEST(SvgImport, CirclesAndEllipsesUnderTransforms) {
    struct Case {
        const char* element;
        const char* splitTypes;
        TPointF center; // of the bounds
        double width, height;
    } cases[] = {
        {"<circle cx='1' cy='1' r='5' transform='translate(10,20) scale(2)'/>",
         "ELLIPSE",
         {12, 22},
         20,
         20},
        {"<circle cx='1' cy='1' r='5' transform='scale(-2,2)'/>", "ELLIPSE", {-2, 2}, 20, 20},
        {"<ellipse cx='0' cy='0' rx='4' ry='2' transform='translate(1,1)'/>",
         "ELLIPSE",
         {1, 1},
         8,
         4},
        // Rotation, skew and unequal scale turn the outline: four curves.
        {"<ellipse rx='4' ry='2' transform='rotate(90)'/>",
         "BEZIER BEZIER BEZIER BEZIER",
         {0, 0},
         4,
         8},
        {"<circle r='5' transform='scale(2,1)'/>", "BEZIER BEZIER BEZIER BEZIER", {0, 0}, 20, 10},
        {"<circle r='5' transform='skewX(30)'/>", "BEZIER BEZIER BEZIER BEZIER", {0, 0}, -1, 10},
    };
    for (const Case& c : cases) {
        const TSvgImport imp = TSvgImport::fromText(svg(c.element));
        const TRectF b = imp.bounds();
        EXPECT_TRUE(near(b.CenterPoint(), c.center.X, c.center.Y, 1e-3)) << c.element;
        if (c.width > 0) {
            EXPECT_NEAR(b.Width(), c.width, 1e-3) << c.element;
        }
        EXPECT_NEAR(b.Height(), c.height, 1e-3) << c.element;
        const TShapes split = shapesOf(svg(c.element));
        EXPECT_EQ(types(split), c.splitTypes) << c.element;
        const TShapes outline = shapesOf(svg(c.element), TSvgImportMode::Outline);
        EXPECT_EQ(types(outline), std::string(c.splitTypes) == "ELLIPSE" ? "ELLIPSE" : "OTHER")
            << c.element;
        if (split.size() == 1) {
            EXPECT_TRUE(near(split[0]->FCenter, c.center.X, c.center.Y, 1e-3)) << c.element;
            EXPECT_NEAR(split[0]->FWidth, c.width, 1e-3) << c.element;
            EXPECT_NEAR(split[0]->FHeight, c.height, 1e-3) << c.element;
        }
    }
}

TEST(SvgImport, TheUnitRatioAppliesToCirclesToo) {
    const std::string text = svg("<circle cx='500' cy='500' r='50'/><path d='M 0 0 L 1000 0'/>",
                                 "width='100mm' viewBox='0 0 1000 1000'");
    for (TSvgImportMode mode : {TSvgImportMode::Split, TSvgImportMode::Outline}) {
        const TShapes s = shapesOf(text, mode);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0]->FShapeType, "ELLIPSE");
        EXPECT_NEAR(s[0]->FWidth, 10, 1e-4);
        EXPECT_TRUE(near(s[0]->FCenter, 50, 50));
    }
}

// --- what is drawn ------------------------------------------------------------------------

TEST(SvgImport, UseDisplayVisibilityAndStyle) {
    struct Case {
        const char* body;
        size_t shapes; // lines in split mode
        double left;   // of the bounds
    } cases[] = {
        {"<defs><line id='a' x1='0' x2='10'/></defs><use href='#a' x='5'/>", 1, 5},
        {"<defs><line id='a' x1='0' x2='10'/></defs><use xlink:href='#a' x='5' y='1'/>", 1, 5},
        {"<line id='a' x1='0' x2='10'/><use href='#a' transform='translate(0,3)'/>", 2, 0},
        {"<symbol id='s'><line x1='0' x2='10'/></symbol><use href='#s' x='7'/>", 1, 7},
        // A use of itself, or of another file, draws nothing more.
        {"<g id='g'><line x1='0' x2='10'/><use href='#g' x='5'/></g>", 1, 0},
        {"<line x1='0' x2='10'/><use href='other.svg#a'/>", 1, 0},
        {"<line x1='0' x2='10'/><g display='none'><line x1='-50' x2='10'/></g>", 1, 0},
        {"<line x1='0' x2='10'/><line style='fill:red; display : none' x1='-50' x2='10'/>", 1, 0},
        {"<line x1='0' x2='10'/><g visibility='hidden'><line x1='-50' x2='10'/></g>", 1, 0},
        {"<g visibility='hidden'><line x1='-50' x2='10'/><line visibility='visible' x1='0' "
         "x2='10'/></g>",
         1, 0},
        {"<line x1='0' x2='10' style='stroke-width:100;x1:-50;width:500'/>", 1, 0},
        {"<rect x='2' width='10' height='5' style='x:-40;width:300px'/>", 4, 2},
        {"<line x1='0' x2='10'/><clipPath><rect x='-50' width='100' height='5'/></clipPath>", 1, 0},
        {"<svg:line x1='0' x2='10'/><other:line x1='-50' x2='10'/>", 1, 0},
    };
    for (const Case& c : cases) {
        const std::string text =
            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:svg='http://www.w3.org/2000/svg' "
            "xmlns:other='urn:x' xmlns:xlink='http://www.w3.org/1999/xlink'>" +
            std::string(c.body) + "</svg>";
        const TShapes s = shapesOf(text);
        EXPECT_EQ(s.size(), c.shapes) << c.body;
        EXPECT_NEAR(TSvgImport::fromText(text).bounds().Left, c.left, 1e-4) << c.body;
    }
}

TEST(SvgImport, GroupNumbers) {
    const TShapes s = shapesOf(svg("<line x2='1'/><line x2='2'/>"
                                   "<g><line x2='3'/><line x2='4'/><g><line x2='5'/></g></g>"));
    ASSERT_EQ(s.size(), 5u);
    // Each top-level element its own group; the children of one element share one.
    EXPECT_NE(s[0]->FGroupID, s[1]->FGroupID);
    EXPECT_EQ(s[2]->FGroupID, s[3]->FGroupID);
    EXPECT_NE(s[2]->FGroupID, s[4]->FGroupID);
    std::vector<int> ids;
    for (const auto& x : s) {
        EXPECT_GT(x->FGroupID, 0);
        ids.push_back(x->FID);
        ids.push_back(x->FGroupID);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), 5u + 4u); // five shapes, four groups, no number used twice
}

TEST(SvgImport, IdenticalShapesAreImportedOnce) {
    const TShapes s =
        shapesOf(svg("<line x2='10'/><path d='M 0 0 L 10 0'/><rect width='10' height='10'/>"));
    EXPECT_EQ(s.size(), 4u); // the rect's top edge is the same line again
}

// --- size ---------------------------------------------------------------------------------

TEST(SvgImport, OutlineWidthIsMeasuredOnTheOutline) {
    // Control points reach out to -15 and 105; the curve itself does not.
    const std::string text = svg("<path d='M 0 0 C -15 40 105 40 90 0'/>");
    const TSvgImport imp = TSvgImport::fromText(text);
    int id = 0;
    const TShapes one =
        imp.shapes(TSvgImportMode::Outline, imp.width(), {}, [&id] { return ++id; });
    const auto [lo, hi] = xExtent(one[0]->FData);
    EXPECT_NEAR(imp.width(), hi - lo, 0.01);
    EXPECT_LT(imp.width(), 110);
    for (TSvgImportMode mode : {TSvgImportMode::Outline, TSvgImportMode::Split}) {
        const TShapes s = imp.shapes(mode, 100, {}, [&id] { return ++id; });
        ASSERT_EQ(s.size(), 1u);
        const auto [a, b] = xExtent(s[0]->FData);
        EXPECT_NEAR(b - a, 100, 0.01);
    }
}

TEST(SvgImport, ADrawingWithoutWidthIsRefused) {
    for (const char* body : {"<line x1='5' y1='0' x2='5' y2='10'/><line x1='5' x2='5' y2='-3'/>",
                             "<path d='M 5 5 L 5 5'/>"}) {
        const TSvgImport imp = TSvgImport::fromText(svg(body));
        try {
            (void)imp.shapes(TSvgImportMode::Split, 100, {}, [] { return 1; });
            ADD_FAILURE() << body;
        } catch (const TSvgImportError& e) {
            EXPECT_EQ(e.key(), TSvgImportError::kNoWidth) << body;
        }
    }
    try {
        (void)TSvgImport::fromText(svg("<text>only words</text>"))
            .shapes(TSvgImportMode::Split, 100, {}, [] { return 1; });
        ADD_FAILURE();
    } catch (const TSvgImportError& e) {
        EXPECT_EQ(e.key(), TSvgImportError::kNothing);
    }
}

TEST(SvgImport, DrawingsBeyondAnySheetAreRefused) {
    struct Case {
        const char* body;
        double width;
    } cases[] = {{"<path d='M 0 0 L 1e12 0'/>", 100},
                 {"<line x1='0' x2='10' transform='scale(1e200)'/>", 100},
                 {"<line x1='0' x2='10'/>", 1e20}};
    for (const Case& c : cases) {
        const TSvgImport imp = TSvgImport::fromText(svg(c.body));
        try {
            (void)imp.shapes(TSvgImportMode::Split, c.width, {}, [] { return 1; });
            ADD_FAILURE() << c.body;
        } catch (const TSvgImportError& e) {
            EXPECT_EQ(e.key(), TSvgImportError::kTooLarge) << c.body;
        }
    }
}

// --- texts --------------------------------------------------------------------------------

namespace {

// With the box layout a character of size S is 0.5 S wide (a blank 0.3 S), the line
// 1.2 S high and the ascent S; a letter's box stands on the baseline from 0.8 S above it,
// 0.05 S in from each side. A text shape's point is its line box's middle on the left:
// 0.4 S above the baseline.
const TBoxTextLayout kBoxes;

TSvgImport textImport(const std::string& text) {
    return TSvgImport::fromText(text, &kBoxes);
}

TShapes textShapesOf(const std::string& text, TSvgImportMode mode = TSvgImportMode::Split,
                     double widthFactor = 1) {
    const TSvgImport imp = textImport(text);
    int id = 0;
    return imp.shapes(mode, imp.width() * widthFactor, TLineValues{}, [&id] { return ++id; });
}

bool anyWarning(const TSvgImport& imp, const std::string& part) {
    return std::any_of(imp.warnings().begin(), imp.warnings().end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

// The largest distance between the points of two outlines of the same entries.
double farthest(const TPathData& a, const TPathData& b) {
    if (a.count() != b.count())
        return 1e30;
    double d = 0;
    for (size_t i = 0; i < a.count(); ++i) {
        if (a[i].Kind != b[i].Kind)
            return 1e30;
        d = std::max({d, std::abs(double(a[i].Point.X) - b[i].Point.X),
                      std::abs(double(a[i].Point.Y) - b[i].Point.Y)});
    }
    return d;
}

} // namespace

TEST(SvgImportTexts, EachTextIsATextShapeWhereTheFileSetsIt) {
    struct Case {
        const char* body;
        const char* root; // attributes of the root
        const char* text;
        const char* family;
        double x, y; // the shape's point
        double size;
        double left, top, right, bottom; // of its letters
    } cases[] = {
        {"<text x='10' y='20' font-size='10'>AB</text>", "", "AB", "", 10, 16, 10, 10.5, 12, 19.5,
         20},
        {"<text x='10' y='20' style='fill:red; font-size : 7.5pt'>AB</text>", "", "AB", "", 10, 16,
         10, 10.5, 12, 19.5, 20},
        {"<g font-size='5'><text x='10' y='20' font-size='2em'>AB</text></g>", "", "AB", "", 10, 16,
         10, 10.5, 12, 19.5, 20},
        {"<g style='font-size:20px'><g><text x='10' y='20' font-size='50%'>AB</text></g></g>", "",
         "AB", "", 10, 16, 10, 10.5, 12, 19.5, 20},
        // An unreadable or negative size is ignored: the inherited one, 16 at the root.
        {"<text x='10' y='20' font-size='-3'>A</text>", "", "A", "", 10, 13.6, 16, 10.8, 7.2, 17.2,
         20},
        {"<text x='10' y='20' font-size='large'>A</text>", "", "A", "", 10, 12.8, 18, 10.9, 5.6,
         18.1, 20},
        {"<text x='10' y='20' font-size='10' text-anchor='middle'>AB</text>", "", "AB", "", 5, 16,
         10, 5.5, 12, 14.5, 20},
        {"<g style='text-anchor:end'><text x='10' y='20' font-size='10'>AB</text></g>", "", "AB",
         "", 0, 16, 10, 0.5, 12, 9.5, 20},
        {"<g transform='translate(5,5)'><text x='10' y='20' font-size='10'>AB</text></g>", "", "AB",
         "", 15, 21, 10, 15.5, 17, 24.5, 25},
        {"<text x='10' y='20' font-size='10' transform='scale(2)'>AB</text>", "", "AB", "", 20, 32,
         20, 21, 24, 39, 40},
        // A user unit of half a millimetre halves the size too.
        {"<text x='10' y='20' font-size='10'>AB</text>", "width='50mm' viewBox='0 0 100 100'", "AB",
         "", 5, 8, 5, 5.25, 6, 9.75, 10},
        {"<text x='0' y='0' font-size='10'><tspan x='10' y='20'>AB</tspan></text>", "", "AB", "",
         10, 16, 10, 10.5, 12, 19.5, 20},
        {"<text x='10' y='20' dx='2' dy='1' font-size='10'>AB</text>", "", "AB", "", 12, 17, 10,
         12.5, 13, 21.5, 21},
        // Blanks collapse and leave the ends; kept ones move the letters.
        {"<text x='10' y='20' font-size='10'>  A\n   B  </text>", "", "A B", "", 10, 16, 10, 10.5,
         12, 22.5, 20},
        {"<text xml:space='preserve' x='10' y='20' font-size='10'>  AB</text>", "", "AB", "", 16,
         16, 10, 16.5, 12, 25.5, 20},
        {"<text x='10' y='20' font-size='10'>&lt;&amp;</text>", "", "<&", "", 10, 16, 10, 10.5, 12,
         19.5, 20},
        // The first family the layout has; else the first named one, which it replaces.
        {"<text x='10' y='20' font-size='10' font-family=\"'tall', serif\">A</text>", "", "A",
         "Tall", 10, 12, 10, 10.5, 2, 14.5, 20},
        {"<text x='10' y='20' style=\"font-size:10px;font-family:'No Such', sans-serif\">A</text>",
         "", "A", "No Such", 10, 16, 10, 10.5, 12, 14.5, 20},
        // A style sheet's rules over the attributes.
        {"<style>text{text-anchor:middle} .t{font-size:5px;font-family:Tall}</style>"
         "<text class='t' x='10' y='20' font-size='10' text-anchor='end'>AB</text>",
         "", "AB", "Tall", 7.5, 16, 5, 7.75, 11, 12.25, 20},
    };
    for (const Case& c : cases) {
        const std::string text = svg(c.body, c.root);
        const TShapes s = textShapesOf(text);
        ASSERT_EQ(types(s), "TEXT") << c.body;
        const TSV_Path& t = *s[0];
        EXPECT_EQ(t.FText, c.text) << c.body;
        EXPECT_EQ(t.FFontFamily, c.family) << c.body;
        EXPECT_TRUE(near(t.FStartPt, c.x, c.y, 0.01)) << c.body;
        EXPECT_NEAR(t.FFontSize, c.size, 0.01) << c.body;
        EXPECT_EQ(t.FRotation, 0) << c.body;
        const TRectF b = t.getMinMaxRect();
        EXPECT_TRUE(near(b.TopLeft(), c.left, c.top, 0.01)) << c.body;
        EXPECT_TRUE(near(b.BottomRight(), c.right, c.bottom, 0.01)) << c.body;
        EXPECT_TRUE(textImport(text).warnings().empty()) << c.body;
    }
}

// A text turned in the file keeps its angle, and its letters stay where the file draws
// them (about the baseline's end), though the program turns a text about its centre.
TEST(SvgImportTexts, TurnedTextsKeepTheirAngleAndPlace) {
    const TShapes s = textShapesOf(
        svg("<text x='10' y='20' font-size='10' transform='rotate(90 10 20)'>AB</text>"));
    ASSERT_EQ(types(s), "TEXT");
    EXPECT_FLOAT_EQ(s[0]->FRotation, 90);
    // Standing on the baseline from (10, 20) downwards: x 10..18, y 20.5..29.5.
    const TRectF b = s[0]->getMinMaxRect();
    EXPECT_TRUE(near(b.TopLeft(), 10, 20.5, 0.01));
    EXPECT_TRUE(near(b.BottomRight(), 18, 29.5, 0.01));

    struct Case {
        const char* transform;
        float rotation;
    } cases[] = {{"rotate(30)", 30},
                 {"rotate(-135 5 5)", -135},
                 {"rotate(180)", 180},
                 {"translate(40 10) scale(3) rotate(200)", -160},
                 {"matrix(0 -2 2 0 50 50)", -90}};
    for (const Case& c : cases) {
        const std::string text =
            svg("<text x='10' y='20' font-size='8' text-anchor='middle' transform='" +
                std::string(c.transform) + "'>Wide <tspan font-size='12'>and</tspan> tall</text>");
        for (double factor : {1.0, 3.0}) {
            const TShapes split = textShapesOf(text, TSvgImportMode::Split, factor);
            const TShapes outline = textShapesOf(text, TSvgImportMode::Outline, factor);
            ASSERT_EQ(types(split), "TEXT TEXT TEXT") << c.transform;
            ASSERT_EQ(types(outline), "OTHER") << c.transform;
            TPathData letters;
            for (const auto& t : split) {
                EXPECT_FLOAT_EQ(t->FRotation, c.rotation) << c.transform;
                for (const TPathPoint& e : t->FData)
                    letters.append(e.Kind, e.Point);
                // Laid out again (as an edit does), the text stays where it is.
                TSV_Path again(0, 0, 1, TDashStyle::Solid, 0);
                again.drawTextPath(kBoxes, t->FText, t->FStartPt, t->FFontSize, t->FRotation,
                                   t->FFontFamily, 0, 1);
                EXPECT_LE(farthest(again.FData, t->FData), 0.01) << c.transform << " " << factor;
            }
            // The split letters are the outline's letters, as the file draws them.
            EXPECT_LE(farthest(letters, outline[0]->FData), 0.01) << c.transform << " " << factor;
        }
    }
}

TEST(SvgImportTexts, RunsInOtherSizesAreShapesOfTheirOwnOnOneLine) {
    struct Expected {
        const char* text;
        double x, y, size;
    };
    struct Case {
        const char* body;
        std::vector<Expected> shapes;
    } cases[] = {
        {"<text x='10' y='20' font-size='10'>A<tspan font-size='20'>B</tspan>C</text>",
         {{"A", 10, 16, 10}, {"B", 15, 12, 20}, {"C", 25, 16, 10}}},
        // Runs that continue one another in one font and size are one text.
        {"<text x='10' y='20' font-size='10'>A<tspan>B</tspan> <tspan>C</tspan></text>",
         {{"AB C", 10, 16, 10}}},
        // The anchor aligns the whole line.
        {"<text x='50' y='20' font-size='10' text-anchor='middle'>A<tspan "
         "font-size='20'>B</tspan></text>",
         {{"A", 42.5, 16, 10}, {"B", 47.5, 12, 20}}},
        {"<text font-size='10'><tspan x='10' y='20'>AB</tspan><tspan x='10' "
         "y='35'>CD</tspan></text>",
         {{"AB", 10, 16, 10}, {"CD", 10, 31, 10}}},
        // A hidden run keeps its place; one not displayed has none.
        {"<text x='10' y='20' font-size='10'>A<tspan visibility='hidden'>B</tspan>C</text>",
         {{"A", 10, 16, 10}, {"C", 20, 16, 10}}},
        {"<text x='10' y='20' font-size='10'>A<tspan display='none'>B</tspan>C</text>",
         {{"AC", 10, 16, 10}}},
        {"<text x='10' y='20' font-size='10' visibility='hidden'>A<tspan "
         "visibility='visible'>B</tspan></text>",
         {{"B", 15, 16, 10}}},
        // A tspan without characters moves nothing.
        {"<text x='10' y='20' font-size='10'><tspan x='50' y='0'/>AB</text>", {{"AB", 10, 16, 10}}},
        {"<text x='10' y='20' font-size='10'>A<tspan dy='5'>B</tspan>C</text>",
         {{"A", 10, 16, 10}, {"BC", 15, 21, 10}}},
        // Through a use, the use's text properties are inherited.
        {"<defs><text id='t' x='10' y='20'>AB</text></defs><use href='#t' x='5' font-size='10'/>",
         {{"AB", 15, 16, 10}}},
    };
    for (const Case& c : cases) {
        const TShapes s = textShapesOf(svg(c.body));
        ASSERT_EQ(s.size(), c.shapes.size()) << c.body;
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i]->FShapeType, TSV_Path::kText) << c.body;
            EXPECT_EQ(s[i]->FText, c.shapes[i].text) << c.body;
            EXPECT_TRUE(near(s[i]->FStartPt, c.shapes[i].x, c.shapes[i].y, 0.01)) << c.body;
            EXPECT_NEAR(s[i]->FFontSize, c.shapes[i].size, 0.01) << c.body;
            EXPECT_EQ(s[i]->FGroupID, s[0]->FGroupID) << c.body;
        }
    }
}

TEST(SvgImportTexts, OutlineModeMakesOneOutlineOfAText) {
    const TShapes s = textShapesOf(
        svg("<text x='10' y='20' font-size='10'>AB<tspan x='10' y='40'>C</tspan></text>"
            "<line x1='0' x2='30'/>"),
        TSvgImportMode::Outline);
    ASSERT_EQ(types(s), "OTHER OTHER");
    // Three letters, one closed contour each.
    EXPECT_EQ(s[0]->FData.count(), 3u * 5u);
    const TRectF b = s[0]->getMinMaxRect();
    EXPECT_TRUE(near(b.TopLeft(), 10.5, 12, 0.01));
    EXPECT_TRUE(near(b.BottomRight(), 19.5, 40, 0.01));
}

// Split, a skewed or mirrored text comes in upright at its place and mean size, and says
// so; as an outline it is drawn as the file draws it.
TEST(SvgImportTexts, SkewedTextsComeInUprightAndSaySo) {
    for (const char* transform : {"skewX(30)", "scale(2 1)", "scale(-1 1)"}) {
        const std::string text = svg("<text x='10' y='20' font-size='10' transform='" +
                                     std::string(transform) + "'>AB</text>");
        const TSvgImport imp = textImport(text);
        EXPECT_TRUE(anyWarning(imp, "skewed, stretched or mirrored")) << transform;
        const TShapes split = textShapesOf(text);
        ASSERT_EQ(types(split), "TEXT") << transform;
        const TShapes outline = textShapesOf(text, TSvgImportMode::Outline);
        ASSERT_EQ(types(outline), "OTHER") << transform;
        EXPECT_GT(farthest(split[0]->FData, outline[0]->FData), 0.1) << transform;
    }
    const TShapes skewed =
        textShapesOf(svg("<text x='0' y='20' font-size='10' transform='skewX(45)'>A</text>"),
                     TSvgImportMode::Outline);
    ASSERT_EQ(skewed.size(), 1u);
    // The letter's box from y 12 to 20 leans right by its height.
    const TRectF b = skewed[0]->getMinMaxRect();
    EXPECT_NEAR(b.Left, 0.5 + 12, 0.01);
    EXPECT_NEAR(b.Right, 4.5 + 20, 0.01);
}

TEST(SvgImportTexts, TextsThatCannotComeInAreNamedOrRefused) {
    struct Case {
        const char* body;
        const char* warning; // "" when nothing is said
        size_t items;
    } cases[] = {
        {"<text x='1' y='1'>   </text>", "", 0},
        {"<text/>", "", 0},
        {"<text><tspan/><tspan> </tspan></text>", "", 0},
        {"<text font-size='0'>A</text>", "", 0},
        {"<text font-size='1e30'>Huge</text>", "\"Huge\" left out: its font size", 0},
        {"<text font-size='1e300'>Huge</text>", "\"Huge\" left out: its font size", 0},
        {"<text transform='scale(1e200)'>Huge</text>", "\"Huge\" left out: its font size", 0},
        {"<text transform='scale(0)'>Flat</text>", "", 0},
        {"<g transform='scale(1e200)'><text transform='scale(1e200)'>Huge</text></g>",
         "\"Huge\" left out: its font size", 0},
        {"<text font-size='10'>A<textPath href='#p'>B</textPath></text>",
         "textPath refers to no readable path", 1},
        {"<rect id='r' width='5' height='5'/><text font-size='10'><textPath "
         "href='#r'>B</textPath></text>",
         "textPath refers to no readable path", 1},
        {"<text x='1 2 3' font-size='10'>ABC</text>", "", 1},
        {"<text font-size='10'><tspan x='1 2 3'>ABC</tspan></text>", "", 1},
    };
    for (const Case& c : cases) {
        const TSvgImport imp = textImport(svg(c.body));
        EXPECT_EQ(imp.items().size(), c.items) << c.body;
        if (*c.warning) {
            EXPECT_TRUE(anyWarning(imp, c.warning)) << c.body;
        } else {
            EXPECT_TRUE(imp.warnings().empty()) << c.body << ": " << imp.warnings().front();
        }
        if (c.items == 0) {
            try {
                (void)imp.shapes(TSvgImportMode::Split, 100, {}, [] { return 1; });
                ADD_FAILURE() << c.body;
            } catch (const TSvgImportError& e) {
                EXPECT_EQ(e.key(), TSvgImportError::kNothing) << c.body;
            }
        }
    }
    // Without a text layout a text is named as left out, and the rest comes in.
    const TSvgImport noFonts = TSvgImport::fromText(
        svg("<text>Left <tspan>behind</tspan></text><line x2='10'/><text> </text>"));
    EXPECT_EQ(noFonts.items().size(), 1u);
    ASSERT_EQ(noFonts.warnings().size(), 1u);
    EXPECT_EQ(noFonts.warnings()[0], "Text \"Left behind\" left out: no fonts to set it in.");
}

// The export writes a text as the outline of its letters: it comes back as that outline.
TEST(SvgImportTexts, AnExportedTextComesBackAsItsOutline) {
    TDrawing d;
    auto s = d.newShape(11);
    s->drawTextPath(kBoxes, "Tag", {20, 30}, 8, 30, "Box", 0, 1);
    const TPathData original = s->FData;
    d.add(std::move(s));
    d.line({0, 0}, {60, 0});
    TExportOptions opt;
    opt.chkSVG_Out_Text = true;
    const std::string text = d.render(opt, TExportFormat::Svg).Text;
    const TSvgImport imp = TSvgImport::fromText(text, &kBoxes);
    int id = 0;
    const TShapes back =
        imp.shapes(TSvgImportMode::Outline, imp.width(), {}, [&id] { return ++id; });
    ASSERT_EQ(types(back), "OTHER OTHER"); // the text, the line
    // The page's corner is the drawing's origin.
    const std::vector<std::string> vb = svgAttributes(text, "svg", "viewBox");
    ASSERT_EQ(vb.size(), 1u);
    double left = 0, top = 0;
    ASSERT_EQ(std::sscanf(vb[0].c_str(), "%lf %lf", &left, &top), 2);
    TPathData moved;
    for (const TPathPoint& e : original)
        moved.append(e.Kind,
                     TPointF::fromDouble(double(e.Point.X) - left, double(e.Point.Y) - top));
    EXPECT_LE(farthest(back[0]->FData, moved), 0.01);
}

namespace {

// A letter (or run of letters) of a split import: its text, angle and the bounds of its
// letters.
struct TPlaced {
    const char* text;
    float rotation;
    double left, top, right, bottom;
};

// The split shapes of `body` are `expected`, each laid out again where it is (as an edit
// lays it out), and together they are the letters of the outline import.
void expectPlaced(const std::string& body, const std::vector<TPlaced>& expected) {
    const std::string text = svg(body);
    const TShapes split = textShapesOf(text);
    ASSERT_EQ(split.size(), expected.size()) << body;
    TPathData letters;
    for (size_t i = 0; i < split.size(); ++i) {
        const TSV_Path& t = *split[i];
        const TPlaced& e = expected[i];
        EXPECT_EQ(t.FShapeType, TSV_Path::kText) << body;
        EXPECT_EQ(t.FText, e.text) << body;
        EXPECT_NEAR(t.FRotation, e.rotation, 1e-3) << body << " " << e.text;
        const TRectF b = t.getMinMaxRect();
        EXPECT_TRUE(near(b.TopLeft(), e.left, e.top, 0.01)) << body << " " << e.text;
        EXPECT_TRUE(near(b.BottomRight(), e.right, e.bottom, 0.01)) << body << " " << e.text;
        TSV_Path again(0, 0, 1, TDashStyle::Solid, 0);
        again.drawTextPath(kBoxes, t.FText, t.FStartPt, t.FFontSize, t.FRotation, t.FFontFamily, 0,
                           1);
        EXPECT_LE(farthest(again.FData, t.FData), 0.01) << body << " " << e.text;
        for (const TPathPoint& p : t.FData)
            letters.append(p.Kind, p.Point);
    }
    const TShapes outline = textShapesOf(text, TSvgImportMode::Outline);
    ASSERT_EQ(types(outline), "OTHER") << body;
    EXPECT_LE(farthest(letters, outline[0]->FData), 0.01) << body;
    EXPECT_TRUE(textImport(text).warnings().empty()) << body;
}

} // namespace

// Lists in x, y, dx, dy and rotate place single letters: each letter given a place of its
// own starts a text shape, the letters after it follow on.
TEST(SvgImportTexts, LettersPlacedOneByOne) {
    struct Case {
        const char* body;
        std::vector<TPlaced> shapes;
    } cases[] = {
        {"<text x='10 20 30' y='20' font-size='10'>ABC</text>",
         {{"A", 0, 10.5, 12, 14.5, 20},
          {"B", 0, 20.5, 12, 24.5, 20},
          {"C", 0, 30.5, 12, 34.5, 20}}},
        // Letters beyond the list follow the last placed one.
        {"<text x='10 20' y='20 30' font-size='10'>ABC</text>",
         {{"A", 0, 10.5, 12, 14.5, 20}, {"BC", 0, 20.5, 22, 29.5, 30}}},
        {"<text x='10' y='20' dx='0 0 5' font-size='10'>ABC</text>",
         {{"AB", 0, 10.5, 12, 19.5, 20}, {"C", 0, 25.5, 12, 29.5, 20}}},
        {"<text x='10' y='20' dy='0 2 2' font-size='10'>ABC</text>",
         {{"A", 0, 10.5, 12, 14.5, 20},
          {"B", 0, 15.5, 14, 19.5, 22},
          {"C", 0, 20.5, 16, 24.5, 24}}},
        // A tspan's lists count its own letters; the text's count all of them.
        {"<text x='10' y='20' font-size='10'>A<tspan x='30 40'>BC</tspan>D</text>",
         {{"A", 0, 10.5, 12, 14.5, 20},
          {"B", 0, 30.5, 12, 34.5, 20},
          {"CD", 0, 40.5, 12, 49.5, 20}}},
        {"<text x='10 20 30' y='20' font-size='10'>A<tspan font-size='20'>B</tspan>C</text>",
         {{"A", 0, 10.5, 12, 14.5, 20}, {"B", 0, 21, 4, 29, 20}, {"C", 0, 30.5, 12, 34.5, 20}}},
        // Collapsed blanks take no place of the list.
        {"<text x='10 20 30' y='20' font-size='10'>  A\n  B</text>",
         {{"A", 0, 10.5, 12, 14.5, 20}, {"B", 0, 30.5, 12, 34.5, 20}}},
        // Each placed letter is aligned on its own.
        {"<text x='10 20' y='20' text-anchor='middle' font-size='10'>AB</text>",
         {{"A", 0, 8, 12, 12, 20}, {"B", 0, 18, 12, 22, 20}}},
        // Turned letters, each about its own start on the baseline; the list's last value
        // goes on for the rest of its element, a tspan's own list before it.
        {"<text x='10' y='20' rotate='90' font-size='10'>AB</text>",
         {{"A", 90, 10, 20.5, 18, 24.5}, {"B", 90, 15, 20.5, 23, 24.5}}},
        {"<text x='10' y='20' rotate='0 90' font-size='10'>AB</text>",
         {{"A", 0, 10.5, 12, 14.5, 20}, {"B", 90, 15, 20.5, 23, 24.5}}},
        {"<text x='10' y='20' rotate='-90' font-size='10'>A</text>",
         {{"A", -90, 2, 15.5, 10, 19.5}}},
        {"<text x='10' y='20' rotate='90' font-size='10'>A<tspan rotate='0'>B</tspan>C</text>",
         {{"A", 90, 10, 20.5, 18, 24.5},
          {"B", 0, 15.5, 12, 19.5, 20},
          {"C", 90, 20, 20.5, 28, 24.5}}},
        // Under a transform: the letters' own turn adds to the text's.
        {"<g transform='rotate(90 10 20)'><text x='10' y='20' rotate='-90' "
         "font-size='10'>A</text></g>",
         {{"A", 0, 10.5, 12, 14.5, 20}}},
    };
    for (const Case& c : cases)
        expectPlaced(c.body, c.shapes);
}

// Text along a path: each letter's middle on the path, turned to the path's way there;
// letters past the path's end are left out.
TEST(SvgImportTexts, TextAlongAPath) {
    const std::string paths = "<defs><path id='h' d='M 10 50 L 110 50'/>"
                              "<path id='v' d='M 50 10 L 50 110'/>"
                              "<path id='t' d='M 0 0 L 100 0' transform='translate(10 50)'/>"
                              "<path id='n' d='M 0 0 L 50 0' pathLength='10'/></defs>";
    struct Case {
        const char* body;
        std::vector<TPlaced> shapes;
    } cases[] = {
        {"<text font-size='10'><textPath href='#h'>AB</textPath></text>",
         {{"A", 0, 10.5, 42, 14.5, 50}, {"B", 0, 15.5, 42, 19.5, 50}}},
        {"<text font-size='10'><textPath xlink:href='#t' startOffset='20'>AB</textPath></text>",
         {{"A", 0, 30.5, 42, 34.5, 50}, {"B", 0, 35.5, 42, 39.5, 50}}},
        {"<text font-size='10'><textPath href='#h' startOffset='50%'>AB</textPath></text>",
         {{"A", 0, 60.5, 42, 64.5, 50}, {"B", 0, 65.5, 42, 69.5, 50}}},
        {"<text font-size='10' text-anchor='middle'><textPath href='#h' "
         "startOffset='50%'>AB</textPath></text>",
         {{"A", 0, 55.5, 42, 59.5, 50}, {"B", 0, 60.5, 42, 64.5, 50}}},
        // The start offset in the path's own length.
        {"<text font-size='10'><textPath href='#n' startOffset='2'>A</textPath></text>",
         {{"A", 0, 10.5, -8, 14.5, 0}}},
        {"<text font-size='10'><textPath href='#v'>AB</textPath></text>",
         {{"A", 90, 50, 10.5, 58, 14.5}, {"B", 90, 50, 15.5, 58, 19.5}}},
        // dy moves the letters off the path, dx along it.
        {"<text font-size='10'><textPath href='#h'><tspan dx='5' dy='-2'>A</tspan></textPath>"
         "</text>",
         {{"A", 0, 15.5, 40, 19.5, 48}}},
        // Two stretches on one path, each from its own start offset.
        {"<text font-size='10'><textPath href='#h'>A</textPath><textPath href='#h' "
         "startOffset='20'>B</textPath></text>",
         {{"A", 0, 10.5, 42, 14.5, 50}, {"B", 0, 30.5, 42, 34.5, 50}}},
        // B's middle lies past the end: B is left out.
        {"<text font-size='10'><textPath href='#h' startOffset='95'>AB</textPath></text>",
         {{"A", 0, 105.5, 42, 109.5, 50}}},
    };
    for (const Case& c : cases)
        expectPlaced(paths + c.body, c.shapes);

    // Along a half circle of radius 40 about (50, 50): the letters' middles 2.5 and 7.5 mm
    // along it, turned to its way there (within 0.1 degree: the arc is read as cubic
    // curves, whose direction strays up to 0.06 degree from the circle's).
    const TShapes s =
        textShapesOf(svg("<defs><path id='c' d='M 10 50 A 40 40 0 0 1 90 50'/></defs><text "
                         "font-size='10'><textPath href='#c'>AB</textPath></text>"));
    ASSERT_EQ(types(s), "TEXT TEXT");
    struct Expected {
        double x, y;
        float rotation;
    } expected[] = {{10.0781, 47.5016, -86.419f}, {10.7011, 42.5439, -79.257f}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(s[i]->FRotation, expected[i].rotation, 0.1) << i;
        // The box letter's bottom corners: their middle is the letter's baseline middle.
        const TPathData& d = s[i]->FData;
        ASSERT_EQ(d.count(), 5u);
        const TPointF mid = TPointF::fromDouble((double(d[2].Point.X) + d[3].Point.X) / 2,
                                                (double(d[2].Point.Y) + d[3].Point.Y) / 2);
        EXPECT_TRUE(near(mid, expected[i].x, expected[i].y, 0.01)) << i;
    }
}

// --- nested drawings ----------------------------------------------------------------------

TEST(SvgImport, ANestedDrawingMapsItsViewBoxIntoItsViewport) {
    struct Case {
        const char* body;
        double x1, y1, x2, y2;
    } cases[] = {
        {"<svg x='10' y='20'><line x2='5'/></svg>", 10, 20, 15, 20},
        {"<svg x='10' y='20' width='20' height='20' viewBox='0 0 10 10'><line x2='5'/></svg>", 10,
         20, 20, 20},
        // Meet, centred: the smaller scale, the spare room shared on both sides.
        {"<svg width='40' height='20' viewBox='0 0 10 10'><line x2='10' y2='10'/></svg>", 10, 0, 30,
         20},
        {"<svg width='20' height='40' viewBox='0 0 10 10' preserveAspectRatio='xMinYMax'><line "
         "x2='10' y2='10'/></svg>",
         0, 20, 20, 40},
        {"<svg width='40' height='20' viewBox='0 0 10 10' preserveAspectRatio='defer xMidYMid "
         "slice' overflow='visible'><line x2='10' y2='10'/></svg>",
         0, -10, 40, 30},
        {"<svg width='40' height='20' viewBox='0 0 10 10' preserveAspectRatio='none'><line x2='10' "
         "y2='10'/></svg>",
         0, 0, 40, 20},
        {"<svg x='5' width='10' height='10' viewBox='10 10 10 10'><line x1='10' y1='10' x2='20' "
         "y2='20'/></svg>",
         5, 0, 15, 10},
        // Percentages of the outer viewport (the root's 200 x 100).
        {"<svg x='10%' width='50%' height='50%' viewBox='0 0 10 10'><line x2='10' y2='10'/></svg>",
         45, 0, 95, 50},
        {"<svg width='20' height='20' viewBox='0 0 10 10'><svg width='50%' height='50%' viewBox='0 "
         "0 1 1'><line x2='1' y2='1'/></svg></svg>",
         0, 0, 10, 10},
        {"<g transform='translate(1,2)'><svg x='96px' width='10' height='10'><line "
         "x2='5'/></svg></g>",
         97, 2, 102, 2},
        // A view box that is no view box (negative, unreadable) is ignored.
        {"<svg x='10' width='20' height='20' viewBox='0 0 -10 10'><line x2='5'/></svg>", 10, 0, 15,
         0},
        {"<svg x='10' width='20' height='20' viewBox='0 0 10'><line x2='5'/></svg>", 10, 0, 15, 0},
    };
    for (const Case& c : cases) {
        const std::string text = svg("<line x1='0' y1='0' x2='0' y2='0.5'/>" + std::string(c.body),
                                     "width='200mm' height='100mm'");
        const TShapes s = shapesOf(text);
        ASSERT_EQ(s.size(), 2u) << c.body;
        EXPECT_TRUE(near(s[1]->FStartPt, c.x1, c.y1, 1e-3)) << c.body;
        EXPECT_TRUE(near(s[1]->FEndPt, c.x2, c.y2, 1e-3)) << c.body;
    }
}

TEST(SvgImport, ANestedDrawingOfNoSizeIsLeftOutAndNamed) {
    struct Case {
        const char* body;
        const char* warning;
    } cases[] = {
        {"<svg id='n' width='0' height='10'><line x2='5'/></svg>", "(n) of no width or height"},
        {"<svg height='-5'><line x2='5'/></svg>", "of no width or height"},
        {"<svg width='10' height='10' viewBox='0 0 0 10'><line x2='5'/></svg>",
         "view box of no width or height"},
        {"<svg width='10' height='10' viewBox='0 0 10 -1'><line x2='5'/></svg>",
         "view box \"0 0 10 -1\" is unreadable"},
    };
    for (const Case& c : cases) {
        const TSvgImport imp = TSvgImport::fromText(svg(std::string(c.body) + "<line x2='10'/>"));
        EXPECT_TRUE(anyWarning(imp, c.warning)) << c.body;
    }
    EXPECT_EQ(TSvgImport::fromText(svg(cases[0].body)).items().size(), 0u);
    EXPECT_EQ(TSvgImport::fromText(svg(cases[2].body)).items().size(), 0u);
}

// --- conditions ---------------------------------------------------------------------------

// A nested drawing clips what it draws to its viewport unless its overflow is visible:
// lines and curves crossing an edge are cut where they cross it.
TEST(SvgImport, ANestedDrawingClipsToItsViewport) {
    struct Piece {
        const char* type;
        double x1, y1, x2, y2; // ends; an ellipse's bounds
    };
    struct Case {
        const char* body; // in a viewport from (10, 10) to (30, 30) of the root
        const char* overflow;
        std::vector<Piece> pieces;
    } cases[] = {
        {"<line x1='1' y1='1' x2='5' y2='5'/>", "", {{"LINE", 11, 11, 15, 15}}},
        {"<line x1='10' y1='5' x2='30' y2='5'/>", "", {{"LINE", 20, 15, 30, 15}}},
        {"<line x1='25' y1='5' x2='30' y2='5'/>", "", {}},
        {"<line x1='-10' y1='10' x2='30' y2='10'/>", "hidden", {{"LINE", 10, 20, 30, 20}}},
        {"<line x1='-10' y1='10' x2='30' y2='10'/>", "visible", {{"LINE", 0, 20, 40, 20}}},
        {"<line x1='-10' y1='10' x2='30' y2='10'/>", "auto", {{"LINE", 0, 20, 40, 20}}},
        // y = 10 + 60 t (1 - t) leaves through the bottom edge at t = (1 -+ 1/sqrt 3) / 2.
        {"<path d='M 5 10 C 5 30 15 30 15 10'/>",
         "",
         {{"BEZIER", 15, 20, 16.1603, 30}, {"BEZIER", 23.8397, 30, 25, 20}}},
        // A closed outline loses its close where it is cut; its closing line is clipped too.
        {"<path d='M 5 5 L 25 5 L 25 15 Z'/>",
         "",
         {{"LINE", 15, 15, 30, 15}, {"LINE", 30, 22.5, 15, 15}}},
        // A circle wholly inside stays one; one across the edge keeps its inner arcs.
        {"<circle cx='10' cy='10' r='5'/>", "", {{"ELLIPSE", 15, 15, 25, 25}}},
        {"<circle cx='20' cy='10' r='5'/>",
         "",
         {{"BEZIER", 25, 20, 30, 15}, {"BEZIER", 30, 25, 25, 20}}},
        // A drawing within a drawing: both clip.
        {"<svg x='10' width='20' height='20'><line x1='-5' y1='5' x2='30' y2='5'/></svg>",
         "",
         {{"LINE", 20, 15, 30, 15}}},
    };
    for (const Case& c : cases) {
        const std::string overflow =
            *c.overflow ? std::string(" overflow='") + c.overflow + "'" : std::string();
        const std::string text = svg("<line x1='0' y1='0' x2='0.5' y2='0'/>"
                                     "<svg x='10' y='10' width='20' height='20'" +
                                         overflow + ">" + c.body + "</svg>",
                                     "width='200mm' height='100mm'");
        const TShapes s = shapesOf(text);
        ASSERT_EQ(s.size(), c.pieces.size() + 1) << c.body << overflow;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const TSV_Path& p = *s[i + 1];
            const Piece& e = c.pieces[i];
            EXPECT_EQ(p.FShapeType, e.type) << c.body << overflow;
            if (p.FShapeType == TSV_Path::kEllipse) {
                EXPECT_TRUE(near(p.getMinMaxRect().TopLeft(), e.x1, e.y1, 0.01)) << c.body;
                EXPECT_TRUE(near(p.getMinMaxRect().BottomRight(), e.x2, e.y2, 0.01)) << c.body;
                continue;
            }
            EXPECT_TRUE(near(p.FStartPt, e.x1, e.y1, 0.01)) << c.body << overflow;
            EXPECT_TRUE(near(p.FEndPt, e.x2, e.y2, 0.01)) << c.body << overflow;
        }
    }

    // The kept part of a cut curve is that part of the curve itself: its first control
    // point is the original's moved a fraction t = 0.2113 of the way.
    const TShapes curve = shapesOf(
        svg("<svg x='10' y='10' width='20' height='20'><path d='M 5 10 C 5 30 15 30 15 10'/></svg>",
            "width='200mm' height='100mm'"));
    ASSERT_EQ(types(curve), "BEZIER BEZIER");
    EXPECT_TRUE(near(curve[0]->FBezierCp1, 15, 24.2265, 0.01));

    // As an outline, an element comes in as the part inside.
    const TShapes outline =
        shapesOf(svg("<line x2='1'/><svg x='10' y='10' width='20' height='20'><rect x='10' y='5' "
                     "width='20' height='10'/></svg>",
                     "width='200mm' height='100mm'"),
                 TSvgImportMode::Outline);
    ASSERT_EQ(types(outline), "OTHER OTHER");
    const TRectF b = outline[1]->getMinMaxRect();
    EXPECT_TRUE(near(b.TopLeft(), 20, 15, 0.01));
    EXPECT_TRUE(near(b.BottomRight(), 30, 25, 0.01));

    // A text is kept when it starts inside, whole.
    const TShapes texts = textShapesOf(
        svg("<line x2='1'/><svg x='10' y='10' width='20' height='20'>"
            "<text x='5' y='10' font-size='10'>ABCDEF</text><text x='25' y='10' "
            "font-size='10'>GH</text><text font-size='10'><textPath href='#p'>IJ</textPath></text>"
            "<path id='p' d='M 25 15 L 50 15' visibility='hidden'/></svg>",
            "width='200mm' height='100mm'"));
    ASSERT_EQ(types(texts), "LINE TEXT");
    EXPECT_EQ(texts[1]->FText, "ABCDEF");
}

TEST(SvgImport, ASwitchDrawsItsFirstChildWhoseConditionsPass) {
    struct Case {
        const char* body;
        size_t shapes;
        double right; // of the bounds
    } cases[] = {
        {"<switch><line requiredExtensions='http://example.org/x' x2='1'/><line "
         "systemLanguage='fr' x2='2'/><line x2='3'/><line x2='4'/></switch>",
         1, 3},
        {"<switch><line systemLanguage='de, en-GB' x2='2'/><line x2='3'/></switch>", 1, 2},
        {"<switch><line systemLanguage='EN' x2='2'/><line x2='3'/></switch>", 1, 2},
        {"<switch><line requiredFeatures='http://www.w3.org/TR/SVG11/feature#Shape' x2='2'/><line "
         "x2='3'/></switch>",
         1, 2},
        {"<switch><desc>d</desc><g><line x2='5'/><line x1='1' x2='6'/></g><line x2='3'/></switch>",
         2, 6},
        {"<switch><line requiredExtensions='' x2='9'/></switch><line x2='3'/>", 1, 3},
        // Outside a switch the conditions count too.
        {"<line x2='3'/><line systemLanguage='fr' x2='9'/>", 1, 3},
        // A fallback text after content other programs draw is not drawn.
        {"<switch><g requiredFeatures='http://www.w3.org/TR/SVG11/feature#Extensibility'>"
         "<foreignObject/></g><text font-size='10'>Not SVG</text></switch><line x2='3'/>",
         1, 3},
    };
    for (const Case& c : cases) {
        const TSvgImport imp = textImport(svg(c.body));
        int id = 0;
        EXPECT_EQ(imp.shapes(TSvgImportMode::Split, imp.width(), {}, [&id] { return ++id; }).size(),
                  c.shapes)
            << c.body;
        EXPECT_NEAR(imp.bounds().Right, c.right, 1e-4) << c.body;
        EXPECT_TRUE(imp.warnings().empty()) << c.body;
    }
}

// --- style sheets ------------------------------------------------------------------------

TEST(SvgImport, StyleSheetsHideByElementClassAndId) {
    struct Case {
        const char* body;
        size_t shapes;
        double right; // of the bounds
    } cases[] = {
        {"<style>.hide{display:none}</style><line x2='3'/><line class='a hide' x2='9'/>", 1, 3},
        {"<style>#x { visibility : hidden }</style><line x2='3'/><line id='x' x2='9'/>", 1, 3},
        {"<style>circle{display:none}</style><line x2='3'/><circle cx='50' r='5'/>", 1, 3},
        {"<style>circle, .h {display:none}</style><line x2='3'/><circle r='50'/>"
         "<line class='h' x2='9'/>",
         1, 3},
        {"<style>line.h{display:none}</style><line x2='3'/><line class='h' x2='9'/>"
         "<circle class='h' cx='20' r='1'/>",
         2, 21},
        // The more specific rule wins; among equals the later one.
        {"<style>#keep{display:inline} line{display:none}</style><line id='keep' x2='3'/>"
         "<line x2='9'/>",
         1, 3},
        {"<style>.a{display:none} .a{display:inline}</style><line class='a' x2='3'/>", 1, 3},
        // The style attribute over the sheet, an important rule over both; the sheet over
        // the attribute.
        {"<style>.h{display:none}</style><line class='h' style='display:inline' x2='3'/>", 1, 3},
        {"<style>.h{display:none ! important}</style><line x2='3'/>"
         "<line class='h' style='display:inline' x2='9'/>",
         1, 3},
        {"<style>.v{visibility:visible}</style><line x2='3'/>"
         "<line class='v' visibility='hidden' x2='9'/>",
         2, 9},
        // Comments and at-rules are skipped; CDATA is read.
        {"<style>/* .h{display:none} */ @import url(x.css); @media print { line{display:none} }"
         " .h{display:none}</style><line x2='3'/><line class='h' x2='9'/>",
         1, 3},
        {"<style><![CDATA[.h{display:none}]]></style><line x2='3'/><line class='h' x2='9'/>", 1, 3},
        {"<defs><style type='text/css'>.h{display:none}</style></defs><line x2='3'/>"
         "<line class='h' x2='9'/>",
         1, 3},
        {"<style type='text/x-other'>.h{display:none}</style><line x2='3'/><line class='h' "
         "x2='9'/>",
         2, 9},
        // A block left open runs to the end of the sheet.
        {"<style>.h{display:none</style><line x2='3'/><line class='h' x2='9'/>", 1, 3},
    };
    for (const Case& c : cases) {
        const TSvgImport imp = TSvgImport::fromText(svg(c.body));
        int id = 0;
        EXPECT_EQ(imp.shapes(TSvgImportMode::Split, imp.width(), {}, [&id] { return ++id; }).size(),
                  c.shapes)
            << c.body;
        EXPECT_NEAR(imp.bounds().Right, c.right, 1e-4) << c.body;
        EXPECT_TRUE(imp.warnings().empty()) << c.body;
    }
    // Other selectors are left out and named; the rest of their list still counts.
    const TSvgImport imp = TSvgImport::fromText(
        svg("<style>g > line, .h {display:none} line:first-child{display:none} "
            "[x2]{display:none}</style><g><line x2='3'/><line class='h' x2='9'/></g>"));
    EXPECT_NEAR(imp.bounds().Right, 3, 1e-4);
    ASSERT_EQ(imp.warnings().size(), 3u);
    EXPECT_EQ(imp.warnings()[0], "Style rules for \"g > line\" are left out: only element, class "
                                 "and id selectors are read.");
}

// --- bad files ----------------------------------------------------------------------------

TEST(SvgImport, FilesThatAreNotSvgAreRefusedWithAReason) {
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<g>";
    for (int i = 0; i < 300; ++i)
        deep += "</g>";
    std::string bomb = "<defs><line id='l0' x2='1'/>";
    for (int i = 1; i < 12; ++i) {
        std::string g = "<g id='l" + std::to_string(i) + "'>";
        for (int k = 0; k < 10; ++k)
            g += "<use href='#l" + std::to_string(i - 1) + "'/>";
        bomb += g + "</g>";
    }
    bomb += "</defs><use href='#l11'/>";
    const std::string cases[] = {
        "this is not XML",      "",        "<svg><path d='M 0 0 L 1 1'></svg>",
        "<html><body/></html>", svg(deep), svg(bomb)};
    for (const std::string& text : cases) {
        try {
            (void)TSvgImport::fromText(text);
            ADD_FAILURE() << text.substr(0, 40);
        } catch (const TSvgImportError& e) {
            EXPECT_GT(std::string(e.what()).size(), 10u) << text.substr(0, 40);
        }
    }
    EXPECT_THROW((void)TSvgImport::fromFile("/nonexistent/drawing.svg"), TSvgImportError);
}

TEST(SvgImport, NoEntityIsEverLoaded) {
    const std::string text =
        "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/hostname'>"
        "<!ENTITY d 'M 0 0 L 10 0'>]>" +
        svg("<path d='&d;'/><path d='&x;'/><line x2='10'/>");
    const TSvgImport imp = TSvgImport::fromText(text);
    // Neither entity is expanded: both paths are unreadable and skipped with a warning.
    EXPECT_EQ(imp.items().size(), 1u);
    EXPECT_EQ(imp.warnings().size(), 2u);
}

TEST(SvgImport, AnUnreadablePathIsSkippedWithAWarning) {
    const TSvgImport imp =
        TSvgImport::fromText(svg("<path id='p1' d='M 0 0 L 10 frog'/><line x2='10'/>"));
    EXPECT_EQ(imp.items().size(), 1u);
    ASSERT_EQ(imp.warnings().size(), 1u);
    EXPECT_NE(imp.warnings()[0].find("p1"), std::string::npos);
}

// --- round trip ---------------------------------------------------------------------------

TEST(SvgImport, ExportedDrawingComesBackInSplitMode) {
    TDrawing d;
    d.line({10, 10}, {90, 10});
    d.line({90, 10}, {90, 50});
    d.bezier({90, 50}, {70, 70}, {30, 70}, {10, 50});
    d.line({20, 20}, {30, 25});
    d.ellipse({50, 30}, 20, 10);
    d.ellipse({60, 40}, 6, 6);
    const std::string text = d.render(TExportOptions{}, TExportFormat::Svg).Text;
    const std::vector<std::string> vb = svgAttributes(text, "svg", "viewBox");
    ASSERT_EQ(vb.size(), 1u);
    float left = 0, top = 0;
    ASSERT_EQ(std::sscanf(vb[0].c_str(), "%f %f", &left, &top), 2);

    const TSvgImport imp = TSvgImport::fromText(text);
    int id = 0;
    const TShapes back = imp.shapes(TSvgImportMode::Split, 80, {}, [&id] { return ++id; });
    ASSERT_EQ(back.size(), d.Doc.count());
    auto same = [&](TPointF a, TPointF b) {
        return std::abs(a.X - left - b.X) <= 0.01 && std::abs(a.Y - top - b.Y) <= 0.01;
    };
    for (const auto& original : d.Doc.shapes()) {
        const bool found = std::any_of(back.begin(), back.end(), [&](const auto& s) {
            if (s->FShapeType != original->FShapeType)
                return false;
            if (s->isType(TSV_Path::kEllipse))
                return same(original->FCenter, s->FCenter) &&
                       std::abs(original->FWidth - s->FWidth) <= 0.01 &&
                       std::abs(original->FHeight - s->FHeight) <= 0.01;
            const bool ends =
                (same(original->FStartPt, s->FStartPt) && same(original->FEndPt, s->FEndPt)) ||
                (same(original->FStartPt, s->FEndPt) && same(original->FEndPt, s->FStartPt));
            if (!s->isType(TSV_Path::kBezier))
                return ends;
            return same(original->FStartPt, s->FStartPt) && same(original->FEndPt, s->FEndPt) &&
                   same(original->FBezierCp1, s->FBezierCp1) &&
                   same(original->FBezierCp2, s->FBezierCp2);
        });
        EXPECT_TRUE(found) << original->FShapeType << " " << original->FData.toText();
    }
}

// --- real files ---------------------------------------------------------------------------

// Icons of the Adwaita theme (installed by scripts/install-deps.sh for the tests): every one
// imports, or is refused with a reason; none throws anything else or crashes.
TEST(SvgImport, RealFilesImportOrAreRefusedWithAReason) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    const fs::path root = "/usr/share/icons/Adwaita/scalable";
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".svg")
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    if (files.size() > 300)
        files.resize(300);
    ASSERT_GE(files.size(), 100u) << "install adwaita-icon-theme (scripts/install-deps.sh test)";
    size_t imported = 0;
    for (const fs::path& f : files) {
        try {
            const TSvgImport imp = TSvgImport::fromFile(f.string());
            int id = 0;
            for (TSvgImportMode mode : {TSvgImportMode::Split, TSvgImportMode::Outline}) {
                const TShapes s = imp.shapes(mode, 100, {}, [&id] { return ++id; });
                EXPECT_FALSE(s.empty()) << f;
            }
            ++imported;
        } catch (const TSvgImportError& e) {
            EXPECT_FALSE(std::string(e.what()).empty()) << f;
        }
    }
    // Icons are drawings: nearly all of them come in.
    EXPECT_GT(imported, files.size() * 9 / 10);
}
