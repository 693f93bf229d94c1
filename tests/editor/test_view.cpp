/*
 * Exercises the editor's view state: the mapping between screen pixels and real millimetres set by
 * scale and offset, zooming, wheel dispatch, panning, fitting the drawing, tick and grid choice,
 * and the readout, ruler, legend and measuring-scale geometry. Most tests build a TViewState with
 * viewAt and call its methods directly, while the view-all tests use the EditorTest fixture to put
 * shapes into a document first. Views reach their options through the FOptions pointer, so the
 * unit-specific options are file-level constants that outlive every view. Table-driven cases run
 * in loops and stream the failing scale or delta into the message.
 */
#include "editor/View.h"

#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Options whose only difference is the length unit; views point at them.
TSV_Options optionsIn(TUnitMode unit) {
    // Apart from the unit, the options are default-constructed, so switching a view between these
    // two changes the unit and nothing else.
    TSV_Options o;
    o.SetUnitMode(unit);
    return o;
}
// These are namespace-scope constants so that the pointers stored in FOptions stay valid for the
// whole test run.
const TSV_Options kMillimetres = optionsIn(TUnitMode::umMM);
const TSV_Options kInches = optionsIn(TUnitMode::umIN);

// Builds a view with equal X and Y scale in pixels per millimetre and an offset in pixels. The
// canvas is 800 by 600 unless a size is given, and every other field keeps its default.
TViewState viewAt(float scale, TPointF offset, TPointF canvas = {800, 600}) {
    TViewState v;
    v.FScale = {scale, scale};
    v.FOffset = offset;
    v.FCanvasSize = canvas;
    return v;
}

} // namespace

TEST(ViewMapping, ScreenRealRoundTrip) {
    struct Case {
        float Scale;
        TPointF Offset;
        TPointF Real;
    };
    // The scales reach both ends of the zoom range, 0.5 and 200, and include 1.181, the factor of
    // one wheel notch, so a non-round scale is covered.
    const Case cases[] = {{10, {0, 0}, {12.5f, -3.25f}},
                          {0.5f, {-120, 40}, {1000, 2000}},
                          {200, {-5000, -7000}, {33.125f, 41.5f}},
                          {1.181f, {17, 3}, {-250.75f, 99.5f}}};
    for (const Case& c : cases) {
        TViewState v = viewAt(c.Scale, c.Offset);
        TPointF back = v.screenToReal(v.realToScreen(c.Real));
        // screenToReal keeps a micrometre.
        constexpr float kMicrometre = 0.001f;
        EXPECT_NEAR(back.X, c.Real.X, kMicrometre) << c.Scale;
        EXPECT_NEAR(back.Y, c.Real.Y, kMicrometre) << c.Scale;
    }
}

TEST(ViewMapping, ScreenToRealRoundsToMicrometreAndSnapsUnlessCtrl) {
    TViewState v = viewAt(3, {0, 0});
    TPointF p = v.screenToReal({1, 2});
    EXPECT_FLOAT_EQ(p.X, 0.333f);
    EXPECT_FLOAT_EQ(p.Y, 0.667f);
    // The snap callback gets the point and a reach that must equal kSnapReachPixels. The point it
    // returns is used as it is, with no rounding, as the 0.3333333 X below shows.
    auto snap = [](TPointF, float reach) -> std::optional<TPointF> {
        EXPECT_EQ(reach, TViewState::kSnapReachPixels);
        return TPointF(0.3333333f, 7);
    };
    EXPECT_EQ(v.screenToReal({1, 2}, false, snap), TPointF(0.3333333f, 7));
    // With the second argument true, the callback's answer is ignored and the rounded 0.667 is
    // returned.
    EXPECT_FLOAT_EQ(v.screenToReal({1, 2}, true, snap).Y, 0.667f);
}

