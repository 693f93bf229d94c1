/*
 * Checks the stitch commands end to end: pricking a closed outline with one click, pressing an
 * iron of one or more blades along a line, routing a set number of holes between two points,
 * counting and deleting holes on selected paths, and taking back the pricking-iron toolbox's
 * result. Each test draws lines on the editor fixture, drives TStitchCommands or a named action,
 * then reads the holes back from the path list in document order. The checks look at hole
 * positions, the prev/next ids that thread the holes together, the undo count and the error
 * prompts shown. A successful command is expected to add one snapshot; a failing or empty one adds
 * none.
 */
#include "EditorFixture.h"

#include "editor/StitchCommands.h"
#include "stitching/HoleShapes.h"
#include "stitching/IronToolbox.h"
#include "stitching/PrickingIron.h"

#include <cmath>

namespace {

// Before each test the commands hold a single-blade iron of 4 mm pitch, so a pitch of 4 runs
// through most of the expected positions below.
class StitchTest : public EditorTest {
protected:
    TPrickingIron iron;
    // Bound to the editor's stitch commands when the fixture is built; the base fixture and its
    // editor are constructed before this member, so the reference is valid for the whole test.
    TStitchCommands& cmds = ed.stitches();

    void SetUp() override {
        iron.FBladeType = "D";
        iron.FPitch = 4;
        iron.FWidth = 0.8f;
        iron.FHeight = 2.2f;
        iron.FAngle = 32;
        // The second argument is the number of blades: the four-blade tests pass 4 here and then
        // expect three holes beyond the pressed point.
        cmds.setPrickingIron(&iron, 1);
    }
    // Four separate lines that share their corners, not one closed path; the outline click is
    // expected to find the closed loop across them.
    void rectangle(float x, float y, float w, float h) {
        TPointF a(x, y), b(x + w, y), c(x + w, y + h), d(x, y + h);
        line(a, b);
        line(b, c);
        line(c, d);
        line(d, a);
    }
    // The tests rely on document order being creation order, so front() is the first hole laid and
    // back() the last.
    std::vector<TSV_Path*> holes() {
        std::vector<TSV_Path*> out;
        for (const auto& s : ed.PathList.shapes())
            if (s->isType(TSV_Path::kHole))
                out.push_back(s.get());
        return out;
    }
    // Each undoable command is expected to add exactly one entry here, or none when it fails or
    // changes nothing.
    size_t snapshots() const { return ed.FHistory.undoCount(); }
    static double dist(TPointF a, TPointF b) {
        return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y);
    }
    // Follows the thread from `h` and counts the holes until it ends or comes back.
    size_t ringLength(TSV_Path* h) {
        size_t n = 0;
        TSV_Path* cur = h;
        do {
            ++n;
            TSV_Path* next = ed.PathList.findById(cur->FNextStitchID);
            // A hole whose next does not name it back as previous counts as a break, so a one-way
            // link returns 0 just as a missing hole does.
            if (!next || ed.PathList.findById(next->FPrevStitchID) != cur)
                return 0; // broken: not a ring
            cur = next;
        } while (cur != h && n < 10000);
        return cur == h ? n : 0;
    }
};

} // namespace

// Perimeter 2 × (40 + 20) = 120 mm; at 4 mm that is 30 holes and a closing interval of exactly 4,
// which the checks below expect.
TEST_F(StitchTest, RectangleFortyByTwentyAutoPitch) {
    rectangle(0, 0, 40, 20);
    // Taken before the click so the check below shows that pricking adds no meeting points between
    // the lines.
    size_t crossings = meetingPoints();
    size_t before = snapshots();
    ASSERT_TRUE(cmds.clickOutline({20, 0}));
    // Thirty holes at 4 mm close the ring with an interval of 4 mm: perfectly even.
    EXPECT_NEAR(cmds.FLastPitch, 4, 1e-6);
    auto h = holes();
    ASSERT_EQ(h.size(), 30u);
    EXPECT_EQ(snapshots(), before + 1);
    EXPECT_EQ(meetingPoints(), crossings);
    for (TSV_Path* s : h) {
        // Every hole carries the hole palette index, the active layer, the iron's address and the
        // iron's blade type as its stitch type.
        EXPECT_EQ(s->FPalletIndex, kStitchHolePalletIndex);
        EXPECT_EQ(s->FLayerID, ed.FActiveLayer);
        EXPECT_EQ(s->FPrickingIron, &iron);
        EXPECT_EQ(s->FStitchType, "D");
    }
    // The first hole stands on the clicked line's start; the last leads back to it.
    EXPECT_FLOAT_EQ(h.front()->FCenter.X, 0);
    EXPECT_FLOAT_EQ(h.front()->FCenter.Y, 0);
    EXPECT_EQ(h.back()->FNextStitchID, h.front()->FID);
    EXPECT_EQ(ringLength(h.front()), 30u);
    // Holes on the top side lie along +x: rotation -90.
    EXPECT_FLOAT_EQ(h[1]->FRotation, -90);
    // A completed outline leaves the stitch tool switched off; the status texts keep their two
    // trailing spaces.
    EXPECT_FALSE(cmds.FIsStitchTool);
    EXPECT_EQ(cmds.FNumOfStitchesText, "# of Pricked Holes:30  ");
    EXPECT_EQ(cmds.FLengthText, "Auto pitch: 4.000  ");
    EXPECT_TRUE(prompts.shownOf("error").empty());
}

