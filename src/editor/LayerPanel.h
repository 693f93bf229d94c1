#pragma once

#include "editor/SV_Editor.h"

#include <string>
#include <vector>

// The layer list of the side bar as data: one row per layer in the document's order,
// the row of the active layer selected, and the bookkeeping that keeps a click on a
// check box from also changing the active layer. The window's list widget shows the
// rows and forwards its events here; the rules are tested without widgets.
struct TLayerRow {
    int LayerId = 0;
    std::string Text;         // the name, "** name **" for an independent layer
    bool Independent = false; // drawn in red
    bool Checked = false;     // visible
};

struct TLayerCommandStates {
    bool MoveUp = false;
    bool MoveDown = false;
    bool MergeIntoBelow = false;
    bool FlattenAll = false;
    bool DeleteLayer = false;
    bool HideOthers = false;
    bool ShowAll = false;
};

class TLayerListModel {
public:
    explicit TLayerListModel(TSV_Editor& ed) : FEd(ed) {}

    // Rebuilds the rows from the document. With no visible active layer the first
    // visible one becomes active; with no layer at all one is added.
    void refresh();
    const std::vector<TLayerRow>& rows() const { return FRows; }
    int selectedRow() const { return FSelectedRow; }
    int rowOfLayer(int layerId) const;
    TLayerCommandStates commandStates() const;

    // --- events of the list widget ---
    // A row was clicked (the selection change that follows knows it came from a click).
    void rowClicked() { FLayerItemClicked = true; }
    // The widget's selection moved to `row`: that layer becomes active (or, in the
    // layer-move mode, receives the selection). Returns whether anything changed.
    bool selectionChanged(int row);
    // The check box of `row` changed: the layer's visibility follows (one undo step) and
    // the active layer stays what it was before the click.
    void checkChanged(int row, bool checked);
    // Double click: with every layer visible the selected row's layer alone stays
    // visible; with any hidden, every layer becomes visible again. No undo step.
    void doubleClicked();

    bool FUpdating = false; // the rows are being rebuilt: widget events are ignored
    bool FLayerItemClicked = false;

private:
    TSV_Editor& FEd;
    std::vector<TLayerRow> FRows;
    int FSelectedRow = -1;
};