// zoomAt multiplies the scale by 2^(delta/500) and clamps it to 0.5..200. It then moves the offset
// so that the real point under the mouse stays on the same pixel.
TEST(ViewZoom, PointUnderMouseStaysAndScaleIsClamped) {
    struct Case {
        float Scale;
        int Delta;
        float Expected;
    };
    // For example, 10 with +120 becomes 10 × 2^0.24 ≈ 11.81. 190 with +600 would be about 437 and
    // is held at 200. 0.6 with -1200 would be about 0.114 and is held at 0.5.
    const Case cases[] = {{10, 120, 10 * std::pow(2.0f, 120.0f / 500)},
                          {10, -120, 10 / std::pow(2.0f, 120.0f / 500)},
                          {200, 120, 200},
                          {190, 600, 200},
                          {0.5f, -120, 0.5f},
                          {0.6f, -1200, 0.5f}};
    for (const Case& c : cases) {
        TViewState v = viewAt(c.Scale, {37, -81});
        TPointF mouse(312, 207);
        // screenToRealExact is used instead of the rounding screenToReal, so that the 0.01 pixel
        // check below measures only the zoom.
        TPointF before = v.screenToRealExact(mouse);
        v.zoomAt(mouse, c.Delta);
        EXPECT_NEAR(v.FScale.X, c.Expected, 1e-3) << c.Scale << " " << c.Delta;
        EXPECT_EQ(v.FScale.X, v.FScale.Y);
        TPointF after = v.realToScreen(before);
        EXPECT_NEAR(after.X, mouse.X, 0.01) << c.Scale;
        EXPECT_NEAR(after.Y, mouse.Y, 0.01) << c.Scale;
    }
}

// One notch is a delta of 120. With no modifiers it becomes a zoom in by 2^(120/500) ≈ 1.181, and
// ReverseZoom turns the same notch into a zoom out by that factor.
TEST(ViewZoom, OneNotchAndTheReverseOption) {
    TViewState v = viewAt(10, {});
    TWheelContext ctx;
    v.applyWheel(dispatchWheel({}, 120, ctx), {0, 0});
    EXPECT_NEAR(v.FScale.X / 10, 1.181, 1e-3);
    ctx.ReverseZoom = true;
    TViewState w = viewAt(10, {});
    w.applyWheel(dispatchWheel({}, 120, ctx), {0, 0});
    EXPECT_NEAR(10 / w.FScale.X, 1.181, 1e-3);
}

// dispatchWheel maps the modifiers, the delta and the context flags to an effect, a step and a pan
// distance in pixels. applyWheel then acts on the view.
TEST(ViewWheel, DispatchByModifiers) {
    struct Case {
        TModifiers Mods;
        bool Leather;
        bool Arc;
        int Delta;
        TWheelEffect Effect;
        int Step;
        float Pixels;
    };
    // A pan moves half the delta in pixels: -120 gives 60 or -60 depending on its direction, and
    // -3 gives -1. The arc-box step is produced even for a zero delta.
    const Case cases[] = {
        {{true, false, false}, true, false, 120, TWheelEffect::LeatherPictureScale, 0, 0},
        {{false, false, false}, true, false, 120, TWheelEffect::Zoom, 0, 0},
        {{true, true, false}, false, false, 120, TWheelEffect::ScaleSelection, 1, 0},
        {{false, true, false}, false, false, 120, TWheelEffect::RotateSelection, -1, 0},
        {{false, true, true}, false, false, -120, TWheelEffect::RotateSelection, 1, 0},
        {{true, false, true}, false, false, -120, TWheelEffect::PanVertical, 0, 60},
        {{true, false, false}, false, false, -120, TWheelEffect::PanHorizontal, 0, -60},
        {{true, false, false}, false, false, -3, TWheelEffect::PanHorizontal, 0, -1},
        {{false, false, true}, false, true, 0, TWheelEffect::ArcBoxStep, -1, 0},
        {{false, false, true}, false, false, 120, TWheelEffect::LineThickness, 1, 0},
    };
    for (const Case& c : cases) {
        TWheelContext ctx;
        ctx.SingleLeatherShapeSelected = c.Leather;
        ctx.ArcToolActive = c.Arc;
        TWheelAction a = dispatchWheel(c.Mods, c.Delta, ctx);
        EXPECT_EQ(a.Effect, c.Effect) << c.Delta;
        EXPECT_EQ(a.Step, c.Step);
        EXPECT_EQ(a.Pixels, c.Pixels);
    }
    // With a single leather shape selected, these modifiers give a leather scaling amount. A delta
    // of 200 gives 0.01 on each axis and asks for no view refresh.
    TWheelAction leather = dispatchWheel({true, true, false}, 200, {true, false, false});
    EXPECT_FLOAT_EQ(leather.Amount.X, 0.01f);
    EXPECT_FLOAT_EQ(leather.Amount.Y, 0.01f);
    EXPECT_FALSE(leather.RefreshView);

    TViewState v = viewAt(10, {});
    // applyWheel returns whether the view changed. The horizontal and then vertical pans add up in
    // the offset, while a rotate effect leaves the view alone and returns false.
    EXPECT_TRUE(v.applyWheel(dispatchWheel({true, false, false}, -120, {}), {}));
    EXPECT_EQ(v.FOffset, TPointF(-60, 0));
    EXPECT_TRUE(v.applyWheel(dispatchWheel({true, false, true}, -120, {}), {}));
    EXPECT_EQ(v.FOffset, TPointF(-60, 60));
    EXPECT_FALSE(v.applyWheel(dispatchWheel({false, true, false}, -120, {}), {}));
}

