#include "EditorFixture.h"

#include "editor/TransformCommands.h"

TEST_F(EditorTest, HistoryStartsWithTheFirstStateAndRedoEndsWithANewEdit) {
    EXPECT_FALSE(ed.canUndo());
    EXPECT_FALSE(ed.actions().isEnabled("actUndo"));
    EXPECT_FALSE(ed.PathList.FIsChanged);

    line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    EXPECT_TRUE(ed.PathList.FIsChanged);
    ed.undo();
    EXPECT_EQ(ed.PathList.count(), 0u);
    EXPECT_TRUE(ed.PathList.FIsChanged); // every snapshot is marked changed
    EXPECT_TRUE(ed.canRedo());
    ed.redo();
    EXPECT_EQ(ed.PathList.count(), 1u);
    ed.undo();
    line({0, 5}, {10, 5});
    ed.takeUndoSnapshot();
    EXPECT_FALSE(ed.canRedo());
}

TEST_F(EditorTest, UndoRestoresMeetingPointsAndSelectionRulesHold) {
    TSV_Path& a = line({0, 0}, {10, 10});
    line({0, 10}, {10, 0});
    ed.takeUndoSnapshot();
    ASSERT_EQ(meetingPoints(), 1u);
    a.FSelected = true;
    circle({50, 50}, 10).FSelected = true;
    ed.takeUndoSnapshot();
    ed.undo();
    EXPECT_EQ(meetingPoints(), 1u);
    EXPECT_EQ(ed.PathList.count(), 2u);
    for (const auto& s : ed.PathList.shapes())
        EXPECT_FALSE(s->FSelected); // undo deselects
    // The restored points refer to the restored shapes.
    const TIntersection& ict = ed.FCrossings.intersections()[0];
    EXPECT_EQ(ict.FPath1, ed.PathList.findById(ict.FPathID1));
    ed.redo();
    EXPECT_TRUE(ed.PathList[0].FSelected); // redo keeps the recorded flags
    EXPECT_TRUE(ed.PathList[2].FSelected);
    EXPECT_FALSE(ed.PathList[1].FSelected);
}

TEST_F(EditorTest, UnchangedShapesAreSharedBetweenSnapshots) {
    for (int i = 0; i < 200; ++i)
        line({float(i), 0}, {float(i), 5});
    ed.takeUndoSnapshot();
    const TUndoSnapshot* first = ed.FHistory.current();
    TSV_Path& moved = ed.PathList[7];
    ed.beginChange(moved);
    moved.drawLinePath({7, 10}, {7, 20});
    ed.endChange(moved);
    ed.takeUndoSnapshot();
    const TUndoSnapshot* second = ed.FHistory.current();
    ASSERT_EQ(second->shapeCount(), 200u);
    EXPECT_EQ(second->shapeAt(0), first->shapeAt(0)); // shared record
    EXPECT_NE(second->shapeAt(7), first->shapeAt(7));
    EXPECT_EQ(second->shapeAt(7)->FStartPt, TPointF(7, 10));
    EXPECT_EQ(first->shapeAt(7)->FStartPt, TPointF(7, 0)); // the record stays as it was
    ed.undo();
    EXPECT_EQ(ed.PathList[7].FStartPt, TPointF(7, 0));
    ed.redo();
    EXPECT_EQ(ed.PathList[7].FStartPt, TPointF(7, 10));
}

TEST_F(EditorTest, SnapshotsNormaliseLines) {
    TSV_Path& l = line({0.00004f, 1.00006f}, {10, 0});
    ed.takeUndoSnapshot();
    EXPECT_EQ(l.FStartPt, TPointF::fromDouble(0, 1.0001));
}

