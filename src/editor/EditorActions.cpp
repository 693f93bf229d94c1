// The session's commands by action name, for menus, shortcuts and sorvik-cli.
#include "editor/SV_Editor.h"

void TSV_Editor::registerActions() {
    auto& a = FActions;
    auto hasSelection = [this] { return !selectedShapes().empty(); };
    a.add(
        "actUndo", [this] { actUndoExecute(); }, [this] { return canUndo(); });
    a.add(
        "actRedo", [this] { actRedoExecute(); }, [this] { return canRedo(); });
    a.add("actSelectAll", [this] { actSelectAllExecute(); });
    a.add("actDeselectAll", [this] { actDeselectAllExecute(); });
    a.add("actNewProject", [this] { actNewProjectExecute(); });
    a.add("actLoadProject", [this] { actLoadProjectExecute(); });
    a.add("actSaveProject", [this] { actSaveProjectExecute(); });
    a.add("actSaveProjectAs", [this] { actSaveProjectAsExecute(); });
    a.add(
        "actDeleteSelectedShapes", [this] { actDeleteSelectedShapesExecute(); }, hasSelection);
    a.add("actExportAsSVG", [this] { actExportAsSVGExecute(); });
    a.add("actExportAsDXF", [this] { actExportAsDXFExecute(); });
    a.add("actDeleteDuplicates", [this] { actDeleteDuplicatesExecute(); });
    a.add(
        "actCreateGroup", [this] { actCreateGroupExecute(); }, [this] { return canCreateGroup(); });
    a.add(
        "actUngroup", [this] { actUngroupExecute(); }, [this] { return canUngroup(); });

    a.add("actLayer_AddNewLayer", [this] { actLayer_AddNewLayerExecute(); });
    a.add("actLayer_DeleteLayer", [this] { actLayer_DeleteLayerExecute(); });
    a.add("actLayer_ChangeName", [this] { actLayer_ChangeNameExecute(); });
    a.add("actLayer_MoveUp", [this] { actLayer_MoveUpExecute(); });
    a.add("actLayer_MoveDown", [this] { actLayer_MoveDownExecute(); });
    a.add("actLayer_MergeIntoBelow", [this] { actLayer_MergeIntoBelowExecute(); });
    a.add("actLayer_FlattenAllLayers", [this] { actLayer_FlattenAllLayersExecute(); });
    a.add("actLayer_HideOtherLayers", [this] { actLayer_HideOtherLayersExecute(); });
    a.add("actLayer_ShowAllLayers", [this] { actLayer_ShowAllLayersExecute(); });
    a.add("actLayer_ToggleIndependentLayer", [this] { actLayer_ToggleIndependentLayerExecute(); });
    a.add("actLayer_IgnoreLayer", [this] { actLayer_IgnoreLayerExecute(); });
    a.add("actLayer_HighlightShapesOnCurrentLayer",
          [this] { actLayer_HighlightShapesOnCurrentLayerExecute(); });
    a.add(
        "actLayer_MoveToAnotherLayer", [this] { actLayer_MoveToAnotherLayerExecute(); },
        hasSelection);
    a.add("actLayer_MoveSelectedShapesToTheLayerBelow",
          [this] { actLayer_MoveSelectedShapesToTheLayerBelowExecute(); });
    a.add("actLayer_DuplicateSelectedShapesOnBelowLayer",
          [this] { actLayer_DuplicateSelectedShapesOnBelowLayerExecute(); });

    a.add("actLinePaletteShowHide", [this] { actLinePaletteShowHideExecute(); });
    a.add("actLinePaletteSelectAll", [this] { actLinePaletteSelectAllExecute(); });
    a.add("actLinePaletteUnselectLineType", [this] { actLinePaletteUnselectLineTypeExecute(); });
    a.add("actLinePaletteUnselectOthers", [this] { actLinePaletteUnselectOthersExecute(); });
}