// Fixed pitch must hold exactly between consecutive holes even where the perimeter does not
// divide: 41 × 20 gives 122 mm, which is 30.5 pitches of 4 and about 34.86 of 3.5.
TEST_F(StitchTest, FixedPitchIsExact) {
    struct Case {
        float W;
        double Pitch;
    };
    float y = 0;
    for (const Case& c : {Case{40, 4}, Case{41, 4}, Case{41, 3.5}}) {
        // Each rectangle sits 100 mm below the last so the outlines never touch, and the holes of
        // earlier cases are skipped by starting at `first`.
        y += 100;
        size_t first = holes().size();
        rectangle(0, y, c.W, 20);
        cmds.FPitchMode = TPitchMode::Fixed;
        cmds.setFixedPitch(c.Pitch);
        ASSERT_TRUE(cmds.clickOutline({10, y}));
        EXPECT_DOUBLE_EQ(cmds.FLastPitch, c.Pitch);
        auto all = holes();
        std::vector<TSV_Path*> h(all.begin() + long(first), all.end());
        ASSERT_GT(h.size(), 10u);
        // Along the thread every hole is one pitch from the next, except where the ring
        // closes.
        for (size_t i = 1; i < h.size(); ++i)
            EXPECT_NEAR(dist(h[i - 1]->FCenter, h[i]->FCenter), c.Pitch, 1e-4) << c.W << " " << i;
    }
}

// Auto pitch may leave 4 mm to even out the 122 mm ring; unlike the fixed-pitch test, the loop
// wraps with % to include the closing interval, with a looser tolerance of 0.1.
TEST_F(StitchTest, FortyOneByTwentyAutoPitchClosesEvenly) {
    rectangle(0, 0, 41, 20);
    ASSERT_TRUE(cmds.clickOutline({10, 0}));
    auto h = holes();
    EXPECT_NEAR(cmds.FLastPitch, 4, 0.06);
    // Every interval of the ring, the closing one included, is within the gap allowance
    // of the pitch.
    for (size_t i = 0; i < h.size(); ++i)
        EXPECT_NEAR(dist(h[i]->FCenter, h[(i + 1) % h.size()]->FCenter), cmds.FLastPitch, 0.1) << i;
    EXPECT_EQ(ringLength(h.front()), h.size());
}

// The click at (40, 50) and the expected first hole coincide, 10 mm left of the centre, so the
// ring starts at the clicked point.
TEST_F(StitchTest, EllipseIsPrickedFromItsLeftEnd) {
    circle({50, 50}, 20);
    ASSERT_TRUE(cmds.clickOutline({40, 50}));
    auto h = holes();
    ASSERT_GT(h.size(), 10u);
    EXPECT_NEAR(h.front()->FCenter.X, 40, 1e-3);
    EXPECT_NEAR(h.front()->FCenter.Y, 50, 1e-3);
    EXPECT_EQ(ringLength(h.front()), h.size());
}

// An open line fails in two ways: a click on it reports StitchOutlineNotClosed, a click 5 mm off
// it StitchNoOutline. Either way exactly one error is shown and neither a snapshot nor a shape is
// added.
TEST_F(StitchTest, FailingOutlineClicksChangeNothing) {
    line({0, 0}, {30, 0});
    struct Case {
        TPointF P;
        const char* Key;
    };
    for (const Case& c :
         {Case{{15, 0}, "StitchOutlineNotClosed"}, Case{{15, 5}, "StitchNoOutline"}}) {
        // Cleared per case so the error count below belongs to this click only.
        prompts.Shown.clear();
        size_t before = snapshots();
        size_t count = ed.PathList.count();
        EXPECT_FALSE(cmds.clickOutline(c.P));
        ASSERT_EQ(prompts.shownOf("error").size(), 1u);
        EXPECT_EQ(prompts.shownOf("error")[0].Key, c.Key);
        EXPECT_EQ(snapshots(), before);
        EXPECT_EQ(ed.PathList.count(), count);
    }
}

