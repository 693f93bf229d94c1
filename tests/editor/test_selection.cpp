// Selection, snapping and dragging driven through the canvas's mouse events, in canvas
// pixels at the default view (10 px per mm, origin at the canvas corner).
#include "EditorFixture.h"

#include "editor/CanvasInput.h"
#include "stitching/HoleShapes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kTol = 1e-4;

TPointF px(float xMm, float yMm) {
    return {xMm * 10, yMm * 10};
}

void expectPoint(TPointF got, TPointF want, const std::string& what = {}) {
    EXPECT_NEAR(got.X, want.X, kTol) << what;
    EXPECT_NEAR(got.Y, want.Y, kTol) << what;
}

TModifiers shift() {
    TModifiers m;
    m.Shift = true;
    return m;
}
TModifiers ctrl() {
    TModifiers m;
    m.Ctrl = true;
    return m;
}

class SelectionTest : public EditorTest {
protected:
    TCanvasInput& in = ed.input();

    void down(TPointF p, TModifiers m = {}) { in.mouseDown(event(p, m)); }
    void move(TPointF p, TModifiers m = {}) { in.mouseMove(event(p, m)); }
    void up(TPointF p, TModifiers m = {}) { in.mouseUp(event(p, m)); }
    void click(TPointF p, TModifiers m = {}) {
        move(p, m);
        down(p, m);
        up(p, m);
    }
    // Press at a, move there in `steps` equal steps, release at b.
    void drag(TPointF a, TPointF b, TModifiers m = {}, int steps = 1) {
        move(a, m);
        down(a, m);
        for (int i = 1; i <= steps; ++i)
            move(a + (b - a) * (float(i) / float(steps)), m);
        up(b, m);
    }
    std::vector<int> selectedIds() {
        std::vector<int> out;
        for (TSV_Path* s : ed.selectedShapes())
            out.push_back(s->FID);
        return out;
    }
    TSV_Path& byId(int id) { return *ed.PathList.findById(id); }
    TSV_Path& bezier(TPointF st, TPointF c1, TPointF c2, TPointF ep) {
        auto s = ed.newShape();
        s->drawBezierPath(st, c1, c2, ep);
        return ed.addShape(s, ed.FActiveLayer);
    }
    TSV_Path& hole(TPointF c) {
        auto s = ed.newShape();
        setAsRoundHole(*s, c, 0.5f, 0, 1);
        s->FStartPt = c;
        return ed.addShape(s, ed.FActiveLayer);
    }
    TSV_Path& ellipse(TPointF c, float w, float h) {
        auto s = ed.newShape();
        s->drawEllipsePath(c, w, h);
        return ed.addShape(s, ed.FActiveLayer);
    }

private:
    static TMouseEvent event(TPointF p, TModifiers m) {
        TMouseEvent e;
        e.Pos = p;
        e.Mods = m;
        return e;
    }
};

// --- hit testing and click selection -----------------------------------------------------

TEST_F(SelectionTest, ClickToleranceIsWiderWithoutCtrl) {
    // 10 px along each axis without modifiers (1.41 mm at scale 10), 4 px with Ctrl (0.57 mm).
    struct Case {
        float offMm;
        bool withCtrl;
        bool hit;
    };
    for (Case c : {Case{1.3f, false, true}, Case{1.5f, false, false}, Case{0.5f, true, true},
                   Case{0.7f, true, false}}) {
        ed.deselectAll();
        TSV_Path& l = line({0, 0}, {20, 0});
        click(px(7, c.offMm), c.withCtrl ? ctrl() : TModifiers{});
        EXPECT_EQ(l.FSelected, c.hit) << c.offMm << (c.withCtrl ? " with Ctrl" : "");
        ed.deleteShape(l);
    }
}

TEST_F(SelectionTest, ClickOnAJointSelectsEveryLineEndingThere) {
    int a = line({0, 0}, {10, 0}).FID;
    int b = line({10, 0}, {10, 10}).FID;
    line({0, 5}, {10, 5});
    click(px(10, 0));
    EXPECT_EQ(selectedIds(), (std::vector<int>{a, b}));

    // Off the joint only the nearest shape is taken.
    click(px(10, 3));
    EXPECT_EQ(selectedIds(), std::vector<int>{b});
    // A click on nothing clears the selection.
    click(px(50, 50));
    EXPECT_TRUE(selectedIds().empty());
}