TEST_F(EditorTest, LayerCommands) {
    ed.actLayer_AddNewLayerExecute(); // layer 1 below layer 0
    ed.setActiveLayer(0);
    ed.actLayer_AddNewLayerExecute(); // layer 2 directly below 0
    EXPECT_EQ(ed.PathList.Layers(), (std::vector<int32_t>{0, 2, 1}));

    line({0, 0}, {1, 0}, 2);
    ed.setActiveLayer(2);
    prompts.Answers = {TPromptAnswer::No};
    ed.actLayer_DeleteLayerExecute();
    EXPECT_EQ(ed.PathList.Layers().size(), 3u); // No keeps everything
    EXPECT_EQ(ed.PathList.count(), 1u);
    ed.setActiveLayer(1);
    size_t asked = prompts.shownOf("question").size();
    ed.actLayer_DeleteLayerExecute(); // empty: no question
    EXPECT_EQ(prompts.shownOf("question").size(), asked);
    EXPECT_EQ(ed.FActiveLayer, 2); // the one above the deleted last layer

    // Merge keeps the active layer and takes the shapes of the one below.
    ed.actLayer_AddNewLayerExecute();
    int below = ed.PathList.Layers().back();
    line({5, 5}, {6, 6}, below);
    ed.actLayer_MergeIntoBelowExecute();
    EXPECT_FALSE(ed.PathList.hasLayer(below));
    EXPECT_EQ(ed.PathList.shapesOnLayer(2), 2);

    ed.actLayer_FlattenAllLayersExecute();
    EXPECT_EQ(ed.PathList.Layers(), std::vector<int32_t>{0});
    EXPECT_EQ(ed.PathList.shapesOnLayer(0), 2);
    EXPECT_EQ(ed.FActiveLayer, 0);
    ed.undo();
    EXPECT_EQ(ed.PathList.Layers(), (std::vector<int32_t>{0, 2}));
}

TEST_F(EditorTest, IndependentLayersStopMeetingPoints) {
    ed.actLayer_AddNewLayerExecute();
    line({0, 0}, {10, 10}, 0);
    line({0, 10}, {10, 0}, 1);
    ed.takeUndoSnapshot();
    ASSERT_EQ(meetingPoints(), 1u);
    ed.setActiveLayer(1);
    ed.actLayer_ToggleIndependentLayerExecute();
    EXPECT_EQ(meetingPoints(), 0u);
    ed.undo();
    EXPECT_EQ(meetingPoints(), 1u);
}

TEST_F(EditorTest, GroupAndUngroup) {
    std::vector<TSV_Path*> g7;
    for (int i = 0; i < 3; ++i) {
        g7.push_back(&line({float(i), 0}, {float(i), 1}));
        g7.back()->FGroupID = 7;
    }
    TSV_Path& other = line({9, 0}, {9, 1});
    g7[0]->FSelected = other.FSelected = true;
    EXPECT_TRUE(ed.actions().isEnabled("actCreateGroup"));
    ed.actCreateGroupExecute();
    EXPECT_EQ(g7[0]->FGroupID, other.FGroupID);
    EXPECT_NE(other.FGroupID, 7);
    EXPECT_EQ(g7[1]->FGroupID, 7); // the rest of group 7 stays
    ed.deselectAll();

    for (int i = 0; i < 5; ++i)
        line({20, float(i)}, {21, float(i)}).FGroupID = 99;
    ed.PathList[ed.PathList.count() - 1].FSelected = true;
    ed.actUngroupExecute();
    int selected = 0;
    for (const auto& s : ed.PathList.shapes())
        if (s->FSelected) {
            ++selected;
            EXPECT_EQ(s->FGroupID, 0);
        }
    EXPECT_EQ(selected, 5);
}

