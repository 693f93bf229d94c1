// The print pages' arithmetic: calibration, the one printable size, page placement,
// tiling, the printed marks and the offsets of older files. No device is involved.

#include "output/PrintLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr float kTol = 1e-3f; // mm

void expectNear(TPointF a, TPointF b, const std::string& what = {}) {
    EXPECT_NEAR(a.X, b.X, kTol) << what;
    EXPECT_NEAR(a.Y, b.Y, kTol) << what;
}

void expectNear(const TRectF& a, const TRectF& b, const std::string& what = {}) {
    expectNear(a.TopLeft(), b.TopLeft(), what);
    expectNear(a.BottomRight(), b.BottomRight(), what);
}

// A document with lines; its print lists as a new document has them.
struct TDoc {
    TShapeList Doc;
    TSV_Path& line(TPointF a, TPointF b) {
        auto s = std::make_shared<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, Doc.nextId());
        s->drawLinePath(a, b);
        Doc.add(s, Doc.Layers().front());
        return *s;
    }
};

// A4 landscape, 15 mm margins, no calibration: S = 267 x 180.
TPrintSettings a4() {
    return {};
}

TPrintSettings tiled(int columns, float overlap) {
    TPrintSettings s;
    s.Tile = true;
    s.TileColumns = columns;
    s.TileOverlap = overlap;
    return s;
}

} // namespace

TEST(PrintLayout, CalibrationRatioSwapsOnALandscapeSheet) {
    TPointF portrait = calibrationRatio({101, 99}, false);
    EXPECT_NEAR(portrait.X, 100.0 / 101, 1e-6);
    EXPECT_NEAR(portrait.Y, 100.0 / 99, 1e-6);
    TPointF landscape = calibrationRatio({101, 99}, true);
    EXPECT_NEAR(landscape.X, 100.0 / 99, 1e-6);
    EXPECT_NEAR(landscape.Y, 100.0 / 101, 1e-6);
}

TEST(PrintLayout, OnePrintableSizeForPagesSteppingAndTiling) {
    struct Case {
        float w, h;
        TPointF cal;
        TPointF size; // W / rx - L - R, H / ry - T - B
    } cases[] = {
        {297, 210, {100, 100}, {267, 180}},
        {210, 297, {101, 99}, {210 * 1.01f - 30, 297 * 0.99f - 30}},
        // Landscape: the measured lengths act on the other axes.
        {297, 210, {101, 99}, {297 * 0.99f - 30, 210 * 1.01f - 30}},
    };
    for (const Case& c : cases) {
        TDoc d;
        d.line({0, 0}, {1000, 1000});
        TPrintSettings st;
        st.Paper.Width = c.w;
        st.Paper.Height = c.h;
        st.Calibration = c.cal;
        TPrintLayout layout(d.Doc, st);
        const std::string what = std::to_string(c.w) + " cal " + std::to_string(c.cal.X);
        expectNear(layout.printableSize(), c.size, what);
        // The page's rectangle, the next page and a tile's step all use that size (the
        // preview once stepped by (W - L - R) / rx, which differs under calibration).
        expectNear(layout.pageRect(0).BottomRight() - layout.pageRect(0).TopLeft(), c.size, what);
        layout.addPage();
        expectNear(layout.pageOffset(1), {c.size.X, 0}, what);
        layout.settings().Tile = true;
        layout.settings().TileColumns = 1;
        layout.settings().TileOverlap = 10;
        layout.resetTile();
        expectNear(layout.pageOffset(1), {0, c.size.Y - 10}, what);
    }
}

TEST(PrintLayout, BoundaryWidensTheDrawingAndCountsCurveControlPoints) {
    TDoc d;
    TPrintLayout empty(d.Doc);
    EXPECT_FALSE(empty.hasDrawing());

    d.line({10, 20}, {110, 70});
    auto curve = std::make_shared<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, d.Doc.nextId());
    // The curve bulges to y = 75 between its ends on y = 30: its outline counts.
    curve->drawBezierPath({20, 30}, {50, 90}, {60, 90}, {80, 30});
    d.Doc.add(curve, 0);
    TPrintLayout layout(d.Doc);
    ASSERT_TRUE(layout.hasDrawing());
    expectNear(layout.boundary().TopLeft(), {5, 15});
    EXPECT_NEAR(layout.boundary().Right, 120, kTol);
    EXPECT_NEAR(layout.boundary().Bottom, 75 + 10, 0.05);
    EXPECT_EQ(layout.pageOrigin(0), TPointF(5, 15));
}