TEST_F(SelectionTest, ClickOnAGroupMemberSelectsTheGroup) {
    TSV_Path& a = line({0, 0}, {10, 0});
    TSV_Path& b = line({0, 10}, {10, 10});
    TSV_Path& loose = line({0, 20}, {10, 20});
    a.FSelected = b.FSelected = true;
    ed.actCreateGroupExecute();
    ed.deselectAll();

    click(px(3, 10));
    EXPECT_TRUE(a.FSelected);
    EXPECT_TRUE(b.FSelected);
    EXPECT_FALSE(loose.FSelected);

    // A member selected some other way pulls in its group. Selecting is not an edit of
    // the drawing: no undo step, the redo list and the saved state are left alone.
    ed.deselectAll();
    a.FSelected = true;
    ed.PathList.setChanged(false);
    size_t steps = ed.FHistory.undoCount();
    in.expandGroups();
    EXPECT_TRUE(b.FSelected);
    EXPECT_EQ(ed.FHistory.undoCount(), steps);
    EXPECT_FALSE(ed.PathList.FIsChanged);
}

// --- range selection ---------------------------------------------------------------------

TEST_F(SelectionTest, RangeSelectsOnlyShapesWhollyInside) {
    int inside = line({1, 1}, {9, 9}).FID;
    line({5, 5}, {20, 5}); // cut by the band's edge
    drag(px(0, 0), px(10, 10), {}, 3);
    EXPECT_EQ(selectedIds(), std::vector<int>{inside});
}

TEST_F(SelectionTest, RangeWithShiftLeavesHolesOut) {
    struct Case {
        bool withShift;
        bool holeSelected;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        ed.deselectAll();
        TSV_Path& l = line({1, 1}, {9, 1});
        TSV_Path& h = hole({5, 5});
        drag(px(0, 0), px(10, 10), c.withShift ? shift() : TModifiers{}, 2);
        EXPECT_TRUE(l.FSelected);
        EXPECT_EQ(h.FSelected, c.holeSelected) << "Shift " << c.withShift;
        ed.deleteShape(h);
        ed.deleteShape(l);
    }
}

// --- moving ------------------------------------------------------------------------------

TEST_F(SelectionTest, ShiftMoveKeepsTheOtherAxisExactly) {
    int id = line({0, 5}, {10, 5}).FID;
    ed.takeUndoSnapshot();
    click(px(5, 5));
    ASSERT_EQ(selectedIds(), std::vector<int>{id});

    // Mostly to the right, wavering up and down on the way.
    move(px(3, 5), shift());
    down(px(3, 5), shift());
    for (TPointF p : {px(6, 5.4f), px(11, 4.3f), px(17, 6.1f), px(23, 5.8f)})
        move(p, shift());
    up(px(23, 5.8f), shift());

    TSV_Path& l = byId(id);
    EXPECT_EQ(l.FStartPt.Y, 5.0f);
    EXPECT_EQ(l.FEndPt.Y, 5.0f);
    expectPoint(l.FStartPt, {20, 5});
    expectPoint(l.FEndPt, {30, 5});

    ed.undo();
    expectPoint(byId(id).FStartPt, {0, 5});
    expectPoint(byId(id).FEndPt, {10, 5});
}

TEST_F(SelectionTest, MoveSnapsTheGrabPointToAnotherShape) {
    int id = line({0, 0}, {10, 0}).FID;
    line({20, 5}, {20, 15});
    ed.takeUndoSnapshot();
    click(px(5, 0));
    size_t steps = ed.FHistory.undoCount();

    // Grabbed at its middle, released 0.1 mm short of the other line's end.
    drag(px(5, 0), px(19.9f, 4.9f));
    expectPoint(byId(id).FStartPt, {15, 5});
    expectPoint(byId(id).FEndPt, {25, 5});
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);
    // The moved line's meeting points are back: it touches the other line's end.
    EXPECT_GT(meetingPoints(), 0u);

    ed.undo();
    expectPoint(byId(id).FStartPt, {0, 0});
    expectPoint(byId(id).FEndPt, {10, 0});
}

