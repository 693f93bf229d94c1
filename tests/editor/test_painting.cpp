#include "document/LinePalette.h"
#include "editor/CanvasInput.h"
#include "editor/Painting.h"
#include "editor/RecordingCanvas.h"
#include "editor/StitchOrderCommands.h"

#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr TAlphaColor kLineType1Black = 0xFF00FFFF;

class PaintingTest : public EditorTest {
protected:
    TViewState view; // scale 10, offset 0: the canvas shows 0..80 x 0..60 mm
    TRecordingCanvas canvas{800, 600};
    TPaintOptions opts;

    void SetUp() override { view.FCanvasSize = {800, 600}; }

    void paint() {
        canvas.FCalls.clear();
        paintCanvas(ed, view, canvas, opts);
    }
    TSV_Path& hole(TPointF c) {
        auto s = ed.newShape();
        s->drawDotPath(c, 0.5f);
        s->FShapeType = TSV_Path::kHole;
        s->FPalletIndex = kStitchHolePalletIndex;
        return ed.addShape(s, ed.FActiveLayer);
    }
    // Index of the first call drawing the line between the two mm points, -1 when none.
    int lineCall(TPointF a, TPointF b) const {
        TPointF sa = view.realToScreen(a), sb = view.realToScreen(b);
        for (size_t i = 0; i < canvas.FCalls.size(); ++i) {
            const TCanvasCall& c = canvas.FCalls[i];
            if (c.Op == TCanvasOp::Line && c.Points.size() == 2 && c.Points[0] == sa &&
                c.Points[1] == sb)
                return int(i);
        }
        return -1;
    }
    // Index of the first stroked path starting at the mapped point, -1 when none.
    int pathCallNear(TPointF mm) const {
        TPointF p = view.realToScreen(mm);
        for (size_t i = 0; i < canvas.FCalls.size(); ++i) {
            const TCanvasCall& c = canvas.FCalls[i];
            if (c.Op == TCanvasOp::StrokePath && !c.Points.empty() &&
                std::abs(c.Points[0].X - p.X) < 10 && std::abs(c.Points[0].Y - p.Y) < 10)
                return int(i);
        }
        return -1;
    }
    int firstOp(TCanvasOp op, float opacity = -1) const {
        for (size_t i = 0; i < canvas.FCalls.size(); ++i)
            if (canvas.FCalls[i].Op == op && (opacity < 0 || canvas.FCalls[i].Opacity == opacity))
                return int(i);
        return -1;
    }
    int lastOp(TCanvasOp op) const {
        for (size_t i = canvas.FCalls.size(); i-- > 0;)
            if (canvas.FCalls[i].Op == op)
                return int(i);
        return -1;
    }
};

} // namespace

TEST_F(PaintingTest, StepsComeInTheirOrderAndHolesLieUnderLines) {
    line({10, 10}, {50, 10});
    hole({30, 10});
    ed.FIgnoreLayer = true; // gives a banner
    paint();
    ASSERT_FALSE(canvas.FCalls.empty());
    EXPECT_EQ(canvas.FCalls.front().Op, TCanvasOp::Clear);
    EXPECT_EQ(canvas.FCalls.front().FillColor, 0xFF000000u);
    int grid = firstOp(TCanvasOp::Line, 0.4f);
    int holeCall = pathCallNear({30, 10});
    int lineC = lineCall({10, 10}, {50, 10});
    int banner = firstOp(TCanvasOp::Text);
    int legend = lastOp(TCanvasOp::Text);
    ASSERT_GE(grid, 0);
    ASSERT_GE(holeCall, 0);
    ASSERT_GE(lineC, 0);
    ASSERT_GE(banner, 0);
    EXPECT_LT(grid, holeCall);
    EXPECT_LT(holeCall, lineC) << "holes come first whatever the document order";
    EXPECT_LT(lineC, banner);
    EXPECT_LT(banner, legend);
    EXPECT_EQ(canvas.FCalls[legend].Text, "10 mm");
    EXPECT_NE(canvas.FCalls[banner].Text.find("Layer ignore mode"), std::string::npos);
    EXPECT_EQ(canvas.FCalls[lineC].StrokeColor, kLineType1Black);
    EXPECT_FLOAT_EQ(canvas.FCalls[lineC].Thickness, 1.5f); // a 1.5 line at scale 10
}

