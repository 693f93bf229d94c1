#include "EditorFixture.h"
#include "editor/CanvasInput.h"
#include "editor/Edit.h"
#include "editor/Mandala.h"
#include "editor/OffsetCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

bool near(TPointF a, TPointF b, float tol = 0.01f) {
    return distance(a, b) < tol;
}

#define EXPECT_NEAR_PT(a, b)                                                                       \
    EXPECT_TRUE(near((a), (b))) << "(" << (a).X << ", " << (a).Y << ") vs (" << (b).X << ", "      \
                                << (b).Y << ")"

class MandalaTest : public EditorTest {
protected:
    TMandalaCommands& mandala() { return ed.mandala(); }
    void SetUp() override {
        mandala().FSettings.Sections = 6;
        mandala().FSettings.Center = {0, 0};
        mandala().setMode(true);
    }
    // The members' start points, in section order.
    std::vector<TPointF> starts(int32_t setId) {
        std::vector<std::pair<int, TPointF>> m;
        for (const auto& s : ed.PathList.shapes())
            if (s->FMandalaID == setId)
                m.push_back({s->FMandalaSectionID, s->FStartPt});
        std::sort(m.begin(), m.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<TPointF> out;
        for (auto& e : m)
            out.push_back(e.second);
        return out;
    }
};

TPointF turned(TPointF p, double deg) {
    return turnPointAboutCenter(p, {0, 0}, deg);
}

} // namespace

// Six sections: a line from (10,1) to (20,1) is six lines, the drawn one selected, the
// others turned by 60 .. 300 degrees; drawn in another section it gives the same six.
TEST_F(MandalaTest, ALineBecomesSixTurnedLinesWhereverItIsDrawn) {
    ed.FViewState.FShowGrid = false; // the clicks land exactly where asked
    const size_t steps = ed.FHistory.undoCount();
    clickAll(TToolKind::Line, {{10, 1}, {20, 1}});
    std::vector<TSV_Path*> lines = shapesOfType(TSV_Path::kLine);
    ASSERT_EQ(lines.size(), 6u);
    const int32_t set = lines.front()->FMandalaID;
    EXPECT_GT(set, 0);
    std::vector<TPointF> st = starts(set);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR_PT(st[size_t(i)], turned({10, 1}, 60.0 * i));
    int selected = 0;
    for (TSV_Path* l : lines) {
        EXPECT_EQ(l->FMandalaID, set);
        EXPECT_EQ(l->FNumMandalaSections, 6);
        if (l->FSelected) {
            ++selected;
            EXPECT_NEAR_PT(l->FStartPt, TPointF(10, 1));
        }
    }
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);

    // The same line drawn two sections further on.
    removeAllShapes();
    clickAll(TToolKind::Line, {turned({10, 1}, 120), turned({20, 1}, 120)});
    lines = shapesOfType(TSV_Path::kLine);
    ASSERT_EQ(lines.size(), 6u);
    st = starts(lines.front()->FMandalaID);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR_PT(st[size_t(i)], turned({10, 1}, 60.0 * i));
}

// A circle about the centre with 8 sections is 8 arcs of 45 degrees; a square drawn in
// any section keeps its shape and is four sets, one per side.
TEST_F(MandalaTest, CentredCircleBecomesArcsAndARectangleKeepsItsShape) {
    mandala().FSettings.Sections = 8;
    clickAll(TToolKind::Circle, {{0, 0}, {10, 10}});
    std::vector<TSV_Path*> arcs = shapesOfType(TSV_Path::kArc);
    ASSERT_EQ(arcs.size(), 8u);
    for (TSV_Path* a : arcs)
        EXPECT_NEAR(std::abs(a->FSweepAngle), 45.f, 1e-3);

    removeAllShapes();
    mandala().FSettings.Sections = 6;
    // Section 1 of 6 lies between 60 and 120 degrees.
    const TPointF corner = turned({20, 0}, 80);
    clickAll(TToolKind::Rect, {corner, corner + TPointF(10, 10)});
    std::vector<TSV_Path*> lines = shapesOfType(TSV_Path::kLine);
    ASSERT_EQ(lines.size(), 24u);
    std::set<int32_t> sets;
    for (TSV_Path* l : lines) {
        sets.insert(l->FMandalaID);
        EXPECT_NEAR(distance(l->FStartPt, l->FEndPt), 10.0, 1e-3); // every side 10 mm
    }
    EXPECT_EQ(sets.size(), 4u);
}

