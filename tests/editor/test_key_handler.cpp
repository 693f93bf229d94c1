// Keys typed on the canvas.
#include "EditorFixture.h"

#include "editor/CanvasInput.h"
#include "editor/StitchOrderCommands.h"

#include <cctype>
#include <cmath>

namespace {

class KeyHandlerTest : public EditorTest {
protected:
    TCanvasInput& in = ed.input();
    // key() sends character 0 so that only the key code decides, and type() sends TKey::None so
    // that only the character decides. Both return keyDown's result, which the tests read as
    // whether the key was taken.
    bool key(TKey k, TModifiers m = {}) { return in.keyDown(TKeyEvent{k, 0, m}); }
    bool type(char c, TModifiers m = {}) {
        return in.keyDown(TKeyEvent{TKey::None, char32_t(c), m});
    }
};

// Upper and lower case letters are mixed across the cases, so each tool key is checked in one case
// or the other; '!' shows that a tool key need not be a letter.
TEST_F(KeyHandlerTest, LettersChooseToolsInEitherCase) {
    const std::pair<char, TToolKind> cases[] = {
        {'L', TToolKind::Line},       {'r', TToolKind::Rect},         {'e', TToolKind::Circle},
        {'B', TToolKind::Bezier},     {'d', TToolKind::Dot},          {'v', TToolKind::Arc},
        {'c', TToolKind::CenterLine}, {'M', TToolKind::DistMarkLine}, {'p', TToolKind::Stitch},
        {'o', TToolKind::Offset},     {'x', TToolKind::Mentori},      {'!', TToolKind::Trimming},
        {'a', TToolKind::Select}};
    for (auto [c, kind] : cases) {
        EXPECT_TRUE(type(c)) << c;
        EXPECT_EQ(in.currentTool(), kind) << c;
    }
    // With Ctrl a letter is a shortcut of the menus, not a tool key.
    EXPECT_FALSE(type('L', TModifiers{false, true, false}));
    // The refused Ctrl+L leaves the tool that 'a', the last case above, chose.
    EXPECT_EQ(in.currentTool(), TToolKind::Select);

    // Every tool of the tool table has its key, from the select tool.
    for (const TToolInfo& t : toolTable()) {
        // The hot key is lowered before typing, so the table may store it in either case.
        const char c = char(std::tolower(t.HotKey));
        EXPECT_TRUE(type(c)) << t.Button;
        EXPECT_EQ(in.currentTool(), t.Kind) << t.Button;
        if (t.Kind == TToolKind::Mandala)
            type('q'); // the mode off again
        // Each key is tried from the select tool, not from the tool the previous key chose.
        in.selectTool(TToolKind::Select);
    }
}

TEST_F(KeyHandlerTest, DisplayKeysToggle) {
    // Each display toggle is compared with the value read just before its key, so the test holds
    // whatever the fixture's defaults are.
    bool grid = ed.FViewState.FShowGrid;
    type('g');
    EXPECT_NE(ed.FViewState.FShowGrid, grid);
    bool arrows = ed.FPaintOptions.ShowPathDirec;
    type('>');
    EXPECT_NE(ed.FPaintOptions.ShowPathDirec, arrows);
    // 's' shows the ruler and fixes it in place; Escape then hides it again.
    type('s');
    EXPECT_TRUE(ed.FViewState.FShowRuler && ed.FViewState.FRulerFixed);
    key(TKey::Escape);
    EXPECT_FALSE(ed.FViewState.FShowRuler);
    // "=" cycles both -> odd -> even -> both.
    auto& so = ed.stitchOrder();
    type('=');
    EXPECT_TRUE(so.FShowOddStitches && !so.FShowEvenStitches);
    type('=');
    EXPECT_TRUE(!so.FShowOddStitches && so.FShowEvenStitches);
    type('=');
    EXPECT_TRUE(so.FShowOddStitches && so.FShowEvenStitches);
}

TEST_F(KeyHandlerTest, EscapeReturnsToTheLastToolAndBack) {
    in.selectTool(TToolKind::Line);
    // A point is pushed straight into the clicked points, so the line tool has a half-drawn line
    // without any mouse events.
    in.clickedPoints().push_back({1, 1});
    // A half-drawn line loses its point; the tool stays.
    key(TKey::Escape);
    EXPECT_TRUE(in.clickedPoints().empty());
    EXPECT_EQ(in.currentTool(), TToolKind::Line);
    // Nothing clicked or selected: back to the select tool...
    key(TKey::Escape);
    EXPECT_EQ(in.currentTool(), TToolKind::Select);
    // ...and from there to the tool used before, and back again.
    key(TKey::Escape);
    EXPECT_EQ(in.currentTool(), TToolKind::Line);
    key(TKey::Escape);
    EXPECT_EQ(in.currentTool(), TToolKind::Select);
}

TEST_F(KeyHandlerTest, EscapeWithASelectionDeselectsFirst) {
    TSV_Path& l = line({0, 0}, {10, 0});
    // The line is selected only after the Rect tool is chosen, so Escape finds a selection: it
    // clears that and keeps the tool instead of going back to Select.
    in.selectTool(TToolKind::Rect);
    l.FSelected = true;
    key(TKey::Escape);
    EXPECT_FALSE(l.FSelected);
    EXPECT_EQ(in.currentTool(), TToolKind::Rect);
}

TEST_F(KeyHandlerTest, CursorKeysPanOrMoveTheSelection) {
    TSV_Path& l = line({0, 0}, {10, 0});
    l.FSelected = true;
    TPointF offset = ed.FViewState.FOffset;
    // Without modifiers, Right pans the view by 50 (either way round, hence the abs) and leaves
    // the selected line's start at x 0.
    key(TKey::Right);
    EXPECT_FLOAT_EQ(std::abs(ed.FViewState.FOffset.X - offset.X), 50);
    EXPECT_FLOAT_EQ(ed.PathList.shapes().front()->FStartPt.X, 0);

    struct Case {
        TModifiers Mods;
        TKey Key;
        float Dx, Dy;
    } cases[] = {{{false, true, false}, TKey::Right, 1, 0},
                 {{true, true, false}, TKey::Right, 0.1f, 0},
                 {{false, true, true}, TKey::Down, 0, 0.01f},
                 {{false, true, false}, TKey::Up, 0, -1}};
    for (const Case& c : cases) {
        TSV_Path& s = *ed.PathList.shapes().front();
        TPointF before = s.FStartPt;
        size_t undoBefore = ed.FHistory.undoCount();
        key(c.Key, c.Mods);
        // The front shape is looked up again after the key, so the check holds even if the move
        // replaces the shape object.
        TSV_Path& after = *ed.PathList.shapes().front();
        EXPECT_NEAR(after.FStartPt.X - before.X, c.Dx, 1e-5);
        EXPECT_NEAR(after.FStartPt.Y - before.Y, c.Dy, 1e-5);
        EXPECT_EQ(ed.FHistory.undoCount(), undoBefore + 1);
    }
}

TEST_F(KeyHandlerTest, DigitsActOnTheSwatches) {
    TSV_Path& l = line({0, 0}, {10, 0});
    l.FSelected = true;
    // Only the shape's flag marks it selected, so the selection count is set to match by hand.
    ed.FSelectionCount = 1;
    // '3' picks swatch index 2 and gives it to the selected line.
    type('3');
    EXPECT_EQ(ed.FPallet.currentLineTypeIndex(), 2);
    EXPECT_EQ(ed.PathList.shapes().front()->FPalletIndex, 2);
    // "0" is the tenth swatch; with Ctrl held it hides that line type instead.
    type('0', TModifiers{false, false, false});
    EXPECT_EQ(ed.FPallet.currentLineTypeIndex(), 9);
    type('0', TModifiers{false, true, false});
    EXPECT_FALSE(ed.FPallet[9].FIsVisible);
}

TEST_F(KeyHandlerTest, DeleteRemovesTheSelectionInOneStep) {
    line({0, 0}, {10, 0}).FSelected = true;
    line({0, 5}, {10, 5});
    size_t undoBefore = ed.FHistory.undoCount();
    key(TKey::Delete);
    EXPECT_EQ(ed.PathList.shapes().size(), 1u);
    EXPECT_EQ(ed.FHistory.undoCount(), undoBefore + 1);
}

TEST_F(KeyHandlerTest, FunctionKeysIgnoreARepeatWithin400ms) {
    int64_t now = 0;
    // The clock is injected so the test sets the time. F5 at 0 toggles the dimension lines; the
    // action run at 100 falls within 400 ms of that press and is ignored, so the value stays
    // toggled; F5 at 600 toggles it back to the start value.
    in.setClock([&now] { return now; });
    bool dims = ed.FPaintOptions.ShowDimensionShapes;
    key(TKey::F5);
    EXPECT_NE(ed.FPaintOptions.ShowDimensionShapes, dims);
    now = 100; // the shortcut and the key handler both saw the same press
    ed.actions().execute("actShowHideDimensionLines");
    EXPECT_NE(ed.FPaintOptions.ShowDimensionShapes, dims);
    now = 600;
    key(TKey::F5);
    EXPECT_EQ(ed.FPaintOptions.ShowDimensionShapes, dims);
}

TEST_F(KeyHandlerTest, ClearAllAsksFirst) {
    line({0, 0}, {10, 0});
    // The snapshot makes the drawn line a step in the history, which lets the undo after the clear
    // bring it back.
    ed.takeUndoSnapshot();
    // Each '*' consumes the answer queued before it: No keeps the line, Yes clears the drawing.
    prompts.Answers.push_back(TPromptAnswer::No);
    type('*');
    EXPECT_EQ(ed.PathList.shapes().size(), 1u);
    prompts.Answers.push_back(TPromptAnswer::Yes);
    type('*');
    EXPECT_TRUE(ed.PathList.shapes().empty());
    ed.undo();
    EXPECT_EQ(ed.PathList.shapes().size(), 1u);
}

TEST_F(KeyHandlerTest, PlusAndMinusChangeTheOpacityWithinBounds) {
    TSV_Path& l = line({0, 0}, {10, 0});
    l.FSelected = true;
    l.FOpacity = 0.95f;
    // From 0.95 one '+' stops at 1.0 instead of passing it; twelve '-' presses then end at the
    // floor of 0.2, not below it.
    type('+');
    EXPECT_FLOAT_EQ(ed.PathList.shapes().front()->FOpacity, 1.0f);
    for (int i = 0; i < 12; ++i)
        type('-');
    EXPECT_FLOAT_EQ(ed.PathList.shapes().front()->FOpacity, 0.2f);
}

} // namespace

