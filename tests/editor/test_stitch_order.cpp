/*
 * Tests the commands that order and show the thread between stitching holes: nearest-neighbour
 * repair from the mouse position, cutting after selected holes, linking by hand in a click mode,
 * the simulator's switches and thread width, thread colour, and applying the pricking-iron
 * toolbox's result. The fixture makes holes directly with createStichPath at 4 mm steps along x
 * and writes prev/next ids by hand with chain, so every test starts from a known thread. FNow is
 * pointed at the fixture's own time point, so the simulator switch's repeat guard is tested by
 * advancing `now` instead of waiting. Undo steps are counted around each command: an edit adds
 * one, a command that changes nothing adds none.
 */
#include "DocumentState.h"
#include "EditorFixture.h"

#include "editor/StitchOrderCommands.h"
#include "stitching/HoleShapes.h"
#include "stitching/IronToolbox.h"

#include <initializer_list>
#include <vector>

namespace {

class StitchOrderTest : public EditorTest {
protected:
    TStitchOrderCommands& cmds = ed.stitchOrder();
    // Starts at the clock's epoch and moves only when a test adds to it.
    TStitchOrderCommands::TClock::time_point now{};

    StitchOrderTest() {
        // Set in the constructor so the commands read `now` from their first call on; the lambda
        // reads `now` at each call, so later changes to it are seen.
        cmds.FNow = [this] { return now; };
    }

