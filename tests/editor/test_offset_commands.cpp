/*
 * Tests the editor's offset, boundary, extend-or-trim, corner-rounding, trimming,
 * Bezier-splitting, notch and offset-support commands on small drawings. Most tests follow the
 * same order: draw shapes, settle them as the undo baseline, select some, run one command, then
 * check the new geometry. They also check that the undo history grew by exactly one step, or by
 * none when nothing changed, and that undo restores the captured TDocState. The fixture helpers
 * share the editor `ed` and its history, so each case in a loop clears the document before drawing
 * again. The offset distance the commands use here is 3 mm, as the circle, arc and curve results
 * show.
 */
#include "EditorFixture.h"

#include "document/LinePalette.h"
#include "editor/OffsetCommands.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

namespace {

// Points computed by the commands are compared to a few micrometres; what went through
// an undo snapshot is rounded to 0.0001 mm.
constexpr float kTol = 2e-4f;

// Everything of the document a command may change, to compare before and after undo.
struct TDocState {
    // One shape's geometry, line type, layer and offset-support flag, copied field by field so
    // that two snapshots compare with the defaulted ==.
    struct TShape {
        int Id;
        std::string Type;
        TPointF St, Ep, Center;
        float Width, Height, Sweep;
        int Pallet, Layer;
        bool Support;
        bool operator==(const TShape&) const = default;
    };
    std::vector<TShape> Shapes;
    // Each crossing as the two path ids and the point where they meet.
    std::vector<std::tuple<int, int, float, float>> Meetings;
    bool operator==(const TDocState&) const = default;
};

} // namespace

class OffsetCommandsTest : public EditorTest {
protected:
    // Bound once to the editor's offset command object; its settings such as FBevelRadius or
    // FNotchAngle persist between calls within a test.
    TOffsetCommands& oc = ed.offsets();

    // Tests compare this with a count taken before the command: n + 1 means exactly one undo step
    // was recorded, n means none.
    size_t steps() const { return ed.FHistory.undoCount(); }

    // The start is the point r to the right of c turned by startDeg about c, and the end is the
    // start turned by sweepDeg. For example, arc({50, 0}, 10, 0, 90) runs from (60, 0) to (50,
    // 10).
    TSV_Path& arc(TPointF c, float r, float startDeg, float sweepDeg) {
        auto s = ed.newShape();
        TPointF st = turnPointAboutCenter(c + TPointF(r, 0), c, startDeg);
        s->drawArcPath(c, {r, r}, st, turnPointAboutCenter(st, c, sweepDeg), sweepDeg);
        return ed.addShape(s, ed.FActiveLayer);
    }
    TSV_Path& bezier(TPointF p0, TPointF p1, TPointF p2, TPointF p3) {
        auto s = ed.newShape();
        s->drawBezierPath(p0, p1, p2, p3);
        return ed.addShape(s, ed.FActiveLayer);
    }
    // Empties shapes and crossings between loop cases without touching the undo history, so
    // references from earlier cases are dead afterwards.
    void clearDocument() {
        ed.PathList.clearAll();
        ed.FCrossings.clear();
    }
    // The document as drawn so far becomes the state undo returns to.
    void settle() {
        // The snapshot is taken before deselecting, so each test then picks its own selection
        // explicitly.
        ed.takeUndoSnapshot();
        ed.deselectAll();
    }
    TDocState state() const {
        TDocState st;
        for (const auto& s : ed.PathList.shapes())
            st.Shapes.push_back({s->FID, s->FShapeType, s->FStartPt, s->FEndPt, s->FCenter,
                                 s->FWidth, s->FHeight, s->FSweepAngle, s->FPalletIndex,
                                 s->FLayerID, s->FShowBezierOffsetSupport});
        // Crossings are sorted below so that the comparison does not depend on the order in which
        // the crossing list holds them.
        for (const TIntersection& i : ed.FCrossings.intersections().items())
            st.Meetings.emplace_back(i.FPathID1, i.FPathID2, i.FPoint.X, i.FPoint.Y);
        std::sort(st.Meetings.begin(), st.Meetings.end());
        return st;
    }
    // Results are in document order, which tests rely on: the source shape comes first, and shapes
    // a command adds follow it.
    std::vector<TSV_Path*> ofType(const char* type) const {
        std::vector<TSV_Path*> out;
        for (const auto& s : ed.PathList.shapes())
            if (s->isType(type))
                out.push_back(s.get());
        return out;
    }
    // Lines as unordered pairs of ends, to compare regardless of direction.
    static bool sameLine(const TSV_Path& l, TPointF a, TPointF b) {
        // Ends count as equal within kTol, so rounding through an undo snapshot still matches.
        auto near = [](TPointF p, TPointF q) { return distance(p, q) < kTol; };
        return (near(l.FStartPt, a) && near(l.FEndPt, b)) ||
               (near(l.FStartPt, b) && near(l.FEndPt, a));
    }
    // True if any line in the document has these two ends, in either direction.
    bool hasLine(TPointF a, TPointF b) const {
        for (TSV_Path* l : ofType(TSV_Path::kLine))
            if (sameLine(*l, a, b))
                return true;
        return false;
    }
};