// Changing one member (a drag of its end, a line type) changes every member in the same
// undo step; undo brings the whole set back.
TEST_F(MandalaTest, AChangeToOneMemberReachesEveryMemberInOneStep) {
    clickAll(TToolKind::Line, {{10, 1}, {20, 1}});
    TSV_Path* first = nullptr;
    for (TSV_Path* l : shapesOfType(TSV_Path::kLine))
        if (l->FMandalaSectionID == 0)
            first = l;
    ASSERT_NE(first, nullptr);
    const int32_t set = first->FMandalaID;
    const size_t steps = ed.FHistory.undoCount();
    {
        TEdit edit(ed);
        edit.change(*first).drawLinePath({10, 1}, {25, 5});
        edit.commit();
    }
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);
    for (const auto& s : ed.PathList.shapes()) {
        if (s->FMandalaID == set) {
            EXPECT_NEAR_PT(s->FEndPt, turned({25, 5}, 60.0 * s->FMandalaSectionID));
        }
    }
    ed.undo();
    for (const auto& s : ed.PathList.shapes()) {
        if (s->FMandalaID == set) {
            EXPECT_NEAR_PT(s->FEndPt, turned({20, 1}, 60.0 * s->FMandalaSectionID));
        }
    }

    ed.deselectAll();
    for (const auto& s : ed.PathList.shapes())
        if (s->FMandalaSectionID == 2)
            ed.selectShape(*s, true);
    ed.applyLineTypeToSelection(5);
    for (const auto& s : ed.PathList.shapes())
        EXPECT_EQ(s->FPalletIndex, 5) << s->FMandalaSectionID;
}

// Mirroring a member adds one mirrored set per set (whatever number of its members are
// selected), one undo removes it; with two sections the mirror has an axis too.
TEST_F(MandalaTest, MirrorAddsOneSetPerSetAndUndoesInOneStep) {
    clickAll(TToolKind::Line, {{10, 1}, {20, 1}});
    ed.actions().execute("actSelectAll");
    ASSERT_TRUE(ed.actions().isEnabled("actMirrorMandalaItem"));
    ed.actions().execute("actMirrorMandalaItem");
    std::vector<TSV_Path*> lines = shapesOfType(TSV_Path::kLine);
    ASSERT_EQ(lines.size(), 12u);
    // Section 0's bisector is at 30 degrees: (10,1) mirrors to (10,1) turned about it.
    bool found = false;
    for (TSV_Path* l : lines)
        found |= near(l->FStartPt, mandalaMirror({10, 1}, {0, 0}, 6, 0, 0));
    EXPECT_TRUE(found);
    ed.undo();
    EXPECT_EQ(shapesOfType(TSV_Path::kLine).size(), 6u);

    // Two sections: the bisector of section 0 is the 90 degree line.
    EXPECT_NEAR_PT(mandalaMirror({10, 5}, {0, 0}, 2, 0, 0), TPointF(-10, 5));
}

// The arc mirror keeps the mirrored start as the start and turns the sweep round.
TEST_F(MandalaTest, ArcMirrorKeepsStartAndNegatesTheSweep) {
    auto arc = ed.newShape();
    arc->drawArcPath({15, 5}, {3, 3}, {18, 5}, {15, 8}, 90);
    {
        TEdit edit(ed);
        mandala().makeSet(edit, arc, true);
        edit.commit();
    }
    TSV_Path* drawn = nullptr;
    for (TSV_Path* a : shapesOfType(TSV_Path::kArc))
        if (a->FSelected)
            drawn = a;
    ASSERT_NE(drawn, nullptr);
    const TPointF st = drawn->FStartPt, ep = drawn->FEndPt;
    const float sweep = drawn->FSweepAngle;
    ed.actions().execute("actMirrorMandalaItem");
    TSV_Path* mirrored = nullptr;
    for (TSV_Path* a : shapesOfType(TSV_Path::kArc))
        if (a->FMandalaID != drawn->FMandalaID && a->FMandalaSectionID == 0)
            mirrored = a;
    ASSERT_NE(mirrored, nullptr);
    EXPECT_NEAR_PT(mirrored->FStartPt, mandalaMirror(st, {0, 0}, 6, 0, 0));
    EXPECT_NEAR_PT(mirrored->FEndPt, mandalaMirror(ep, {0, 0}, 6, 0, 0));
    EXPECT_FLOAT_EQ(mirrored->FSweepAngle, -sweep);
}

