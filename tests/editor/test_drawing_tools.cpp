/*
 * Tests the canvas drawing tools by driving the canvas input with clicks, moves and keys,
 * converted from millimetres to screen pixels. The tools covered are rectangle, ellipse, arc,
 * line, Bezier, centre line, dot, distance mark, offset, stitch and corner rounding. Each test
 * checks the shapes made, their geometry within a tolerance, and that one action adds one undo
 * step which undo takes back. Other tests paint the editor onto a recording canvas and search the
 * recorded calls for the dotted preview or mark a tool shows. The last test counts repaint
 * requests through a view attached with setView.
 */
#include "editor/CanvasInput.h"
#include "editor/OffsetCommands.h"
#include "editor/Painting.h"
#include "editor/RecordingCanvas.h"
#include "editor/StitchCommands.h"
#include "model/OffsetGeometry.h"

#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Tolerance in millimetres for comparing points through near().
constexpr float kTol = 0.01f;

class DrawingToolsTest : public EditorTest {
protected:
    TCanvasInput& in() { return ed.input(); }
    // Input events carry screen pixels, so every model point in millimetres goes through the view
    // state's conversion first.
    TPointF px(TPointF mm) const { return ed.FViewState.realToScreen(mm); }

    // A press and a release at the same pixel: a click.
    void click(TPointF mm, TModifiers mods = {}) {
        // The same event serves the press and the release, so the positions match; a release
        // elsewhere is not taken as a click.
        TMouseEvent ev{px(mm), TMouseButton::Left, mods};
        in().mouseDown(ev);
        in().mouseUp(ev);
    }
    // Selects the tool once, then clicks each point in order, all with the same modifiers.
    void clicks(TToolKind tool, std::initializer_list<TPointF> mm, TModifiers mods = {}) {
        in().selectTool(tool);
        for (TPointF p : mm)
            click(p, mods);
    }
    // Keeps document order, so tests can index shapes in the order the tool created them.
    std::vector<TSV_Path*> ofType(const char* type) {
        std::vector<TSV_Path*> out;
        for (const auto& s : ed.PathList.shapes())
            if (s->isType(type))
                out.push_back(s.get());
        return out;
    }
    size_t steps() const { return ed.FHistory.undoCount(); }
    size_t shapes() const { return ed.PathList.shapes().size(); }
    // One undo takes the document back to `before` shapes.
    void expectOneUndoStepBackTo(size_t before, size_t stepsBefore) {
        EXPECT_EQ(steps(), stepsBefore + 1);
        ed.undo();
        EXPECT_EQ(shapes(), before);
    }
};

// Strictly less than the tolerance, measured as the distance between the points.
bool near(TPointF a, TPointF b, float tol = kTol) {
    return distance(a, b) < tol;
}

// On failure it prints both points' coordinates.
#define EXPECT_NEAR_PT(a, b)                                                                       \
    EXPECT_TRUE(near((a), (b))) << "(" << (a).X << ", " << (a).Y << ") vs (" << (b).X << ", "      \
                                << (b).Y << ")"

// Corner clicks at (10, 5) and (40, 25) give four lines, each starting where the previous one
// ended. Afterwards the tool's clicked points are cleared and one undo removes all four lines.
TEST_F(DrawingToolsTest, RectangleIsFourSelectedLinesInOneUndoStep) {
    const size_t n = steps();
    clicks(TToolKind::Rect, {{10, 5}, {40, 25}});
    std::vector<TSV_Path*> lines = ofType(TSV_Path::kLine);
    ASSERT_EQ(lines.size(), 4u);
    // top, right, bottom, left, each starting where the previous ended
    const TPointF corners[] = {{10, 5}, {40, 5}, {40, 25}, {10, 25}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR_PT(lines[i]->FStartPt, corners[i]);
        EXPECT_NEAR_PT(lines[i]->FEndPt, corners[(i + 1) % 4]);
        EXPECT_TRUE(lines[i]->FSelected);
    }
    EXPECT_TRUE(in().clickedPoints().empty());
    expectOneUndoStepBackTo(0, n);
}

