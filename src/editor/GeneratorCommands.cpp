#include "editor/GeneratorCommands.h"

#include "document/ConnectedPaths.h"
#include "editor/CommandTable.h"
#include "editor/SV_Editor.h"

TGeneratorCommands::TGeneratorCommands(TSV_Editor& ed) : FEd(ed) {}

namespace {
// A generated shape takes the look of palette entry `lv` and a new id.
void giveLook(TSV_Path& s, const TLineValues& lv, int id) {
    s.FPalletIndex = lv.PalletIndex;
    s.FColor = lv.Color;
    s.FThickness = lv.Thickness;
    s.FDash = lv.Dash;
    s.updateId(id);
}

TPathData moved(const TPathData& path, TPointF d) {
    TPathData out = path;
    for (size_t i = 0; i < out.count(); ++i)
        out[i].Point = out[i].Point + d;
    return out;
}
} // namespace

void TGeneratorCommands::actSecret_BoxJointExecute() {
    if (FBoxJointDialog && !FBoxJointDialog(FBoxJoint))
        return;
    addBoxJoint(FBoxJoint);
}

void TGeneratorCommands::actSecret_JigSawExecute() {
    if (FJigsawDialog && !FJigsawDialog(FJigsaw))
        return;
    addJigsaw(FJigsaw);
}

void TGeneratorCommands::actSecret_WatchBandExecute() {
    // Asked before the dialog: the strap is drawn only into an empty drawing.
    if (FEd.PathList.count() > 0) {
        FEd.showError("RequireNewProject",
                      "To use this feature, please perform \"New Project\" first.");
        return;
    }
    if (FWatchBandDialog && !FWatchBandDialog(FWatchBand))
        return;
    addWatchBand(FWatchBand);
}

bool TGeneratorCommands::addBoxJoint(const TBoxJointInput& in) {
    FAdded.clear();
    if (auto problem = checkBoxJoint(in)) {
        FEd.showError("", problem->Message);
        return false;
    }
    const TBoxJointPattern net = makeBoxJoint(in);
    FEd.deselectAll();
    // The net goes to the right of what is drawn, level with its top.
    TPointF offset;
    if (auto extent = TViewState::documentExtent(FEd.PathList))
        offset = {extent->Right + 5, extent->Top};
    TEdit edit(FEd);
    const std::pair<const TPathData*, int> sets[] = {
        {&net.Edge, 0}, {&net.Score, 1}, {&net.Engrave, 2}};
    for (const auto& [path, entry] : sets) {
        if (path->isEmpty())
            continue;
        // Cut, score and engrave lines each in their own line type, which stays current.
        FEd.FPallet.selectLineType(entry);
        std::vector<std::unique_ptr<TSV_Path>> parts;
        splitPathIntoShapes(moved(*path, offset), parts, 1, 0, FEd.FPallet.currentLineValues(),
                            [this] { return FEd.nextId(); });
        for (auto& p : parts) {
            TSV_Path& s = edit.add(std::shared_ptr<TSV_Path>(std::move(p)), FEd.FActiveLayer);
            s.FSelected = true;
            FAdded.push_back(&s);
        }
    }
    edit.commit();
    FEd.view().repaintPalettePanels();
    FEd.view().resetView();
    FEd.commandStatesChanged();
    return true;
}

bool TGeneratorCommands::addJigsaw(const TJigsawInput& in) {
    FAdded.clear();
    for (const auto& p : jigsawParameters()) {
        const double v = p.Get(in);
        if (!(v >= p.Min && v <= p.Max)) {
            FEd.showError("", p.Name + " is outside its limits.");
            return false;
        }
    }
    TJigsawPuzzle puzzle = makeJigsaw(in);
    const TLineValues lv = FEd.FPallet.currentLineValues();
    TEdit edit(FEd);
    for (auto& list : puzzle.Lists) {
        // Each row and each column is a group of its own, so a whole cut moves as one.
        const int group = in.FlattenPath ? 0 : FEd.nextId();
        for (auto& shape : list) {
            giveLook(*shape, lv, FEd.nextId());
            shape->FGroupID = group;
            FAdded.push_back(
                &edit.add(std::shared_ptr<TSV_Path>(std::move(shape)), FEd.FActiveLayer));
        }
    }
    edit.commit();
    FEd.commandStatesChanged();
    return true;
}

bool TGeneratorCommands::addWatchBand(const TWatchBandInput& in) {
    FAdded.clear();
    if (FEd.PathList.count() > 0) {
        FEd.showError("RequireNewProject",
                      "To use this feature, please perform \"New Project\" first.");
        return false;
    }
    for (const auto& p : watchBandParameters()) {
        const double v = p.Get(in);
        if (!(v >= p.Min && v <= p.Max)) {
            FEd.showError("", p.Name + " is outside its limits.");
            return false;
        }
    }
    // The fold and centre lines in line type 5, everything else in line type 1, which is
    // current afterwards whatever was before.
    FEd.FPallet.selectLineType(4);
    const TLineValues guide = FEd.FPallet.currentLineValues();
    FEd.FPallet.selectLineType(0);
    const TLineValues outline = FEd.FPallet.currentLineValues();
    TEdit edit(FEd);
    for (auto& shape : makeWatchBand(in)) {
        giveLook(*shape, shape->FPalletIndex == 4 ? guide : outline, FEd.nextId());
        FAdded.push_back(&edit.add(std::shared_ptr<TSV_Path>(std::move(shape)), FEd.FActiveLayer));
    }
    edit.commit();
    FEd.view().repaintPalettePanels();
    FEd.view().resetView();
    FEd.commandStatesChanged();
    return true;
}

void TGeneratorCommands::registerActions(TCommandTable& a) {
    a.add("actSecret_BoxJoint", "Box Joint Maker", [this] { actSecret_BoxJointExecute(); });
    a.add("actSecret_JigSaw", "Jigsaw Puzzle", [this] { actSecret_JigSawExecute(); });
    a.add("actSecret_WatchBand", "Watch Band", [this] { actSecret_WatchBandExecute(); });
}
