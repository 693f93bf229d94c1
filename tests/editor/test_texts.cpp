#include "BoxTextLayout.h"
#include "EditorFixture.h"
#include "editor/CanvasInput.h"
#include "editor/TextCommands.h"
#include "editor/TransformCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TextTest : public EditorTest {
protected:
    TBoxTextLayout layout;
    TTextCommands& texts() { return ed.texts(); }

    void SetUp() override {
        texts().FLayout = &layout;
        texts().FSettings.Family = "Box";
        texts().FSettings.FontSize = 10;
    }
    size_t steps() const { return ed.FHistory.undoCount(); }
    TSV_Path& typed(TPointF at, const std::string& text) {
        clickAll(TToolKind::Text, {at});
        EXPECT_TRUE(texts().confirmText(text));
        EXPECT_EQ(shapesOfType(TSV_Path::kText).size(), 1u);
        return *shapesOfType(TSV_Path::kText).front();
    }
};

bool near(TPointF a, TPointF b, float tol = 0.01f) {
    return distance(a, b) < tol;
}

} // namespace

// A click of the text tool places a text; Enter adds it, starting at the click and
// centred on it vertically, selected, on the active layer, as one undo step.
TEST_F(TextTest, TypingAfterAClickAddsOneSelectedTextAsOneStep) {
    const size_t before = steps();
    clickAll(TToolKind::Text, {{20, 30}});
    EXPECT_EQ(texts().state(), TTextCommands::TState::Placed);
    EXPECT_TRUE(ed.PathList.shapes().empty()); // placed, not yet in the document
    EXPECT_TRUE(texts().boxEnabled());
    ASSERT_TRUE(texts().confirmText("  AB  "));
    std::vector<TSV_Path*> t = shapesOfType(TSV_Path::kText);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->FText, "AB");
    EXPECT_TRUE(t[0]->FSelected);
    EXPECT_EQ(t[0]->FLayerID, ed.FActiveLayer);
    const TRectF r = t[0]->getMinMaxRect();
    EXPECT_NEAR(r.Left, 20.5f, 1e-3);                      // the box of "A" starts at the click
    EXPECT_NEAR((r.Top + r.Bottom) / 2, 30 - 6 + 6, 1e-3); // outline 2..10 of a 12 box
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(texts().state(), TTextCommands::TState::Editing);
    ed.undo();
    EXPECT_TRUE(ed.PathList.shapes().empty());
}

// A text placed and never typed leaves nothing behind: not on a tool change, not on
// Escape, not after an empty confirmation.
TEST_F(TextTest, APlacedTextWithoutTypingLeavesTheDocumentAlone) {
    const size_t before = steps();
    clickAll(TToolKind::Text, {{0, 0}});
    EXPECT_TRUE(texts().confirmText("   "));
    EXPECT_EQ(texts().state(), TTextCommands::TState::Placed); // still waiting for text
    // A setting changed before anything is typed is remembered, nothing is laid out.
    TTextSettings s = texts().FSettings;
    s.FontSize = 14;
    texts().changeSettings(s);
    ASSERT_NE(texts().placedText(), nullptr);
    EXPECT_FALSE(texts().placedText()->isType(TSV_Path::kText));
    EXPECT_TRUE(texts().placedText()->FData.isEmpty());
    ed.input().selectTool(TToolKind::Line);
    EXPECT_EQ(texts().state(), TTextCommands::TState::None);
    EXPECT_FALSE(texts().boxEnabled());
    clickAll(TToolKind::Text, {{0, 0}});
    ed.input().keyDown(TKeyEvent{TKey::Escape, 0, {}});
    EXPECT_EQ(texts().state(), TTextCommands::TState::None);
    EXPECT_TRUE(ed.PathList.shapes().empty());
    EXPECT_EQ(steps(), before);
    EXPECT_FALSE(ed.PathList.FIsChanged);
}

// Emptying an edited text deletes it; clicking a text edits it.
TEST_F(TextTest, ClickingATextEditsItAndEmptyingItDeletesIt) {
    typed({0, 0}, "AB");
    ed.deselectAll();
    texts().stopTextEditing();
    clickAll(TToolKind::Select, {{2.5f, 0}});
    ASSERT_EQ(texts().state(), TTextCommands::TState::Editing);
    EXPECT_EQ(texts().boxText(), "AB");
    ASSERT_TRUE(texts().confirmText("ABC"));
    EXPECT_EQ(shapesOfType(TSV_Path::kText).front()->FText, "ABC");
    const size_t before = steps();
    ASSERT_TRUE(texts().confirmText(""));
    EXPECT_TRUE(shapesOfType(TSV_Path::kText).empty());
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(texts().state(), TTextCommands::TState::None);
}