// A second click sharing the first one's x (10, 30) or y (35, 5) encloses no area and gives a
// single line between the clicks. The undo after each case empties the drawing again.
TEST_F(DrawingToolsTest, RectangleWithoutAreaIsOneLine) {
    struct Case {
        TPointF second;
    } cases[] = {{{10, 30}}, {{35, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second.X);
        clicks(TToolKind::Rect, {{10, 5}, c.second});
        std::vector<TSV_Path*> lines = ofType(TSV_Path::kLine);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR_PT(lines[0]->FStartPt, TPointF(10, 5));
        EXPECT_NEAR_PT(lines[0]->FEndPt, c.second);
        ed.undo();
    }
}

// The first click is the centre (30, 30) and the second is a corner. (40, 40.005) gives half axes
// 10 and 10.005, close enough for one circle of diameter 20. (40, 42) gives 10 and 12, so four
// quarter Beziers are made, through (30, 42), (40, 30), (30, 18) and (20, 30). With Shift, (40,
// 32) gives 10 and 2, and the larger value is used for both, again giving diameter 20.
TEST_F(DrawingToolsTest, EllipseIsOneCircleWhenHalfAxesAgreeElseFourQuarterCurves) {
    const TPointF c(30, 30);
    struct Case {
        TPointF corner;
        bool shift;
        float circleDiameter; // 0: four curves expected
    } cases[] = {
        {{40, 40.005f}, false, 20},
        {{40, 42}, false, 0},
        {{40, 32}, true, 20}, // Shift takes the larger half axis for both
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.corner.Y);
        const size_t n = steps();
        in().selectTool(TToolKind::Circle);
        click(c);
        click(k.corner, {k.shift, false, false});
        if (k.circleDiameter > 0) {
            ASSERT_EQ(shapes(), 1u);
            const TSV_Path& e = *ed.PathList.shapes().front();
            EXPECT_TRUE(e.isType(TSV_Path::kEllipse));
            EXPECT_NEAR(e.FWidth, k.circleDiameter, kTol);
            EXPECT_NEAR(e.FHeight, k.circleDiameter, kTol);
            EXPECT_NEAR_PT(e.FCenter, c);
        } else {
            std::vector<TSV_Path*> q = ofType(TSV_Path::kBezier);
            ASSERT_EQ(q.size(), 4u);
            // below, right, top, left, and back below
            const TPointF ends[] = {{30, 42}, {40, 30}, {30, 18}, {20, 30}};
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR_PT(q[i]->FStartPt, ends[i]);
                EXPECT_NEAR_PT(q[i]->FEndPt, ends[(i + 1) % 4]);
            }
        }
        expectOneUndoStepBackTo(0, n);
    }
}

