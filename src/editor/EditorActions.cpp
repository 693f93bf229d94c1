// The session's own commands in the command table: history, selection, files, export,
// groups, layers, line types and the view. Each command group registers its own rows
// (TransformCommands.cpp, ClipboardCommands.cpp, ...), the canvas its tools and keys.
#include "editor/SV_Editor.h"
#include "editor/SvgImportCommands.h"
#include "editor/TracingCommands.h"

#include "output/ExportShapes.h"

namespace {
bool any(const TCommandContext& c) {
    return !c.Selected.empty();
}
} // namespace

void TSV_Editor::actExportAsSVGExecute() {
    // An empty drawing says so before any dialog; a drawing whose every shape the
    // choices leave out says so after them, before the save dialog.
    if (PathList.isEmpty()) {
        showError(TExportError::kNothingToExport, TExportError::kNothingToExportText);
        return;
    }
    TExportOptions choices = exportOptions();
    if (!FView->editExportOptions(choices, TExportFormat::Svg))
        return;
    choices.storeTo(FOptions.FExport);
    exportAs(TExportFormat::Svg);
}

void TSV_Editor::actExportAsDXFExecute() {
    // An empty drawing says so before any dialog; a drawing whose every shape the
    // choices leave out says so after them, before the save dialog.
    if (PathList.isEmpty()) {
        showError(TExportError::kNothingToExport, TExportError::kNothingToExportText);
        return;
    }
    TExportOptions choices = exportOptions();
    if (!FView->editExportOptions(choices, TExportFormat::DxfR14))
        return;
    choices.storeTo(FOptions.FExport);
    exportAs(choices.dxfFormat());
}