    // Looks the group up by blade type and pitch and returns its iron; the lookup is dereferenced,
    // so the group must exist.
    const TPrickingIron* ironOf(const char* bladeType, float pitch) {
        return ed.FPrickingIronGroups.findPrickingIronGroup(bladeType, false, pitch)
            ->FPrickingIron.get();
    }
    // Rotation -90 as for holes along +x; with no iron given the D iron of 4 mm pitch is used, and
    // the hole palette index is set as pricking sets it.
    TSV_Path& hole(TPointF c, const TPrickingIron* iron = nullptr) {
        auto s = ed.newShape();
        createStichPath(*s, c, false, 0, -90, iron ? iron : ironOf("D", 4.0f));
        s->FPalletIndex = kStitchHolePalletIndex;
        return ed.addShape(s, ed.FActiveLayer);
    }
    // Position is the value times 4 mm, in the order given: row({3, 0}) puts a hole at x 12 first
    // and one at x 0 second.
    std::vector<TSV_Path*> row(std::initializer_list<int> xs) {
        std::vector<TSV_Path*> out;
        for (int x : xs)
            out.push_back(&hole({4.0f * float(x), 0}));
        return out;
    }
    // Links each pair both ways; the first hole's previous and the last hole's next are left as
    // they were, so a ring must be closed by hand.
    static void chain(const std::vector<TSV_Path*>& holes) {
        for (size_t i = 0; i + 1 < holes.size(); ++i) {
            holes[i]->FNextStitchID = holes[i + 1]->FID;
            holes[i + 1]->FPrevStitchID = holes[i]->FID;
        }
    }
    // Clears the selection first, so only the shapes given end up selected.
    void select(std::initializer_list<TSV_Path*> shapes) {
        ed.deselectAll();
        for (TSV_Path* s : shapes)
            s->FSelected = true;
    }
    void selectAll(const std::vector<TSV_Path*>& shapes) {
        ed.deselectAll();
        for (TSV_Path* s : shapes)
            s->FSelected = true;
    }
    // Links as text: "prev/next" per shape in document order, by id.
    std::string links() const {
        // For two shapes with ids 4 and 5 linked 4 to 5 this gives "-1/5 4/-1 ".
        std::string out;
        for (const auto& s : ed.PathList.shapes())
            out += std::to_string(s->FPrevStitchID) + "/" + std::to_string(s->FNextStitchID) + " ";
        return out;
    }
    // The id must exist: the lookup is dereferenced.
    TSV_Path& byId(int id) { return *ed.PathList.findById(id); }
    size_t steps() const { return ed.FHistory.undoCount(); }
    // Fails the test at once if the action is not executed.
    void run(const std::string& action) { ASSERT_TRUE(ed.actions().execute(action)) << action; }
};

// --- nearest-neighbour repair -----------------------------------------------------------------

TEST_F(StitchOrderTest, FixOrderSortsAShuffledRowFromTheMouse) {
    // row({3, 0, 4, 1, 2}) puts the holes at x 12, 0, 16, 4, 8; the old links chain three of them
    // in a wrong order.
    std::vector<TSV_Path*> holes = row({3, 0, 4, 1, 2});
    chain({holes[0], holes[2], holes[1]}); // some old, wrong links
    std::vector<int> ids;
    for (TSV_Path* h : holes)
        ids.push_back(h->FID);
    selectAll(holes);
    // The mouse at (-2, 1) is nearest to x 0, so the repaired thread starts at holes[1] and runs
    // along x.
    ed.FMousePos = {-2, 1};
    size_t before = steps();
    run("actFixStitchingOrder");
    EXPECT_EQ(steps(), before + 1);
    // Along x: holes[1] (x 0), holes[3], holes[4], holes[0], holes[2].
    std::vector<int> xOrder{ids[1], ids[3], ids[4], ids[0], ids[2]};
    EXPECT_EQ(byId(xOrder[0]).FPrevStitchID, -1);
    for (size_t i = 0; i + 1 < xOrder.size(); ++i) {
        EXPECT_EQ(byId(xOrder[i]).FNextStitchID, xOrder[i + 1]);
        EXPECT_EQ(byId(xOrder[i + 1]).FPrevStitchID, xOrder[i]);
    }
    EXPECT_EQ(byId(xOrder.back()).FNextStitchID, -1);

    // Once more from the same place: nothing changes, no snapshot.
    run("actFixStitchingOrder");
    EXPECT_EQ(steps(), before + 1);

    // From the other end the thread runs the other way.
    ed.FMousePos = {30, 0};
    run("actFixStitchingOrder");
    // From (30, 0) the nearest hole is holes[2] at 16, so it now heads the thread and holes[1] at
    // 0 ends it.
    EXPECT_EQ(byId(ids[2]).FPrevStitchID, -1);
    EXPECT_EQ(byId(ids[1]).FNextStitchID, -1);

    // Undo returns to the order of the first repair, not to the shuffled links, because the
    // unchanged second run took no step.
    ed.undo();
    EXPECT_EQ(byId(xOrder[0]).FPrevStitchID, -1) << "undo brings the previous order back";
    EXPECT_EQ(byId(xOrder[0]).FNextStitchID, xOrder[1]);
}

// With only a line selected, the four actions are disabled and refused; calling their Execute
// methods directly also shows no prompt and takes no step.
TEST_F(StitchOrderTest, CommandsOnHolesNeedSelectedHoles) {
    hole({0, 0});
    TSV_Path& l = line({0, 5}, {10, 5});
    select({&l});
    size_t before = steps();
    for (const char* a : {"actFixStitchingOrder", "actEndsStitchHere", "actChangeThreadColor",
                          "actToggleAlwaysShowStitchSimulator"}) {
        EXPECT_FALSE(ed.actions().isEnabled(a)) << a;
        EXPECT_FALSE(ed.actions().execute(a)) << a;
    }
    cmds.actFixStitchingOrderExecute();
    cmds.actEndsStitchHereExecute();
    cmds.actChangeThreadColorExecute();
    cmds.actToggleAlwaysShowStitchSimulatorExecute();
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(prompts.Shown.empty());
}

// --- cutting ---------------------------------------------------------------------------------

TEST_F(StitchOrderTest, EndsStitchHereCutsAfterEachSelectedHole) {
    std::vector<TSV_Path*> h = row({0, 1, 2, 3, 4});
    chain(h);
    ed.takeUndoSnapshot(); // the drawing as the user laid it
    std::string whole = documentState(ed);
    // Cutting after h[1] and h[3] clears h1→h2 and h3→h4 on both sides of each link and keeps
    // h0→h1 and h2→h3.
    select({h[1], h[3]});
    size_t before = steps();
    run("actEndsStitchHere");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(h[1]->FNextStitchID, -1);
    EXPECT_EQ(h[2]->FPrevStitchID, -1);
    EXPECT_EQ(h[3]->FNextStitchID, -1);
    EXPECT_EQ(h[4]->FPrevStitchID, -1);
    EXPECT_EQ(h[0]->FNextStitchID, h[1]->FID) << "the rest stays";
    EXPECT_EQ(h[2]->FNextStitchID, h[3]->FID);
    ed.undo();
    EXPECT_EQ(documentState(ed), whole);
}

// h[2] has no next hole, so nothing is cut and no step is taken.
TEST_F(StitchOrderTest, CuttingAfterTheLastHoleChangesNothing) {
    std::vector<TSV_Path*> h = row({0, 1, 2});
    chain(h);
    std::string links0 = links();
    select({h[2]});
    size_t before = steps();
    run("actEndsStitchHere");
    EXPECT_EQ(links(), links0);
    EXPECT_EQ(steps(), before);
}

TEST_F(StitchOrderTest, CuttingLeavesAHoleThatBelongsToAnotherThreadAlone) {
    std::vector<TSV_Path*> h = row({0, 1, 2});
    // h0 -> h2 one way only; h2's previous hole is h1.
    h[0]->FNextStitchID = h[2]->FID;
    h[1]->FNextStitchID = h[2]->FID;
    h[2]->FPrevStitchID = h[1]->FID;
    // The cut clears h0's next but leaves h2's previous, because that points at h1, not at h0.
    select({h[0]});
    run("actEndsStitchHere");
    EXPECT_EQ(h[0]->FNextStitchID, -1);
    EXPECT_EQ(h[2]->FPrevStitchID, h[1]->FID);
}

// --- linking by hand ---------------------------------------------------------------------------

TEST_F(StitchOrderTest, ManualLinkingLinksEachClickAfterTheLast) {
    std::vector<TSV_Path*> h = row({0, 1, 2});
    select({h[0]});
    size_t before = steps();
    // The selected hole h0 becomes the last hole, and the simulator is switched on so the thread
    // shows while linking.
    run("actSelectNextStitchingHole");
    EXPECT_TRUE(cmds.FSelectNextStitchingHoleMode);
    EXPECT_TRUE(cmds.FShowStitchPattern);
    EXPECT_TRUE(ed.FPallet[kStitchHolePalletIndex].FIsVisible) << "the holes stay clickable";
    EXPECT_EQ(cmds.lastStitchId(), h[0]->FID);
    EXPECT_EQ(steps(), before) << "entering the mode changes nothing";
    EXPECT_EQ(cmds.modeBannerText(),
              "Please click the next stitching hole. (Press ESC key to exit)");

    // Each accepted click links the clicked hole after the last one on both sides, makes it the
    // last and selected, and takes one step.
    EXPECT_TRUE(cmds.selectNextStitchingHoleClick(*h[1]));
    EXPECT_EQ(h[0]->FNextStitchID, h[1]->FID);
    EXPECT_EQ(h[1]->FPrevStitchID, h[0]->FID);
    EXPECT_EQ(cmds.lastStitchId(), h[1]->FID);
    EXPECT_TRUE(h[1]->FSelected);
    EXPECT_EQ(steps(), before + 1);

    EXPECT_TRUE(cmds.selectNextStitchingHoleClick(*h[2]));
    EXPECT_EQ(h[1]->FNextStitchID, h[2]->FID);
    EXPECT_EQ(steps(), before + 2);

    EXPECT_TRUE(cmds.selectNextStitchingHoleClick(*h[2])) << "the last hole itself";
    EXPECT_EQ(steps(), before + 2);

    // The thread shows arrows while linking.
    auto segs = cmds.simulatorSegments().segments();
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_TRUE(segs[0].Arrow);

    // Leaving the mode turns the arrows off and makes further clicks return false.
    cmds.leaveSelectNextStitchingHoleMode();
    EXPECT_FALSE(cmds.FSelectNextStitchingHoleMode);
    EXPECT_FALSE(cmds.selectNextStitchingHoleClick(*h[0])) << "outside the mode";
    EXPECT_FALSE(cmds.simulatorSegments().segments()[0].Arrow);
}

TEST_F(StitchOrderTest, ManualLinkingCases) {
    // Each case: a chain among holes 0..3 (by index), the last hole L, the clicked H,
    // and the links expected after the click ("prev/next" per hole, -1 or a hole index).
    struct Case {
        const char* name;
        std::vector<int> chain;
        int last, clicked;
        std::vector<std::pair<int, int>> want;
    };
    // For instance "L heads a thread": with 0→1 and L = 0, hole 2 goes before 0, giving 2→0→1. "L
    // in the middle": with 0→1→2, hole 3 goes after 1, and 2 keeps its previous 1 but loses the
    // link from 1. Clicking the other hole of a two-hole thread reverses it to 1→0 instead of
    // closing a loop of two.
    const Case cases[] = {
        {"L has no next: H after L", {0, 1}, 1, 2, {{-1, 1}, {0, 2}, {1, -1}, {-1, -1}}},
        {"L heads a thread: H before L", {0, 1}, 0, 2, {{2, 1}, {0, -1}, {-1, 0}, {-1, -1}}},
        {"L in the middle: H after L", {0, 1, 2}, 1, 3, {{-1, 1}, {0, 3}, {1, -1}, {1, -1}}},
        {"no two-hole loop after", {0, 1}, 1, 0, {{1, -1}, {-1, 0}, {-1, -1}, {-1, -1}}},
        {"no two-hole loop before", {0, 1}, 0, 1, {{1, -1}, {-1, 0}, {-1, -1}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        // All shapes are deleted so h holds just the four new holes of this case.
        while (!ed.PathList.isEmpty())
            ed.deleteShape(ed.PathList[0]);
        std::vector<TSV_Path*> h = row({0, 1, 2, 3});
        std::vector<TSV_Path*> ch;
        for (int i : c.chain)
            ch.push_back(h[size_t(i)]);
        chain(ch);
        select({h[size_t(c.last)]});
        cmds.actSelectNextStitchingHoleExecute();
        size_t before = steps();
        cmds.selectNextStitchingHoleClick(*h[size_t(c.clicked)]);
        // Maps an id to its index in h; -1 and any id not in h give -1.
        auto idx = [&](int id) {
            for (size_t i = 0; i < h.size(); ++i)
                if (h[i]->FID == id)
                    return int(i);
            return -1;
        };
        for (size_t i = 0; i < h.size(); ++i) {
            EXPECT_EQ(idx(h[i]->FPrevStitchID), c.want[i].first) << c.name << " hole " << i;
            EXPECT_EQ(idx(h[i]->FNextStitchID), c.want[i].second) << c.name << " hole " << i;
        }
        // Every case, the reversals included, costs exactly one step.
        EXPECT_EQ(steps(), before + 1) << c.name;
        cmds.leaveSelectNextStitchingHoleMode();
    }
}

// With the last hole deleted, the first click links nothing and takes no step; it only makes h[1]
// the last hole, and the next click links after it.
TEST_F(StitchOrderTest, ManualLinkingStartsAfreshWhenTheLastHoleIsGone) {
    std::vector<TSV_Path*> h = row({0, 1, 2});
    select({h[0]});
    run("actSelectNextStitchingHole");
    ed.deleteShape(*h[0]);
    size_t before = steps();
    std::string links0 = links();
    EXPECT_TRUE(cmds.selectNextStitchingHoleClick(*h[1]));
    EXPECT_EQ(links(), links0);
    EXPECT_EQ(cmds.lastStitchId(), h[1]->FID);
    EXPECT_EQ(steps(), before);
    cmds.selectNextStitchingHoleClick(*h[2]);
    EXPECT_EQ(h[1]->FNextStitchID, h[2]->FID);
}

TEST_F(StitchOrderTest, LastHoleIsSharedWithTheStitchTool) {
    int toolsLastStitch = -1;
    // The int is handed over by reference and updated on entering the mode and on each click, so
    // the stitch tool goes on from the clicked hole.
    cmds.shareLastStitchWith(toolsLastStitch);
    std::vector<TSV_Path*> h = row({0, 1});
    select({h[0]});
    run("actSelectNextStitchingHole");
    EXPECT_EQ(toolsLastStitch, h[0]->FID);
    cmds.selectNextStitchingHoleClick(*h[1]);
    EXPECT_EQ(toolsLastStitch, h[1]->FID) << "laying goes on after the clicked hole";
}

// A line is no hole: the click is refused even inside the mode.
TEST_F(StitchOrderTest, ClickOnAShapeThatIsNoHoleIsNotTaken) {
    TSV_Path& l = line({0, 0}, {5, 0});
    run("actSelectNextStitchingHole");
    EXPECT_FALSE(cmds.selectNextStitchingHoleClick(l));
}

// --- switches ----------------------------------------------------------------------------------

TEST_F(StitchOrderTest, SimulatorSwitchKeepsTheHolesVisibleAndIgnoresKeyRepeat) {
    // The first toggle switches the simulator on; a second 100 ms later is ignored as key repeat,
    // and a third, 500 ms after that, switches it off. The hole palette stays visible either way
    // and no step is taken.
    size_t before = steps();
    run("actShowHideStitchingSimulator");
    EXPECT_TRUE(cmds.FShowStitchPattern);
    EXPECT_TRUE(ed.FPallet[kStitchHolePalletIndex].FIsVisible);
    now += std::chrono::milliseconds(100);
    run("actShowHideStitchingSimulator");
    EXPECT_TRUE(cmds.FShowStitchPattern) << "a repeat within the guard is ignored";
    now += std::chrono::milliseconds(500);
    run("actShowHideStitchingSimulator");
    EXPECT_FALSE(cmds.FShowStitchPattern);
    EXPECT_TRUE(ed.FPallet[kStitchHolePalletIndex].FIsVisible);
    EXPECT_EQ(steps(), before);

    // The check box has no guard.
    cmds.setShowStitchPattern(true);
    cmds.setShowStitchPattern(false);
    EXPECT_FALSE(cmds.FShowStitchPattern);
}

TEST_F(StitchOrderTest, EvenOddCycleAndThreadWidth) {
    struct State {
        bool even, odd;
    };
    // From the start state each call moves on: odd only, then even only, then both.
    const State cycle[] = {{false, true}, {true, false}, {true, true}};
    for (const State& s : cycle) {
        cmds.cycleEvenOddFilter();
        EXPECT_EQ(cmds.FShowEvenStitches, s.even);
        EXPECT_EQ(cmds.FShowOddStitches, s.odd);
    }
    // Both off is not one of the cycle's states; the next call brings back both.
    cmds.FShowEvenStitches = cmds.FShowOddStitches = false;
    cmds.cycleEvenOddFilter();
    EXPECT_TRUE(cmds.FShowEvenStitches && cmds.FShowOddStitches);

    // The "Even" and "Odd" boxes: a thread of four holes has stitches 1, 2 and 3.
    chain(row({0, 1, 2, 3}));
    size_t before = steps();
    cmds.setShowStitchPattern(true);
    // Four holes make three stitches; hiding odd leaves stitch 2, hiding even too leaves none, and
    // showing odd again gives stitches 1 and 3.
    EXPECT_EQ(cmds.simulatorSegments().segments().size(), 3u);
    cmds.setShowOddStitches(false);
    EXPECT_EQ(cmds.simulatorSegments().segments().size(), 1u) << "the second stitch only";
    cmds.setShowEvenStitches(false);
    EXPECT_TRUE(cmds.simulatorSegments().segments().empty());
    cmds.setShowOddStitches(true);
    EXPECT_EQ(cmds.simulatorSegments().segments().size(), 2u);
    EXPECT_EQ(steps(), before) << "display switches are no edits";

    // Five steps up are expected to land on 5, and nine steps down from there stop at 1, so the
    // thickness does not go below 1.
    for (int i = 0; i < 5; ++i)
        cmds.changeStitchThickness(+1);
    EXPECT_EQ(cmds.FStitchThickness, 5.0f);
    for (int i = 0; i < 9; ++i)
        cmds.changeStitchThickness(-1);
    EXPECT_EQ(cmds.FStitchThickness, 1.0f);
}

// Two of the four holes are flagged; the path list's count follows, and with the simulator off the
// thread is still shown, as two segments.
TEST_F(StitchOrderTest, AlwaysShowFlagShowsThreadWithTheSimulatorOff) {
    std::vector<TSV_Path*> h = row({0, 1, 2, 3});
    chain(h);
    EXPECT_FALSE(cmds.simulatorShown());
    EXPECT_TRUE(cmds.simulatorSegments().Threads.empty());
    select({h[0], h[1]});
    size_t before = steps();
    run("actToggleAlwaysShowStitchSimulator");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(ed.PathList.FNumAlwaysShowStitchSimulator, 2);
    EXPECT_TRUE(cmds.simulatorShown());
    EXPECT_EQ(cmds.simulatorSegments().segments().size(), 2u);
    run("actToggleAlwaysShowStitchSimulator");
    EXPECT_EQ(ed.PathList.FNumAlwaysShowStitchSimulator, 0);
    ed.undo(); // records are replaced: read them afresh
    EXPECT_TRUE(ed.PathList[0].FAlwaysShowStitchSimulator);
    EXPECT_TRUE(cmds.simulatorShown()) << "found on the holes even before a recount";
}

// Closing the last hole back to the first makes one thread marked as a ring, drawn as five
// segments including the closing one, at the current thickness.
TEST_F(StitchOrderTest, SimulatorDrawsTheRingOfALaidOutline) {
    std::vector<TSV_Path*> h = row({0, 1, 2, 3, 4});
    chain(h);
    h.back()->FNextStitchID = h.front()->FID;
    h.front()->FPrevStitchID = h.back()->FID;
    cmds.setShowStitchPattern(true);
    TStitchSimulation sim = cmds.simulatorSegments();
    ASSERT_EQ(sim.Threads.size(), 1u);
    EXPECT_TRUE(sim.Threads[0].IsRing);
    EXPECT_EQ(sim.segments().size(), 5u);
    EXPECT_EQ(sim.segments()[0].Thickness, cmds.FStitchThickness);
}

// --- thread colour --------------------------------------------------------------------------

class ColorPrompts : public TScriptedPrompts {
public:
    // Each colour the dialog was opened with, in call order.
    std::vector<TAlphaColor> Presets;
    // Records the preset, then answers as the scripted prompts do, from Colors.
    std::optional<TAlphaColor> chooseColor(TAlphaColor initial) override {
        Presets.push_back(initial);
        return TScriptedPrompts::chooseColor(initial);
    }
};

// Uses its own editor so that ColorPrompts records the preset. Hole 0 keeps the default colour
// while holes 1 and 2 have their own, and the preset is taken from hole 1, the first coloured one
// in order.
TEST(ThreadColor, PresetFromTheFirstColouredHoleAndOneSnapshot) {
    ColorPrompts prompts;
    TSV_Editor ed{prompts};
    TStitchOrderCommands& cmds = ed.stitchOrder();
    const TPrickingIron* iron = &*ed.FPrickingIronGroups[0].FPrickingIron;
    std::vector<TSV_Path*> h;
    for (int i = 0; i < 3; ++i) {
        auto s = ed.newShape();
        createStichPath(*s, {4.0f * float(i), 0}, false, 0, -90, iron);
        h.push_back(&ed.addShape(s, ed.FActiveLayer));
        h.back()->FSelected = true;
    }
    h[1]->FThreadColor = 0xFF00FF00;
    h[2]->FThreadColor = 0xFF0000FF;
    ed.takeUndoSnapshot();
    size_t before = ed.FHistory.undoCount();

    // A cancelled dialog still lets execute return true, but no colour changes and no step is
    // taken.
    prompts.Colors = {std::nullopt}; // cancelled
    ASSERT_TRUE(ed.actions().execute("actChangeThreadColor"));
    EXPECT_EQ(prompts.Presets, (std::vector<TAlphaColor>{0xFF00FF00}));
    EXPECT_EQ(h[0]->FThreadColor, TSV_Path::kDefaultThreadColor);
    EXPECT_EQ(ed.FHistory.undoCount(), before);

    prompts.Colors = {TAlphaColor(0xFFFF0000)};
    ASSERT_TRUE(ed.actions().execute("actChangeThreadColor"));
    for (TSV_Path* s : h)
        EXPECT_EQ(s->FThreadColor, 0xFFFF0000u);
    EXPECT_EQ(ed.FHistory.undoCount(), before + 1);

    prompts.Colors = {TAlphaColor(0xFFFF0000)}; // the same again: nothing changes
    ASSERT_TRUE(ed.actions().execute("actChangeThreadColor"));
    EXPECT_EQ(ed.FHistory.undoCount(), before + 1);

    // All default: the preset is the default colour.
    ed.undo();
    prompts.Presets.clear();
    for (const auto& s : ed.PathList.shapes()) {
        s->FThreadColor = TSV_Path::kDefaultThreadColor;
        s->FSelected = true;
    }
    prompts.Colors = {std::nullopt};
    cmds.actChangeThreadColorExecute();
    EXPECT_EQ(prompts.Presets, (std::vector<TAlphaColor>{TSV_Path::kDefaultThreadColor}));
}

// --- the pricking-iron toolbox has closed -------------------------------------------------------

TEST_F(StitchOrderTest, HolesAfterOkTakeTheChosenIronAndReverseBlade) {
    // Only `a` is selected; OK with the F iron of 3 mm and the blade inverted rebuilds `a` with
    // that iron at the same centre and leaves `b` as it was.
    TSV_Path& a = hole({0, 0});
    TSV_Path& b = hole({4, 0});
    select({&a});
    TPrickingIronToolbox tb(ed.FPrickingIronGroups);
    tb.selectGroup(ed.FPrickingIronGroups.indexOf(
        ed.FPrickingIronGroups.findPrickingIronGroup("F", false, 3.0f)));
    tb.FInvert = true;
    ASSERT_TRUE(tb.ok());
    std::string bBefore = b.FData.toText();
    size_t before = steps();
    EXPECT_FALSE(cmds.afterPrickingIronToolbox(tb.result())) << "groups unchanged: no refill";
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(a.FStitchType, "F");
    EXPECT_TRUE(a.FStitchInversed);
    EXPECT_EQ(a.FPrickingIron, ironOf("F", 3.0f));
    EXPECT_EQ(a.FCenter, (TPointF{0, 0}));
    EXPECT_EQ(b.FData.toText(), bBefore) << "an unselected hole stays";

    // Cancel without edits changes nothing and takes no snapshot.
    TPrickingIronToolbox none(ed.FPrickingIronGroups);
    none.cancel();
    EXPECT_FALSE(cmds.afterPrickingIronToolbox(none.result()));
    EXPECT_EQ(steps(), before + 1);
}

// The group's width is changed and applied, then the dialog is cancelled; the applied edit still
// reaches the result, so the hole made with that iron is rebuilt at width 2 in one step, and a
// hole of another iron is left as it was.
TEST_F(StitchOrderTest, EditedIronRebuildsEveryHoleMadeWithItEvenOnCancel) {
    TPrickingIronToolbox tb(ed.FPrickingIronGroups);
    tb.createNewGroup();
    tb.setName("Mine");
    tb.setKindIndex(0);
    tb.setWidth(1);
    tb.setHeight(2);
    tb.setPitch(3);
    ASSERT_TRUE(tb.applyChanges());
    const TPrickingIron* mine = tb.selectedGroup()->FPrickingIron.get();
    TSV_Path& a = hole({0, 0}, mine);
    TSV_Path& other = hole({10, 0});
    std::string otherBefore = other.FData.toText();

    tb.setWidth(2);
    ASSERT_TRUE(tb.applyChanges());
    tb.cancel();
    size_t before = steps();
    EXPECT_TRUE(cmds.afterPrickingIronToolbox(tb.result())) << "the tree is refilled";
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FLOAT_EQ(a.FWidth, 2);
    EXPECT_EQ(other.FData.toText(), otherBefore);
}

// After the group is deleted its holes are rebuilt unchanged, so no step is taken and the document
// text matches; the hole keeps its iron pointer and the test reads the name through it.
TEST_F(StitchOrderTest, DeletedGroupLeavesItsHolesValid) {
    TPrickingIronToolbox tb(ed.FPrickingIronGroups);
    tb.createNewGroup();
    tb.setName("Mine");
    tb.setKindIndex(1);
    ASSERT_TRUE(tb.applyChanges());
    const TPrickingIron* mine = tb.selectedGroup()->FPrickingIron.get();
    TSV_Path& a = hole({0, 0}, mine);
    std::string state = documentState(ed);
    ASSERT_TRUE(tb.deleteSelectedGroup());
    ASSERT_TRUE(tb.ok());
    size_t before = steps();
    EXPECT_TRUE(cmds.afterPrickingIronToolbox(tb.result()));
    EXPECT_EQ(steps(), before) << "every hole rebuilt as it was: nothing changed";
    EXPECT_EQ(documentState(ed), state);
    EXPECT_EQ(a.FPrickingIron, mine);
    EXPECT_EQ(mine->FName, "Mine");
}

} // namespace

// Deleting holes breaks the thread where they were: their neighbours end there instead of
// pointing at holes that are gone, and undo brings the thread back whole.
TEST_F(StitchOrderTest, DeletedHolesLeaveNoLinksBehind) {
    std::vector<TSV_Path*> r = row({0, 1, 2, 3});
    chain(r);
    ed.takeUndoSnapshot();
    const std::string before = links();
    // Ids, not pointers, are used after the delete and the undo: byId looks the holes up afresh
    // each time.
    const int id0 = r[0]->FID, id3 = r[3]->FID;
    select({r[1], r[2]});
    run("actDeleteSelectedShapes");
    EXPECT_EQ(byId(id0).FNextStitchID, -1);
    EXPECT_EQ(byId(id3).FPrevStitchID, -1);
    ed.undo();
    EXPECT_EQ(links(), before);
}