// Each case writes its one value to both the radius and the ratio, and the mode decides which
// applies. Half moon at 100 on a 40 mm chord gives radius 20, centred at the chord's middle (30,
// 20). A third click above the chord spans y 0 to 20, and one below spans 20 to 40. In radius mode
// with radius 5, the second click (40, 10) becomes (20, 10), one diameter from the start, with
// centre (15, 10).
TEST_F(DrawingToolsTest, ArcByRadiusAndSemicircle) {
    using M = TToolOptions::TArcMode;
    struct Case {
        const char* name;
        M mode;
        double value; // radius or ratio
        TPointF s, e, third;
        float radius;
        TPointF end, centre;
        float top, bottom; // the arc's extent: it bulges towards the third click
    } cases[] = {
        {"semicircle of a 40 mm chord",
         M::HalfMoon,
         100,
         {10, 20},
         {50, 20},
         {30, 5},
         20,
         {50, 20},
         {30, 20},
         0,
         20},
        {"same, bulging down",
         M::HalfMoon,
         100,
         {10, 20},
         {50, 20},
         {30, 35},
         20,
         {50, 20},
         {30, 20},
         20,
         40},
        {"radius 5, end 30 mm away",
         M::Radius,
         5,
         {10, 10},
         {40, 10},
         {15, 3},
         5,
         {20, 10},
         {15, 10},
         5,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in().toolOptions().ArcMode = c.mode;
        in().toolOptions().ArcRadius = c.value;
        in().toolOptions().ArcHalfMoonRatio = c.value;
        const size_t n = steps();
        clicks(TToolKind::Arc, {c.s, c.e});
        // The second stored point is already the adjusted end, before the third click is made.
        ASSERT_EQ(in().clickedPoints().size(), 2u);
        EXPECT_NEAR_PT(in().clickedPoints()[1], c.end);
        click(c.third);
        std::vector<TSV_Path*> arcs = ofType(TSV_Path::kArc);
        ASSERT_EQ(arcs.size(), 1u);
        TSV_Path& a = *arcs[0];
        EXPECT_NEAR(a.FWidth, c.radius, kTol);
        EXPECT_NEAR_PT(a.FCenter, c.centre);
        EXPECT_NEAR_PT(a.FStartPt, c.s);
        EXPECT_NEAR_PT(a.FEndPt, c.end);
        EXPECT_NEAR(std::abs(a.FSweepAngle), 180, 0.1);
        TRectF b = a.getBoundary();
        EXPECT_NEAR(b.Top, c.top, 0.05);
        EXPECT_NEAR(b.Bottom, c.bottom, 0.05);
        expectOneUndoStepBackTo(0, n);
    }
}

// The chord is (10, 20) to (30, 20). A third click on the chord is ignored and keeps both points
// without an undo step. Both (20, 14) and (20, 36.667) lie on the circle centred at (20, 25.333)
// with radius 11.333. The first is on the far side of the chord from the centre and gives the
// short arc; the second is beyond the centre and gives the long one. (20, 10) gives centre (20,
// 20) and exactly 180 degrees, which does not count as the long way.
TEST_F(DrawingToolsTest, ThreePointArcPassesThroughTheThirdClickAndCollinearIsDropped) {
    in().toolOptions().ArcMode = TToolOptions::TArcMode::ThreePoints;
    struct Case {
        TPointF third;
        bool major; // the long way round
    } cases[] = {{{20, 14}, false}, {{20, 36.667f}, true}, {{20, 10}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third.Y);
        const size_t n = steps();
        clicks(TToolKind::Arc, {{10, 20}, {30, 20}});
        click({20, 20}); // on the chord: no circle passes through three points in a row
        EXPECT_EQ(shapes(), 0u);
        EXPECT_EQ(in().clickedPoints().size(), 2u);
        EXPECT_EQ(steps(), n);
        click(c.third);
        std::vector<TSV_Path*> arcs = ofType(TSV_Path::kArc);
        ASSERT_EQ(arcs.size(), 1u);
        // Returns the nearest outline point with its distance, and that distance must be under
        // 0.05 mm.
        auto onArc = nearestOnOutline(*arcs[0], c.third);
        ASSERT_TRUE(onArc);
        EXPECT_LT(onArc->second, 0.05);
        EXPECT_EQ(std::abs(arcs[0]->FSweepAngle) > 180, c.major);
        EXPECT_NEAR_PT(arcs[0]->FEndPt, TPointF(30, 20));
        expectOneUndoStepBackTo(0, n);
    }
}

// A click away from both line ends keeps no point. Clicking the ends (10, 10) and (50, 10) gives
// the perpendicular bisector at x 30, 40 mm long like the segment and centred on y 10, left
// unselected. Undo goes back to the one original line.
TEST_F(DrawingToolsTest, CentreLineWithTwoDivisionsCrossesTheMiddleOnly) {
    line({10, 10}, {50, 10});
    ed.takeUndoSnapshot();
    const size_t n = steps();
    in().selectTool(TToolKind::CenterLine);
    click({30, 20}); // not on an end: falls through to selection
    EXPECT_TRUE(in().clickedPoints().empty());
    click({10, 10});
    click({50, 10});
    ASSERT_EQ(shapes(), 2u);
    const TSV_Path& c = *ed.PathList.shapes().back();
    EXPECT_TRUE(c.isType(TSV_Path::kLine));
    EXPECT_FALSE(c.FSelected);
    EXPECT_NEAR(c.FStartPt.X, 30, kTol);
    EXPECT_NEAR(c.FEndPt.X, 30, kTol);
    EXPECT_NEAR(std::abs(c.FStartPt.Y - c.FEndPt.Y), 40, kTol);
    EXPECT_NEAR((c.FStartPt.Y + c.FEndPt.Y) / 2, 10, kTol);
    expectOneUndoStepBackTo(1, n);
}

// Three clicks make no shape yet. The fourth makes the curve, taking start, both control points
// and end in click order.
TEST_F(DrawingToolsTest, BezierTakesFourClicks) {
    const size_t n = steps();
    clicks(TToolKind::Bezier, {{0, 0}, {10, 20}, {30, 20}});
    EXPECT_EQ(shapes(), 0u);
    click({40, 0});
    ASSERT_EQ(shapes(), 1u);
    const TSV_Path& b = *ed.PathList.shapes().front();
    EXPECT_TRUE(b.isType(TSV_Path::kBezier));
    EXPECT_EQ(b.FStartPt, TPointF(0, 0));
    EXPECT_EQ(b.FBezierCp1, TPointF(10, 20));
    EXPECT_EQ(b.FBezierCp2, TPointF(30, 20));
    EXPECT_EQ(b.FEndPt, TPointF(40, 0));
    expectOneUndoStepBackTo(0, n);
}

// Raw pixel positions are used here. The press and release are 3 pixels apart, so no point is kept
// and the status text explains why.
TEST_F(DrawingToolsTest, ReleaseAwayFromThePressIsNoClick) {
    in().selectTool(TToolKind::Line);
    in().mouseDown({{100, 50}, TMouseButton::Left, {}});
    in().mouseMove({{103, 50}, TMouseButton::Left, {}});
    in().mouseUp({{103, 50}, TMouseButton::Left, {}});
    EXPECT_TRUE(in().clickedPoints().empty());
    EXPECT_EQ(in().status().texts().Range.rfind("Mouse up pos is not same as the first pos. ", 0),
              0u)
        << in().status().texts().Range;
}

// Every line starts at (10, 10). With Shift, (40, 15) is mostly horizontal and ends at (40, 10),
// while (12, 40) ends at (10, 40). A fixed length of 10 toward (40, 50) scales (30, 40) down to
// (6, 8) and ends at (16, 18). The relative case turns 90 degrees from the previous line, which
// points along x and ends at (10, 10). It keeps the click's distance of 28.284, so the end is at
// (10, 38.284).
TEST_F(DrawingToolsTest, LineConstraints) {
    struct Case {
        const char* name;
        bool shift;
        bool fixedLength;
        bool relative90; // a line ends at the first point; the new one turns by 90 degrees
        TPointF second, end;
    } cases[] = {
        {"free", false, false, false, {40, 15}, {40, 15}},
        {"Shift, mostly horizontal", true, false, false, {40, 15}, {40, 10}},
        {"Shift, mostly vertical", true, false, false, {12, 40}, {10, 40}},
        {"fixed length 10", false, true, false, {40, 50}, {16, 18}},
        {"relative angle", false, false, true, {30, 30}, {10, 38.284f}}, // last: keeps its line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.relative90) {
            line({0, 10}, {10, 10});
            ed.takeUndoSnapshot();
        }
        // The relative case's helper line is counted in before, so undo is expected to go back to
        // it.
        const size_t before = shapes(), n = steps();
        TToolOptions& o = in().toolOptions();
        o.LineLengthOn = c.fixedLength;
        o.LineLength = 10;
        o.LineAngleMode = c.relative90 ? TToolOptions::TLineAngleMode::Relative
                                       : TToolOptions::TLineAngleMode::None;
        o.LineAngle = 90;
        clicks(TToolKind::Line, {{10, 10}, c.second}, {c.shift, false, false});
        ASSERT_EQ(shapes(), before + 1);
        const TSV_Path& l = *ed.PathList.shapes().back();
        EXPECT_NEAR_PT(l.FStartPt, TPointF(10, 10));
        EXPECT_NEAR_PT(l.FEndPt, c.end);
        EXPECT_TRUE(in().clickedPoints().empty());
        expectOneUndoStepBackTo(before, n);
    }
}

