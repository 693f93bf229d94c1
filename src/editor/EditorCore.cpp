// The session's own machinery: construction, texts, the edit protocol, selection and
// the undo commands.
#include "editor/SV_Editor.h"

#include "editor/AutoSave.h"
#include "editor/BoxStitchCommands.h"
#include "editor/CanvasInput.h"
#include "editor/CatalogCommands.h"
#include "editor/ClipboardCommands.h"
#include "editor/GeneratorCommands.h"
#include "editor/Mandala.h"
#include "editor/OffsetCommands.h"
#include "editor/RepositoryCommands.h"
#include "editor/StitchCommands.h"
#include "editor/StitchOrderCommands.h"
#include "editor/TextCommands.h"
#include "editor/TracingCommands.h"
#include "editor/TransformCommands.h"
#include "infra/BuiltinTranslations.h"
#include "stitching/IronToolbox.h"

#include <set>

TSV_Editor::TSV_Editor(TSV_Prompts& prompts)
    : PathList(&FMultiLang, "en"), FCrossings(PathList), FPrompts(prompts) {
    FViewState.FOptions = &FOptions;
    loadBuiltinTranslations(FMultiLang);
    FPrickingIronGroups.createSystemPrickingIrons(false, FLangID);
    // A new document: one layer, one print area, nothing changed.
    PathList.clearAll();
    FActiveLayer = PathList.Layers().front();
    registerActions();
    FOffsets = std::make_unique<TOffsetCommands>(*this);
    FOffsets->registerActions(FActions);
    FTransforms = std::make_unique<TTransformCommands>(*this);
    FTransforms->registerActions(FActions);
    FClipboard = std::make_unique<TClipboardCommands>(*this, *FTransforms);
    FClipboard->registerActions(FActions);
    FStitches = std::make_unique<TStitchCommands>(*this);
    FStitches->registerActions(FActions);
    FStitchOrder = std::make_unique<TStitchOrderCommands>(*this);
    FStitchOrder->registerActions(FActions);
    // Laying holes and linking them by hand continue the same thread.
    FStitchOrder->shareLastStitchWith(FStitches->FLastStitchId);
    FBoxStitch = std::make_unique<TBoxStitchCommands>(*this);
    FBoxStitch->registerActions(FActions);
    FTexts = std::make_unique<TTextCommands>(*this);
    FMandala = std::make_unique<TMandalaCommands>(*this);
    FMandala->registerActions(FActions);
    FRepository = std::make_unique<TRepositoryCommands>(*this);
    FRepository->registerActions(FActions);
    FTracing = std::make_unique<TTracingCommands>(*this);
    FTracing->registerActions(FActions);
    // Leather fills and plain fills of templates are shown from the start.
    FPaintOptions.SimulatorOn = true;
    FPaintOptions.FillOn = true;
    FCatalog = std::make_unique<TCatalogCommands>(*this);
    FCatalog->registerActions(FActions);
    FGenerators = std::make_unique<TGeneratorCommands>(*this);
    FGenerators->registerActions(FActions);
    // Shapes with a leather are filled with its picture at true size.
    FPaintOptions.LeatherTexture = [this](const TGuid& guid) {
        return FCatalog->leatherTexture(guid);
    };
    FInput = std::make_unique<TCanvasInput>(*this);
    FPaintOptions.Hooks = FInput.get();
    FAutoSave = std::make_unique<TAutoSave>(*this);
    if (auto choice = selectDefaultPrickingIron(FPrickingIronGroups))
        selectPrickingIron(choice->Iron, choice->NumOfBlades);
    startHistory();
}

TSV_Editor::~TSV_Editor() {
    // Nothing is painted or asked any more; an edit still pending is simply dropped.
    FView = &FNoView;
    FPendingEdit.reset();
}

void TSV_Editor::selectPrickingIron(const TPrickingIron* iron, int numOfBlades) {
    FStitches->setPrickingIron(iron, numOfBlades);
    FBoxStitch->FSelectedPrickingIron = iron;
}

bool TSV_Editor::applyIronToolboxResult(const TIronToolboxResult& result) {
    std::vector<TSV_Path*> shapes;
    for (const auto& s : PathList.shapes())
        shapes.push_back(s.get());
    bool changed = false;
    TEdit edit(*this);
    for (const TToolboxHoleRebuild& r : holesToRebuildAfterToolbox(shapes, result)) {
        edit.change(*r.Hole);
        changed = rebuildAfterToolbox(r) || changed;
        edit.changed(*r.Hole);
    }
    if (result.GroupsUpdated) {
        // The stitch tool's pitch and next press follow an edited iron.
        FStitches->setPrickingIron(FStitches->FSelectedPrickingIron,
                                   FStitches->FSelectedNumOfBlades);
    }
    if (changed) {
        view().repaintCanvas();
        edit.commit();
    }
    return changed;
}

void TSV_Editor::setInvertedStitchMode(bool inverted) {
    FStitches->FIsInvertedStitchMode = inverted;
    FBoxStitch->FIsInvertedStitchMode = inverted;
}