// --- offsets ---

TEST_F(OffsetCommandsTest, CircleOffsetGrowsOrShrinksByTheMouseSide) {
    // circle() takes a diameter of 20, so the radius is 10. A mouse at x 15 lies outside and gives
    // 20 + 2·3 = 26; a mouse at x 4 lies inside and gives 20 − 6 = 14.
    struct Case {
        const char* name;
        TPointF mouse;
        float diameter;
    } cases[] = {
        {"mouse outside", {15, 0}, 26},
        {"mouse inside", {4, 0}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSV_Path& src = circle({0, 0}, 20);
        settle();
        const TDocState before = state();
        const size_t n = steps();
        src.FSelected = true;
        ASSERT_TRUE(oc.offsetShapes(c.mouse));
        ASSERT_EQ(ed.PathList.count(), 2u);
        // The offset is appended after the source, which keeps its width and loses its selection.
        const TSV_Path& made = ed.PathList[1];
        EXPECT_EQ(made.FShapeType, TSV_Path::kEllipse);
        EXPECT_FLOAT_EQ(made.FWidth, c.diameter);
        EXPECT_FLOAT_EQ(made.FHeight, c.diameter);
        EXPECT_EQ(made.FCenter, TPointF(0, 0));
        EXPECT_EQ(made.FPalletIndex, ed.FPallet.currentLineTypeIndex());
        EXPECT_FALSE(src.FSelected);
        EXPECT_FLOAT_EQ(src.FWidth, 20);
        EXPECT_EQ(steps(), n + 1);
        ed.undo();
        // Undo removes the offset and restores the crossings too, since state() includes them.
        EXPECT_EQ(state(), before);
        // Clearing makes `src` from this case dangling; the next case draws a fresh circle.
        clearDocument();
    }
}

TEST_F(OffsetCommandsTest, LineAndArcOffsetsTakeTheMouseSide) {
    TSV_Path& l = line({0, 0}, {20, 0});
    TSV_Path& a = arc({50, 0}, 10, 0, 90);
    settle();
    l.FSelected = a.FSelected = true;
    // Below the line (larger y), and outside the arc within its sweep.
    ASSERT_TRUE(oc.offsetShapes({58, 8}));
    ASSERT_EQ(ed.PathList.count(), 4u);
    EXPECT_TRUE(sameLine(ed.PathList[2], {0, 3}, {20, 3}));
    const TSV_Path& bigger = ed.PathList[3];
    EXPECT_EQ(bigger.FShapeType, TSV_Path::kArc);
    EXPECT_FLOAT_EQ(bigger.FWidth, 13);
    EXPECT_NEAR(distance(bigger.FStartPt, {63, 0}), 0, kTol);
    EXPECT_NEAR(distance(bigger.FEndPt, {50, 13}), 0, kTol);
    EXPECT_FLOAT_EQ(bigger.FSweepAngle, 90);

    // Above the line, and inside the arc.
    l.FSelected = a.FSelected = true;
    // (52, −3) lies about 3.6 from the arc centre, which is inside, so the radius becomes 10 − 3 =
    // 7. The offsets from the first run sit at indices 2 and 3, so the new ones land at 4 and 5.
    ASSERT_TRUE(oc.offsetShapes({52, -3}));
    EXPECT_TRUE(sameLine(ed.PathList[4], {0, -3}, {20, -3}));
    EXPECT_FLOAT_EQ(ed.PathList[5].FWidth, 7);
}

TEST_F(OffsetCommandsTest, BezierOffsetIsJoinedCurvePiecesOnTheMouseSide) {
    // The U opens upwards on the screen; a mouse below its bottom is outside it.
    TSV_Path& u = bezier({0, 0}, {0, 40}, {60, 40}, {60, 0});
    settle();
    const size_t n = steps();
    u.FSelected = true;
    ASSERT_TRUE(oc.offsetShapes({30, 40}));
    EXPECT_EQ(steps(), n + 1);
    std::vector<TSV_Path*> pieces = ofType(TSV_Path::kBezier);
    ASSERT_GE(pieces.size(), 3u); // the source and at least two pieces of its parallel
    // ofType lists the source first, so dropping the front leaves only the parallel's pieces.
    pieces.erase(pieces.begin());
    EXPECT_TRUE(distance(pieces.front()->FStartPt, {-3, 0}) < kTol);
    EXPECT_TRUE(distance(pieces.back()->FEndPt, {63, 0}) < kTol);
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            // Consecutive pieces must share their joint exactly, not merely within the tolerance.
            EXPECT_EQ(pieces[i]->FStartPt, pieces[i - 1]->FEndPt);
        }
        // Every piece is its own curve with the current line type and a new id.
        EXPECT_GT(pieces[i]->FID, u.FID);
        // Every point of the piece lies 3 mm from the U.
        const TBezierPoints b = bezierPointsOf(*pieces[i]);
        for (int k = 0; k <= 10; ++k) {
            // Eleven samples per piece, at t = 0, 0.1, …, 1.
            TPointF q = bezierPoint(b.P0, b.P1, b.P2, b.P3, k / 10.0);
            auto near = nearestOnOutline(u, q);
            ASSERT_TRUE(near);
            EXPECT_NEAR(near->second, 3, 0.02); // the U's outline is flattened
        }
    }
}