TEST(MandalaGeometry, CircleGuidesAndSections) {
    EXPECT_EQ(mandalaCircleGuides("5, 10", true), (std::vector<double>{5, 15}));
    EXPECT_EQ(mandalaCircleGuides("5, 10", false), (std::vector<double>{5, 10}));
    EXPECT_EQ(mandalaCircleGuides("2.5 x -1 0 5", false), (std::vector<double>{2.5, 5}));
    EXPECT_EQ(mandalaCircleGuides("5 10 10 15 20 30", true),
              (std::vector<double>{5, 15, 25, 40, 60, 90}));
    EXPECT_EQ(mandalaSectionOf({10, 1}, {0, 0}, 6, 0), 0);
    EXPECT_EQ(mandalaSectionOf(turned({10, 1}, 130), {0, 0}, 6, 0), 2);
    EXPECT_EQ(mandalaSectionOf(turned({10, 1}, 350), {0, 0}, 6, 0), 5);
}

// The multiplier scales the guides; switching the mode on with the centre off screen
// brings the view to scale 3 around it.
TEST_F(MandalaTest, GuidesMultiplierAndTheViewOnSwitching) {
    mandala().FSettings.CircleTemplate = "5, 10";
    mandala().FSettings.CircleFactor = 2;
    mandala().readCircleTemplate();
    EXPECT_EQ(mandala().FGuides, (std::vector<double>{10, 30}));
    EXPECT_EQ(mandala().guideSnapPoints().size(), 2u * 12u);

    mandala().setMode(false);
    mandala().FSettings.Center = {5000, 5000};
    mandala().setMode(true);
    EXPECT_FLOAT_EQ(ed.FViewState.FScale.X, 3.f);
    EXPECT_NEAR_PT(ed.FViewState.realToScreen({5000, 5000}), ed.FViewState.FCanvasSize / 2);
}

// Key "Q" switches the mode on (the mandala tool) and off again (the select tool); tools
// that make no sets are off meanwhile.
TEST_F(MandalaTest, QSwitchesTheModeAndDisablesToolsWithoutSets) {
    mandala().setMode(false);
    ed.input().keyDown(TKeyEvent{TKey::None, U'q', {}});
    EXPECT_TRUE(mandala().isOn());
    ed.commandStatesChanged();
    EXPECT_FALSE(ed.actions().isEnabled("sbStitch"));
    EXPECT_FALSE(ed.actions().isEnabled("sbText"));
    EXPECT_TRUE(ed.actions().isEnabled("sbLine"));
    ed.input().keyDown(TKeyEvent{TKey::None, U'q', {}});
    EXPECT_FALSE(mandala().isOn());
    EXPECT_TRUE(ed.input().isTool(TToolKind::Select));
    EXPECT_TRUE(ed.actions().isEnabled("sbStitch"));
}

// A set is saved and read back as one: after reopening, a change to a member still
// reaches the others.
TEST_F(MandalaTest, ASetSurvivesSaveAndReload) {
    ed.FViewState.FShowGrid = false;
    clickAll(TToolKind::Line, {{10, 1}, {20, 1}});
    const std::string file = (tempDir() / "set.svk").string();
    prompts.FileNames.push_back(file);
    ASSERT_TRUE(ed.saveProjectAs());
    prompts.Answers.push_back(TPromptAnswer::No); // keep duplicates, if asked
    ASSERT_TRUE(ed.loadProject(file));
    std::vector<TSV_Path*> lines = shapesOfType(TSV_Path::kLine);
    ASSERT_EQ(lines.size(), 6u);
    TSV_Path* second = nullptr;
    for (TSV_Path* l : lines)
        if (l->FMandalaSectionID == 1)
            second = l;
    ASSERT_NE(second, nullptr);
    {
        TEdit edit(ed);
        edit.change(*second).drawLinePath(turned({12, 2}, 60), turned({22, 2}, 60));
        edit.commit();
    }
    for (const auto& s : ed.PathList.shapes()) {
        EXPECT_NEAR_PT(s->FStartPt, turned({12, 2}, 60.0 * s->FMandalaSectionID));
    }
}