namespace {
// "]" "[" turn the selection by one degree, "}" "{" by five, each one undo step; Ctrl+"]"
// scales it up by 1 %, with Shift by 5 %.
TEST_F(KeyHandlerTest, BracketsTurnAndScaleTheSelection) {
    struct Case {
        char Char;
        TKey Key;
        TModifiers Mods;
        double Degrees; // clockwise on the canvas (y points down)
        double Length;
    } cases[] = {{']', TKey::None, {}, 1, 20},
                 {'[', TKey::None, {}, -1, 20},
                 {'}', TKey::None, {}, 5, 20},
                 {'{', TKey::None, {}, -5, 20},
                 {0, TKey::BracketRight, {false, true, false}, 0, 20.2},
                 {0, TKey::BracketRight, {true, true, false}, 0, 21},
                 {0, TKey::BracketLeft, {false, true, false}, 0, 19.8}};
    // Every case starts from a fresh 20 mm horizontal line, so the angle is measured from 0
    // degrees and the length from 20. For example, Ctrl+"]" gives 20 × 1.01 = 20.2, with Shift 20
    // × 1.05 = 21, and Ctrl+"[" gives 20 × 0.99 = 19.8.
    for (const Case& c : cases) {
        ed.PathList.clearAll();
        line({0, 0}, {20, 0}).FSelected = true;
        size_t undoBefore = ed.FHistory.undoCount();
        // The event is built directly so that a case can carry a character, a key code or both.
        in.keyDown(TKeyEvent{c.Key, char32_t(c.Char), c.Mods});
        const TSV_Path& l = *ed.PathList.shapes().front();
        double dx = l.FEndPt.X - l.FStartPt.X, dy = l.FEndPt.Y - l.FStartPt.Y;
        EXPECT_NEAR(std::atan2(dy, dx) * 180 / M_PI, c.Degrees, 1e-3) << c.Char;
        EXPECT_NEAR(std::hypot(dx, dy), c.Length, 1e-3) << c.Char;
        EXPECT_EQ(ed.FHistory.undoCount(), undoBefore + 1) << c.Char;
    }
}
} // namespace
