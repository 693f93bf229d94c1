// Layer commands, moving and duplicating the selection between layers.
#include "editor/SV_Editor.h"

#include <algorithm>
#include <map>
#include <set>

// This is the position of the active layer in Layers() order, or -1 when that id is not in the
// list.
int TSV_Editor::activeLayerIndex() const {
    const auto& layers = PathList.Layers();
    auto it = std::find(layers.begin(), layers.end(), FActiveLayer);
    return it == layers.end() ? -1 : int(it - layers.begin());
}

// An unknown id is ignored. The previous layer is kept in FOldActiveLayer, and the selection is
// cleared.
void TSV_Editor::setActiveLayer(int layerId) {
    if (!PathList.hasLayer(layerId))
        return;
    FOldActiveLayer = FActiveLayer;
    FActiveLayer = layerId;
    deselectAll();
    FView->refreshLayerPanel();
}

void TSV_Editor::actLayer_AddNewLayerExecute() {
    TEdit edit(*this);
    edit.changeLayers();
    // The code takes the new id to be last in Layers(). pop_back takes it off so it can be
    // inserted just after the active layer. For example, [3,5,8] with new id 9 and active layer 5
    // gives [3,5,9,8]. With no active index, it goes back to the end.
    int id = PathList.addLayer(-1);
    // New layers go directly below the active one.
    std::vector<int32_t> order = PathList.Layers();
    order.pop_back();
    int at = activeLayerIndex();
    order.insert(order.begin() + (at < 0 ? std::ptrdiff_t(order.size()) : at + 1), id);
    PathList.setLayerOrder(order);
    FView->refreshLayerPanel();
    edit.commit();
}

void TSV_Editor::actLayer_DeleteLayerExecute() {
    const auto& layers = PathList.Layers();
    // The last remaining layer is never deleted. The prompt appears only when the layer holds
    // shapes.
    if (layers.size() <= 1)
        return;
    if (PathList.shapesOnLayer(FActiveLayer) > 0) {
        std::string q = text("confirmDeleteLayer",
                             "Deleting this layer will also delete all the shapes on the layer. "
                             "Are you sure you want to delete this layer?");
        if (FPrompts.ask("confirmDeleteLayer", q, false) != TPromptAnswer::Yes)
            return;
    }
    // This position is taken before the deletion. The layer now at the same position becomes
    // active, or the last layer if the deleted one was last. For example, deleting 8 from [3,5,8]
    // gives min(2,1), which is 1, so layer 5 becomes active.
    int pos = activeLayerIndex();
    TEdit edit(*this);
    std::vector<size_t> onLayer;
    for (size_t i = 0; i < PathList.count(); ++i)
        if (PathList[i].FLayerID == FActiveLayer)
            onLayer.push_back(i);
    // The shapes leave through the edit, and the layers are recorded, before deleteLayer, so that
    // undo restores both.
    edit.removePositions(onLayer);
    edit.changeLayers();
    PathList.deleteLayer(FActiveLayer);
    const auto& left = PathList.Layers();
    int next = std::min(pos, int(left.size()) - 1);
    FActiveLayer = left[size_t(std::max(next, 0))];
    deselectAll();
    FView->refreshLayerPanel();
    FView->repaintCanvas();
    edit.commit();
}

void TSV_Editor::actLayer_ChangeNameExecute() {
    std::optional<std::string> name = FPrompts.inputBox(
        text("CaptionLayerChangeName", "Change Layer Name"),
        text("QLayerChangeName", "New layer name:"), PathList.GetLayerName(FActiveLayer));
    // A cancelled or empty answer keeps the old name.
    if (!name || name->empty())
        return;
    TEdit edit(*this);
    edit.changeLayers();
    PathList.SetLayerName(FActiveLayer, *name);
    FView->refreshLayerPanel();
    edit.commit();
}

namespace {
// The layer the panel commands act on: the one selected in the panel, else the active.
int panelLayer(const TSV_Editor& ed) {
    // A panel selection that no longer names an existing layer falls back to the active layer.
    return ed.FSelectedLayerInPanel >= 0 && ed.PathList.hasLayer(ed.FSelectedLayerInPanel)
               ? ed.FSelectedLayerInPanel
               : ed.FActiveLayer;
}
} // namespace