// The expected points fit a radius of 10 seen from 20 mm away, where cos 60 degrees is 10 over 20.
// That puts the tangent points at (35, 30 ± 8.66). Clicking one of them clears the offered points.
TEST_F(DrawingToolsTest, FirstLineClickOffersTheTangentPointsOfCircles) {
    circle({30, 30}, 20);
    clicks(TToolKind::Line, {{50, 30}});
    ASSERT_EQ(in().snapPoints().size(), 2u);
    // seen from twice the radius away the tangent points lie 60 degrees off the axis
    for (TPointF t : in().snapPoints()) {
        EXPECT_NEAR(t.X, 35, kTol);
        EXPECT_NEAR(std::abs(t.Y - 30), 8.660, kTol);
    }
    click({35, 21.34f});
    EXPECT_TRUE(in().snapPoints().empty());
}

TEST_F(DrawingToolsTest, DotAtTheClick) {
    const size_t n = steps();
    clicks(TToolKind::Dot, {{12, 7}});
    ASSERT_EQ(shapes(), 1u);
    const TSV_Path& d = *ed.PathList.shapes().front();
    EXPECT_TRUE(d.isType(TSV_Path::kDot));
    EXPECT_NEAR_PT(d.FCenter, TPointF(12, 7));
    EXPECT_FLOAT_EQ(d.FWidth, 0.9f);
    EXPECT_TRUE(d.FSelected);
    expectOneUndoStepBackTo(0, n);
}