void TSV_Editor::registerActions() {
    auto& a = FActions;
    a.setContext([this] { return commandContext(); });

    // --- file ---
    a.add("actNewProject", "New Project", [this] { actNewProjectExecute(); }).keys({"Ctrl+N"});
    a.add("actLoadProject", "Load Project...", [this] {
         actLoadProjectExecute();
     }).keys({"Ctrl+O"});
    a.add("actSaveProject", "Save Project", [this] { actSaveProjectExecute(); }).keys({"Ctrl+S"});
    a.add("actSaveProjectAs", "Save Project As...", [this] {
         actSaveProjectAsExecute();
     }).keys({"Ctrl+Shift+S"});
    a.add("actExportAsSVG", "Export As SVG...", [this] { actExportAsSVGExecute(); });
    a.add("actExportAsDXF", "Export As DXF...", [this] { actExportAsDXFExecute(); });
    registerSvgImportActions(*this, a);

    // --- edit ---
    a.add("actUndo", "Undo", [this] { actUndoExecute(); }).keys({"Ctrl+Z"}).enabledWhen([this] {
        return FTracing->undoActsOnImages() ? FTracing->canUndo() : canUndo();
    });
    a.add("actRedo", "Redo", [this] { actRedoExecute(); })
        .keys({"Ctrl+Shift+Z"})
        .enabledWhen(
            [this] { return FTracing->undoActsOnImages() ? FTracing->canRedo() : canRedo(); });
    a.add("actSelectAll", "Select All", [this] { actSelectAllExecute(); }).keys({"Ctrl+A"});
    a.add("actDeselectAll", "Deselect All", [this] { actDeselectAllExecute(); }).keys({"Ctrl+D"});
    a.add("actDeleteSelectedShapes", "Delete", [this] { actDeleteSelectedShapesExecute(); })
        .hotKeys({"Delete", "Backspace"})
        .enabledWhen(any);
    a.add("actDeleteDuplicates", "Delete duplicated shape at the same location on the same layer",
          [this] { actDeleteDuplicatesExecute(); });
    a.add("actCreateGroup", "Group Selected Shapes", [this] { actCreateGroupExecute(); })
        .keys({"Ctrl+G"})
        .enabledWhen([](const TCommandContext& c) { return canCreateGroup(c.Selected); });
    a.add("actUngroup", "Ungroup", [this] { actUngroupExecute(); })
        .keys({"Ctrl+U"})
        .enabledWhen([](const TCommandContext& c) { return canUngroup(c.Selected); });

    a.add("btnRecalcIntersections", "Recalc Intersections",
          [this] { recalcAllCrossingsCommand(); });

    // --- view ---
    a.add("actResetView", "View All", [this] {
         FView->resetView();
         FView->repaintCanvas();
     }).keys({"Ctrl+R"});
    a.add("actShowHideGrid", "Show/Hide Grid (G key)",
          [this] {
              FViewState.FShowGrid = !FViewState.FShowGrid;
              FView->repaintCanvas();
          })
        .hotKeys({"G"})
        .checkedWhen([this] { return FViewState.FShowGrid; });

    // --- layers ---
    // The layer list's own rules: what moves, merges or hides needs another layer.
    auto layerCount = [this] { return PathList.Layers().size(); };
    auto activeRow = [this] { return activeLayerIndex(); };
    auto many = [layerCount] { return layerCount() > 1; };
    auto canMoveDown = [layerCount, activeRow] {
        const int row = activeRow();
        return layerCount() > 1 && row >= 0 && row < int(layerCount()) - 1;
    };
    auto layerBelow = [this](const TCommandContext& c) {
        const auto& layers = PathList.Layers();
        return !c.Selected.empty() && !layers.empty() && layers.back() != FActiveLayer;
    };
    a.add("actLayer_AddNewLayer", "Add a new layer", [this] {
         actLayer_AddNewLayerExecute();
     }).keys({"Ctrl+Alt+N"});
    a.add("actLayer_DeleteLayer", "Delete layer", [this] { actLayer_DeleteLayerExecute(); })
        .keys({"Ctrl+Alt+D"})
        .offeredWhen(many);
    a.add("actLayer_ChangeName", "Change layer name", [this] {
         actLayer_ChangeNameExecute();
     }).keys({"Ctrl+Alt+C"});
    a.add("actLayer_MoveUp", "Move layer one up", [this] { actLayer_MoveUpExecute(); })
        .keys({"Ctrl+Alt+U"})
        .offeredWhen([many, activeRow] { return many() && activeRow() > 0; });
    a.add("actLayer_MoveDown", "Move layer one down", [this] { actLayer_MoveDownExecute(); })
        .keys({"Ctrl+Alt+J"})
        .offeredWhen(canMoveDown);
    a.add("actLayer_MergeIntoBelow", "Merge with below layer",
          [this] { actLayer_MergeIntoBelowExecute(); })
        .keys({"Ctrl+Alt+M"})
        .offeredWhen(canMoveDown);
    a.add("actLayer_FlattenAllLayers", "Flatten all layers",
          [this] { actLayer_FlattenAllLayersExecute(); })
        .keys({"Ctrl+Alt+F"})
        .offeredWhen(many);
    a.add("actLayer_HideOtherLayers", "Hide other layers", [this] {
         actLayer_HideOtherLayersExecute();
     }).offeredWhen(many);
    a.add("actLayer_ShowAllLayers", "Show all layers", [this] { actLayer_ShowAllLayersExecute(); })
        .keys({"Ctrl+Alt+A"})
        .offeredWhen(many);
    a.add("actLayer_ToggleIndependentLayer", "Set or Unset as Independent Layer",
          [this] { actLayer_ToggleIndependentLayerExecute(); });
    a.add("actLayer_IgnoreLayer", "Toggle \"Ignore Laser\" mode", [this] {
         actLayer_IgnoreLayerExecute();
     }).keys({"Ctrl+Alt+I"});
    a.add("actLayer_HighlightShapesOnCurrentLayer",
          "Toggle Highlighting the shapes on the active layer",
          [this] { actLayer_HighlightShapesOnCurrentLayerExecute(); })
        .keys({"Ctrl+Alt+E"});
    a.add("actLayer_MoveToAnotherLayer", "Move selected shapes to another layer",
          [this] { actLayer_MoveToAnotherLayerExecute(); })
        .keys({"Ctrl+Alt+Q"})
        .enabledWhen(any);
    a.add("actLayer_MoveSelectedShapesToTheLayerBelow",
          "Move the selected shapes to the layer below",
          [this] { actLayer_MoveSelectedShapesToTheLayerBelowExecute(); })
        .keys({"Ctrl+Alt+Y"})
        .offeredWhen(layerBelow);
    a.add("actLayer_DuplicateSelectedShapesOnBelowLayer",
          "Duplicate the selected shapes on the layer below",
          [this] { actLayer_DuplicateSelectedShapesOnBelowLayerExecute(); })
        .offeredWhen(layerBelow);

    // --- line types ---
    a.add("actLinePaletteShowHide", "Show/hide this line type",
          [this] { actLinePaletteShowHideExecute(); });
    a.add("actLinePaletteSelectAll", "Select all shapes with this line type",
          [this] { actLinePaletteSelectAllExecute(); });
    a.add("actLinePaletteUnselectLineType", "Unselect all shapes with this line type",
          [this] { actLinePaletteUnselectLineTypeExecute(); });
    a.add("actLinePaletteUnselectOthers", "Unselect all shapes other than this line type",
          [this] { actLinePaletteUnselectOthersExecute(); });
}