TEST(PrintLayout, APageMapsOntoItsSheetAtTheCalibratedScale) {
    TDoc d;
    d.line({0, 0}, {100, 100});
    TPrintSettings st;
    st.Paper = {210, 297, {10, 20, 15, 25}};
    st.Calibration = {101, 99};
    TPrintLayout layout(d.Doc, st);
    layout.setPageOffset(0, {30, 40});
    const TPointF p = layout.pageOrigin(0);
    expectNear(p, {25, 35});
    const TPointF r = layout.ratio();
    const TPointF s = layout.printableSize();

    expectNear(layout.sheetRect(0), TRectF(15, 15, 15 + 210 / r.X, 15 + 297 / r.Y));
    const auto strips = layout.marginStrips(0);
    ASSERT_EQ(strips.size(), 4u);
    const TRectF sheet = layout.sheetRect(0);
    expectNear(strips[0], TRectF(sheet.Left, sheet.Top, sheet.Right, p.Y));
    expectNear(strips[1], TRectF(sheet.Left, p.Y + s.Y, sheet.Right, sheet.Bottom));
    expectNear(strips[2], TRectF(sheet.Left, sheet.Top, p.X, sheet.Bottom));
    expectNear(strips[3], TRectF(p.X + s.X, sheet.Top, sheet.Right, sheet.Bottom));
    // The right strip is as wide as the right margin on the sheet: 15 mm in drawing mm.
    EXPECT_NEAR(strips[3].Width(), 15, kTol);

    // 300 dpi: everything is printed smaller by the ratio, which the printer's stretch
    // undoes, margins included: the page's origin lands at the margin corner times the
    // ratio, and 100 mm of the drawing span 100 * rx mm of paper across, 100 * ry down.
    const float ppm = float(300 / 25.4);
    const TPageView v = layout.pageView(0, {ppm, ppm});
    auto toPaperMm = [&](TPointF mm) {
        return TPointF((mm.X * v.Scale.X + v.Offset.X) / ppm,
                       (mm.Y * v.Scale.Y + v.Offset.Y) / ppm);
    };
    expectNear(toPaperMm(p), {10 * r.X, 20 * r.Y});
    expectNear(toPaperMm(p + TPointF(100, 100)) - toPaperMm(p), {100 / 1.01f, 100 / 0.99f});
    // The far margin corner lands where the paper's right and bottom margins begin.
    expectNear(toPaperMm(p + s), TPointF(210 - 15 * r.X, 297 - 25 * r.Y));
}

TEST(PrintLayout, PagePlusStepsRightThenStartsARow) {
    TDoc d;
    d.line({0, 0}, {400, 300}); // boundary -5..410 x -5..310
    TPrintLayout layout(d.Doc, a4());
    EXPECT_FALSE(layout.canRemovePage());
    EXPECT_EQ(layout.addPage(), 1u);
    EXPECT_TRUE(d.Doc.FIsChanged);
    expectNear(layout.pageOffset(1), {267, 0});
    // The third page's left edge, -5 + 534, lies beyond the boundary's right edge 410.
    layout.addPage();
    expectNear(layout.pageOffset(2), {0, 180});
    layout.addPage();
    expectNear(layout.pageOffset(3), {267, 180});
    for (size_t i = 1; i < layout.pageCount(); ++i) {
        EXPECT_TRUE(layout.isPrinted(i));
        EXPECT_EQ(layout.scalePos(i), 0);
    }
}