TEST_F(PaintingTest, VisibilityAndLayerOpacity) {
    struct Case {
        const char* Name;
        bool OtherLayer;
        bool HideLayer;
        bool HideLineType;
        bool HighlightOff;
        bool IgnoreLayer;
        bool Drawn;
        float Opacity;
    };
    const Case cases[] = {
        {"active layer", false, false, false, false, false, true, 1.0f},
        {"other layer", true, false, false, false, false, true, 0.5f},
        {"other layer, highlight off", true, false, false, true, false, true, 1.0f},
        {"other layer, layers ignored", true, false, false, false, true, true, 1.0f},
        {"hidden layer", true, true, false, false, false, false, 0},
        {"hidden active layer", false, true, false, false, false, false, 0},
        {"hidden line type", false, false, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        TScriptedPrompts p;
        TSV_Editor e{p};
        int layer = e.FActiveLayer;
        if (c.OtherLayer)
            layer = e.PathList.addLayer(-1);
        auto s = e.newShape();
        s->drawLinePath({10, 10}, {20, 20});
        e.addShape(s, layer);
        if (c.HideLayer)
            e.PathList.SetlayerVisible(layer, false);
        if (c.HideLineType)
            e.FPallet[0].FIsVisible = false;
        e.FLayerHighlightOff = c.HighlightOff;
        e.FIgnoreLayer = c.IgnoreLayer;
        canvas.FCalls.clear();
        paintCanvas(e, view, canvas, opts);
        int i = lineCall({10, 10}, {20, 20});
        EXPECT_EQ(i >= 0, c.Drawn) << c.Name;
        if (i >= 0) {
            EXPECT_FLOAT_EQ(canvas.FCalls[size_t(i)].Opacity, c.Opacity) << c.Name;
        }
    }
}

TEST_F(PaintingTest, LeatherShapesShowDespiteAHiddenLineTypeWhenFillsAreOn) {
    auto s = ed.newShape();
    s->drawEllipsePath({20, 20}, 10, 10);
    s->FCatalogGUID = TGuid::newGuid();
    ed.addShape(s, ed.FActiveLayer);
    ed.FPallet[0].FIsVisible = false;
    paint();
    EXPECT_LT(firstOp(TCanvasOp::StrokePath), 0);
    opts.SimulatorOn = true;
    paint();
    EXPECT_LT(firstOp(TCanvasOp::StrokePath), 0) << "filled shapes are off";
    opts.FillOn = true;
    paint();
    EXPECT_GE(firstOp(TCanvasOp::StrokePath), 0);
}

// Under the simulated thread the holes step back to a tenth of their strength, but they
// are still drawn: they are what the user clicks to link them by hand.
TEST_F(PaintingTest, HolesUnderTheShownThreadAreDimmedNotHidden) {
    struct Case {
        const char* Name;
        bool DisplayOn;
        bool Selected;
        bool LinkingMode;
        float Opacity;
    };
    const Case cases[] = {
        {"display off", false, false, false, 1.0f},
        {"display on", true, false, false, 0.1f},
        {"display on, selected", true, true, false, 1.0f},
        {"display on, linking by hand", true, false, true, 1.0f},
    };
    TSV_Path& h = hole({30, 10});
    TStitchOrderCommands& order = ed.stitchOrder();
    for (const Case& c : cases) {
        order.setShowStitchPattern(c.DisplayOn);
        order.FSelectNextStitchingHoleMode = c.LinkingMode;
        h.FSelected = c.Selected;
        paint();
        int i = pathCallNear({30, 10});
        ASSERT_GE(i, 0) << c.Name;
        EXPECT_FLOAT_EQ(canvas.FCalls[size_t(i)].Opacity, c.Opacity) << c.Name;
    }
}

TEST_F(PaintingTest, OffScreenShapesAreSkipped) {
    line({10, 10}, {20, 10});   // on screen
    line({500, 10}, {600, 10}); // right of the view, level with it
    line({10, 900}, {20, 950}); // below it
    line({70, 50}, {200, 300}); // partly on screen
    hole({300, 20});
    paint();
    EXPECT_GE(lineCall({10, 10}, {20, 10}), 0);
    EXPECT_LT(lineCall({500, 10}, {600, 10}), 0);
    EXPECT_LT(lineCall({10, 900}, {20, 950}), 0);
    EXPECT_GE(lineCall({70, 50}, {200, 300}), 0);
    EXPECT_LT(pathCallNear({300, 20}), 0);
}

TEST_F(PaintingTest, AHoleLargerThanTheViewIsStillDrawn) {
    view.FScale = {200, 200};
    view.FOffset = {-200 * 29.9f, -200 * 9.9f}; // a 4 x 3 mm window at (29.9, 9.9)
    auto s = ed.newShape();
    s->drawDotPath({31, 11}, 3); // 6 mm across: no corner lies in the view
    s->FShapeType = TSV_Path::kHole;
    s->FPalletIndex = kStitchHolePalletIndex;
    ed.addShape(s, ed.FActiveLayer);
    paint();
    EXPECT_GE(firstOp(TCanvasOp::StrokePath), 0);
}

TEST_F(PaintingTest, SelectedLinesGetTheSelectionColourAndHandles) {
    TSV_Path& l = line({10, 10}, {20, 10});
    ed.selectShape(l, true);
    paint();
    int i = lineCall({10, 10}, {20, 10});
    ASSERT_GE(i, 0);
    EXPECT_EQ(canvas.FCalls[size_t(i)].StrokeColor, 0xFFFF5500u);
    int handles = 0;
    for (size_t k = size_t(i) + 1; k < canvas.FCalls.size(); ++k)
        if (canvas.FCalls[k].Op == TCanvasOp::StrokeRect &&
            canvas.FCalls[k].StrokeColor == 0xFFFFFFFFu)
            ++handles;
    EXPECT_EQ(handles, 2);
}

TEST_F(PaintingTest, MeetingPointsRedAndBlue) {
    line({10, 10}, {30, 30});
    line({10, 30}, {30, 10});
    ASSERT_GT(meetingPoints(), 0u);
    paint();
    EXPECT_LT(firstOp(TCanvasOp::FillEllipse, 1), 0);
    opts.ShowIntersections = true;
    paint();
    bool red = false;
    for (const TCanvasCall& c : canvas.FCalls)
        red |= c.Op == TCanvasOp::FillEllipse && c.FillColor == 0xFFFF0000u;
    EXPECT_TRUE(red);
}

TEST_F(PaintingTest, PrintLookHasWhitePaperNoGridNoHandlesNoBanners) {
    TSV_Path& l = line({10, 10}, {20, 10});
    ed.selectShape(l, true);
    ed.FIgnoreLayer = true;
    opts = TPaintOptions::printLook();
    paint();
    EXPECT_EQ(canvas.FCalls.front().FillColor, 0xFFFFFFFFu);
    for (const TCanvasCall& c : canvas.FCalls) {
        EXPECT_NE(c.Op, TCanvasOp::Text);
        EXPECT_NE(c.Op, TCanvasOp::StrokeRect);
        EXPECT_NE(c.Opacity, 0.4f); // grid
    }
    int i = lineCall({10, 10}, {20, 10});
    ASSERT_GE(i, 0);
    EXPECT_EQ(canvas.FCalls[size_t(i)].StrokeColor, 0xFF000000u);
    ed.FOptions.FPrintInColor = true;
    paint();
    // In colour, the white-paper colour of line type 1.
    EXPECT_EQ(canvas.FCalls[size_t(lineCall({10, 10}, {20, 10}))].StrokeColor, 0xFF00008Bu);
}

TEST_F(PaintingTest, WhiteBackgroundUsesItsColours) {
    line({10, 10}, {20, 10});
    opts.BlackBackground = false;
    paint();
    EXPECT_EQ(canvas.FCalls.front().FillColor, kDefaultWhiteBackground);
    EXPECT_EQ(canvas.FCalls[size_t(firstOp(TCanvasOp::Line, 0.4f))].StrokeColor, 0xFF000000u);
    EXPECT_EQ(canvas.FCalls[size_t(lineCall({10, 10}, {20, 10}))].StrokeColor, 0xFF00008Bu);
}

TEST(PaintingColours, BothBackgrounds) {
    TLinePalette pal;
    struct Case {
        bool Black;
        TColorSet Want;
    };
    const Case cases[] = {
        {true,
         {0xFF000000,
          0xFFFFFFFF,
          0xFF00FFFF,
          0xFFFFC0CB,
          0xFFFFFFFF,
          0xFFFFFFFF,
          0xFFFF0000,
          {0xFFFFA500, 0xFFFFFFFF, 0xFFFF5500, 2.0f, 0.45f, 1.0f, 0xFF0000FF, 0xFFFF00FF},
          0xFFFFFFFF,
          0xFF303030}},
        {false,
         {0xFFF8F8F8,
          0xFF666666,
          0xFF00BBBB,
          0xFFFF4500,
          0xFFD2691E,
          0xFFA9A9A9,
          0xFFFF0000,
          {0xFFFF8C00, 0xFF333333, 0xFFFF5500, 2.0f, 0.45f, 1.0f, 0xFF0000FF, 0xFFBB00BB},
          0xFF000000,
          0xFFF8F8F8}},
    };
    for (const Case& c : cases) {
        TColorSet g = colorSetFor(c.Black, pal);
        const TColorSet& w = c.Want;
        EXPECT_EQ(g.CanvasColor, w.CanvasColor);
        EXPECT_EQ(g.FHandleColor, w.FHandleColor);
        EXPECT_EQ(g.FColor_Drawing, w.FColor_Drawing);
        EXPECT_EQ(g.FColor_Centerline, w.FColor_Centerline);
        EXPECT_EQ(g.FColor_StitchingHole, w.FColor_StitchingHole);
        EXPECT_EQ(g.FMandalaSectionColor, w.FMandalaSectionColor);
        EXPECT_EQ(g.FMandalaSectionColor2, w.FMandalaSectionColor2);
        EXPECT_EQ(g.FStrokeDefs.RulerColor, w.FStrokeDefs.RulerColor);
        EXPECT_EQ(g.FStrokeDefs.RulerTextColor, w.FStrokeDefs.RulerTextColor);
        EXPECT_EQ(g.FStrokeDefs.SelectionColor, w.FStrokeDefs.SelectionColor);
        EXPECT_EQ(g.FStrokeDefs.SelectionThickness, w.FStrokeDefs.SelectionThickness);
        EXPECT_EQ(g.FStrokeDefs.DotRadius, w.FStrokeDefs.DotRadius);
        EXPECT_EQ(g.FStrokeDefs.RulerThickness, w.FStrokeDefs.RulerThickness);
        EXPECT_EQ(g.FStrokeDefs.RulerPathColor, w.FStrokeDefs.RulerPathColor);
        EXPECT_EQ(g.FStrokeDefs.OffsetTempColor, w.FStrokeDefs.OffsetTempColor);
        EXPECT_EQ(g.GridColor, w.GridColor);
        EXPECT_EQ(g.RulerBackground, w.RulerBackground);
    }
    EXPECT_EQ(colorSetFor(false, pal, 0xFFEEEEEE).CanvasColor, 0xFFEEEEEEu);
}

TEST(PaintingThickness, WidensHalfAPixelPerTenfoldZoom) {
    EXPECT_FLOAT_EQ(screenThickness(1.5f, 10), 1.5f);
    EXPECT_FLOAT_EQ(screenThickness(1.5f, 100), 2.0f);
    EXPECT_GT(screenThickness(0.5f, 0.5f), 0); // never zero or negative
}

TEST_F(PaintingTest, SnapTargetsRingTheCurrentPoint) {
    line({10, 10}, {30, 10});
    TCanvasInput& in = ed.input();
    TViewState& v = ed.FViewState;
    v.FScale = {10, 10};
    v.FOffset = {0, 0};
    v.FCanvasSize = {800, 600};
    in.selectTool(TToolKind::Line);
    opts.Hooks = &in;
    opts.HighlightSnapTargets = true;
    auto rings = [&](TAlphaColor color) {
        int n = 0;
        for (const TCanvasCall& c : canvas.FCalls)
            n += c.Op == TCanvasOp::StrokeEllipse && c.StrokeColor == color && c.Thickness == 2 &&
                 std::abs(c.Rect.Width() - 14) < 1e-3f;
        return n;
    };
    struct Case {
        const char* what;
        TPointF mousePx;
        bool ctrl;
        int yellow;
    } cases[] = {
        {"beside the line's end", {102, 101}, false, 1},
        {"Ctrl held", {102, 101}, true, 0},
        {"far from any shape", {700, 500}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in.mouseMove(TMouseEvent{c.mousePx, TMouseButton::Left, {}, false});
        opts.CtrlHeld = c.ctrl;
        canvas.FCalls.clear();
        paintCanvas(ed, v, canvas, opts);
        EXPECT_EQ(rings(0xFFFFFF00), c.yellow);
    }
}

TEST_F(PaintingTest, MeasuringScaleShowsTheRouteAlongTheShapes) {
    // An L of two lines: from its one end to the other the scale measures 28.28 mm
    // straight, and the route along the lines, 40 mm, is drawn in the scale's line type.
    line({10, 10}, {30, 10});
    line({30, 10}, {30, 30});
    view.FShowRuler = view.FRulerFixed = true;
    view.FRulerRealSt = {10, 10};
    view.FStickyExists = true;
    view.FStickyPoint = {30, 30};
    paint();
    const TAlphaColor scaleColour = ed.FPallet[kScaleLegendPalletIndex].GetColor();
    int routePieces = 0;
    bool lengthShown = false;
    for (const TCanvasCall& c : canvas.FCalls) {
        routePieces += c.Op == TCanvasOp::StrokePath && c.StrokeColor == scaleColour;
        lengthShown |= c.Op == TCanvasOp::Text && c.Text.rfind("40", 0) == 0;
    }
    EXPECT_EQ(routePieces, 2);
    EXPECT_TRUE(lengthShown);
    // A far end that is no end of the shapes has no route.
    view.FStickyPoint = {20, 25};
    paint();
    routePieces = 0;
    for (const TCanvasCall& c : canvas.FCalls)
        routePieces += c.Op == TCanvasOp::StrokePath && c.StrokeColor == scaleColour;
    EXPECT_EQ(routePieces, 0);
}