// Each cursor key moves the offset by 50 pixels, and the opposite way when
// FReverseCursorKeyGridAreaMove is set.
TEST(ViewPan, CursorKeysAndDragging) {
    struct Case {
        bool Reverse;
        TArrowKey Key;
        TPointF Offset;
    };
    const Case cases[] = {{false, TArrowKey::Right, {50, 0}}, {false, TArrowKey::Left, {-50, 0}},
                          {false, TArrowKey::Down, {0, 50}},  {false, TArrowKey::Up, {0, -50}},
                          {true, TArrowKey::Right, {-50, 0}}, {true, TArrowKey::Up, {0, 50}}};
    for (const Case& c : cases) {
        TViewState v = viewAt(10, {});
        TSV_Options options;
        options.FReverseCursorKeyGridAreaMove = c.Reverse;
        v.FOptions = &options;
        v.FLastMousePos = {100, 100};
        TPointF under = v.screenToReal(v.FLastMousePos);
        v.panByKey(c.Key);
        EXPECT_EQ(v.FOffset, c.Offset);
        // The real point under FLastMousePos must be the same before and after the pan, so the
        // stored mouse position shifts along with the offset.
        EXPECT_EQ(v.screenToReal(v.FLastMousePos), under);
    }
    // While dragging, the offset is its value at beginDrag plus the mouse travel since then, for
    // example (5, 5) + (30, -10) = (35, -5). Returning to the start restores it, and after endDrag
    // a dragTo changes nothing.
    TViewState v = viewAt(10, {5, 5});
    v.beginDrag({100, 100});
    v.dragTo({130, 90});
    EXPECT_EQ(v.FOffset, TPointF(35, -5));
    v.dragTo({100, 100});
    EXPECT_EQ(v.FOffset, TPointF(5, 5));
    v.endDrag();
    v.dragTo({0, 0});
    EXPECT_EQ(v.FOffset, TPointF(5, 5));
}

// The fixture provides the editor ed and the line helper, which put shapes into the document that
// viewAll frames.
class ViewAllTest : public EditorTest {};

// With nothing in the document, viewAll falls back to scale 10 and a zero offset, whatever the
// view held before.
TEST_F(ViewAllTest, EmptyDocumentResets) {
    TViewState v = viewAt(33, {12, 13});
    v.viewAll(ed.PathList);
    EXPECT_EQ(v.FScale, TPointF(10, 10));
    EXPECT_EQ(v.FOffset, TPointF(0, 0));
}

TEST_F(ViewAllTest, FramesTheDrawing) {
    line({0, 0}, {100, 50});
    TViewState v = viewAt(1, {}, {800, 600});
    v.viewAll(ed.PathList);
    // Extent grown by 5 mm: 110 x 60; s = min(800/110, 600/60) = 7.27 -> 7.3.
    EXPECT_FLOAT_EQ(v.FScale.X, 7.3f);
    // -(-5 mm) x 7.3 = 36.5 in float is just above the half: 37, less the 5 pixel inset.
    EXPECT_EQ(v.FOffset, TPointF(32, 32));
}

// A dot of negligible size is framed as a 10 mm square around its centre, so the extent runs from
// 45 to 55 mm. The offset puts 45 mm at the 5 pixel inset, which gives -45 × 20 - 5.
TEST_F(ViewAllTest, OneDotGivesATenMillimetreSquare) {
    auto d = ed.newShape();
    d->drawDotPath({50, 50}, 0.0001f);
    ed.addShape(d, ed.FActiveLayer);
    TViewState v = viewAt(1, {}, {300, 200});
    v.viewAll(ed.PathList);
    // min(300/10, 200/10) = 20 -> round(20.05 * 10) / 10 = 20.
    EXPECT_FLOAT_EQ(v.FScale.X, 20);
    EXPECT_NEAR(v.FOffset.X, -45 * 20 - 5, 1);
}

