// The layer list's rules, without the widget.
#include "EditorFixture.h"

#include "editor/LayerPanel.h"

namespace {

class LayerPanelTest : public EditorTest {
protected:
    // addLayer runs the add-layer action and takes the last id in Layers() as the new layer.
    TLayerListModel model{ed};
    int addLayer() {
        ed.actLayer_AddNewLayerExecute();
        return ed.PathList.Layers().back();
    }
};

TEST_F(LayerPanelTest, RowsFollowTheDocumentWithTheActiveLayerSelected) {
    int first = ed.PathList.Layers().front();
    int second = addLayer();
    ed.PathList.SetIsIndependentLayer(second, true);
    // refresh() rebuilds the rows from the document's layers and selects the active layer's row;
    // an independent layer's name is shown between "** " and " **".
    model.refresh();
    ASSERT_EQ(model.rows().size(), 2u);
    EXPECT_EQ(model.rows()[0].LayerId, first);
    EXPECT_EQ(model.rows()[model.selectedRow()].LayerId, ed.FActiveLayer);
    const TLayerRow& indep = model.rows()[size_t(model.rowOfLayer(second))];
    EXPECT_TRUE(indep.Independent);
    EXPECT_EQ(indep.Text, "** " + ed.PathList.GetLayerName(second) + " **");
}

TEST_F(LayerPanelTest, WithEveryLayerHiddenTheFirstBecomesActive) {
    int second = addLayer();
    // The active layer is set to an id no layer has and every layer is hidden; refresh then falls
    // back to the first layer and row 0.
    ed.FActiveLayer = 12345; // gone
    for (int id : ed.PathList.Layers())
        ed.PathList.SetlayerVisible(id, false);
    model.refresh();
    EXPECT_EQ(model.selectedRow(), 0);
    EXPECT_EQ(ed.FActiveLayer, ed.PathList.Layers().front());
    (void)second;
}

TEST_F(LayerPanelTest, TickingABoxKeepsTheActiveLayer) {
    int first = ed.PathList.Layers().front();
    int second = addLayer();
    ed.setActiveLayer(first);
    model.refresh();
    size_t undoBefore = ed.FHistory.undoCount();
    // The list widget moves its selection to the row on the press, reports the check on
    // the release and the click last.
    model.selectionChanged(model.rowOfLayer(second));
    model.checkChanged(model.rowOfLayer(second), false);
    model.rowClicked();
    EXPECT_FALSE(ed.PathList.GetlayerVisible(second));
    // The press on the second row moved the selection, but after the check and the click the first
    // layer is still active, its row is selected again, and the hiding took one undo step.
    EXPECT_EQ(ed.FActiveLayer, first);
    EXPECT_EQ(model.selectedRow(), model.rowOfLayer(first));
    EXPECT_EQ(ed.FHistory.undoCount(), undoBefore + 1);
}

TEST_F(LayerPanelTest, ChoosingARowActivatesOrReceivesTheSelection) {
    int first = ed.PathList.Layers().front();
    int second = addLayer();
    ed.setActiveLayer(first);
    TSV_Path& l = line({0, 0}, {10, 0}, first);
    model.refresh();
    // Layer-move mode: the selection goes there, the active layer stays.
    l.FSelected = true;
    // In layer-move mode, choosing a row moves the selected shape to that layer, and
    // selectionChanged returns true.
    ed.FIsLayerMoveMode = true;
    model.rowClicked();
    EXPECT_TRUE(model.selectionChanged(model.rowOfLayer(second)));
    EXPECT_EQ(ed.PathList.shapes().front()->FLayerID, second);
    EXPECT_EQ(ed.FActiveLayer, first);
    // A plain choice activates the layer and clears the selection.
    model.refresh();
    model.rowClicked();
    model.selectionChanged(model.rowOfLayer(second));
    EXPECT_EQ(ed.FActiveLayer, second);
    EXPECT_TRUE(ed.selectedShapes().empty());
}

TEST_F(LayerPanelTest, CommandStatesNeedMoreThanOneLayer) {
    model.refresh();
    // With a single layer every layer command is off; with two and the first active, delete, move
    // down and merge into below turn on, but not move up.
    TLayerCommandStates one = model.commandStates();
    EXPECT_FALSE(one.DeleteLayer || one.MergeIntoBelow || one.FlattenAll || one.HideOthers ||
                 one.ShowAll || one.MoveUp || one.MoveDown);
    addLayer();
    ed.setActiveLayer(ed.PathList.Layers().front());
    model.refresh();
    TLayerCommandStates two = model.commandStates();
    EXPECT_TRUE(two.DeleteLayer && two.MoveDown && two.MergeIntoBelow);
    EXPECT_FALSE(two.MoveUp);
}

TEST_F(LayerPanelTest, DoubleClickShowsTheLayerAloneThenAllAgain) {
    int first = ed.PathList.Layers().front();
    int second = addLayer();
    ed.setActiveLayer(second);
    model.refresh();
    // A double click shows the active layer alone; a second one shows every layer again.
    model.doubleClicked();
    EXPECT_FALSE(ed.PathList.GetlayerVisible(first));
    EXPECT_TRUE(ed.PathList.GetlayerVisible(second));
    model.doubleClicked();
    EXPECT_TRUE(ed.PathList.GetlayerVisible(first));
}

} // namespace