// Grouping a member with another shape puts the whole set in the group; an offset of a
// member in mandala mode is a set of its own.
TEST_F(MandalaTest, GroupAndOffsetReachTheWholeSet) {
    ed.FViewState.FShowGrid = false;
    clickAll(TToolKind::Line, {{10, 1}, {20, 1}});
    mandala().setMode(false);
    TSV_Path& other = line({40, 40}, {50, 40});
    mandala().setMode(true);
    ed.deselectAll();
    for (const auto& s : ed.PathList.shapes())
        if (s->FMandalaSectionID == 3 || s.get() == &other)
            ed.selectShape(*s, true);
    ASSERT_TRUE(ed.actions().isEnabled("actCreateGroup"));
    ed.actions().execute("actCreateGroup");
    const int32_t group = other.FGroupID;
    EXPECT_NE(group, 0);
    for (const auto& s : ed.PathList.shapes())
        EXPECT_EQ(s->FGroupID, group) << s->FMandalaSectionID;

    ed.actions().execute("actUngroup");
    ed.deselectAll();
    for (const auto& s : ed.PathList.shapes())
        if (s->FMandalaSectionID == 0 && s->FMandalaID > 0)
            ed.selectShape(*s, true);
    ASSERT_TRUE(ed.offsets().offsetShapes({15, 5}));
    std::map<int32_t, int> members;
    for (const auto& s : ed.PathList.shapes())
        if (s->FMandalaID > 0)
            ++members[s->FMandalaID];
    ASSERT_EQ(members.size(), 2u); // the set and its offset's set
    for (const auto& [id, count] : members)
        EXPECT_EQ(count, 6) << id;
}

// Dragging one member's end with the mouse moves the matching end of every member, live
// while the mouse moves, as one undo step; the mirror image of a member by line symmetry
// is a set of its own.
TEST_F(MandalaTest, DraggingAMembersEndMovesEveryMatchingEnd) {
    ed.FViewState.FShowGrid = false;
    clickAll(TToolKind::Line, {{10, 1}, {20, 1}});
    ed.input().selectTool(TToolKind::Select);
    ed.deselectAll();
    clickMm({15, 1}); // the member is selected first; then its end is grabbed
    const size_t steps = ed.FHistory.undoCount();
    TMouseEvent down{screenAt({20, 1}), TMouseButton::Left, {}};
    ed.input().mouseMove(down);
    ed.input().mouseDown(down);
    TMouseEvent mid{screenAt({22, 3}), TMouseButton::Left, {}};
    ed.input().mouseMove(mid);
    for (const auto& s : ed.PathList.shapes()) {
        EXPECT_NEAR_PT(s->FEndPt, turned({22, 3}, 60.0 * s->FMandalaSectionID));
    }
    TMouseEvent up{screenAt({25, 5}), TMouseButton::Left, {}};
    ed.input().mouseMove(up);
    ed.input().mouseUp(up);
    for (const auto& s : ed.PathList.shapes()) {
        EXPECT_NEAR_PT(s->FEndPt, turned({25, 5}, 60.0 * s->FMandalaSectionID));
        EXPECT_NEAR_PT(s->FStartPt, turned({10, 1}, 60.0 * s->FMandalaSectionID));
    }
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);
}

TEST_F(MandalaTest, TheMirrorImageOfAMemberIsASetOfItsOwn) {
    ed.FViewState.FShowGrid = false;
    clickAll(TToolKind::Line, {{10, 1}, {20, 1}});
    mandala().setMode(false);
    TSV_Path& axis = line({30, -50}, {30, 50});
    (void)axis;
    ed.input().selectTool(TToolKind::Select);
    ed.deselectAll();
    clickMm({15, 1});
    ed.actions().execute("actLineSymmetry");
    clickMm({30, 20});
    std::map<int32_t, int> members;
    for (const auto& s : ed.PathList.shapes())
        if (s->FMandalaID > 0)
            ++members[s->FMandalaID];
    ASSERT_EQ(members.size(), 2u);
    for (const auto& [id, count] : members)
        EXPECT_EQ(count, 6) << id;
}

// Pasted in mandala mode, a set comes back as one new set round the current centre and a
// plain line becomes a set; outside the mode the copies are plain shapes.
TEST_F(MandalaTest, PasteInMandalaModeMakesSets) {
    ed.FViewState.FShowGrid = false;
    clickAll(TToolKind::Line, {{10, 1}, {20, 1}});
    ed.actions().execute("actSelectAll");
    ed.actions().execute("actCopyToClipboard");
    ed.actions().execute("actPasteFromClipboard");
    std::map<int32_t, int> members;
    for (const auto& s : ed.PathList.shapes())
        ++members[s->FMandalaID];
    EXPECT_EQ(members.size(), 2u);
    for (const auto& [id, count] : members) {
        EXPECT_GT(id, 0);
        EXPECT_EQ(count, 6);
    }
    mandala().setMode(false);
    ed.actions().execute("actPasteFromClipboard");
    EXPECT_EQ(ed.PathList.count(), 12u + 6u);
}

