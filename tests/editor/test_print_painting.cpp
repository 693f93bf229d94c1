// One printed sheet as the painter draws it: the drawing in the print look at the
// calibrated scale, then the margins, tile marks and scales over it.

#include "editor/PrintPainting.h"
#include "editor/RecordingCanvas.h"

#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPxPerMm = float(300 / 25.4); // 300 dpi
constexpr TAlphaColor kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

class PrintPaintingTest : public EditorTest {
protected:
    // An A4 landscape sheet at 300 dpi.
    TRecordingCanvas canvas{297 * kPxPerMm, 210 * kPxPerMm};

    void print(const TPrintSettings& st) {
        TPrintLayout layout(ed.PathList, st);
        canvas.FCalls.clear();
        paintPrintPage(ed, layout, 0, canvas, {kPxPerMm, kPxPerMm});
        FView =
            printPageView(ed, layout, 0, {kPxPerMm, kPxPerMm}, {canvas.width(), canvas.height()});
        FLayout = std::make_unique<TPrintLayout>(layout);
    }
    std::vector<size_t> callsOf(TCanvasOp op, TAlphaColor color) const {
        std::vector<size_t> out;
        for (size_t i = 0; i < canvas.FCalls.size(); ++i)
            if (canvas.FCalls[i].Op == op && canvas.FCalls[i].color() == color)
                out.push_back(i);
        return out;
    }
    // The stroked line between two drawing points, or nullptr.
    const TCanvasCall* lineOf(TPointF a, TPointF b) const {
        const TPointF sa = FView.realToScreen(a), sb = FView.realToScreen(b);
        for (const TCanvasCall& c : canvas.FCalls)
            if (c.Op == TCanvasOp::Line && c.Points.size() == 2 && c.Points[0] == sa &&
                c.Points[1] == sb)
                return &c;
        return nullptr;
    }
    static double length(const TCanvasCall& c) { return (c.Points[1] - c.Points[0]).length(); }

    TViewState FView;
    std::unique_ptr<TPrintLayout> FLayout;
};

} // namespace

TEST_F(PrintPaintingTest, TheDrawingPrintsAtTheCalibratedScale) {
    line({0, 0}, {100, 0});
    line({0, 0}, {0, 100});
    struct Case {
        TPaperSetup paper;
        TPointF cal;
        double across, down; // printed mm of the two 100 mm lines
    } cases[] = {
        {{297, 210, {}}, {100, 100}, 100, 100},
        {{210, 297, {}}, {101, 99}, 100 * 100 / 101.0, 100 * 100 / 99.0},
        {{297, 210, {}}, {101, 99}, 100 * 100 / 99.0, 100 * 100 / 101.0},
    };
    for (const Case& c : cases) {
        TPrintSettings st;
        st.Paper = c.paper;
        st.Calibration = c.cal;
        print(st);
        const TCanvasCall* across = lineOf({0, 0}, {100, 0});
        const TCanvasCall* down = lineOf({0, 0}, {0, 100});
        ASSERT_TRUE(across && down);
        EXPECT_NEAR(length(*across) / kPxPerMm, c.across, 1e-3) << c.cal.X;
        EXPECT_NEAR(length(*down) / kPxPerMm, c.down, 1e-3) << c.cal.X;
        // The page's origin, 5 mm before the drawing, at the calibrated margin corner.
        const TPointF r = FLayout->ratio();
        EXPECT_NEAR(across->Points[0].X / kPxPerMm, 15 * r.X + 5 * r.X, 1e-3);
        EXPECT_EQ(across->StrokeColor, kBlack);
    }
}

TEST_F(PrintPaintingTest, MarginsTileMarksAndScalesComeOverTheDrawing) {
    line({0, 0}, {100, 0});
    struct Case {
        const char* what;
        bool tile, outside;
        size_t strips, marks;
    } cases[] = {
        {"plain", false, true, 0, 0},
        {"margins blanked", false, false, 4, 0},
        {"tiled", true, true, 4, 8},
    };
    for (const Case& c : cases) {
        TPrintSettings st;
        st.Tile = c.tile;
        st.PrintOutsideArea = c.outside;
        st.ThicknessFactor = 2;
        print(st);
        // The first white fill is the paper; the strips follow the drawing.
        std::vector<size_t> whites = callsOf(TCanvasOp::FillRect, kWhite);
        ASSERT_EQ(whites.size(), c.strips) << c.what;
        const std::vector<size_t> marks = callsOf(TCanvasOp::Line, kTileMarkColor);
        ASSERT_EQ(marks.size(), c.marks) << c.what;
        const TCanvasCall* drawn = lineOf({0, 0}, {100, 0});
        ASSERT_TRUE(drawn) << c.what;
        EXPECT_FLOAT_EQ(drawn->Thickness, 2 * ed.PathList[0].FThickness) << c.what;
        const size_t drawing = size_t(drawn - canvas.FCalls.data());
        for (size_t i = 0; i < c.strips; ++i) {
            EXPECT_GT(whites[i], drawing) << c.what;
            const TRectF want = FView.realToScreen(FLayout->marginStrips(0)[i]).normalized();
            EXPECT_EQ(canvas.FCalls[whites[i]].Rect, want) << c.what << " strip " << i;
        }
        for (size_t m : marks) {
            EXPECT_FLOAT_EQ(canvas.FCalls[m].Thickness, kTileMarkWidth);
            if (c.strips) {
                EXPECT_GT(m, whites.back()) << c.what;
            }
        }
        // The scales last: 2 lines and 22 ticks, 3 pixels times the thickness factor.
        const std::vector<TSegmentF> scale = FLayout->scaleLines(0);
        ASSERT_EQ(scale.size(), 24u);
        size_t n = canvas.FCalls.size();
        for (size_t i = 0; i < scale.size(); ++i) {
            const TCanvasCall& call = canvas.FCalls[n - scale.size() + i];
            EXPECT_EQ(call.Op, TCanvasOp::Line);
            EXPECT_EQ(call.StrokeColor, kBlack);
            EXPECT_FLOAT_EQ(call.Thickness, kPrintScaleWidth * 2);
            EXPECT_EQ(call.Points[0], FView.realToScreen(scale[i].St)) << c.what;
        }
    }
}