// The second click lands on the right edge of the rectangle already pricked; its return value is
// not checked, only that no hole and no snapshot are added.
TEST_F(StitchTest, SecondPrickingAddsNoDuplicates) {
    rectangle(0, 0, 40, 20);
    ASSERT_TRUE(cmds.clickOutline({20, 0}));
    size_t n = holes().size();
    size_t before = snapshots();
    cmds.clickOutline({40, 10});
    EXPECT_EQ(holes().size(), n);
    EXPECT_EQ(snapshots(), before);
}

// A click on a line's free end only starts a sequence: the count becomes 1 and no hole exists yet.
TEST_F(StitchTest, FreeEndStartsASequence) {
    line({0, 0}, {30, 0});
    EXPECT_TRUE(cmds.handleStitchClick({0, 0}));
    EXPECT_EQ(cmds.FStitchingCount, 1);
    EXPECT_TRUE(holes().empty());
    // The reach of a single blade is one pitch: the one offered point on the line.
    ASSERT_EQ(cmds.FStitchIntersections.size(), 1u);
    EXPECT_FLOAT_EQ(cmds.FStitchIntersections[0].FPoint.X, 4);
}

// With four blades and pitch 4, a press from 0 reaches 12 and lays 0, 4, 8, 12. With Reduce, one
// blade stands on the last hole, so the next press reaches 12 + 3 × 4 = 24 and adds 16, 20, 24;
// without it, the press reaches 28 and adds four holes.
TEST_F(StitchTest, FourBladePresses) {
    struct Case {
        bool Reduce;
        std::vector<float> AfterFirst;
        std::vector<float> AfterSecond;
    };
    float y = 0;
    for (const Case& c : {Case{true, {0, 4, 8, 12}, {0, 4, 8, 12, 16, 20, 24}},
                          Case{false, {0, 4, 8, 12}, {0, 4, 8, 12, 16, 20, 24, 28}}}) {
        // Each case on a line of its own, far from the others.
        for (TSV_Path* h : holes())
            ed.deleteShape(*h);
        y += 100;
        // Cancelling drops a sequence left open by the previous case, so the first press below
        // starts fresh on the new line.
        cmds.cancelSequence();
        line({0, y}, {100, y});
        cmds.setPrickingIron(&iron, 4);
        cmds.setReduceOneBlade(c.Reduce);
        ASSERT_TRUE(cmds.pressClick({0, y}));
        // Three holes lie beyond the pressed point for four blades, and exactly one point, at 12,
        // is offered to press to.
        EXPECT_EQ(cmds.FNextHoleCnt, 3);
        ASSERT_EQ(cmds.FStitchIntersections.size(), 1u);
        size_t before = snapshots();
        ASSERT_TRUE(cmds.pressClick(cmds.FStitchIntersections[0].FPoint));
        EXPECT_EQ(snapshots(), before + 1);
        // X positions of all holes in document order, which on this line is also their order along
        // x.
        auto xs = [&] {
            std::vector<float> out;
            for (TSV_Path* h : holes())
                out.push_back(h->FCenter.X);
            return out;
        };
        EXPECT_EQ(xs(), c.AfterFirst);
        EXPECT_FLOAT_EQ(cmds.FStitchRealLastPos.X, 12);
        EXPECT_FLOAT_EQ(cmds.FStitchNextPos.X, 16);
        // The next offered point forward is the reach of the next press.
        TPointF next;
        // The last offered point beyond the last laid hole at 12 is taken as the forward reach.
        for (const TIntersection& i : cmds.FStitchIntersections)
            if (i.FPoint.X > 12)
                next = i.FPoint;
        EXPECT_FLOAT_EQ(next.X, c.Reduce ? 24 : 28);
        ASSERT_TRUE(cmds.pressClick(next));
        EXPECT_EQ(xs(), c.AfterSecond);
        // One thread through all of them.
        auto h = holes();
        for (size_t i = 1; i < h.size(); ++i)
            EXPECT_EQ(h[i]->FPrevStitchID, h[i - 1]->FID);
    }
}