// The first click is on the line's start and the next two make marks. Each mark is measured from
// the previous one, giving x 13 and 16, is 3 mm across the line and takes its own undo step.
TEST_F(DrawingToolsTest, DistanceMarksAlongALineContinuously) {
    line({10, 10}, {50, 10});
    in().toolOptions().ContinuousDistanceMarking = true;
    const size_t n = steps();
    clicks(TToolKind::DistMarkLine, {{10, 10}, {40, 12}, {40, 12}});
    // The second mark is measured from the first: 3 and 6 mm along the line.
    ASSERT_EQ(shapes(), 3u);
    for (int i = 1; i <= 2; ++i) {
        const TSV_Path& m = *ed.PathList.shapes()[size_t(i)];
        EXPECT_NEAR(m.FStartPt.X, 10 + 3 * i, kTol);
        EXPECT_NEAR(m.FEndPt.X, 10 + 3 * i, kTol);
        EXPECT_NEAR(std::abs(m.FStartPt.Y - m.FEndPt.Y), 3, kTol);
    }
    EXPECT_EQ(steps(), n + 2);
}

// The click at y 20 is on the side of larger y, so the copy is offset to y 10 plus the offset
// distance.
TEST_F(DrawingToolsTest, OffsetToolOffsetsTheSelectionOnAClickBesideIt) {
    TSV_Path& l = line({10, 10}, {50, 10});
    ed.takeUndoSnapshot();
    in().selectTool(TToolKind::Offset);
    l.FSelected = true;
    const size_t n = steps();
    click({30, 20});
    ASSERT_EQ(shapes(), 2u);
    const TSV_Path& o = *ed.PathList.shapes().back();
    EXPECT_NEAR(o.FStartPt.Y, 10 + ed.offsets().FOffsetDist, kTol);
    expectOneUndoStepBackTo(1, n);
}