void TSV_Editor::actLayer_MoveUpExecute() {
    std::vector<int32_t> order = PathList.Layers();
    auto it = std::find(order.begin(), order.end(), panelLayer(*this));
    // The front of the order counts as the top, so the first layer cannot move up. The swap
    // happens on a copy, and changeLayers records the old order before setLayerOrder applies the
    // new one.
    if (it == order.end() || it == order.begin())
        return;
    std::iter_swap(it, it - 1);
    TEdit edit(*this);
    edit.changeLayers();
    PathList.setLayerOrder(order);
    FView->refreshLayerPanel();
    edit.commit();
}

void TSV_Editor::actLayer_MoveDownExecute() {
    std::vector<int32_t> order = PathList.Layers();
    auto it = std::find(order.begin(), order.end(), panelLayer(*this));
    // The last layer cannot move further down.
    if (it == order.end() || it + 1 == order.end())
        return;
    std::iter_swap(it, it + 1);
    TEdit edit(*this);
    edit.changeLayers();
    PathList.setLayerOrder(order);
    FView->refreshLayerPanel();
    edit.commit();
}

void TSV_Editor::actLayer_MergeIntoBelowExecute() {
    const auto& layers = PathList.Layers();
    int at = activeLayerIndex();
    // The shapes of the layer below are relabelled into the active layer, and then the layer below
    // is deleted. With no layer below, nothing happens.
    if (at < 0 || size_t(at) + 1 >= layers.size())
        return;
    int below = layers[size_t(at) + 1];
    TEdit edit(*this);
    for (size_t i = 0; i < PathList.count(); ++i) {
        TSV_Path& s = PathList[i];
        if (s.FLayerID != below)
            continue;
        edit.change(s).FLayerID = FActiveLayer;
        edit.changed(s);
    }
    edit.changeLayers();
    PathList.deleteLayer(below);
    FView->refreshLayerPanel();
    FView->repaintCanvas();
    edit.commit();
}

void TSV_Editor::actLayer_FlattenAllLayersExecute() {
    // Every shape goes to the first layer in the order, and that layer becomes the active one.
    int first = PathList.Layers().front();
    TEdit edit(*this);
    for (size_t i = 0; i < PathList.count(); ++i) {
        TSV_Path& s = PathList[i];
        if (s.FLayerID == first)
            continue;
        edit.change(s).FLayerID = first;
        edit.changed(s);
    }
    edit.changeLayers();
    // The remaining ids are copied first, because each deleteLayer call changes Layers().
    std::vector<int32_t> others(PathList.Layers().begin() + 1, PathList.Layers().end());
    for (int id : others)
        PathList.deleteLayer(id);
    FActiveLayer = first;
    deselectAll();
    FView->refreshLayerPanel();
    FView->repaintCanvas();
    edit.commit();
}

// Visibility changes go through no TEdit, so they are not undo steps.
void TSV_Editor::actLayer_HideOtherLayersExecute() {
    for (int id : PathList.Layers())
        PathList.SetlayerVisible(id, id == FActiveLayer);
    FView->refreshLayerPanel();
    FView->repaintCanvas();
}

void TSV_Editor::actLayer_ShowAllLayersExecute() {
    for (int id : PathList.Layers())
        PathList.SetlayerVisible(id, true);
    FView->refreshLayerPanel();
    FView->repaintCanvas();
}

void TSV_Editor::actLayer_ToggleIndependentLayerExecute() {
    int id = panelLayer(*this);
    TEdit edit(*this);
    edit.changeLayers();
    PathList.SetIsIndependentLayer(id, !PathList.GetIsIndependentLayer(id));
    // The crossings are recalculated from scratch after the independence flag flips.
    recalcAllCrossings();
    FView->refreshLayerPanel();
    FView->repaintCanvas();
    edit.commit();
}

void TSV_Editor::recalcAllCrossings() {
    // The busy scope lasts for the whole recalculation, and the progress is passed on as the
    // fraction f.
    TBusyScope busy(FPrompts);
    FCrossings.recalcAll([this](double f) { FPrompts.busyProgress(f); });
}

void TSV_Editor::actLayer_IgnoreLayerExecute() {
    // When this is set, hitTest stops limiting hits to the active layer.
    FIgnoreLayer = !FIgnoreLayer;
    FView->repaintCanvas();
}