// The first press only starts the sequence; each further press one pitch on adds one hole, so
// presses at 0 and 4 give holes at 0 and 4.
TEST_F(StitchTest, SingleBladePresses) {
    line({0, 0}, {100, 0});
    cmds.setPrickingIron(&iron, 1);
    ASSERT_TRUE(cmds.pressClick({0, 0}));
    ASSERT_TRUE(cmds.pressClick({4, 0}));
    ASSERT_EQ(holes().size(), 2u);
    EXPECT_FLOAT_EQ(holes()[1]->FCenter.X, 4);
    ASSERT_TRUE(cmds.pressClick({8, 0}));
    ASSERT_EQ(holes().size(), 3u);
    EXPECT_FLOAT_EQ(holes()[2]->FCenter.X, 8);
}

// Pressing to 12 with the second argument true lays 4, 8 and 12 and leaves out the start at 0:
// three holes, not four.
TEST_F(StitchTest, ShiftLeavesOutTheFirstHole) {
    line({0, 0}, {100, 0});
    cmds.setPrickingIron(&iron, 4);
    cmds.pressClick({0, 0});
    ASSERT_TRUE(cmds.pressClick({12, 0}, true));
    auto h = holes();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_FLOAT_EQ(h[0]->FCenter.X, 4);
}

// Starting on the existing hole at 4 sets FSkipFirstStitch, so the press to 8 adds one hole
// instead of laying a second one at 4.
TEST_F(StitchTest, SequenceStartingOnAHoleSkipsItsFirstHole) {
    line({0, 0}, {100, 0});
    cmds.setPrickingIron(&iron, 1);
    cmds.pressClick({0, 0});
    cmds.pressClick({4, 0});
    cmds.cancelSequence();
    size_t n = holes().size();
    cmds.pressClick({4, 0});
    EXPECT_TRUE(cmds.FSkipFirstStitch);
    ASSERT_TRUE(cmds.pressClick({8, 0}));
    EXPECT_EQ(holes().size(), n + 1);
    // It continues the thread of the hole it started on.
    EXPECT_EQ(holes().back()->FPrevStitchID, holes()[n - 1]->FID);
}

// A press at 50 lies off the single offered point at 4: it shows one error and lays nothing, and
// the count stays 1, so the sequence is still open for another try.
TEST_F(StitchTest, PressOffTheOfferedPointsFails) {
    line({0, 0}, {100, 0});
    cmds.pressClick({0, 0});
    size_t before = snapshots();
    EXPECT_FALSE(cmds.pressClick({50, 0}));
    EXPECT_EQ(prompts.shownOf("error").size(), 1u);
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(snapshots(), before);
    EXPECT_EQ(cmds.FStitchingCount, 1);
}

// A preview builds its holes outside the path list: four at 0, 4, 8, 12, with a reach of radius 12
// around the start.
TEST_F(StitchTest, PressPreviewCreatesNothing) {
    line({0, 0}, {100, 0});
    cmds.setPrickingIron(&iron, 4);
    cmds.pressClick({0, 0});
    size_t count = ed.PathList.count();
    auto pv = cmds.pressPreview({12, 0});
    EXPECT_EQ(ed.PathList.count(), count);
    ASSERT_EQ(pv.Holes.size(), 4u);
    EXPECT_FLOAT_EQ(pv.Holes[3]->FCenter.X, 12);
    EXPECT_DOUBLE_EQ(pv.ReachRadius, 12);
    EXPECT_FLOAT_EQ(pv.ReachCentre.X, 0);
    // (12, 0) is no vertex of the network: no route is shown.
    EXPECT_TRUE(pv.Route.empty());
    // The far end of the line is a vertex, so a route of one entry is shown.
    auto toEnd = cmds.pressPreview({100, 0});
    EXPECT_EQ(toEnd.Route.size(), 1u);
}