TEST_F(EditorTest, LineTypeAppliesToSelectionButNotToHoles) {
    TSV_Path& l = line({0, 0}, {1, 0});
    auto hole = ed.newShape();
    hole->FShapeType = TSV_Path::kHole;
    hole->FPalletIndex = 36;
    ed.addShape(hole, 0);
    ed.takeUndoSnapshot();
    l.FSelected = hole->FSelected = true;
    ed.applyLineTypeToSelection(4);
    EXPECT_EQ(ed.PathList[0].FPalletIndex, 4);
    EXPECT_EQ(ed.PathList[0].FColor, ed.FPallet[4].GetColor());
    EXPECT_EQ(ed.PathList[1].FPalletIndex, 36);
    EXPECT_FALSE(ed.PathList[0].FSelected); // deselected after a change
    ed.undo();
    EXPECT_NE(ed.PathList[0].FPalletIndex, 4);

    ed.FPallet.setSelectedPalette(ed.PathList[0].FPalletIndex);
    ed.actLinePaletteSelectAllExecute();
    EXPECT_TRUE(ed.PathList[0].FSelected);
    ed.toggleLineTypeVisibility(ed.PathList[0].FPalletIndex);
    EXPECT_FALSE(ed.PathList[0].FSelected); // hiding a type deselects its shapes
}

TEST_F(EditorTest, DeletingAndDuplicatesTakeOneSnapshotEach) {
    line({0, 0}, {10, 0});
    line({0, 0}, {10, 0});
    line({10, 0}, {0, 0});
    ed.takeUndoSnapshot();
    size_t steps = ed.FHistory.undoCount();
    ed.actDeleteDuplicatesExecute();
    EXPECT_EQ(ed.PathList.count(), 1u);
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);
    ASSERT_FALSE(prompts.shownOf("information").empty());
    EXPECT_EQ(prompts.shownOf("information").back().Text, "Number of deleted duplicates: 2");
    ed.PathList[0].FSelected = true;
    ed.actDeleteSelectedShapesExecute();
    EXPECT_EQ(ed.PathList.count(), 0u);
    EXPECT_EQ(meetingPoints(), 0u);
    ed.undo();
    EXPECT_EQ(ed.PathList.count(), 1u);
}

// The wheel turns the selection at once but records one step when the key is released
// (or before an undo): three notches undo together.
TEST_F(EditorTest, ThreeWheelNotchesUndoAsOneStep) {
    TSV_Path& l = line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    l.FSelected = true;
    for (int notch = 0; notch < 3; ++notch) {
        ed.transforms().rotateShapes(ed.selectedShapes(), false, 5);
        ++ed.FRequireSnapshotRotate;
    }
    EXPECT_NE(ed.PathList[0].FEndPt, TPointF(10, 0));
    size_t steps = ed.FHistory.undoCount();
    ed.undo(); // flushes the pending wheel step first, then undoes it
    EXPECT_EQ(ed.FHistory.undoCount(), steps);
    EXPECT_EQ(ed.FRequireSnapshotRotate, 0);
    EXPECT_EQ(ed.PathList[0].FEndPt, TPointF(10, 0));
    EXPECT_EQ(ed.PathList[0].FStartPt, TPointF(0, 0));
}

TEST_F(EditorTest, TheLayerBelowBecomesActiveWithNothingSelected) {
    // Moving or duplicating onto the layer below makes that layer active, which
    // deselects: a Delete straight after must not remove the shapes just placed, nor the
    // originals left above.
    for (const char* action : {"actLayer_MoveSelectedShapesToTheLayerBelow",
                               "actLayer_DuplicateSelectedShapesOnBelowLayer"}) {
        TScriptedPrompts p;
        TSV_Editor e(p);
        e.actLayer_AddNewLayerExecute();
        const int top = e.PathList.Layers().front();
        const int below = e.PathList.Layers().back();
        e.setActiveLayer(top);
        auto s = e.newShape();
        s->drawLinePath({0, 0}, {10, 0});
        e.addShape(s, top).FSelected = true;
        const size_t before = e.PathList.count();
        ASSERT_TRUE(e.actions().execute(action));
        EXPECT_EQ(e.FActiveLayer, below) << action;
        EXPECT_TRUE(e.selectedShapes().empty()) << action;
        e.actions().execute("actDeleteSelectedShapes");
        EXPECT_EQ(e.PathList.count(),
                  std::string(action).find("Duplicate") != std::string::npos ? before + 1 : before)
            << action;
    }
}