TEST(PrintLayout, PageMinusKeepsOnePageAndOneScale) {
    TDoc d;
    d.line({0, 0}, {100, 100});
    TPrintLayout layout(d.Doc, a4());
    EXPECT_FALSE(layout.removePage());
    EXPECT_FALSE(d.Doc.FIsChanged);
    layout.addPage();
    layout.addPage();
    d.Doc.FPrintScalePos = {4, 4, 2};
    ASSERT_TRUE(layout.removePage());
    // The page that kept the scales went: the last one left takes them, bottom right.
    EXPECT_EQ(d.Doc.FPrintScalePos, (std::vector<int32_t>{4, 0}));
    d.Doc.FPrintScalePos = {1, 3};
    ASSERT_TRUE(layout.removePage());
    EXPECT_EQ(d.Doc.FPrintScalePos, std::vector<int32_t>{1});
    EXPECT_EQ(layout.pageCount(), 1u);
    EXPECT_EQ(d.Doc.FPrintTarget.size(), 1u);
}

TEST(PrintLayout, ScalePositionCycles) {
    struct Case {
        std::vector<int32_t> positions;
        size_t page;
        int expected;
    } cases[] = {
        {{0}, 0, 1},     {{2}, 0, 3}, {{3}, 0, 0}, // the only scales never vanish
        {{3, 4}, 0, 0}, // nor do they when the other page has none either
        {{3, 1}, 0, 4}, // another page keeps its scales
        {{4, 1}, 0, 0}, // after "none" comes bottom right
        {{9, 1}, 0, 0}, // a position a file made up
        {{-2, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        TDoc d;
        d.line({0, 0}, {10, 10});
        d.Doc.FPrintScalePos = c.positions;
        d.Doc.FPrintTarget.assign(c.positions.size(), true);
        d.Doc.FPrintOffset.assign(c.positions.size(), TPointF());
        TPrintLayout layout(d.Doc);
        layout.cycleScalePos(c.page);
        EXPECT_EQ(layout.scalePos(c.page), c.expected) << c.positions[0];
        EXPECT_TRUE(d.Doc.FIsChanged);
    }
}

TEST(PrintLayout, TargetsAndHitTesting) {
    TDoc d;
    d.line({0, 0}, {100, 100});
    TPrintLayout layout(d.Doc, a4());
    layout.addPage();
    layout.setPageOffset(1, {100, 0}); // overlaps page 0 from x = 95 to 262
    layout.toggleTarget(0);
    EXPECT_EQ(layout.printedPages(), std::vector<size_t>{1});
    // The later page lies on top where both hold the point.
    EXPECT_EQ(layout.pageAt({50, 50}), 0);
    EXPECT_EQ(layout.pageAt({150, 50}), 1);
    EXPECT_EQ(layout.pageAt({-10, 50}), -1);
}

TEST(PrintLayout, TileCellsAndEdges) {
    TDoc d;
    d.line({0, 0}, {10, 10});
    d.Doc.FPrintOffset.assign(5, TPointF());
    d.Doc.FPrintTarget.assign(5, true);
    d.Doc.FPrintScalePos.assign(5, 0);
    TPrintLayout layout(d.Doc, tiled(2, 10));
    struct Case {
        size_t page;
        int col, row;
        bool left, top, right, bottom;
    } cases[] = {
        {0, 0, 0, true, true, false, false},  {1, 1, 0, false, true, true, false},
        {2, 0, 1, true, false, false, false}, {3, 1, 1, false, false, true, false},
        {4, 0, 2, true, false, false, true},
    };
    for (const Case& c : cases) {
        TTileCell cell = layout.tileColRow(c.page);
        EXPECT_EQ(cell.Col, c.col) << c.page;
        EXPECT_EQ(cell.Row, c.row) << c.page;
        EXPECT_EQ(layout.isEdgeLeft(c.page), c.left) << c.page;
        EXPECT_EQ(layout.isEdgeTop(c.page), c.top) << c.page;
        EXPECT_EQ(layout.isEdgeRight(c.page), c.right) << c.page;
        EXPECT_EQ(layout.isEdgeBottom(c.page), c.bottom) << c.page;
    }
}

TEST(PrintLayout, TilingPlacesPagesFromTheFirstAndFollowsItsDrag) {
    TDoc d;
    d.line({0, 0}, {500, 300});
    TPrintLayout layout(d.Doc, tiled(2, 10));
    layout.setPageOffset(0, {3, 4});
    for (int i = 0; i < 3; ++i)
        layout.addPage();
    expectNear(layout.pageOffset(1), {3 + 257, 4});
    expectNear(layout.pageOffset(2), {3, 4 + 170});
    expectNear(layout.pageOffset(3), {3 + 257, 4 + 170});

    // Dragging any page moves the first; the rest follow.
    EXPECT_EQ(layout.dragTarget(3), 0u);
    layout.setPageOffset(layout.dragTarget(3), {-20, 0});
    expectNear(layout.pageOffset(3), {-20 + 257, 170});

    // Placing the pages again where they are is no change to the document.
    d.Doc.FIsChanged = false;
    layout.resetTile();
    EXPECT_FALSE(d.Doc.FIsChanged);
    layout.settings().Tile = false;
    EXPECT_EQ(layout.dragTarget(3), 3u);
    layout.setPageOffset(3, {0, 0});
    expectNear(layout.pageOffset(2), {-20, 170}); // the others stay
}

TEST(PrintLayout, CoverWithTilesLaysRowsDownToTheBoundary) {
    struct Case {
        float height; // of the drawing
        int columns;
        size_t pages;
    } cases[] = {
        // Boundary -5 .. height + 10; the first page reaches 175, each row 170 more.
        {100, 2, 2}, {165, 2, 2}, // boundary bottom exactly at the first page's bottom
        {166, 3, 6}, {335, 2, 4}, {336, 1, 3},
    };
    for (const Case& c : cases) {
        TDoc d;
        d.line({0, 0}, {500, c.height});
        d.Doc.FPrintOffset = {{0, 0}};
        d.Doc.FPrintTarget = {false};
        d.Doc.FPrintScalePos = {2};
        TPrintLayout layout(d.Doc, tiled(c.columns, 10));
        EXPECT_EQ(layout.coverWithTiles(), "");
        EXPECT_EQ(layout.pageCount(), c.pages) << c.height;
        // The first page keeps its choices; the new ones come as "Page +" makes them.
        EXPECT_FALSE(layout.isPrinted(0));
        EXPECT_EQ(layout.scalePos(0), 2);
        EXPECT_TRUE(layout.isPrinted(c.pages - 1));
        const TTileCell last = layout.tileColRow(c.pages - 1);
        expectNear(layout.pageOffset(c.pages - 1),
                   {257.f * float(last.Col), 170.f * float(last.Row)}, std::to_string(c.height));
    }

    TDoc d;
    d.line({0, 0}, {100, 100});
    TPrintLayout notTiled(d.Doc);
    EXPECT_NE(notTiled.coverWithTiles(), "");
    TDoc tall;
    tall.line({0, 0}, {10, 1e6f});
    TPrintLayout huge(tall.Doc, tiled(2, 10));
    EXPECT_NE(huge.coverWithTiles().find("1000"), std::string::npos);
    EXPECT_EQ(huge.pageCount(), 1u);
}

TEST(PrintLayout, ScalesStartAtTheirCornerOutsideOrInside) {
    TDoc d;
    d.line({0, 0}, {100, 100});
    struct Case {
        int pos;
        bool inside;
        TPointF origin; // relative to the page origin; S = 267 x 180
        float h, v;     // directions into the page
    } cases[] = {
        {0, false, {272, 185}, -1, -1}, {1, false, {-5, 185}, +1, -1}, {2, false, {-5, -5}, +1, +1},
        {3, false, {272, -5}, -1, +1},  {0, true, {267, 180}, -1, -1}, {2, true, {0, 0}, +1, +1},
    };
    for (const Case& c : cases) {
        TPrintSettings st;
        st.RulerInside = c.inside;
        TPrintLayout layout(d.Doc, st);
        d.Doc.FPrintScalePos = {c.pos};
        const TPointF p = layout.pageOrigin(0);
        const TPointF o = p + c.origin;
        const std::vector<TSegmentF> lines = layout.scaleLines(0);
        const std::string what = std::to_string(c.pos) + (c.inside ? " inside" : "");
        ASSERT_EQ(lines.size(), 2u + 2 * 11) << what;
        expectNear(lines[0].St, o, what);
        expectNear(lines[0].Ep, o + TPointF(100 * c.h, 0), what);
        expectNear(lines[1].St, o, what);
        expectNear(lines[1].Ep, o + TPointF(0, 100 * c.v), what);
        for (int i = 0; i <= 10; ++i) {
            const float len = (i == 0 || i == 5 || i == 10) ? 4.f : 2.f;
            const TSegmentF& across = lines[2 + 2 * size_t(i)];
            const TSegmentF& down = lines[3 + 2 * size_t(i)];
            expectNear(across.St, o + TPointF(10.f * float(i) * c.h, 0), what);
            expectNear(across.Ep, across.St + TPointF(0, len * c.v), what);
            expectNear(down.St, o + TPointF(0, 10.f * float(i) * c.v), what);
            expectNear(down.Ep, down.St + TPointF(len * c.h, 0), what);
        }
    }
    d.Doc.FPrintScalePos = {4};
    TPrintLayout none(d.Doc);
    EXPECT_TRUE(none.scaleLines(0).empty());
}

TEST(PrintLayout, TileMarksOfNeighboursLieOnTheSameLines) {
    TDoc d;
    d.line({0, 0}, {500, 300});
    for (float overlap : {10.f, 4.f, 20.f}) {
        TPrintLayout layout(d.Doc, tiled(2, overlap));
        while (layout.pageCount() < 4)
            layout.addPage();
        layout.resetTile();
        const float arm = std::clamp(overlap, 8.f, 16.f);
        const float q = overlap / 2;
        const TRectF r0 = layout.pageRect(0);
        const auto m0 = layout.tileMarks(0);
        ASSERT_EQ(m0.size(), 8u);
        // Top-left corner: across, half the overlap below the top; down, half inside.
        expectNear(m0[0].St, {r0.Left - arm, r0.Top + q});
        expectNear(m0[0].Ep, {r0.Left + arm, r0.Top + q});
        expectNear(m0[1].St, {r0.Left + q, r0.Top - arm});
        expectNear(m0[1].Ep, {r0.Left + q, r0.Top + arm});
        // The right edge's marks of page 0 are the left edge's marks of page 1, and its
        // bottom edge's those of page 2's top edge.
        const auto m1 = layout.tileMarks(1);
        const auto m2 = layout.tileMarks(2);
        EXPECT_NEAR(m0[3].St.X, m1[1].St.X, kTol) << overlap; // top right / top left
        EXPECT_NEAR(m0[5].St.X, m1[7].St.X, kTol) << overlap; // bottom right / bottom left
        EXPECT_NEAR(m0[6].St.Y, m2[0].St.Y, kTol) << overlap; // bottom left / top left
        EXPECT_NEAR(m0[4].St.Y, m2[2].St.Y, kTol) << overlap; // bottom right / top right
    }
}

TEST(PrintLayout, SettingsProblems) {
    struct Case {
        const char* what;
        void (*change)(TPrintSettings&);
        const char* expected; // part of the message; "" for none
    } cases[] = {
        {"defaults", [](TPrintSettings&) {}, ""},
        {"no paper", [](TPrintSettings& s) { s.Paper.Width = 0; }, "width and a height"},
        {"nan paper", [](TPrintSettings& s) { s.Paper.Height = NAN; }, "width and a height"},
        {"negative margin", [](TPrintSettings& s) { s.Paper.Margins.Top = -1; }, "negative"},
        {"margins eat the sheet", [](TPrintSettings& s) { s.Paper.Margins.Left = 282; },
         "no printable area"},
        {"calibration low", [](TPrintSettings& s) { s.Calibration.X = 49; }, "50 to 150"},
        {"calibration high", [](TPrintSettings& s) { s.Calibration.Y = 151; }, "50 to 150"},
        {"thin", [](TPrintSettings& s) { s.ThicknessFactor = 0.05f; }, "0.1 to 10"},
        {"thick", [](TPrintSettings& s) { s.ThicknessFactor = 11; }, "0.1 to 10"},
        {"no columns", [](TPrintSettings& s) { s = tiled(0, 10); }, "1 to 20"},
        {"many columns", [](TPrintSettings& s) { s = tiled(21, 10); }, "1 to 20"},
        {"columns unused", [](TPrintSettings& s) { s.TileColumns = 0; }, ""},
        {"overlap", [](TPrintSettings& s) { s = tiled(2, 20.5f); }, "0 to 20"},
        {"negative overlap", [](TPrintSettings& s) { s = tiled(2, -1); }, "0 to 20"},
        {"overlap fills the page",
         [](TPrintSettings& s) {
             s = tiled(2, 10);
             s.Paper = {50, 40, {15, 15, 15, 15}};
         },
         "shorter than the printable area"},
    };
    for (const Case& c : cases) {
        TPrintSettings s;
        c.change(s);
        const std::string problem = printSettingsProblem(s);
        if (*c.expected == 0)
            EXPECT_EQ(problem, "") << c.what;
        else
            EXPECT_NE(problem.find(c.expected), std::string::npos) << c.what << ": " << problem;
    }
}

TEST(PrintLayout, PixelOffsetsOfOlderFilesAreConvertedOnce) {
    TDoc d;
    d.line({0, 0}, {700, 100});
    d.Doc.FPrintOffset = {{0, 0}, {96, 192}};
    d.Doc.FPrintTarget = {true, true};
    d.Doc.FPrintScalePos = {0, 4};
    d.Doc.FPrintOffsetInPixels = true;
    TPrintLayout layout(d.Doc);
    ASSERT_TRUE(layout.offsetsArePixels());
    EXPECT_THROW(layout.pageOrigin(1), std::logic_error);
    EXPECT_THROW(layout.addPage(), std::logic_error);
    EXPECT_THROW(layout.adoptPixelOffsets(0), std::invalid_argument);

    // The preview fits the boundary (715 x 115 mm, wider than the paper) into its canvas:
    // across 715 / 1000, down (210 + 40 panel pixels) / 700; the wider wins.
    const double f = layout.previewPixelsPerMm({1000, 700}, 40);
    EXPECT_NEAR(f, 1000.0 / 715, 1e-9);
    EXPECT_NEAR(layout.nominalPreviewDpi(), 1000.0 / 715 * 25.4, 1e-9);
    EXPECT_NEAR(layout.previewPixelsPerMm({2000, 300}), 300.0 / 210, 1e-9);

    layout.adoptPixelOffsets(96);
    EXPECT_FALSE(layout.offsetsArePixels());
    expectNear(layout.pageOffset(1), {25.4f, 50.8f});
    // Converting shows the pages where they were: no change the user made.
    EXPECT_FALSE(d.Doc.FIsChanged);
    layout.adoptPixelOffsets(50); // once only
    expectNear(layout.pageOffset(1), {25.4f, 50.8f});
}

TEST(PrintLayout, PrintListsAreMadeConsistent) {
    TDoc d;
    d.line({0, 0}, {10, 10});
    d.Doc.FPrintOffset.clear();
    d.Doc.FPrintTarget.clear();
    d.Doc.FPrintScalePos.clear();
    TPrintLayout one(d.Doc);
    EXPECT_EQ(one.pageCount(), 1u);
    EXPECT_TRUE(one.isPrinted(0));

    d.Doc.FPrintOffset = {{1, 1}, {2, 2}, {3, 3}};
    d.Doc.FPrintTarget = {true, false};
    d.Doc.FPrintScalePos = {0, 1, 2};
    TPrintLayout two(d.Doc);
    EXPECT_EQ(two.pageCount(), 2u);
    EXPECT_EQ(d.Doc.FPrintScalePos.size(), 2u);
}