std::string TSV_Editor::text(const std::string& key, const std::string& english) const {
    return FMultiLang.textOr(FLangID, key, english);
}

void TSV_Editor::showError(const std::string& key, const std::string& english) {
    FPrompts.showError(key, text(key, english));
}

void TSV_Editor::showInformation(const std::string& key, const std::string& english) {
    FPrompts.showInformation(key, text(key, english));
}

void TSV_Editor::beginChange(TSV_Path& shape) {
    FCrossings.removeIntersectionsOf(shape);
    if (shape.FGroupID != 0)
        PathList.forgetGroupBounds(shape.FGroupID);
    FHistory.markChanged(shape);
}

void TSV_Editor::endChange(TSV_Path& shape) {
    if (shape.FGroupID != 0)
        PathList.forgetGroupBounds(shape.FGroupID);
    FHistory.markChanged(shape);
    if (!skipsCrossings(shape))
        FCrossings.addIntersectionsOf(shape);
}

bool TSV_Editor::skipsCrossings(const TSV_Path& shape) const {
    return shape.FMandalaID > 0 && FMandala && FMandala->FSettings.SkipIntersections;
}

TSV_Path& TSV_Editor::addShape(std::shared_ptr<TSV_Path> shape, int layer) {
    TSV_Path& s = *shape;
    PathList.add(std::move(shape), layer);
    if (s.FGroupID != 0)
        PathList.forgetGroupBounds(s.FGroupID);
    if (!skipsCrossings(s))
        FCrossings.addIntersectionsOf(s);
    return s;
}

void TSV_Editor::deleteShape(TSV_Path& shape) {
    size_t index = 0;
    takeShape(shape, index);
}

std::shared_ptr<TSV_Path> TSV_Editor::takeShape(TSV_Path& shape, size_t& index) {
    FCrossings.removeIntersectionsOf(shape);
    if (shape.FGroupID != 0)
        PathList.forgetGroupBounds(shape.FGroupID);
    int i = PathList.indexOf(&shape);
    if (i < 0)
        return nullptr;
    index = size_t(i);
    return PathList.removeAt(index);
}

void TSV_Editor::editCommitting(TEdit& edit, const std::vector<TSV_Path*>& shapes) {
    for (const TEditHook& hook : FEditHooks)
        hook(edit, shapes);
}

std::shared_ptr<TSV_Path> TSV_Editor::newShape() {
    TLineValues lv = FPallet.currentLineValues();
    return std::make_shared<TSV_Path>(lv.PalletIndex, lv.Color, lv.Thickness, lv.Dash, nextId());
}

std::vector<TSV_Path*> TSV_Editor::selectedShapes(bool excludeDots, bool excludeHoles) {
    std::vector<TSV_Path*> out;
    std::set<int32_t> mandalas;
    for (const auto& s : PathList.shapes()) {
        if (!s->FSelected)
            continue;
        if (s->FMandalaID != 0 && !mandalas.insert(s->FMandalaID).second)
            continue;
        if (excludeDots && s->FShapeType == TSV_Path::kDot)
            continue;
        if (excludeHoles && s->FShapeType == TSV_Path::kHole)
            continue;
        out.push_back(s.get());
    }
    FSelectionCount = int(out.size());
    return out;
}

TCommandContext TSV_Editor::commandContext() {
    TSelectionCache& cache = FSelectionCache;
    const uint64_t selection = TSelectedFlag::version();
    size_t keep = 0;
    if (cache.Valid && cache.Selection == selection)
        keep = std::min(cache.Count, PathList.unchangedBelow(cache.Order));
    while (!cache.Selected.empty() && cache.Selected.back().first >= keep)
        cache.Selected.pop_back();
    for (size_t i = keep; i < PathList.count(); ++i)
        if (PathList[i].FSelected)
            cache.Selected.emplace_back(i, &PathList[i]);
    cache.Valid = true;
    cache.Order = PathList.stamp();
    cache.Selection = selection;
    cache.Count = PathList.count();

    // One entry per mandala set, as selectedShapes gives them; the members' set ids and
    // types are read now, from the selected records alone.
    TCommandContext c;
    std::set<int32_t> mandalas;
    for (const auto& [pos, s] : cache.Selected) {
        if (s->FShapeType == TSV_Path::kHole)
            c.HoleSelected = true;
        if (s->FMandalaID != 0 && !mandalas.insert(s->FMandalaID).second)
            continue;
        c.Selected.push_back(s);
    }
    FSelectionCount = int(c.Selected.size());
    return c;
}

void TSV_Editor::commandStatesChanged() {
    // One look at the selection serves every rule and the status bar's totals.
    const TCommandContext context = FActions.context();
    FActions.updateStates(context, FCommandStates);
    if (FInput)
        FInput->updateSelectionTotals(context.Selected);
    FView->updateCommandStates();
}

