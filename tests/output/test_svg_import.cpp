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