// A setting confirmed in its box lays the edited text out at once, as one undo step that
// marks the document changed; angles are kept in (-180, 180].
TEST_F(TextTest, ASettingChangeIsOneUndoStepAndMarksTheDocument) {
    TSV_Path& t = typed({0, 0}, "AB");
    ed.PathList.FIsChanged = false;
    const size_t before = steps();
    TTextSettings s = texts().FSettings;
    s.FontSize = 20;
    texts().changeSettings(s);
    TSV_Path& now = *shapesOfType(TSV_Path::kText).front();
    EXPECT_FLOAT_EQ(now.FFontSize, 20.f);
    EXPECT_FLOAT_EQ(now.FWidth, 20.f);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(ed.PathList.FIsChanged);
    texts().changeSettings(s); // the same values again: nothing
    EXPECT_EQ(steps(), before + 1);
    s.Rotation = 270;
    texts().changeSettings(s);
    EXPECT_FLOAT_EQ(shapesOfType(TSV_Path::kText).front()->FRotation, -90.f);
    (void)t;
}

// Delete, undo and redo let the edited text go before records are freed or replaced;
// a setting changed afterwards touches nothing.
TEST_F(TextTest, DeleteUndoAndRedoEndTheEditing) {
    typed({0, 0}, "AB");
    ed.actions().execute("actDeleteSelectedShapes");
    EXPECT_EQ(texts().state(), TTextCommands::TState::None);
    EXPECT_TRUE(ed.PathList.shapes().empty());
    TTextSettings s = texts().FSettings;
    s.FontSize = 30;
    texts().changeSettings(s);
    EXPECT_FALSE(texts().confirmText("XY"));
    EXPECT_TRUE(ed.PathList.shapes().empty());
    ed.undo();
    ASSERT_EQ(shapesOfType(TSV_Path::kText).size(), 1u);
    EXPECT_EQ(texts().state(), TTextCommands::TState::None);
    ed.redo();
    EXPECT_TRUE(ed.PathList.shapes().empty());
}

// A rotated or scaled text laid out again stays where it is.
TEST_F(TextTest, ARotatedOrScaledTextDoesNotJumpWhenLaidOutAgain) {
    for (int turn = 0; turn < 2; ++turn) {
        removeAllShapes();
        TSV_Path& t = typed({0, 0}, "WAAAB");
        if (turn == 0)
            ed.transforms().rotateShapes({&t}, true, 90);
        else
            ed.transforms().scaleShapes({&t}, true, 2, 2);
        TSV_Path& moved = *shapesOfType(TSV_Path::kText).front();
        const TPointF before = moved.getMinMaxRect().CenterPoint();
        TTextSettings s = texts().FSettings;
        s.Tracking = 1.0001f; // any change lays it out again
        texts().editText(moved);
        s = texts().FSettings;
        s.Tracking = 1.0001f;
        texts().changeSettings(s);
        const TPointF after = shapesOfType(TSV_Path::kText).front()->getMinMaxRect().CenterPoint();
        EXPECT_TRUE(near(before, after, 0.01f)) << turn << ": (" << before.X << ", " << before.Y
                                                << ") -> (" << after.X << ", " << after.Y << ")";
    }
}

namespace {

class DimensionTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        texts().FDimension.Precision = 1;
        texts().FDimension.GapMm = 0.5f;
    }
    // The shapes the last dimension added: its label and its lines.
    TSV_Path* label() {
        auto t = shapesOfType(TSV_Path::kText);
        return t.empty() ? nullptr : t.back();
    }
    std::vector<TSV_Path*> lines() { return shapesOfType(TSV_Path::kLine); }
    bool hasLine(TPointF a, TPointF b) {
        for (TSV_Path* l : lines())
            if ((near(l->FStartPt, a) && near(l->FEndPt, b)) ||
                (near(l->FStartPt, b) && near(l->FEndPt, a)))
                return true;
        return false;
    }
};

} // namespace