void TSV_Editor::deselectAll() {
    for (const auto& s : PathList.shapes())
        s->FSelected = false;
    FIsRotationCenterSpecified = false;
    FSelectionCount = 0;
    if (FInput)
        FInput->onDeselectAll();
    FView->repaintCanvas();
    commandStatesChanged();
}

void TSV_Editor::actSelectAllExecute() {
    // Only shapes that could be picked: on the active layer unless layers are ignored,
    // on visible layers, of visible line types.
    for (const auto& s : PathList.shapes()) {
        bool onLayer = FIgnoreLayer || s->FLayerID == FActiveLayer;
        s->FSelected =
            onLayer && PathList.GetlayerVisible(s->FLayerID) && FPallet.isLineTypeVisible(*s);
    }
    selectedShapes();
    FView->repaintCanvas();
    commandStatesChanged();
}

void TSV_Editor::selectShape(TSV_Path& shape, bool flag) {
    if (shape.FGroupID != 0)
        PathList.selectGroup(shape.FGroupID, flag);
    else
        shape.FSelected = flag;
}

void TSV_Editor::startHistory() {
    // The history always starts with the state the user saw first.
    FHistory.clear();
    takeUndoSnapshot();
    PathList.setChanged(false);
}

void TSV_Editor::takeUndoSnapshot() {
    // The automatic save waits for a pause after the last edit.
    PathList.FLastOperatedTime = now();
    setChanged(true);
    FHistory.takeSnapshot(PathList, FCrossings.intersections());
    commandStatesChanged();
}

void TSV_Editor::openPendingEdit() {
    // Inside another edit (a drag under way) the steps simply join that one.
    if (!FPendingEdit && !isEditOpen())
        FPendingEdit = std::make_unique<TEdit>(*this);
}

void TSV_Editor::commitIdlePendingEdit() {
    // Only a new outermost edit ends the wheel's steps; one nested in a drag joins it.
    if (FEditJournal.depth() == (FPendingEdit ? 1u : 0u))
        flushWheelSnapshot();
}

void TSV_Editor::flushWheelSnapshot() {
    const bool counted = FRequireSnapshotRotate != 0 || FRequireSnapshotScale != 0;
    FRequireSnapshotRotate = FRequireSnapshotScale = 0;
    if (!FPendingEdit) {
        // Steps counted without an edit of their own (a caller that changed the
        // records itself) are still recorded as one step.
        if (counted && !isEditOpen())
            takeUndoSnapshot();
        return;
    }
    std::unique_ptr<TEdit> edit = std::move(FPendingEdit);
    if (edit->isTouched())
        edit->commit();
    else
        edit->cancel();
}

bool TSV_Editor::wheelThickness(int step) {
    TEdit edit(*this);
    for (TSV_Path* s : selectedShapes()) {
        bool up = step > 0 && s->FThickness < 20;
        bool down = step <= 0 && s->FThickness > 1;
        if (!up && !down)
            continue;
        edit.change(*s).FThickness += up ? 0.5f : -0.5f;
        edit.changed(*s);
    }
    if (!edit.isTouched())
        return false;
    edit.commit();
    return true;
}

void TSV_Editor::undo() {
    stepHistory(true);
}

void TSV_Editor::redo() {
    stepHistory(false);
}

void TSV_Editor::stepHistory(bool back) {
    flushWheelSnapshot();
    if (FInput)
        FInput->abandonGestureEdits();
    // A gesture still holds an edit (a drag under way): its records must stay the ones
    // in the document until it ends.
    if (!(back ? FHistory.canUndo() : FHistory.canRedo()) || isEditOpen())
        return;
    // The step replaces records: the text under edit is let go first.
    FTexts->endTextEntry();
    FTexts->stopTextEditing();
    if (FInput)
        FInput->historyStepped();
    TBusyScope busy(FPrompts);
    TRestoreReport restored;
    if (back)
        FHistory.undo(PathList, FCrossings.intersections(), &restored);
    else
        FHistory.redo(PathList, FCrossings.intersections(), &restored);
    documentRestored(restored);
    busy.release();
    stepped();
    FView->refreshLayerPanel();
    FView->repaintCanvas();
    commandStatesChanged();
}

void TSV_Editor::documentRestored(const TRestoreReport& restored) {
    // A restore that kept every record in its place refiles just the new copies; one
    // that added, removed or moved records has the index rebuilt.
    if (restored.InPlace)
        FCrossings.shapesReplacedInPlace(restored.Replaced);
    else
        FCrossings.documentReplaced();
}

// While the tracing tool is active, undo and redo step through the chosen tracing
// image's own history and leave the drawing alone.
void TSV_Editor::actUndoExecute() {
    if (FTracing->undoActsOnImages())
        FTracing->undo();
    else
        undo();
}

void TSV_Editor::actRedoExecute() {
    if (FTracing->undoActsOnImages())
        FTracing->redo();
    else
        redo();
}

// Undo and redo are edits like any other to the automatic save: the document differs
// from what was last written, and the save waits for the user to pause.
void TSV_Editor::stepped() {
    PathList.FLastOperatedTime = now();
    setChanged(true);
}
