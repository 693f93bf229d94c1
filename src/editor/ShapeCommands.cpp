// Groups, deletion, duplicates and the line-type commands that act on shapes.
#include "editor/SV_Editor.h"
#include "editor/TextCommands.h"

#include <set>

bool TSV_Editor::canCreateGroup(const std::vector<TSV_Path*>& selected) {
    int ungrouped = 0;
    std::set<int32_t> groups;
    for (const TSV_Path* s : selected)
        if (s->FGroupID == 0)
            ++ungrouped;
        else
            groups.insert(s->FGroupID);
    return ungrouped > 1 || groups.size() > 1 || (groups.size() == 1 && ungrouped >= 1);
}

bool TSV_Editor::canUngroup(const std::vector<TSV_Path*>& selected) {
    for (const TSV_Path* s : selected)
        if (s->FGroupID != 0)
            return true;
    return false;
}

void TSV_Editor::actCreateGroupExecute() {
    std::vector<TSV_Path*> sel = selectedShapes();
    if (sel.size() < 2)
        return;
    TEdit edit(*this);
    int id = nextId();
    for (TSV_Path* s : sel)
        edit.touch(*s).FGroupID = id;
    FView->repaintCanvas();
    edit.commit();
}

void TSV_Editor::actUngroupExecute() {
    std::set<int32_t> groups;
    for (TSV_Path* s : selectedShapes())
        if (s->FGroupID != 0)
            groups.insert(s->FGroupID);
    if (groups.empty())
        return;
    TEdit edit(*this);
    for (const auto& s : PathList.shapes()) {
        if (s->FGroupID == 0 || !groups.count(s->FGroupID))
            continue;
        edit.touch(*s).FGroupID = 0;
        s->FSelected = true;
    }
    FView->repaintCanvas();
    edit.commit();
}

int TSV_Editor::deleteDuplicateShapes() {
    int found = 0;
    std::vector<size_t> positions = PathList.duplicatePositions(found);
    if (found == 0)
        return 0;
    TEdit edit(*this);
    edit.removePositions(positions);
    FView->repaintCanvas();
    edit.commit();
    return found;
}

void TSV_Editor::actDeleteDuplicatesExecute() {
    int n = deleteDuplicateShapes();
    FPrompts.showInformation("duplicates_deleted",
                             text("duplicates_deleted", "Number of deleted duplicates:") + " " +
                                 std::to_string(n));
}

void TSV_Editor::actDeleteSelectedShapesExecute() {
    // The text under edit may be among the shapes that go.
    FTexts->endTextEntry();
    FTexts->stopTextEditing();
    std::set<int32_t> sets;
    for (TSV_Path* s : selectedShapes())
        if (s->FMandalaID != 0)
            sets.insert(s->FMandalaID);
    std::vector<size_t> positions;
    for (size_t i = 0; i < PathList.count(); ++i) {
        const TSV_Path& s = PathList[i];
        if (s.FSelected || (s.FMandalaID != 0 && sets.count(s.FMandalaID)))
            positions.push_back(i);
    }
    if (positions.empty())
        return;
    TEdit edit(*this);
    edit.removePositions(positions);
    FIsRotationCenterSpecified = false;
    FView->repaintCanvas();
    edit.commit();
}

void TSV_Editor::applyLineTypeToSelection(int entry) {
    if (!FPallet.selectLineType(entry))
        return;
    FView->repaintPalettePanels();
    if (FToolKeepsLineType)
        return;
    const TDrawPallet& lt = FPallet[entry];
    TEdit edit(*this);
    for (TSV_Path* s : selectedShapes()) {
        if (s->FShapeType == TSV_Path::kHole)
            continue;
        edit.touch(*s);
        s->FPalletIndex = entry;
        s->FColor = lt.GetColor();
        s->FThickness = lt.FThickness;
        s->FDash = lt.FDash;
    }
    if (edit.isTouched()) {
        deselectAll();
        edit.commit();
    }
    FView->repaintCanvas();
}

void TSV_Editor::toggleLineTypeVisibility(int entry) {
    if (!TLinePalette::isValidIndex(entry))
        return;
    TDrawPallet& lt = FPallet[entry];
    lt.FIsVisible = !lt.FIsVisible;
    if (!lt.FIsVisible)
        for (const auto& s : PathList.shapes())
            if (s->FSelected && s->FPalletIndex == entry)
                s->FSelected = false;
    FView->repaintPalettePanels();
    FView->repaintCanvas();
}

void TSV_Editor::setAllLineTypesVisible(bool value) {
    FPallet.setAllLineTypesVisible(value);
    FView->repaintPalettePanels();
}

void TSV_Editor::actLinePaletteShowHideExecute() {
    toggleLineTypeVisibility(FPallet.selectedPaletteIndex());
}

void TSV_Editor::actLinePaletteSelectAllExecute() {
    int k = FPallet.selectedPaletteIndex();
    for (const auto& s : PathList.shapes())
        if (s->FPalletIndex == k)
            s->FSelected = true;
    FView->repaintCanvas();
}

void TSV_Editor::actLinePaletteUnselectLineTypeExecute() {
    int k = FPallet.selectedPaletteIndex();
    for (const auto& s : PathList.shapes())
        if (s->FSelected && s->FPalletIndex == k)
            s->FSelected = false;
    FView->repaintCanvas();
}

void TSV_Editor::actLinePaletteUnselectOthersExecute() {
    int k = FPallet.selectedPaletteIndex();
    for (const auto& s : PathList.shapes())
        if (s->FSelected && s->FPalletIndex != k)
            s->FSelected = false;
    FView->repaintCanvas();
}