// (0,0) to (30,0), dimension line through (15,-10): label "30.0 mm" centred there, two
// pieces with outward arrows ending at (0,-10) and (30,-10), extension lines from 0.5 mm
// off the points; the lines share a group, the label is outside it.
TEST_F(DimensionTest, LinearDimensionPiecesLabelAndGroup) {
    const size_t before = steps();
    clickAll(TToolKind::DimensionLine, {{0, 0}, {30, 0}, {15, -10}});
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->FText, "30.0 mm");
    EXPECT_TRUE(label()->FIsDimensionLine);
    EXPECT_TRUE(near(label()->getMinMaxRect().CenterPoint(), {15, -10}));
    EXPECT_FLOAT_EQ(label()->FRotation, 0.f);
    EXPECT_EQ(label()->FGroupID, 0);
    ASSERT_EQ(lines().size(), 4u);
    const int group = lines().front()->FGroupID;
    EXPECT_NE(group, 0);
    for (TSV_Path* l : lines()) {
        EXPECT_EQ(l->FGroupID, group);
        EXPECT_TRUE(l->FIsDimensionLine);
    }
    // Pieces run from the opening to the ends, arrows at the ends.
    int arrows = 0;
    for (TSV_Path* l : lines())
        if (l->FShowArrowEd) {
            ++arrows;
            EXPECT_TRUE(near(l->FEndPt, {0, -10}) || near(l->FEndPt, {30, -10}));
        }
    EXPECT_EQ(arrows, 2);
    EXPECT_TRUE(hasLine({0, -0.5f}, {0, -10}));
    EXPECT_TRUE(hasLine({30, -0.5f}, {30, -10}));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(ed.input().clickedPoints().empty());
}

// Reverse text turns the label half round; arrow only leaves out the extension lines;
// in inches 25.4 mm reads as a fraction with its unit.
TEST_F(DimensionTest, ReverseArrowOnlyAndInches) {
    texts().FDimension.TextReverse = true;
    texts().FDimension.ArrowOnly = true;
    clickAll(TToolKind::DimensionLine, {{0, 0}, {30, 0}, {15, -10}});
    ASSERT_NE(label(), nullptr);
    EXPECT_FLOAT_EQ(label()->FRotation, 180.f);
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_FALSE(hasLine({0, -0.5f}, {0, -10}));

    removeAllShapes();
    ed.FOptions.SetUnitMode(TUnitMode::umIN);
    texts().FDimension = {};
    clickAll(TToolKind::DimensionLine, {{0, 0}, {25.4f, 0}, {12.7f, -10}});
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->FText, "1 in");
}

// A click on an arc's end starts a linear dimension; a click inside it a radius one.
TEST_F(DimensionTest, ArcEndStartsLinearAndArcMiddleStartsRadius) {
    auto arc = ed.newShape();
    arc->drawArcPath({0, 0}, {10, 10}, {10, 0}, {0, 10}, 90);
    ed.addShape(arc, ed.FActiveLayer);
    const TPointF end = ed.PathList.shapes().front()->FStartPt;
    clickAll(TToolKind::DimensionLine, {end, {20, 20}});
    EXPECT_EQ(label(), nullptr); // waits for a third click
    ed.input().selectTool(TToolKind::Select);

    const TPointF middle = TPointF::fromDouble(10 * std::cos(0.7), 10 * std::sin(0.7));
    clickAll(TToolKind::DimensionLine, {middle, {20, 20}});
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->FText, "R=10.0 mm");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_TRUE(lines().front()->FShowArrowSt);
}

// Two measured points on one spot measure nothing: no division by zero, no shapes.
TEST_F(DimensionTest, CoincidentPointsMakeNoDimension) {
    clickAll(TToolKind::DimensionLine, {{5, 5}, {5, 5}});
    clickMm({9, 9});
    EXPECT_TRUE(ed.PathList.shapes().empty());
}

// While the dimension tool is active S, I, W and R switch its boxes, not tools.
TEST_F(DimensionTest, LetterKeysSwitchTheBoxes) {
    ed.input().selectTool(TToolKind::DimensionLine);
    auto type = [&](char32_t c) { ed.input().keyDown(TKeyEvent{TKey::None, c, {}}); };
    type(U'i'); // "Inside" needs "Single Line"
    EXPECT_FALSE(texts().FDimension.TextInside);
    type(U's');
    type(U'i');
    type(U'w');
    type(U'r');
    const TDimensionSettings& d = texts().FDimension;
    EXPECT_TRUE(d.SingleLine && d.TextInside && d.ArrowOnly && d.TextReverse);
    EXPECT_TRUE(ed.input().isTool(TToolKind::DimensionLine));
}
