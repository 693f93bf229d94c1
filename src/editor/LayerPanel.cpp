#include "editor/LayerPanel.h"

#include "editor/CanvasInput.h"

void TLayerListModel::refresh() {
    FUpdating = true;
    TShapeList& doc = FEd.PathList;
    if (doc.Layers().empty())
        doc.addLayer(-1);
    FRows.clear();
    FSelectedRow = -1;
    for (int id : doc.Layers()) {
        TLayerRow r;
        r.LayerId = id;
        r.Independent = doc.GetIsIndependentLayer(id);
        r.Text = doc.GetLayerName(id);
        if (r.Independent)
            r.Text = "** " + r.Text + " **";
        r.Checked = doc.GetlayerVisible(id);
        if (id == FEd.FActiveLayer)
            FSelectedRow = int(FRows.size());
        FRows.push_back(r);
    }
    // A document whose active layer went away: the first visible layer takes over, and
    // with every layer hidden the first one.
    if (FSelectedRow < 0) {
        for (size_t i = 0; i < FRows.size() && FSelectedRow < 0; ++i)
            if (FRows[i].Checked)
                FSelectedRow = int(i);
        if (FSelectedRow < 0)
            FSelectedRow = 0;
        FEd.FActiveLayer = FRows[size_t(FSelectedRow)].LayerId;
    }
    FUpdating = false;
}

int TLayerListModel::rowOfLayer(int layerId) const {
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].LayerId == layerId)
            return int(i);
    return -1;
}

TLayerCommandStates TLayerListModel::commandStates() const {
    TLayerCommandStates s;
    int n = int(FRows.size());
    bool many = n > 1;
    s.MoveUp = many && FSelectedRow > 0;
    s.MoveDown = many && FSelectedRow >= 0 && FSelectedRow < n - 1;
    s.MergeIntoBelow = s.MoveDown;
    s.FlattenAll = s.DeleteLayer = s.HideOthers = s.ShowAll = many;
    return s;
}

bool TLayerListModel::selectionChanged(int row) {
    if (FUpdating || row < 0 || row >= int(FRows.size()))
        return false;
    int layer = FRows[size_t(row)].LayerId;
    if (layer == FEd.FActiveLayer) {
        FSelectedRow = row;
        return false;
    }
    if (!FLayerItemClicked)
        FEd.FOldActiveLayer = FEd.FActiveLayer;
    if (FEd.FIsLayerMoveMode) {
        // The selection goes to the chosen layer; the active layer stays.
        FEd.FIsLayerMoveMode = false;
        FEd.moveSelectedToLayer(layer);
        FLayerItemClicked = false;
        return true;
    }
    FEd.FActiveLayer = layer;
    FSelectedRow = row;
    if (FLayerItemClicked) {
        FEd.FOldActiveLayer = layer;
        FLayerItemClicked = false;
    }
    FEd.deselectAll();
    FEd.view().repaintCanvas();
    return true;
}

void TLayerListModel::checkChanged(int row, bool checked) {
    if (FUpdating || row < 0 || row >= int(FRows.size()))
        return;
    TLayerRow& r = FRows[size_t(row)];
    r.Checked = checked;
    if (FEd.PathList.GetlayerVisible(r.LayerId) != checked) {
        TEdit edit(FEd);
        edit.changeLayers();
        FEd.PathList.SetlayerVisible(r.LayerId, checked);
        edit.commit();
    }
    // Ticking a box never changes the active layer, whatever the widget did with the
    // selection on the way.
    if (FEd.PathList.hasLayer(FEd.FOldActiveLayer))
        FEd.FActiveLayer = FEd.FOldActiveLayer;
    FLayerItemClicked = false;
    int active = rowOfLayer(FEd.FActiveLayer);
    if (active >= 0)
        FSelectedRow = active;
    FEd.view().repaintCanvas();
}

void TLayerListModel::doubleClicked() {
    if (FSelectedRow < 0 || FSelectedRow >= int(FRows.size()))
        return;
    size_t visible = 0;
    for (const TLayerRow& r : FRows)
        visible += r.Checked;
    // A toggle: with every layer shown the chosen one is shown alone; otherwise (some
    // hidden, typically after the first double click) every layer is shown again.
    bool allWereVisible = visible == FRows.size();
    for (size_t i = 0; i < FRows.size(); ++i) {
        bool show = int(i) == FSelectedRow || !allWereVisible;
        FRows[i].Checked = show;
        FEd.PathList.SetlayerVisible(FRows[i].LayerId, show);
    }
    FEd.view().repaintCanvas();
}