// The stitch tool by clicks: a click on a line's end starts the sequence, each click on an
// offered point presses the iron there; Escape ends the sequence and undo takes the last
// press back.
TEST_F(DrawingToolsTest, StitchSequenceWithPresses) {
    line({0, 0}, {100, 0});
    ed.takeUndoSnapshot();
    // A fixed pitch of 4 mm with this 4 mm iron lets the check below expect holes 4 mm apart.
    auto* group = ed.FPrickingIronGroups.findPrickingIronGroup("D", false, 4.0f);
    ASSERT_NE(group, nullptr);
    ed.selectPrickingIron(group->FPrickingIron.get(), 4);
    ed.stitches().FPitchMode = TPitchMode::Fixed;
    ed.stitches().setFixedPitch(4);
    clicks(TToolKind::Stitch, {{0, 0}});
    EXPECT_EQ(ed.stitches().FStitchingCount, 1);
    ASSERT_FALSE(ed.stitches().FStitchIntersections.empty());
    size_t holesBefore = ofType(TSV_Path::kHole).size();
    for (int press = 0; press < 2; ++press) {
        ASSERT_FALSE(ed.stitches().FStitchIntersections.empty());
        // The reach circle crosses the line behind and ahead; press ahead.
        TPointF offered = ed.stitches().FStitchIntersections.front().FPoint;
        for (const TIntersection& t : ed.stitches().FStitchIntersections)
            if (t.FPoint.X > offered.X)
                offered = t.FPoint;
        const size_t n = steps();
        click(offered);
        EXPECT_GT(ofType(TSV_Path::kHole).size(), holesBefore);
        EXPECT_EQ(steps(), n + 1);
        holesBefore = ofType(TSV_Path::kHole).size();
    }
    // Holes stand one pitch apart along the line.
    std::vector<float> xs;
    for (TSV_Path* h : ofType(TSV_Path::kHole))
        xs.push_back(h->FCenter.X);
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i] - xs[i - 1], 4, 0.01);
    // Escape ends the sequence but keeps the stitch tool selected.
    in().keyDown(TKeyEvent{TKey::Escape, 0, {}});
    EXPECT_EQ(ed.stitches().FStitchingCount, 0);
    EXPECT_EQ(in().currentTool(), TToolKind::Stitch);
}

// Pricking a closed outline by a click beside one of its lines: the click need not fall
// exactly on the line, the canvas's reach decides, as for selecting.
TEST_F(DrawingToolsTest, StitchClickBesideAnOutlinePricksIt) {
    // The 40 by 20 outline is 120 mm round. The click at y 0.3 stays beside the bottom line
    // because the grid is off, and the canvas's reach still picks that line.
    clicks(TToolKind::Rect, {{0, 0}, {40, 20}});
    ed.FViewState.FShowGrid = false; // no grid point to snap the click onto the line
    clicks(TToolKind::Stitch, {{20, 0.3f}});
    EXPECT_GE(ofType(TSV_Path::kHole).size(), 25u); // 120 mm round at about 4 mm
    // Clicking there again finds the line, not the holes now lying on it, and lays no
    // hole twice.
    const size_t holes = ofType(TSV_Path::kHole).size();
    clicks(TToolKind::Stitch, {{20, 0.3f}});
    EXPECT_TRUE(prompts.shownOf("error").empty());
    EXPECT_EQ(ofType(TSV_Path::kHole).size(), holes);
}

// Corner rounding by clicks: a click on a corner picks both lines meeting there and the
// tool rounds them at once, in one undo step.
TEST_F(DrawingToolsTest, CornerToolRoundsTheCornerClicked) {
    // Clicking the corner (0, 0) picks both lines meeting there and adds one arc of the bevel
    // radius in one undo step, which undo removes.
    clicks(TToolKind::Rect, {{0, 0}, {40, 20}});
    ASSERT_EQ(ofType(TSV_Path::kLine).size(), 4u);
    const size_t before = shapes(), n = steps();
    clicks(TToolKind::Mentori, {{0, 0}});
    ASSERT_EQ(ofType(TSV_Path::kArc).size(), 1u);
    const TSV_Path& arc = *ofType(TSV_Path::kArc).front();
    EXPECT_NEAR(arc.FWidth, ed.offsets().FBevelRadius, 0.01); // an arc keeps its radius there
    EXPECT_EQ(steps(), n + 1);
    ed.undo();
    EXPECT_EQ(shapes(), before);
    EXPECT_TRUE(ofType(TSV_Path::kArc).empty());
}