TEST_F(ViewAllTest, ScaleIsHeldToTheZoomRange) {
    line({0, 0}, {1e6f, 0}); // a kilometre: the raw fit would be 0
    TViewState v = viewAt(1, {}, {800, 600});
    v.viewAll(ed.PathList);
    // The raw fit is clamped to the same kMinScale to kMaxScale range that the wheel zoom keeps
    // to.
    EXPECT_EQ(v.FScale.X, TViewState::kMinScale);

    // A separate editor is used because ed already holds the kilometre line. A 10 mm square on
    // 6000 pixels would fit at 600 px/mm, which is above the maximum.
    TViewState big = viewAt(1, {}, {8000, 6000});
    TScriptedPrompts p2;
    TSV_Editor e2{p2};
    auto d = e2.newShape();
    d->drawDotPath({0, 0}, 0.01f);
    e2.addShape(d, e2.FActiveLayer);
    big.viewAll(e2.PathList); // 600 px/mm would be out of reach of the wheel
    EXPECT_EQ(big.FScale.X, TViewState::kMaxScale);
}

// The control points are at y = 80 and the ends at y = 0, so the cubic peaks at three quarters of
// 80. An extent taken from the end points alone would stop at 0.
TEST_F(ViewAllTest, CurvesAreNotCropped) {
    auto b = ed.newShape();
    b->drawBezierPath({0, 0}, {0, 80}, {100, 80}, {100, 0});
    ed.addShape(b, ed.FActiveLayer);
    std::optional<TRectF> ext = TViewState::documentExtent(ed.PathList);
    ASSERT_TRUE(ext);
    EXPECT_GT(ext->Bottom, 59.9f); // the curve bulges to y = 60, its ends stay at 0
}