// Lines of 20 and 25 mm meet at x 20; ten holes from 0 to 45 give nine intervals of 45 / 9 = 5,
// laid straight across the junction, and the finished route resets the count to 0.
TEST_F(StitchTest, RouteOfFortyFiveWithTenHoles) {
    line({0, 0}, {20, 0});
    line({20, 0}, {45, 0});
    cmds.setNumOfStitchingHoles(10);
    ASSERT_TRUE(cmds.routeClick({0, 0}));
    size_t before = snapshots();
    ASSERT_TRUE(cmds.routeClick({45, 0}));
    EXPECT_EQ(snapshots(), before + 1);
    auto h = holes();
    ASSERT_EQ(h.size(), 10u);
    for (size_t i = 0; i < h.size(); ++i)
        EXPECT_NEAR(h[i]->FCenter.X, 5.0 * double(i), 1e-3);
    EXPECT_EQ(cmds.FStitchingCount, 0);
    EXPECT_NEAR(cmds.FLastPitch, 5, 1e-4);
    EXPECT_EQ(cmds.FNumOfStitchesText, "# of Pricked Holes:10  ");
    for (size_t i = 1; i < h.size(); ++i)
        EXPECT_EQ(h[i]->FPrevStitchID, h[i - 1]->FID);
}

// The path is 40 + 30 = 70 mm long, but the distances checked are straight lines between centres,
// so an interval that spans the corner is shorter than its stretch of path; nine intervals of
// 7.57576 make only about 68.2.
TEST_F(StitchTest, RoutesAroundACornerAreEvenAndEndOnTheGoal) {
    // Every interval, the one onto the goal included, is the pitch reported.
    struct Case {
        const char* name;
        int wanted; // 0: auto pitch
        size_t holes;
        double pitch;
    } cases[] = {{"ten holes", 10, 10, 7.57576}, {"auto pitch", 0, 18, 4.03884}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the shapes and the editor's crossings are cleared so each case starts on an empty
        // drawing.
        ed.PathList.clearAll();
        ed.FCrossings.clear();
        line({0, 50}, {40, 50});
        line({40, 50}, {40, 80});
        if (c.wanted > 0)
            cmds.setNumOfStitchingHoles(c.wanted);
        else
            cmds.FPitchMode = TPitchMode::Auto;
        cmds.routeClick({0, 50});
        ASSERT_TRUE(cmds.routeClick({40, 80}));
        auto h = holes();
        ASSERT_EQ(h.size(), c.holes);
        EXPECT_NEAR(cmds.FLastPitch, c.pitch, 1e-4);
        EXPECT_NEAR(h.back()->FCenter.X, 40, 1e-4);
        EXPECT_NEAR(h.back()->FCenter.Y, 80, 1e-4);
        for (size_t i = 1; i < h.size(); ++i)
            EXPECT_NEAR(distance(h[i - 1]->FCenter, h[i]->FCenter), cmds.FLastPitch, 0.01) << i;
    }
}

// The two lines do not touch, so no route joins (0, 0) to (60, 50).
TEST_F(StitchTest, NoRouteChangesNothing) {
    line({0, 0}, {30, 0});
    line({50, 50}, {60, 50});
    cmds.routeClick({0, 0});
    size_t before = snapshots();
    EXPECT_FALSE(cmds.routeClick({60, 50}));
    ASSERT_EQ(prompts.shownOf("error").size(), 1u);
    EXPECT_EQ(prompts.shownOf("error")[0].Key, "StitchNoRoute");
    EXPECT_TRUE(holes().empty());
    EXPECT_EQ(snapshots(), before);
}

// The top edge is 40 mm; at 4 mm it holds the holes at x 0, 4, …, 40, eleven of them, corners
// included.
TEST_F(StitchTest, DeleteAndCountHolesOnSelectedPaths) {
    rectangle(0, 0, 40, 20);
    line({100, 0}, {140, 0});
    ASSERT_TRUE(cmds.clickOutline({20, 0}));
    size_t all = holes().size();
    ed.deselectAll();
    // PathList[0] is the top edge, drawn first; PathList[4], used further down, is the separate
    // line, added before the pricking.
    TSV_Path& top = ed.PathList[0];
    ed.selectShape(top, true);
    EXPECT_TRUE(ed.actions().execute("actCountNumOfStitchingHolesOnSelectedPaths"));
    ASSERT_EQ(prompts.shownOf("information").size(), 1u);
    EXPECT_EQ(prompts.shownOf("information")[0].Text, "Number of stitching holes: 11");
    size_t before = snapshots();
    EXPECT_TRUE(ed.actions().execute("actDeleteStitchingHolesOnSelectedPaths"));
    EXPECT_EQ(holes().size(), all - 11);
    EXPECT_EQ(snapshots(), before + 1);
    ed.undo();
    EXPECT_EQ(holes().size(), all);
    // Nothing on the other line: no snapshot.
    ed.deselectAll();
    ed.selectShape(ed.PathList[4], true);
    before = snapshots();
    ed.actions().execute("actDeleteStitchingHolesOnSelectedPaths");
    EXPECT_EQ(snapshots(), before);
}