// After the first click at (10, 10) and a move to (40, 10), the paint must include a dotted
// two-point line in the drawing colour between them. It must also include the length label for 30
// mm, written with two decimals.
TEST_F(DrawingToolsTest, LinePreviewIsADottedLineWithItsLength) {
    in().selectTool(TToolKind::Line);
    click({10, 10});
    in().mouseMove({px({40, 10}), TMouseButton::Left, {}});
    TRecordingCanvas canvas(800, 600);
    paintCanvas(ed, ed.FViewState, canvas, ed.FPaintOptions);
    const TColorSet colors = colorSetFor(ed.FPaintOptions.BlackBackground, ed.FPallet);
    bool line = false, label = false;
    for (const TCanvasCall& c : canvas.FCalls) {
        if (c.Op == TCanvasOp::Line && c.Dash == TDashStyle::Dot &&
            c.StrokeColor == colors.FColor_Drawing && c.Points.size() == 2 &&
            near(c.Points[0], px({10, 10})) && near(c.Points[1], px({40, 10})))
            line = true;
        if (c.Op == TCanvasOp::Text && c.Text == "30.00 mm")
            label = true;
    }
    EXPECT_TRUE(line);
    EXPECT_TRUE(label);
}

// A distance mark measured from the middle of a line: until the mark is made, a red mark
// across the line shows the reference point.
TEST_F(DrawingToolsTest, DistanceMarkFromMidLineShowsATemporaryRedMark) {
    // With mark length 4, the reference mark at (20, 10) reaches 2 mm to each side, from (20, 8)
    // to (20, 12), in either direction.
    line({0, 10}, {50, 10});
    in().toolOptions().MarkLength = 4;
    in().selectTool(TToolKind::DistMarkLine);
    click({20, 10});
    in().mouseMove({px({30, 10}), TMouseButton::Left, {}});
    TRecordingCanvas canvas(800, 600);
    paintCanvas(ed, ed.FViewState, canvas, ed.FPaintOptions);
    bool red = false;
    for (const TCanvasCall& c : canvas.FCalls)
        if (c.Op == TCanvasOp::Line && c.StrokeColor == 0xFFFF0000 && c.Points.size() == 2 &&
            ((near(c.Points[0], px({20, 8})) && near(c.Points[1], px({20, 12}))) ||
             (near(c.Points[0], px({20, 12})) && near(c.Points[1], px({20, 8})))))
            red = true;
    EXPECT_TRUE(red);
    EXPECT_EQ(shapes(), 1u); // only shown, not part of the drawing
}