// Trimming one member trims the whole set: what is left is a set of its own.
TEST_F(MandalaTest, TrimmingAMemberTrimsItsSet) {
    ed.FViewState.FShowGrid = false;
    clickAll(TToolKind::Line, {{10, 1}, {20, 1}});
    mandala().setMode(false);
    line({15, -5}, {15, 5});
    ed.takeUndoSnapshot();
    mandala().setMode(true);
    TSV_Path* first = nullptr;
    for (const auto& s : ed.PathList.shapes())
        if (s->FMandalaID > 0 && s->FMandalaSectionID == 0)
            first = s.get();
    ASSERT_NE(first, nullptr);
    const size_t steps = ed.FHistory.undoCount();
    ASSERT_TRUE(ed.offsets().trimAt(*first, {12, 1}));
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);
    std::map<int32_t, int> members;
    for (const auto& s : ed.PathList.shapes())
        if (s->FMandalaID > 0) {
            ++members[s->FMandalaID];
            // What is left runs from the crossing to the far end (either way round).
            const TPointF a = turned({15, 1}, 60.0 * s->FMandalaSectionID);
            const TPointF b = turned({20, 1}, 60.0 * s->FMandalaSectionID);
            EXPECT_TRUE((near(s->FStartPt, a) && near(s->FEndPt, b)) ||
                        (near(s->FStartPt, b) && near(s->FEndPt, a)))
                << s->FMandalaSectionID;
        }
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members.begin()->second, 6);
    ed.undo();
    EXPECT_EQ(ed.PathList.count(), 7u);
}

// "Change Mandala center": the centre follows the mouse, snapped as a click would be, and
// the next left release keeps it and ends the choice; neither the moves nor the release
// draw, select or take an undo step, whatever tool is active.
TEST_F(MandalaTest, ANewCentreFollowsTheSnappedMouseUntilTheRelease) {
    ed.FViewState.FShowGrid = false;
    mandala().FSettings.CircleTemplate = ""; // no guide points to snap to
    mandala().readCircleTemplate();
    line({30, 40}, {50, 40});
    ed.input().selectTool(TToolKind::Line);
    ed.deselectAll();
    const size_t steps = ed.FHistory.undoCount();
    const size_t count = ed.PathList.shapes().size();
    mandala().FSettings.CenterChangeMode = true;

    auto move = [&](TPointF mm) {
        ed.input().mouseMove(TMouseEvent{screenAt(mm), TMouseButton::Left, {}});
    };
    move({30.3f, 40.2f});
    EXPECT_NEAR_PT(mandala().FSettings.Center, TPointF(30, 40)); // the line's end
    move({-20.5f, 12.25f});
    EXPECT_NEAR_PT(mandala().FSettings.Center, TPointF(-20.5f, 12.25f));

    // Pressed, dragged and released: the drag still moves the centre, and the release ends
    // the choice where the mouse is.
    TMouseEvent press{screenAt({-20.5f, 12.25f}), TMouseButton::Left, {}};
    ed.input().mouseDown(press);
    move({50.2f, 39.8f});
    EXPECT_NEAR_PT(mandala().FSettings.Center, TPointF(50, 40));
    ed.input().mouseUp(TMouseEvent{screenAt({50.2f, 39.8f}), TMouseButton::Left, {}});
    EXPECT_FALSE(mandala().FSettings.CenterChangeMode);
    EXPECT_NEAR_PT(mandala().FSettings.Center, TPointF(50, 40));
    EXPECT_TRUE(ed.input().clickedPoints().empty()); // no line begun
    EXPECT_FALSE(ed.input().gesture().isDown());
    EXPECT_TRUE(ed.selectedShapes().empty());
    EXPECT_EQ(ed.PathList.shapes().size(), count);
    EXPECT_EQ(ed.FHistory.undoCount(), steps);

    // From then on the mouse leaves the centre alone and clicks draw again.
    move({0, 0});
    EXPECT_NEAR_PT(mandala().FSettings.Center, TPointF(50, 40));
    clickMm({0, 0});
    EXPECT_EQ(ed.input().clickedPoints().size(), 1u);
}