// Pricking again after undo must close a new ring, with the front's previous being the back, and
// must not link to holes the undo removed.
TEST_F(StitchTest, UndoRemovesThePrickingAndTheThreadForgetsIt) {
    rectangle(0, 0, 40, 20);
    ed.takeUndoSnapshot();
    ASSERT_TRUE(cmds.clickOutline({20, 0}));
    ed.undo();
    EXPECT_TRUE(holes().empty());
    // The last hole is gone; pricking again starts a new thread.
    ASSERT_TRUE(cmds.clickOutline({20, 0}));
    EXPECT_EQ(holes().front()->FPrevStitchID, holes().back()->FID);
}

// Builds holes directly with createStichPath, so both start with the fixture's iron, and only
// `chosen` is selected.
TEST_F(StitchTest, TheIronToolboxRebuildsHolesInOneUndoStep) {
    auto hole = [&](TPointF c) -> TSV_Path& {
        auto s = ed.newShape();
        createStichPath(*s, c, false, 0, 0, &iron);
        return ed.addShape(s, ed.FActiveLayer);
    };
    TSV_Path& chosen = hole({0, 0});
    TSV_Path& other = hole({10, 0});
    ed.takeUndoSnapshot();
    chosen.FSelected = true;
    // A copy, so it has its own address; the checks tell it apart from `iron` by pointer.
    TPrickingIron french = iron;
    french.FBladeType = "F";

    // Cancel without changed groups touches nothing.
    size_t before = snapshots();
    EXPECT_FALSE(ed.applyIronToolboxResult({}));
    EXPECT_EQ(snapshots(), before);

    // OK: the selected hole takes the chosen iron and the reversed blade.
    EXPECT_TRUE(ed.applyIronToolboxResult(
        {.ClosedWithOk = true, .SelectedIron = &french, .Inversed = true}));
    EXPECT_EQ(chosen.FPrickingIron, &french);
    EXPECT_TRUE(chosen.FStitchInversed);
    EXPECT_EQ(other.FPrickingIron, &iron);
    EXPECT_EQ(snapshots(), before + 1);

    // An edited iron shows on every hole it made, and the stitch tool takes its pitch.
    const std::string outline = other.FData.toText();
    // Width and pitch are changed on the iron itself, and the result carries only GroupsUpdated;
    // that alone must make the holes rebuild, which one more snapshot records.
    iron.FWidth = 1.5f;
    iron.FPitch = 5;
    EXPECT_TRUE(ed.applyIronToolboxResult({.GroupsUpdated = true}));
    EXPECT_NE(other.FData.toText(), outline);
    EXPECT_FLOAT_EQ(other.FWidth, 1.5f);
    EXPECT_EQ(chosen.FPrickingIron, &french);
    EXPECT_EQ(snapshots(), before + 2);
    EXPECT_EQ(ed.stitches().FSelectedPrickingIron, &iron);
    EXPECT_EQ(ed.stitches().FFixedPitchMm, 5);
}

TEST_F(StitchTest, TheThreadFromOnePressToTheNextSurvivesUndoAndRedo) {
    // The second press links the first press's last hole forward; that hole changes too,
    // and the history must record it, or redo brings the thread back broken.
    line({0, 0}, {100, 0});
    ed.takeUndoSnapshot();
    cmds.setPrickingIron(&iron, 4);
    ASSERT_TRUE(cmds.pressClick({0, 0}));
    ASSERT_TRUE(cmds.pressClick(cmds.FStitchIntersections[0].FPoint));
    TPointF next;
    for (const TIntersection& i : cmds.FStitchIntersections)
        if (i.FPoint.X > 12)
            next = i.FPoint;
    ASSERT_TRUE(cmds.pressClick(next));
    // Checks both directions of every link in document order; more than four holes shows that the
    // second press added to the first press's four.
    auto linked = [&] {
        std::vector<TSV_Path*> h = holes();
        for (size_t i = 1; i < h.size(); ++i)
            if (h[i - 1]->FNextStitchID != h[i]->FID || h[i]->FPrevStitchID != h[i - 1]->FID)
                return false;
        return h.size() > 4;
    };
    ASSERT_TRUE(linked());
    ed.undo();
    ed.redo();
    EXPECT_TRUE(linked());
}