// Each case makes the tool's first clicks, moves the mouse to (35, 28) and paints. It then
// searches the recorded calls for one with the expected operation, dotted dash and colour. Only
// the three-point arc after two clicks is expected in the centre line colour.
TEST_F(DrawingToolsTest, EveryToolPreviewsTheShapeInProgress) {
    using M = TToolOptions::TArcMode;
    // The centre line and distance mark cases click (10, 10), which is this line's start.
    line({10, 10}, {50, 10}); // for the centre line and the distance mark
    const TColorSet colors = colorSetFor(ed.FPaintOptions.BlackBackground, ed.FPallet);
    struct Case {
        const char* name;
        TToolKind tool;
        M arcMode;
        std::vector<TPointF> clicked;
        TCanvasOp op; // the dotted drawing expected
        TAlphaColor color;
    } cases[] = {
        {"rectangle",
         TToolKind::Rect,
         M::Radius,
         {{10, 20}},
         TCanvasOp::StrokeRect,
         colors.FColor_Drawing},
        {"ellipse",
         TToolKind::Circle,
         M::Radius,
         {{10, 20}},
         TCanvasOp::StrokeEllipse,
         colors.FColor_Drawing},
        {"Bezier",
         TToolKind::Bezier,
         M::Radius,
         {{10, 20}, {20, 30}},
         TCanvasOp::Line,
         colors.FColor_Drawing},
        {"arc, one point",
         TToolKind::Arc,
         M::Radius,
         {{10, 20}},
         TCanvasOp::StrokePath,
         colors.FColor_Drawing},
        {"arc, two points",
         TToolKind::Arc,
         M::ThreePoints,
         {{10, 20}, {30, 20}},
         TCanvasOp::StrokePath,
         colors.FColor_Centerline},
        {"centre line",
         TToolKind::CenterLine,
         M::Radius,
         {{10, 10}},
         TCanvasOp::StrokeEllipse,
         colors.FColor_Drawing},
        {"distance mark",
         TToolKind::DistMarkLine,
         M::Radius,
         {{10, 10}},
         TCanvasOp::Line,
         colors.FColor_Drawing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in().toolOptions().ArcMode = c.arcMode;
        in().selectTool(c.tool);
        for (TPointF p : c.clicked)
            click(p);
        ASSERT_EQ(in().clickedPoints().size(), c.clicked.size());
        in().mouseMove({px({35, 28}), TMouseButton::Left, {}});
        TRecordingCanvas canvas(800, 600);
        paintCanvas(ed, ed.FViewState, canvas, ed.FPaintOptions);
        bool found = false;
        for (const TCanvasCall& k : canvas.FCalls)
            found =
                found || (k.Op == c.op && k.Dash == TDashStyle::Dot && k.StrokeColor == c.color);
        EXPECT_TRUE(found);
    }
}

// A wheel step changes only the box of the current arc mode: the radius step leaves the ratio as
// it was, and the ratio step leaves the radius at 20.5.
TEST_F(DrawingToolsTest, AltWheelStepsTheArcBoxOfTheMode) {
    in().selectTool(TToolKind::Arc);
    TToolOptions& o = in().toolOptions();
    o.ArcMode = TToolOptions::TArcMode::Radius;
    in().tool()->wheelStep(1);
    EXPECT_DOUBLE_EQ(o.ArcRadius, 20.5);
    o.ArcMode = TToolOptions::TArcMode::HalfMoon;
    in().tool()->wheelStep(-2);
    EXPECT_DOUBLE_EQ(o.ArcHalfMoonRatio, 99);
    EXPECT_DOUBLE_EQ(o.ArcRadius, 20.5);
}

} // namespace

namespace {
// Counts repaint requests so that a test can tell when mouse moves make the canvas redraw.
struct TCountingView : TSV_EditorView {
    int Repaints = 0;
    void repaintCanvas() override { ++Repaints; }
};
} // namespace

// Moving the mouse over a drawing repaints the canvas only when something follows it.
TEST_F(DrawingToolsTest, MouseMovesRepaintOnlyWhatFollowsTheMouse) {
    // With the line tool and no point clicked, moves far from the line request no repaint. After
    // the first click, each move requests one repaint because the line in progress follows the
    // mouse.
    line({0, 0}, {100, 0});
    TCountingView v;
    ed.setView(&v);
    auto move = [&](TPointF mm) {
        in().mouseMove(TMouseEvent{px(mm), TMouseButton::Left, {}, false});
    };
    in().selectTool(TToolKind::Line);
    v.Repaints = 0;
    move({50, 40});
    move({60, 40});
    EXPECT_EQ(v.Repaints, 0); // nothing drawn yet, nothing near to snap to
    click({50, 40});
    v.Repaints = 0;
    move({60, 45});
    EXPECT_EQ(v.Repaints, 1); // the line in progress follows the mouse
    // Detaches the local view before it is destroyed at the end of the test.
    ed.setView(nullptr);
}