TEST_F(PrintPaintingTest, LinesNotForPrintingHolesAsDotsAndTheSelection) {
    TSV_Path& kept = line({0, 0}, {50, 0});
    ed.FPallet[0].FIgnoreInPrinting = true;
    kept.FPalletIndex = 1;
    TSV_Path& skipped = line({0, 10}, {50, 10});
    skipped.FPalletIndex = 0;
    auto h = ed.newShape();
    h->drawDotPath({20, 20}, 0.5f);
    h->FShapeType = TSV_Path::kHole;
    h->FPalletIndex = kStitchHolePalletIndex;
    ed.addShape(h, ed.FActiveLayer);

    TPrintSettings st;
    st.HolesAsDots = true;
    print(st);
    EXPECT_TRUE(lineOf({0, 0}, {50, 0}));
    EXPECT_FALSE(lineOf({0, 10}, {50, 10}));
    size_t dots = 0;
    for (const TCanvasCall& c : canvas.FCalls)
        if (c.Op == TCanvasOp::StrokeEllipse) {
            ++dots;
            EXPECT_NEAR(c.Rect.Width() / kPxPerMm / 2, 0.25, 1e-4);
        }
    EXPECT_EQ(dots, 1u);

    // The preview shows the lines not for printing while asked to; printing never does.
    TPaintOptions preview = printPaintOptions(ed.FPaintOptions, st, true);
    EXPECT_TRUE(preview.PrintNotForPrintLines);
    EXPECT_TRUE(preview.IsPrintPreviewing);
    st.ShowNotForPrintLines = true;
    EXPECT_FALSE(printPaintOptions(ed.FPaintOptions, st, false).PrintNotForPrintLines);

    st.SelectedOnly = true;
    ed.selectShape(kept, true);
    print(st);
    EXPECT_TRUE(lineOf({0, 0}, {50, 0}));
    EXPECT_EQ(std::count_if(canvas.FCalls.begin(), canvas.FCalls.end(),
                            [](const TCanvasCall& c) { return c.Op == TCanvasOp::StrokeEllipse; }),
              0);
}

TEST_F(PrintPaintingTest, PreviewViewShowsTheBoundaryFromTheCanvasCorner) {
    line({10, 10}, {410, 110}); // boundary 5..420 x 5..120
    TPrintLayout layout(ed.PathList);
    TViewState v = previewView(ed, layout, {830, 600});
    EXPECT_FLOAT_EQ(v.FScale.X, 2); // 415 mm across 830 pixels
    EXPECT_EQ(v.realToScreen({5, 5}), TPointF(0, 0));
}

// A sheet shows only its part of the drawing: shapes beyond it are not painted at all (a
// PDF page would otherwise carry the whole drawing), except one whose printed stroke is
// wide enough to reach onto the sheet.
TEST_F(PrintPaintingTest, ShapesBeyondTheSheetAreLeftOutUnlessTheirStrokeReachesIn) {
    line({0, 0}, {100, 0});
    TPrintSettings st;
    st.ThicknessFactor = 10;
    print(st);
    const float right = FView.screenToRealExact({canvas.width(), 0}).X;
    line({right + 1, 0}, {right + 1, 50});   // 1 mm beyond the sheet's edge
    line({right + 50, 0}, {right + 50, 50}); // far beyond it
    for (size_t i = 1; i < 3; ++i)
        ed.PathList[i].FThickness = 5; // printed 50 px wide: 2.1 mm each side at 300 dpi
    print(st);
    EXPECT_TRUE(lineOf({0, 0}, {100, 0}));
    EXPECT_TRUE(lineOf({right + 1, 0}, {right + 1, 50}));
    EXPECT_FALSE(lineOf({right + 50, 0}, {right + 50, 50}));
}

// A closed template is filled on screen without its outline, but on paper its outline is
// the line to cut along: it is printed, and no translucent plain fill goes with it.
TEST_F(PrintPaintingTest, ClosedTemplatesPrintTheirOutline) {
    auto t = ed.newShape();
    t->FData.moveTo({10, 10});
    t->FData.lineTo({60, 10});
    t->FData.lineTo({60, 40});
    t->FData.lineTo({10, 40});
    t->FData.closePath();
    t->resetBoundary();
    ed.addShape(t, ed.FActiveLayer);
    ASSERT_TRUE(t->fillPath());
    TPrintSettings st;
    print(st);
    size_t strokes = 0, fills = 0;
    for (const TCanvasCall& c : canvas.FCalls) {
        strokes += c.Op == TCanvasOp::StrokePath;
        fills += c.Op == TCanvasOp::FillPath;
    }
    EXPECT_EQ(strokes, 1u);
    EXPECT_EQ(fills, 0u);
}