void TSV_Editor::actLayer_HighlightShapesOnCurrentLayerExecute() {
    FLayerHighlightOff = !FLayerHighlightOff;
    FView->repaintCanvas();
}

void TSV_Editor::actLayer_MoveToAnotherLayerExecute() {
    // This only arms the mode. The next layer chosen in the panel receives the selection, and
    // Escape disarms it.
    FIsLayerMoveMode = true;
    FPrompts.setStatusText(text("LayerMoveModeOn", "LayerMoveModeOn"));
}

void TSV_Editor::layerChosenInPanel(int layerId) {
    // In move mode the chosen layer receives the selection but does not become the active layer.
    if (FIsLayerMoveMode) {
        FIsLayerMoveMode = false;
        moveSelectedToLayer(layerId);
        return;
    }
    setActiveLayer(layerId);
}

void TSV_Editor::moveSelectedToLayer(int layerId) {
    if (!PathList.hasLayer(layerId))
        return;
    std::vector<TSV_Path*> moved;
    std::set<int32_t> sets;
    // Selected mandala members are gathered by their set id. If any one member is selected, the
    // scan below adds every shape of that set.
    for (TSV_Path* s : selectedShapes())
        if (s->FMandalaID != 0)
            sets.insert(s->FMandalaID);
        else
            moved.push_back(s);
    // A mandala set moves as a whole.
    for (const auto& s : PathList.shapes())
        if (s->FMandalaID != 0 && sets.count(s->FMandalaID))
            moved.push_back(s.get());
    if (moved.empty())
        return;
    TEdit edit(*this);
    // All the moved shapes are recorded before any layer id is written, and each one is reported
    // afterwards.
    edit.change(moved);
    for (TSV_Path* s : moved)
        s->FLayerID = layerId;
    for (TSV_Path* s : moved)
        edit.changed(*s);
    FView->repaintCanvas();
    edit.commit();
}

void TSV_Editor::duplicateSelectedToLayer(int layerId) {
    if (!PathList.hasLayer(layerId))
        return;
    std::vector<TSV_Path*> sources = selectedShapes();
    if (sources.empty())
        return;
    TEdit edit(*this);
    edit.changeLayers();
    // The target layer is made independent before the copies are added.
    PathList.SetIsIndependentLayer(layerId, true);
    // Sources in the same group get copies that share one fresh group id. For example, two sources
    // in group 4 both end up in the same new group.
    std::map<int32_t, int32_t> groupMap; // old group id -> fresh one, per command
    for (TSV_Path* src : sources) {
        std::shared_ptr<TSV_Path> copy(src->createCopy());
        copy->updateId(nextId());
        copy->FSelected = false;
        if (src->FGroupID > 0) {
            auto it = groupMap.find(src->FGroupID);
            if (it == groupMap.end())
                it = groupMap.emplace(src->FGroupID, nextId()).first;
            copy->FGroupID = it->second;
        }
        if (src->FMandalaID != 0)
            copy->FMandalaID = nextId(); // the set is rebuilt from this copy in mandala mode
        edit.add(std::move(copy), layerId);
    }
    FView->refreshLayerPanel();
    // The target layer became independent: its points are worked out from scratch.
    recalcAllCrossings();
    FView->repaintCanvas();
    // Recorded like every other change: without a snapshot the new shapes would be
    // neither undoable nor marked as unsaved.
    edit.commit();
}

void TSV_Editor::actLayer_MoveSelectedShapesToTheLayerBelowExecute() {
    const auto& layers = PathList.Layers();
    int at = activeLayerIndex();
    if (at < 0 || size_t(at) + 1 >= layers.size())
        return;
    int below = layers[size_t(at) + 1];
    // The selection moves first, and then the layer below becomes active.
    moveSelectedToLayer(below);
    // Making a layer active deselects: a Delete that follows must not reach the shapes
    // on the layer just left.
    setActiveLayer(below);
}

void TSV_Editor::actLayer_DuplicateSelectedShapesOnBelowLayerExecute() {
    const auto& layers = PathList.Layers();
    int at = activeLayerIndex();
    if (at < 0 || size_t(at) + 1 >= layers.size())
        return;
    int below = layers[size_t(at) + 1];
    // The copies are made on the layer below before it becomes active.
    duplicateSelectedToLayer(below);
    // Making a layer active deselects: a Delete that follows must not reach the shapes
    // on the layer just left.
    setActiveLayer(below);
}