// chooseTickStep returns the tick spacing in millimetres. For millimetre views it is 0.1 mm from
// 100 px/mm upward, 0.5 mm from there down to 20, and then 1, 5 and 10 mm as the view zooms out.
// Inch views use fractions of an inch from 1/64 to 1/4.
TEST(ViewTicks, ChoiceAcrossScales) {
    struct Case {
        TViewUnit Unit;
        float Scale;
        float Tick;
    };
    const float in = 25.4f;
    const Case cases[] = {{TViewUnit::Millimetre, 200, 0.1f}, {TViewUnit::Millimetre, 100, 0.1f},
                          {TViewUnit::Millimetre, 99, 0.5f},  {TViewUnit::Millimetre, 20, 0.5f},
                          {TViewUnit::Millimetre, 10, 1},     {TViewUnit::Millimetre, 5, 5},
                          {TViewUnit::Millimetre, 1, 10},     {TViewUnit::Millimetre, 0.5f, 10},
                          {TViewUnit::Inch, 30, in / 64},     {TViewUnit::Inch, 10, in / 16},
                          {TViewUnit::Inch, 0.5f, in / 4}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(chooseTickStep(c.Unit, c.Scale), c.Tick) << c.Scale;
}

// gridTick is worked out again from the current FScale and FOptions unit, so changing either one
// changes the tick.
TEST(ViewTicks, GridRechoosesOnScaleOrUnitChange) {
    TViewState v = viewAt(10, {});
    EXPECT_FLOAT_EQ(v.gridTick(), 1);
    v.FScale = {1, 1};
    EXPECT_FLOAT_EQ(v.gridTick(), 10);
    v.FOptions = &kInches;
    // In inches at scale 1, the tick is a quarter inch, which is 6.35 mm.
    EXPECT_FLOAT_EQ(v.gridTick(), 25.4f / 4);
}

// The period between major lines is ten ticks for the millimetre steps (1 mm gives 10 and 10 mm
// gives 100), and eight 1/16 inch ticks for the inch case.
TEST(ViewGrid, MajorLinesOnMultiplesOfThePeriod) {
    struct Case {
        const TSV_Options* Options;
        float Scale;
        float Period; // mm between major lines
    };
    const Case cases[] = {{&kMillimetres, 10, 10},
                          {&kMillimetres, 1, 100},
                          // a 1/16 inch step: a major line every half inch
                          {&kInches, 10, 12.7f}};
    for (const Case& c : cases) {
        TViewState v = viewAt(c.Scale, {123, -77});
        v.FOptions = c.Options;
        int majors = 0;
        for (const TGridLine& g : v.gridLines()) {
            if (g.Style != TGridLineStyle::Major)
                continue;
            ++majors;
            // Pos is a pixel position along the axis the line crosses. Subtracting that axis's
            // offset and dividing by the scale gives millimetres from the origin.
            float mm = (g.Pos - (g.Vertical ? v.FOffset.X : v.FOffset.Y)) / c.Scale;
            double k = mm / c.Period;
            EXPECT_NEAR(k, std::round(k), 1e-3) << mm;
        }
        EXPECT_GT(majors, 0);
    }
}

// At scale 10, pixel (125, 50) is 12.5 mm and 5 mm, and each is shown with two decimals and its
// unit.
TEST(ViewReadout, CoordinateText) {
    TViewState v = viewAt(10, {});
    EXPECT_EQ(v.coordinateText({125, 50}, 0, 0), "Scale 10, Pos: (12.50 mm, 5.00 mm)");
    // When a sticky point exists, it is shown in place of the mouse position and tagged <Sticky>.
    // Non-zero rotate and scale arguments are appended, and the view scale is shown to two
    // decimals.
    v.FScale = {1.1813f, 1.1813f};
    v.FStickyExists = true;
    v.FStickyPoint = {1, 2};
    EXPECT_EQ(v.coordinateText({0, 0}, -3, 2),
              "Scale 1.18, Pos: (1.00 mm, 2.00 mm)<Sticky>;  Rotate: -3; Scale: 2");
    // In inches, each coordinate is given as a whole-and-fraction form followed by the decimal
    // inches. For example, 34.925 mm is 1.375 in, which is 1 3/8.
    v.FOptions = &kInches;
    v.FStickyPoint = {25.4f, 34.925f};
    EXPECT_EQ(v.coordinateText({0, 0}, 0, 0),
              "Scale 1.18, Pos: (1 in (1.000000), 1 3/8 in (1.375000))<Sticky>");
}

TEST(ViewRuler, LabelsTicksAndSelectionBar) {
    TViewState v = viewAt(10, {0, 0}, {400, 300});
    TRulerInput in;
    in.MousePos = {55, 66};
    // The label width callback measures text in pixels, here 9 pixels per character.
    auto width = [](std::string_view t) { return 9.0f * float(t.size()); };
    TRulerData d = v.rulerData(in, width);
    ASSERT_FALSE(d.Ticks.empty());
    EXPECT_FALSE(d.SelectionBar);
    // With no selection, the marker follows the mouse X of 55.
    EXPECT_EQ(d.MarkerPos, 55);
    for (const TRulerTick& t : d.Ticks) {
        // Tick length depends on Q: 25 pixels when Q is 0, a third of that when Q is 5, and 5
        // pixels otherwise.
        float want = t.Q == 0 ? 25 : (t.Q == 5 ? 25.0f / 3 : 5);
        EXPECT_FLOAT_EQ(t.Length, want);
    }
    // At a 1 mm step every whole millimetre qualifies; the spacing rule thins them out.
    ASSERT_GE(d.Labels.size(), 4u);
    bool zero = false;
    for (size_t i = 0; i < d.Labels.size(); ++i) {
        EXPECT_EQ(d.Labels[i].Text.find('.'), std::string::npos);
        zero |= d.Labels[i].Text == "0" && d.Labels[i].Pos == 0;
        if (i > 0) {
            EXPECT_GT(d.Labels[i].Pos - d.Labels[i - 1].Pos, 5);
        }
    }
    EXPECT_TRUE(zero);
    // Labels 1.5 px wide per character at 0.5 mm steps: "0.5" has a decimal, never shown.
    v.FScale = {20, 20};
    for (const TRulerLabel& l : v.rulerData(in, width).Labels)
        EXPECT_EQ(l.Text.find('.'), std::string::npos) << l.Text;
    v.FScale = {10, 10};

    // At scale 10, a selection from 20 to 30 mm gives a bar from pixel 200 to 300. The ruler
    // origin moves to the left edge of the selection, so the labels count from there.
    in.SelectionBounds = TRectF(20, 5, 30, 9);
    d = v.rulerData(in, width);
    EXPECT_EQ(d.Origin, 20);
    ASSERT_TRUE(d.SelectionBar);
    EXPECT_EQ(d.SelectionBar->first, 200);
    EXPECT_EQ(d.SelectionBar->second, 300);
    bool zeroAtOrigin = false;
    for (const TRulerLabel& l : d.Labels)
        zeroAtOrigin |= (l.Text == "0" && l.Pos == 200);
    EXPECT_TRUE(zeroAtOrigin);
}

TEST(ViewRuler, CrowdedLabelsAreLeftOut) {
    // Inches at scale 10: 1/16" steps, large ticks every 8 steps (half an inch), labels
    // at every 4th step. Labels 150 px wide leave room only for the large ticks.
    TViewState v = viewAt(10, {0, 0}, {400, 300});
    v.FOptions = &kInches;
    auto wide = [](std::string_view) { return 150.0f; };
    TRulerData d = v.rulerData({}, wide);
    ASSERT_FALSE(d.Labels.empty());
    for (const TRulerLabel& l : d.Labels) {
        // The label's pixel position is turned back into millimetres (divide by 10) and then into
        // half inches (12.7 mm each).
        double halfInches = l.Pos / 10 / 12.7;
        EXPECT_NEAR(halfInches, std::round(halfInches), 1e-3) << l.Text;
    }
    auto narrow = [](std::string_view) { return 10.0f; };
    // Narrower labels let more of the candidate ticks keep their labels.
    EXPECT_GT(v.rulerData({}, narrow).Labels.size(), d.Labels.size());
    // Millimetres zoomed out, labels 20 px wide: no two labels touch (centred on their
    // ticks, so neighbours need a label's width plus the gap between them).
    TViewState mm = viewAt(3.6f, {0, 0}, {700, 300});
    auto twenty = [](std::string_view) { return 20.0f; };
    TRulerData m = mm.rulerData({}, twenty);
    ASSERT_GE(m.Labels.size(), 2u);
    for (size_t i = 1; i < m.Labels.size(); ++i)
        EXPECT_GT(m.Labels[i].Pos - m.Labels[i - 1].Pos, 20 + 5) << m.Labels[i].Text;
    // Nor do the large ticks' labels, at any zoom: with the 15 px font a digit is about
    // 9 px wide, and zoomed out the large ticks come closer than their labels are long.
    auto digits = [](std::string_view t) { return 9.0f * float(t.size()); };
    for (float scale : {0.5f, 1.2f, 2.0f, 3.6f, 10.0f}) {
        TViewState z = viewAt(scale, {0, 0}, {1200, 300});
        TRulerData r = z.rulerData({}, digits);
        ASSERT_FALSE(r.Labels.empty()) << scale;
        for (size_t i = 1; i < r.Labels.size(); ++i) {
            const TRulerLabel &a = r.Labels[i - 1], &b = r.Labels[i];
            // Two centred labels are clear of each other only when their centres are apart by at
            // least half of each width plus the 5 pixel gap.
            EXPECT_GE(b.Pos - a.Pos, (digits(a.Text) + digits(b.Text)) / 2 + 5)
                << scale << ": " << a.Text << " " << b.Text;
        }
    }
}

// The legend bar stays within a quarter of the 800 pixel width and ends 10 pixels from the right
// edge. It spans a round 10 mm, which is 100 pixels at scale 10.
TEST(ViewLegend, FitsAQuarterOfTheCanvas) {
    TViewState v = viewAt(10, {}, {800, 600});
    TScaleLegend lg = v.scaleLegend({});
    EXPECT_LE(lg.B.X - lg.A.X, 200);
    EXPECT_FLOAT_EQ(lg.B.X, 790);
    EXPECT_EQ(lg.Text, "10 mm");
    EXPECT_FLOAT_EQ(lg.LengthMm, 10);
}

TEST(ViewMeasuringScale, AngleLengthAndConstraint) {
    TViewState v = viewAt(10, {});
    // A drag from (0, 0) to (0, 40) points straight along +Y, so the angle is 90 degrees.
    TMeasuringScale m = v.measuringScale({0, 0}, {0, 40}, false);
    EXPECT_FLOAT_EQ(m.AngleDeg, 90);
    EXPECT_FLOAT_EQ(m.LengthMm, 150);
    // With the constraint flag set, the far end is moved onto the horizontal through the start,
    // which drops its Y.
    m = v.measuringScale({0, 0}, {300, 20}, true);
    EXPECT_EQ(m.FarEnd, TPointF(300, 0));
    EXPECT_FLOAT_EQ(m.LengthMm, 310);
    EXPECT_EQ(m.Labels.front().Text, "0");
    EXPECT_EQ(m.Labels[1].Text, "10");
}