TEST_F(SelectionTest, MoveBackToThePressIsAClick) {
    int a = line({0, 0}, {10, 0}).FID;
    line({0, 5}, {10, 5});
    ed.takeUndoSnapshot();
    click(px(5, 0));
    size_t steps = ed.FHistory.undoCount();
    move(px(5, 0));
    down(px(5, 0));
    move(px(7, 2));
    up(px(5, 0));
    expectPoint(byId(a).FStartPt, {0, 0});
    EXPECT_EQ(ed.FHistory.undoCount(), steps);
    EXPECT_EQ(selectedIds(), std::vector<int>{a});
}

// --- dragging ends -----------------------------------------------------------------------

TEST_F(SelectionTest, EndDragSnapsToAnotherLinesEnd) {
    int id = line({0, 0}, {10, 0}).FID;
    line({20, 5}, {30, 5});
    ed.takeUndoSnapshot();
    click(px(5, 0));

    drag(px(10, 0), px(19.9f, 4.9f));
    expectPoint(byId(id).FStartPt, {0, 0});
    expectPoint(byId(id).FEndPt, {20, 5});

    ed.undo();
    expectPoint(byId(id).FEndPt, {10, 0});
}

TEST_F(SelectionTest, EndDragWithShiftKeepsTheLinesDirection) {
    int id = line({0, 0}, {10, 0}).FID;
    click(px(5, 0));
    drag(px(10, 0), px(15, 3), shift());
    EXPECT_EQ(byId(id).FEndPt.Y, 0.0f);
    EXPECT_NEAR(byId(id).FEndPt.X, std::hypot(15.0, 3.0), 1e-3);
}

// --- control points ----------------------------------------------------------------------

TEST_F(SelectionTest, ControlPointEditWithShiftMirrorsTheJoinedCurve) {
    int a = bezier({0, 0}, {5, -5}, {15, -5}, {20, 0}).FID;
    int b = bezier({-20, 0}, {-15, 5}, {-5, 5}, {0, 0}).FID;
    ed.takeUndoSnapshot();
    byId(a).FSelected = true;

    drag(px(5, -5), px(5, -10), shift());
    expectPoint(byId(a).FBezierCp1, {5, -10});
    expectPoint(byId(b).FBezierCp2, {-5, 10});

    ed.undo();
    expectPoint(byId(a).FBezierCp1, {5, -5});
    expectPoint(byId(b).FBezierCp2, {-5, 5});
}

TEST_F(SelectionTest, OpponentCommandsAdjustTheNeighbourAtTheJoint) {
    // The clicked arm: from the joint (0, 0) to (4, -3), length 5. The neighbour's arm
    // points straight down, length 2.
    struct Case {
        const char* action;
        TPointF want;
    };
    // The first handle of curve `id`, as a right click on it offers the commands.
    auto rightClickOnHandle = [&](int id, TPointF handle) {
        byId(id).FSelected = true;
        TMouseEvent e{ed.FViewState.realToScreen(handle), TMouseButton::Right, {}, false};
        in.mouseDown(e);
        in.mouseUp(e);
    };
    for (Case c : {Case{"actBezierCp_makeOpponentFlat", {-1.6f, 1.2f}},
                   Case{"actBezierCp_makeOpponentSameLength", {0, 5}},
                   Case{"actBezierCp_makeOpponentSymmetric", {-4, 3}}}) {
        int a = bezier({0, 0}, {4, -3}, {15, -5}, {20, 0}).FID;
        int b = bezier({-20, 0}, {-15, 5}, {0, 2}, {0, 0}).FID;
        ed.takeUndoSnapshot();
        rightClickOnHandle(a, {4, -3});
        ASSERT_TRUE(ed.actions().execute(c.action));
        expectPoint(byId(b).FBezierCp2, c.want, c.action);
        ed.undo();
        expectPoint(byId(b).FBezierCp2, {0, 2}, c.action);
        ed.deleteShape(byId(a));
        ed.deleteShape(byId(b));
    }
    // A line at the joint is turned to continue the curve, keeping its length.
    int a = bezier({0, 0}, {4, -3}, {15, -5}, {20, 0}).FID;
    int l = line({0, 10}, {0, 0}).FID;
    rightClickOnHandle(a, {4, -3});
    in.makeOpponentSymmetric();
    expectPoint(byId(l).FStartPt, {-8, 6});
    expectPoint(byId(l).FEndPt, {0, 0});
}