TEST_F(OffsetCommandsTest, AClosedOutlineIsOffsetToOneSide) {
    // A lid: a top edge, two sides and a curved bottom joined end to end; the left side
    // is drawn downwards, against the way round. A mouse above the top edge is outside
    // the outline, although it lies inside of the right side and of the curve's bend.
    struct Case {
        const char* name;
        TPointF mouse;
        float grow; // + outside, - inside
    } cases[] = {
        {"mouse outside above", {20, -5}, 3},
        {"mouse outside right", {45, 10}, 3},
        {"mouse inside", {20, 20}, -3},
        {"mouse inside near the curve", {20, 40}, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        line({0, 0}, {40, 0});
        line({40, 0}, {40, 30});
        // The curve's middle point at t = 0.5 is y = 0.125·30 + 0.375·45 + 0.375·45 + 0.125·30 =
        // 41.25, its lowest point on screen.
        bezier({40, 30}, {40, 45}, {0, 45}, {0, 30});
        line({0, 0}, {0, 30});
        settle();
        ed.actSelectAllExecute();
        ASSERT_TRUE(oc.offsetShapes(c.mouse));
        // With grow = 3 the top edge moves to y −3 and the right side to x 43. The left side,
        // drawn reversed, must still move outwards to x −3; with grow = −3 every edge moves
        // inwards instead.
        EXPECT_TRUE(hasLine({0, -c.grow}, {40, -c.grow}));
        EXPECT_TRUE(hasLine({40 + c.grow, 0}, {40 + c.grow, 30}));
        EXPECT_TRUE(hasLine({-c.grow, 0}, {-c.grow, 30}));
        // The curve's parallel passes 3 mm below or above its lowest point (20, 41.25).
        float lowest = -1e9f;
        std::vector<TSV_Path*> curves = ofType(TSV_Path::kBezier);
        // Index 0 is the source curve; only the new pieces are sampled.
        for (size_t i = 1; i < curves.size(); ++i) {
            const TBezierPoints b = bezierPointsOf(*curves[i]);
            for (int k = 0; k <= 50; ++k)
                lowest = std::max(lowest, bezierPoint(b.P0, b.P1, b.P2, b.P3, k / 50.0).Y);
        }
        EXPECT_NEAR(lowest, 41.25f + c.grow, 0.01f);
    }
}

TEST_F(OffsetCommandsTest, ArcOffsetSideIsTheCircleSide) {
    // Outside the circle but beyond the arc's sweep still offsets outwards.
    TSV_Path& a = arc({50, 0}, 10, 0, 90);
    settle();
    a.FSelected = true;
    // (35, −5) lies about 15.8 from the centre, which is beyond radius 10, so the arc grows to 13
    // even though that direction is outside the 0–90 degree sweep.
    ASSERT_TRUE(oc.offsetShapes({35, -5}));
    EXPECT_FLOAT_EQ(ed.PathList[1].FWidth, 13);
}

TEST_F(OffsetCommandsTest, PreviewReturnsShapesAndChangesNothing) {
    TSV_Path& l = line({0, 0}, {20, 0});
    TSV_Path& c = circle({40, 0}, 20);
    TSV_Path& b = bezier({0, 20}, {5, 30}, {15, 30}, {20, 20});
    auto dot = ed.newShape();
    dot->drawDotPath({70, 0}, 1);
    ed.addShape(dot, ed.FActiveLayer);
    settle();
    l.FSelected = c.FSelected = b.FSelected = dot->FSelected = true;
    const TDocState before = state();
    const int lastId = ed.PathList.FLastID;
    const size_t n = steps();

    // Mouse (10, −5) is above the line and outside the circle. The result keeps the order of the
    // selected shapes.
    std::vector<std::shared_ptr<TSV_Path>> preview = oc.offsetPreview({10, -5});
    // The dot has no offset; the curve's parallel may take several pieces.
    ASSERT_GE(preview.size(), 3u);
    EXPECT_EQ(preview[0]->FShapeType, TSV_Path::kLine);
    EXPECT_EQ(preview[1]->FShapeType, TSV_Path::kEllipse);
    for (size_t i = 2; i < preview.size(); ++i)
        EXPECT_EQ(preview[i]->FShapeType, TSV_Path::kBezier);
    // Preview shapes take their colour, line type and thickness 1 from the preview palette entry,
    // not from the current line type.
    const TDrawPallet& lt40 = ed.FPallet[kOffsetPreviewPalletIndex];
    EXPECT_EQ(preview[2]->FColor, lt40.GetColor());
    EXPECT_EQ(preview[1]->FThickness, 1);
    EXPECT_EQ(preview[0]->FPalletIndex, kOffsetPreviewPalletIndex);
    for (const auto& p : preview)
        EXPECT_EQ(ed.PathList.indexOf(p.get()), -1);

    EXPECT_EQ(state(), before);
    // Building the preview uses up no shape ids and records no undo step.
    EXPECT_EQ(ed.PathList.FLastID, lastId);
    EXPECT_EQ(steps(), n);
    EXPECT_TRUE(l.FSelected && c.FSelected && b.FSelected);
    ASSERT_FALSE(prompts.shownOf("status").empty());
    // The status text must start with "Radius: "; rfind at position 0 tests only the prefix.
    EXPECT_EQ(prompts.shownOf("status").back().Text.rfind("Radius: ", 0), 0u);
}

TEST_F(OffsetCommandsTest, OffsetThatVanishesMakesNothing) {
    TSV_Path& c = circle({0, 0}, 4);
    settle();
    const TDocState before = state();
    const size_t n = steps();
    c.FSelected = true;
    // Diameter 4 means radius 2. The mouse at (0.5, 0) is inside, so 2 − 3 leaves no circle, and
    // the command reports false without adding a step.
    EXPECT_FALSE(oc.offsetShapes({0.5f, 0})); // shrinking by 3 leaves no circle of 4
    EXPECT_EQ(state(), before);
    EXPECT_EQ(steps(), n);
}

// --- boundary ---

TEST_F(OffsetCommandsTest, BoundaryRectangleRoundTheDrawing) {
    // `answer` is what the margin prompt returns; std::nullopt stands for a cancelled prompt.
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        bool selectFirstOnly;
        TRectF expected;
    } cases[] = {
        {"default margin", "5", false, {-5, -10, 35, 15}},
        {"no margin", "0", false, {0, -5, 30, 10}},
        {"comma as separator", "2,5", false, {-2.5f, -7.5f, 32.5f, 12.5f}},
        {"unreadable margin", "five", false, {0, -5, 30, 10}},
        {"selection only", "1", true, {-1, -1, 11, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        TSV_Path& first = line({0, 0}, {10, 5});
        line({20, -5}, {30, 10});
        settle();
        const size_t n = steps();
        first.FSelected = c.selectFirstOnly;
        prompts.Inputs = {c.answer};
        ASSERT_TRUE(ed.actions().execute("actDrawBoundary"));
        // The two lines stay, and the four boundary edges are appended after them.
        ASSERT_EQ(ed.PathList.count(), 6u);
        const TRectF& r = c.expected;
        // The first corner is repeated so that edge i runs from corners[i] to corners[i + 1],
        // going clockwise on screen from the top left.
        const TPointF corners[5] = {{r.Left, r.Top},
                                    {r.Right, r.Top},
                                    {r.Right, r.Bottom},
                                    {r.Left, r.Bottom},
                                    {r.Left, r.Top}};
        const TDrawPallet& lt = ed.FPallet[kBoundaryPalletIndex];
        for (int i = 0; i < 4; ++i) { // top, right, bottom, left, each running on
            const TSV_Path& e = ed.PathList[2 + size_t(i)];
            EXPECT_EQ(e.FShapeType, TSV_Path::kLine);
            EXPECT_NEAR(distance(e.FStartPt, corners[i]), 0, kTol) << i;
            EXPECT_NEAR(distance(e.FEndPt, corners[i + 1]), 0, kTol) << i;
            EXPECT_EQ(e.FPalletIndex, kBoundaryPalletIndex);
            EXPECT_EQ(e.FColor, lt.GetColor());
            EXPECT_EQ(e.FThickness, lt.FThickness);
        }
        EXPECT_EQ(steps(), n + 1);
    }
}

TEST_F(OffsetCommandsTest, BoundaryStopsOnEmptyDocumentOrCancel) {
    const size_t n = steps();
    ed.actions().execute("actDrawBoundary");
    // With no shapes, the command shows one error and never asks for a margin.
    ASSERT_EQ(prompts.shownOf("error").size(), 1u);
    EXPECT_EQ(prompts.shownOf("error")[0].Key, "Require1Shape");
    EXPECT_TRUE(prompts.shownOf("input").empty());

    line({0, 0}, {10, 0});
    settle();
    const TDocState before = state();
    // A cancelled margin prompt leaves the document and the history as they were.
    prompts.Inputs = {std::nullopt};
    ed.actions().execute("actDrawBoundary");
    EXPECT_EQ(state(), before);
    EXPECT_EQ(steps(), n + 1); // only the settle above
}

// --- extend or trim ("Z") ---

TEST_F(OffsetCommandsTest, ExtendOrTrimMovesTheNearerEndsToTheCrossing) {
    struct Case {
        const char* name;
        TPointF a1, a2, b1, b2;
        bool changes;
        // The e and f points are the expected ends of the first and second lines.
        TPointF e1, e2, f1, f2; // expected lines when it changes
    } cases[] = {
        {"gap: both extended",
         {0, 0},
         {8, 0},
         {10, 2},
         {10, 10},
         true,
         {0, 0},
         {10, 0},
         {10, 0},
         {10, 10}},
        {"overshoot: both cut back",
         {0, 0},
         {15, 0},
         {10, -5},
         {10, 10},
         true,
         {0, 0},
         {10, 0},
         {10, 0},
         {10, 10}},
        {"already meeting at their ends",
         {0, 0},
         {10, 0},
         {10, 0},
         {10, 10},
         false,
         {},
         {},
         {},
         {}},
        {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        TSV_Path& l1 = line(c.a1, c.a2);
        TSV_Path& l2 = line(c.b1, c.b2);
        settle();
        const TDocState before = state();
        const size_t n = steps();
        l1.FSelected = true;
        // The action needs two selected lines.
        EXPECT_FALSE(ed.actions().isEnabled("actExtendOrTrimLines")); // one line only
        l2.FSelected = true;
        ASSERT_TRUE(ed.actions().isEnabled("actExtendOrTrimLines"));
        ed.actions().execute("actExtendOrTrimLines");
        if (!c.changes) {
            EXPECT_EQ(state(), before);
            EXPECT_EQ(steps(), n);
            continue;
        }
        EXPECT_TRUE(sameLine(l1, c.e1, c.e2));
        EXPECT_TRUE(sameLine(l2, c.f1, c.f2));
        // meetingPoints() comes from the fixture and counts the crossings after the change.
        EXPECT_EQ(meetingPoints(), 1u); // the new joint
        EXPECT_EQ(steps(), n + 1);
        ed.undo();
        EXPECT_EQ(state(), before);
    }
}

// --- corners ---

TEST_F(OffsetCommandsTest, RoundingARightAngleCorner) {
    struct Case {
        const char* name;
        TPointF a1, a2, b1, b2;
    } cases[] = {
        {"lines meeting at the corner", {0, 0}, {20, 0}, {20, 0}, {20, 20}},
        {"lines reversed", {20, 0}, {0, 0}, {20, 20}, {20, 0}},
        {"lines short of the corner", {0, 0}, {10, 0}, {20, 8}, {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        TSV_Path& l1 = line(c.a1, c.a2);
        TSV_Path& l2 = line(c.b1, c.b2);
        settle();
        const TDocState before = state();
        const size_t n = steps();
        l1.FSelected = l2.FSelected = true;
        ASSERT_TRUE(oc.roundCorners());
        ASSERT_EQ(ed.PathList.count(), 3u);
        EXPECT_TRUE(sameLine(l1, {0, 0}, {15, 0}));
        EXPECT_TRUE(sameLine(l2, {20, 5}, {20, 20}));
        const TSV_Path& a = ed.PathList[2];
        EXPECT_EQ(a.FShapeType, TSV_Path::kArc);
        EXPECT_FLOAT_EQ(a.FWidth, 5);
        EXPECT_NEAR(distance(a.FCenter, {15, 5}), 0, kTol);
        EXPECT_NEAR(std::abs(a.FSweepAngle), 90, 1e-3);
        // The arc runs from one tangent point to the other and bulges into the corner.
        EXPECT_TRUE((distance(a.FStartPt, {15, 0}) < kTol && distance(a.FEndPt, {20, 5}) < kTol) ||
                    (distance(a.FStartPt, {20, 5}) < kTol && distance(a.FEndPt, {15, 0}) < kTol));
        // The arc's bounds reach x 20 and y 0, so it bows out towards the corner rather than
        // towards the centre.
        TRectF b = ed.PathList[2].getBoundary(false);
        EXPECT_NEAR(b.Right, 20, 0.01);
        EXPECT_NEAR(b.Top, 0, 0.01);
        EXPECT_EQ(steps(), n + 1);
        // The two lines are deselected afterwards.
        EXPECT_FALSE(l1.FSelected || l2.FSelected);
        ed.undo();
        EXPECT_EQ(state(), before);
    }
}

TEST_F(OffsetCommandsTest, RoundingMergesCollinearPiecesFirst) {
    line({0, 0}, {10, 0});
    TSV_Path& mid = line({10, 0}, {20, 0});
    TSV_Path& up = line({20, 0}, {20, 20});
    // A line lying back over `mid` from its far end is no continuation of it.
    line({20, 0}, {15, 0});
    settle();
    mid.FSelected = up.FSelected = true;
    const size_t n = steps();
    ASSERT_TRUE(oc.roundCorners());
    // `mid` absorbs the collinear line (0, 0)–(10, 0) that meets it end to end, becoming (0,
    // 0)–(20, 0). Rounding then cuts it back to (0, 0)–(15, 0), and the absorbed line disappears.
    EXPECT_TRUE(sameLine(mid, {0, 0}, {15, 0})); // took over the first line, then rounded
    EXPECT_EQ(ofType(TSV_Path::kLine).size(), 3u);
    EXPECT_EQ(ofType(TSV_Path::kArc).size(), 1u);
    EXPECT_EQ(steps(), n + 1); // the merge and the corner are one step
}

TEST_F(OffsetCommandsTest, RoundingEveryCornerOfARectangle) {
    TSV_Path* sides[4] = {&line({0, 0}, {40, 0}), &line({40, 0}, {40, 30}),
                          &line({40, 30}, {0, 30}), &line({0, 30}, {0, 0})};
    settle();
    const TDocState before = state();
    for (TSV_Path* s : sides)
        s->FSelected = true;
    // Radius 4 cuts 4 off both ends of every side, and each of the four corners gets its own arc.
    oc.FBevelRadius = 4;
    const size_t n = steps();
    ASSERT_TRUE(oc.roundCorners());
    EXPECT_TRUE(sameLine(*sides[0], {4, 0}, {36, 0}));
    EXPECT_TRUE(sameLine(*sides[1], {40, 4}, {40, 26}));
    EXPECT_TRUE(sameLine(*sides[2], {36, 30}, {4, 30}));
    EXPECT_TRUE(sameLine(*sides[3], {0, 26}, {0, 4}));
    std::vector<TSV_Path*> arcs = ofType(TSV_Path::kArc);
    ASSERT_EQ(arcs.size(), 4u);
    for (TSV_Path* a : arcs)
        EXPECT_FLOAT_EQ(a->FWidth, 4);
    EXPECT_EQ(steps(), n + 1);
    ed.undo();
    EXPECT_EQ(state(), before);
}

TEST_F(OffsetCommandsTest, RoundingParallelLinesFails) {
    TSV_Path& a = line({0, 0}, {10, 0});
    TSV_Path& b = line({0, 5}, {10, 5});
    settle();
    const TDocState before = state();
    const size_t n = steps();
    a.FSelected = b.FSelected = true;
    EXPECT_FALSE(oc.roundCorners());
    ASSERT_EQ(prompts.shownOf("error").size(), 1u);
    // The key is compared exactly as the editor reports it.
    EXPECT_EQ(prompts.shownOf("error")[0].Key, "CantMentori");
    EXPECT_EQ(state(), before);
    EXPECT_EQ(steps(), n);
}

// --- trimming ---

TEST_F(OffsetCommandsTest, TrimmingALineBetweenItsCrossings) {
    struct Case {
        const char* name;
        // The line (0, 0)–(30, 0) is cut by verticals at these two x values. The click picks which
        // span is removed.
        float crossA, crossB; // x of the two crossing verticals
        TPointF click;
        std::vector<std::pair<TPointF, TPointF>> pieces;
    } cases[] = {
        {"middle piece", 10, 20, {15, 0}, {{{0, 0}, {10, 0}}, {{30, 0}, {20, 0}}}},
        {"start piece", 10, 20, {5, 0}, {{{30, 0}, {10, 0}}}},
        {"end piece", 10, 20, {25, 0}, {{{0, 0}, {20, 0}}}},
        // The piece left beyond the second crossing is 0.05 mm: a stub, not kept.
        {"stub left at the end", 10, 29.95f, {20, 0}, {{{0, 0}, {10, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        TSV_Path& l = line({0, 0}, {30, 0});
        l.FPalletIndex = 7;
        line({c.crossA, -5}, {c.crossA, 5});
        line({c.crossB, -5}, {c.crossB, 5});
        settle();
        const TDocState before = state();
        const size_t n = steps();
        ASSERT_TRUE(oc.trimAt(c.click));
        // The count is the two verticals plus the kept pieces, which follow them; each piece keeps
        // line type 7.
        ASSERT_EQ(ed.PathList.count(), 2 + c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const TSV_Path& p = ed.PathList[2 + i];
            EXPECT_NEAR(distance(p.FStartPt, c.pieces[i].first), 0, kTol) << i;
            EXPECT_NEAR(distance(p.FEndPt, c.pieces[i].second), 0, kTol) << i;
            EXPECT_EQ(p.FPalletIndex, 7);
        }
        EXPECT_EQ(steps(), n + 1);
        ed.undo();
        EXPECT_EQ(state(), before);
    }
}

TEST_F(OffsetCommandsTest, TrimmingArcsAndCircles) {
    // An arc from (10, 0) round to (0, 10) crossed at 45 degrees; the click between the
    // start and the crossing removes the start piece only.
    arc({0, 0}, 10, 0, 90);
    line({0, 0}, {10, 10});
    settle();
    // The click (9.4, 3.42) lies about 10 from the origin, between the arc's start and the
    // crossing at (7.0711, 7.0711). That leaves a 45 degree arc from the crossing to (0, 10).
    ASSERT_TRUE(oc.trimAt({9.4f, 3.42f}));
    std::vector<TSV_Path*> arcs = ofType(TSV_Path::kArc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(std::abs(arcs[0]->FSweepAngle), 45, 0.05);
    EXPECT_NEAR(distance(arcs[0]->FStartPt, {7.0711f, 7.0711f}), 0, 0.01);
    EXPECT_NEAR(distance(arcs[0]->FEndPt, {0, 10}), 0, kTol);

    // A circle cut by a line through its centre: clicking the top half keeps the bottom.
    clearDocument();
    TSV_Path& c = circle({0, 0}, 20);
    line({-15, 0}, {15, 0});
    settle();
    const int id = c.FID;
    // y −10 is the top half on screen, so the half below y 0 remains, with radius 10 and a 180
    // degree sweep.
    ASSERT_TRUE(oc.trimAt({0, -10}));
    ASSERT_EQ(c.FShapeType, TSV_Path::kArc); // the same record, now the remaining arc
    EXPECT_EQ(c.FID, id);
    EXPECT_FLOAT_EQ(c.FWidth, 10);
    EXPECT_NEAR(std::abs(c.FSweepAngle), 180, 0.05);
    TRectF b = c.getBoundary(false);
    EXPECT_NEAR(b.Bottom, 10, 0.01);
    EXPECT_NEAR(b.Top, 0, 0.01);
}

TEST_F(OffsetCommandsTest, TrimmingABezierKeepsThePiecesOutsideTheCrossings) {
    TSV_Path& curve = bezier({0, 0}, {0, 10}, {20, 10}, {20, 0});
    line({5, -5}, {5, 15});
    line({15, -5}, {15, 15});
    settle();
    const TDocState before = state();
    TPointF top;
    // Writes the curve point nearest (10, 7.5) into `top`; that is the curve's middle, where y =
    // 7.5 at x 10.
    curve.findNearestBezierT({10, 7.5f}, top);
    // The span between the crossings at x 5 and x 15 goes. The outer pieces stay as two curves
    // whose original ends are exact.
    ASSERT_TRUE(oc.trimAt(curve, top));
    std::vector<TSV_Path*> curves = ofType(TSV_Path::kBezier);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0]->FStartPt, TPointF(0, 0));
    EXPECT_NEAR(curves[0]->FEndPt.X, 5, 0.02);
    EXPECT_NEAR(curves[1]->FStartPt.X, 15, 0.02);
    EXPECT_EQ(curves[1]->FEndPt, TPointF(20, 0));
    ed.undo();
    EXPECT_EQ(state(), before);
}

TEST_F(OffsetCommandsTest, TrimmingUnsupportedShapesChangesNothing) {
    auto oval = ed.newShape();
    oval->drawEllipsePath({0, 0}, 20, 10);
    TSV_Path& o = ed.addShape(oval, ed.FActiveLayer);
    settle();
    const TDocState before = state();
    const size_t n = steps();
    // Ellipses are not trimmed: one error is shown, and nothing changes.
    EXPECT_FALSE(oc.trimAt(o, {10, 0}));
    ASSERT_EQ(prompts.shownOf("error").size(), 1u);
    EXPECT_EQ(prompts.shownOf("error")[0].Key, "TrimmingNotSupported");
    // A click that hits no shape reports false without an error.
    EXPECT_FALSE(oc.trimAt({100, 100})); // nothing under the click
    EXPECT_EQ(state(), before);
    EXPECT_EQ(steps(), n);
}

TEST_F(OffsetCommandsTest, SplittingABezier) {
    TSV_Path& curve = bezier({0, 0}, {0, 10}, {20, 10}, {20, 0});
    settle();
    const size_t n = steps();
    // A split needs the point within 3 mm of the curve, and not at one of its ends.
    EXPECT_EQ(oc.splitBezierAt(curve, {10, 20}), nullptr); // farther than 3 mm
    EXPECT_EQ(oc.splitBezierAt(curve, {0, 0}), nullptr);   // at an end
    EXPECT_EQ(steps(), n);
    // The point (10, 8) falls nearest the middle (10, 7.5). The source keeps the first half, and a
    // new shape with a new id and the same line type takes the second.
    TSV_Path* rest = oc.splitBezierAt(curve, {10, 8});
    ASSERT_NE(rest, nullptr);
    EXPECT_NEAR(distance(curve.FEndPt, {10, 7.5f}), 0, 0.01);
    EXPECT_EQ(curve.FEndPt, rest->FStartPt);
    EXPECT_EQ(rest->FEndPt, TPointF(20, 0));
    EXPECT_EQ(rest->FPalletIndex, curve.FPalletIndex);
    EXPECT_NE(rest->FID, curve.FID);
    EXPECT_GE(meetingPoints(), 1u); // the two halves touch
    EXPECT_EQ(steps(), n + 1);
}

// --- notches ---

TEST_F(OffsetCommandsTest, NotchStepsMakeOneUndoableNotch) {
    TSV_Path& edge = line({0, 0}, {40, 0});
    edge.FPalletIndex = 5;
    edge.FColor = 0xFF00FF00;
    settle();
    const TDocState before = state();
    const size_t n = steps();
    // Depth 4 and a 90 degree opening, so each flank leans 45 degrees from the notch's axis.
    ed.FOptions.FNotchDepth = 4;
    oc.FNotchAngle = 90;

    // The first step needs a shape; without one no notch point is kept.
    EXPECT_FALSE(oc.notchStep(nullptr, {20, 0})); // no shape under the first click
    EXPECT_FALSE(oc.notchPoint());
    // A click the hit test put on the line, a little off it, lands on it.
    EXPECT_FALSE(oc.notchStep(&edge, {20, 0.2f}));
    ASSERT_TRUE(oc.notchPoint());
    EXPECT_EQ(*oc.notchPoint(), TPointF(20, 0));
    auto preview = oc.notchPreview({20, 10});
    ASSERT_TRUE(preview);
    // The tip lies at the notch depth from the edge point, on the mouse's side.
    EXPECT_EQ(preview->Tip, TPointF(20, 4));
    EXPECT_EQ(state(), before);

    // The second click, with no shape needed, completes the notch and clears the pending point.
    ASSERT_TRUE(oc.notchStep(nullptr, {20, 10}));
    EXPECT_FALSE(oc.notchPoint());
    ASSERT_EQ(ed.PathList.count(), 3u);
    // Both flanks run from the tip and are cut back where they reach the edge, 4 mm up
    // at 45 degrees either side; they take the edge's line type.
    std::vector<float> ends;
    for (size_t i = 1; i < 3; ++i) {
        const TSV_Path& f = ed.PathList[i];
        EXPECT_NEAR(distance(f.FStartPt, {20, 4}), 0, kTol);
        EXPECT_NEAR(f.FEndPt.Y, 0, 0.01);
        ends.push_back(f.FEndPt.X);
        EXPECT_EQ(f.FPalletIndex, 5);
        EXPECT_EQ(f.FColor, 0xFF00FF00u);
    }
    std::sort(ends.begin(), ends.end());
    // At 45 degrees, a depth of 4 reaches the edge 4 either side of x 20, at 16 and 24.
    EXPECT_NEAR(ends[0], 16, 0.01);
    EXPECT_NEAR(ends[1], 24, 0.01);
    EXPECT_EQ(steps(), n + 1);
    ed.undo();
    EXPECT_EQ(state(), before); // both flanks in one step
}

TEST_F(OffsetCommandsTest, NotchWithoutItsOutlineMakesNothing) {
    TSV_Path& edge = line({0, 0}, {40, 0});
    settle();
    // Records the notch point on the edge, which is then deleted before the notch is finished.
    oc.notchStep(&edge, {20, 0});
    ASSERT_TRUE(oc.notchPoint());
    ed.deleteShape(edge);
    settle();
    const size_t n = steps();
    // With the edge gone, finishing makes no flanks, records no step, and still clears the pending
    // point.
    EXPECT_FALSE(oc.notchStep(nullptr, {20, 10}));
    EXPECT_EQ(ed.PathList.count(), 0u);
    EXPECT_EQ(steps(), n);
    EXPECT_FALSE(oc.notchPoint());
}

TEST_F(OffsetCommandsTest, PendingWheelStepsStayTheirOwnUndoStep) {
    // Three wheel notches of rotation are counted but not yet recorded when the next
    // command runs: undo must take back the command alone, then the three notches.
    TSV_Path& edge = line({0, 0}, {40, 0});
    settle();
    const TDocState original = state();
    // The line's far end is changed to (40, 3) by a wrapped change; the counter below marks three
    // rotation notches as pending.
    ed.beginChange(edge);
    edge.drawLinePath({0, 0}, {40, 3});
    ed.endChange(edge);
    ed.FRequireSnapshotRotate = 3;
    const TDocState turned = state();

    oc.notchStep(&edge, {20, 1.5f});
    ASSERT_TRUE(oc.notchStep(nullptr, {20, 10}));
    // The notch first turns the pending rotation into its own undo step, so the counter is back to
    // 0.
    EXPECT_EQ(ed.FRequireSnapshotRotate, 0);
    ed.undo();
    EXPECT_EQ(state(), turned);
    ed.undo();
    EXPECT_EQ(state(), original);
}

// --- Bezier offset support ---

TEST_F(OffsetCommandsTest, OffsetSupportFlagTogglesOnSelectedCurves) {
    TSV_Path& curve = bezier({0, 0}, {3, 0}, {7, 0}, {10, 0});
    TSV_Path& l = line({0, 5}, {10, 5});
    settle();
    const TDocState before = state();
    l.FSelected = true;
    // With only a line selected the action is disabled; it needs a selected Bezier.
    EXPECT_FALSE(ed.actions().isEnabled("actShowHideBeizerOffsetSupportLInes"));
    curve.FSelected = true;
    ASSERT_TRUE(ed.actions().isEnabled("actShowHideBeizerOffsetSupportLInes"));
    const size_t n = steps();
    // Only the selected curve gets the flag; the selected line is left unchanged, and the toggle
    // records one step.
    ed.actions().execute("actShowHideBeizerOffsetSupportLInes");
    EXPECT_TRUE(curve.FShowBezierOffsetSupport);
    EXPECT_FALSE(l.FShowBezierOffsetSupport);
    EXPECT_EQ(steps(), n + 1);
    std::vector<TSegmentF> marks = oc.offsetSupportLinesOf(curve);
    ASSERT_FALSE(marks.empty());
    // Each support mark spans the offset distance on both sides of the curve, so it is twice
    // FOffsetDist long.
    EXPECT_NEAR(distance(marks.front().St, marks.front().Ep), 2 * oc.FOffsetDist, kTol);
    ed.undo();
    EXPECT_EQ(state(), before);
}