// --- status texts and command states -----------------------------------------------------

std::string hex(TAlphaColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(c));
    return buf;
}

TEST_F(SelectionTest, StatusOfAnEllipseAndOfALine) {
    TSV_Path& e = ellipse({0, 0}, 20, 10);
    click(px(10, 0));
    ASSERT_TRUE(e.FSelected);
    EXPECT_EQ(in.status().texts().lblLength.rfind("dx=20.00 mm;dy=10.00 mm; Circumference=", 0), 0u)
        << in.status().texts().lblLength;
    EXPECT_EQ(in.status().texts().lblRange,
              " Palette=" + std::to_string(e.FPalletIndex + 1) + "; Color=" + hex(e.FColor) + "; ");

    TSV_Path& l = line({0, 30}, {30, 70});
    click(px(15, 50));
    ASSERT_TRUE(l.FSelected);
    EXPECT_EQ(in.status().texts().lblID, "ID=" + std::to_string(l.FID) + "; ");
    EXPECT_EQ(in.status().texts().lblRange,
              "Range=(0.00, 30.00)-(30.00, 70.00);  Palette=" + std::to_string(l.FPalletIndex + 1) +
                  "; Color=" + hex(l.FColor) + "; ");
    EXPECT_EQ(in.status().texts().lblLength, "Length=50.00 mm; ");
}

TEST_F(SelectionTest, CommandStatesFollowTheSelection) {
    TSV_Path& l1 = line({0, 0}, {10, 0});
    TSV_Path& l2 = line({0, 5}, {10, 8});
    TSV_Path& c = circle({30, 30}, 10);
    struct Case {
        std::vector<TSV_Path*> sel;
        bool copy, align, extend;
    };
    for (const Case& k : {Case{{}, false, false, false}, Case{{&l1}, true, false, false},
                          Case{{&l1, &l2}, true, true, true}, Case{{&l1, &c}, true, true, false}}) {
        ed.deselectAll();
        for (TSV_Path* s : k.sel)
            s->FSelected = true;
        in.updateCommandStates();
        EXPECT_EQ(ed.commandStates().at("actCopyToClipboard").Enabled, k.copy) << k.sel.size();
        EXPECT_EQ(ed.commandStates().at("actAlignLeft").Enabled, k.align) << k.sel.size();
        EXPECT_EQ(ed.commandStates().at("actExtendOrTrimLines").Enabled, k.extend) << k.sel.size();
    }
    EXPECT_EQ(in.status().texts().lblTotalLength.rfind("Total Length=", 0), 0u);
}

TEST_F(SelectionTest, DoubleClickSelectsTheConnectedOutline) {
    int a = line({0, 0}, {10, 0}).FID;
    int b = line({10, 0}, {10, 10}).FID;
    int c = line({10, 10}, {0, 10}).FID;
    line({30, 0}, {40, 0});
    byId(a).FSelected = true;
    TMouseEvent e;
    e.Pos = px(50, 50);
    e.DoubleClick = true;
    in.mouseDown(e);
    in.mouseUp(e);
    EXPECT_EQ(selectedIds(), (std::vector<int>{a, b, c}));
}

} // namespace

namespace {
// A right click over a shape of another layer offers its layer; the command makes it
// the active one.
TEST(CanvasInputLayers, RightClickedShapeLendsItsLayer) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    int first = ed.FActiveLayer;
    ed.actLayer_AddNewLayerExecute();
    int second = ed.PathList.Layers().back();
    auto s = ed.newShape();
    s->drawLinePath({0, 0}, {20, 0});
    ed.addShape(s, second);
    ASSERT_EQ(ed.FActiveLayer, first);
    TMouseEvent right{ed.FViewState.realToScreen({10, 0}), TMouseButton::Right, {}, false};
    ed.input().mouseDown(right);
    ed.input().mouseUp(right);
    ed.commandStatesChanged();
    EXPECT_TRUE(ed.commandStates().at("actLayer_ActivateLayerOfSelectedShape").Enabled);
    EXPECT_TRUE(ed.actions().execute("actLayer_ActivateLayerOfSelectedShape"));
    EXPECT_EQ(ed.FActiveLayer, second);
}
} // namespace
