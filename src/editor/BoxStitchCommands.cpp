// The box-stitch helper commands: projecting holes between seams and stretching a curved
// seam with its holes into a straight row.
#include "editor/BoxStitchCommands.h"

#include "document/LinePalette.h"
#include "infra/NumberText.h"
#include "stitching/HoleShapes.h"
#include "stitching/PrickingIron.h"

#include <cmath>

namespace {

// The built-in default iron of the tree: a diamond iron of pitch 4 mm.
constexpr const char* kDefaultBladeType = "D";
constexpr float kDefaultPitchMm = 4.0f;
// Decimals the length box shows: millimetres and inches as the unit settings have them.
constexpr int kMmDecimals = 2;
constexpr int kInchDecimals = 6;
constexpr double kMmPerInch = 25.4;

std::string trimmed(const std::string& s) {
    return std::string(sv::trimBlanks(s));
}

} // namespace

TBoxStitchCommands::TBoxStitchCommands(TSV_Editor& ed) : FEd(ed) {
    if (TPrickingIronGroup* g = FEd.FPrickingIronGroups.findPrickingIronGroup(
            kDefaultBladeType, false, kDefaultPitchMm))
        FSelectedPrickingIron = g->FPrickingIron.get();
}

void TBoxStitchCommands::registerActions(TCommandTable& a) {
    auto hasLines = [](const TCommandContext& c) { return !c.outlines().empty(); };
    a.add("actBoxStitch", "Project stitching holes on the selected line(s)", [this] {
         actBoxStitchExecute();
     }).enabledWhen(hasLines);
    a.add("actExtractAsBoxStitchLine", "Stretch selected curves to linear shape", [this] {
         actExtractAsBoxStitchLineExecute();
     }).enabledWhen(hasLines);
}

TAlphaColor TBoxStitchCommands::stitchingHoleColor() const {
    return FEd.FPallet[kStitchHolePalletIndex].GetColor();
}

boxstitch::THolesOnPaths TBoxStitchCommands::findHoles(const std::vector<TSV_Path*>& paths) {
    boxstitch::THolesOnPaths found = boxstitch::holesOnPaths(FEd.PathList, paths);
    // The scratch flag of the hole search; the document's state does not include it.
    for (size_t i = 0; i < paths.size(); ++i)
        paths[i]->FTemp_HasStichingHole = found.HasHole[i];
    FEd.prompts().setStatusText(FEd.text("SelectedHoles", "# of selected holes:") +
                                std::to_string(found.Holes.size()) + "  ");
    return found;
}

std::shared_ptr<TSV_Path> TBoxStitchCommands::newHole(TPointF center, float rotationDeg) {
    auto h = std::make_shared<TSV_Path>(kStitchHolePalletIndex, stitchingHoleColor(), 1.0f,
                                        TDashStyle::Solid, 0);
    createStichPath(*h, center, FIsInvertedStitchMode, 0, rotationDeg, FSelectedPrickingIron);
    return h;
}

// --- projection ----------------------------------------------------------------------------

void TBoxStitchCommands::actBoxStitchExecute() {
    std::vector<TSV_Path*> selection = FEd.selectedShapes(true, true);
    for (TSV_Path* s : selection)
        s->FTemp_HasStichingHole = false;
    boxstitch::THolesOnPaths found = findHoles(selection);
    if (found.Holes.empty() || !boxstitch::canCutHoles(FSelectedPrickingIron))
        return;
    std::vector<TSV_Path*> sources, targets;
    for (TSV_Path* s : selection)
        (s->FTemp_HasStichingHole ? sources : targets).push_back(s);

    std::vector<boxstitch::TProjectedHole> projected =
        boxstitch::projectHoles(FEd.PathList, found.Holes, sources, targets, FBoxStitchDistance,
                                FEd.FCrossings.isSuspended());
    if (projected.empty())
        return;
    TEdit edit(FEd);
    for (const boxstitch::TProjectedHole& p : projected) {
        std::shared_ptr<TSV_Path> h = newHole(p.Center, p.RotationDeg);
        h->updateId(FEd.nextId());
        edit.add(h, FEd.FActiveLayer);
    }
    FEd.view().repaintCanvas();
    edit.commit();
}

// --- stretching ----------------------------------------------------------------------------

bool TBoxStitchCommands::askCompensation(double totalLengthMm) {
    FCompensation.setUnitMm(FEd.FOptions.lengthUnitMm());
    FCompensation.setLengthFromMm(totalLengthMm);
    if (FCompensationDialog)
        return FCompensationDialog(FCompensation);

    using TChoice = TStretchCompensation::TChoice;
    TSV_Prompts& pr = FEd.prompts();
    const std::string caption = FEd.text("frmLengthAdjustDialog", "Stretch Compensation");
    const std::string useLength = FEd.text("rbUseLength", "Specify the actual length:");
    const std::string useRatio = FEd.text("rbUseRatio", "Specify the strech ratio:");
    const std::string choices = FEd.text("lblLA_Title", "Leather Length Compensation") +
                                ": 1 = " + FEd.text("rbNoAdjustment", "No compensation necessary") +
                                ", 2 = " + useLength + ", 3 = " + useRatio;

    std::optional<std::string> typed =
        pr.inputBox(caption, choices, std::to_string(int(FCompensation.choice()) + 1));
    int32_t n = 0;
    if (!typed || !sv::parseIntText(trimmed(*typed), n) || n < 1 || n > 3)
        return false;
    TStretchCompensation answer = FCompensation;
    answer.setChoice(TChoice(n - 1));

    if (answer.choice() == TChoice::UseLength) {
        const bool inch = answer.unitMm() != 1.0;
        const std::string unit = inch ? "in" : "mm";
        const std::string initial = sv::formatGeneral(
            roundHalfAway(answer.lengthBoxValue(), inch ? kInchDecimals : kMmDecimals));
        typed = pr.inputBox(caption, useLength + " " + unit, initial);
        // The untouched box keeps the measured length exactly, not its rounded echo.
        if (!typed || (trimmed(*typed) != initial && !answer.enterLengthText(*typed)))
            return false;
    } else if (answer.choice() == TChoice::UseRatio) {
        const std::string initial = sv::formatGeneral(answer.adjustRate());
        typed = pr.inputBox(caption, useRatio + " %", initial);
        if (!typed || (trimmed(*typed) != initial && !answer.enterRateText(*typed)))
            return false;
    }
    FCompensation = answer;
    return true;
}

void TBoxStitchCommands::actExtractAsBoxStitchLineExecute() {
    std::vector<TSV_Path*> shapes = FEd.selectedShapes(true, true);
    if (shapes.empty())
        return;
    bool fromOutline = false;
    std::vector<TSV_Path*> chain = boxstitch::collectClosedChain(FEd.PathList, *shapes.front());
    if (!chain.empty()) {
        shapes = chain;
        fromOutline = true;
    }
    for (TSV_Path* s : shapes)
        s->FTemp_HasStichingHole = false;
    boxstitch::THolesOnPaths found = findHoles(shapes);
    // Without an iron that cuts, no row can be made: stop before asking anything.
    if (!boxstitch::canCutHoles(FSelectedPrickingIron))
        return;
    const bool ellipseFirst = fromOutline && shapes.front()->isType(TSV_Path::kEllipse);
    boxstitch::TStretchWalk walk =
        boxstitch::walkOutline(shapes, ellipseFirst, FEd.FMousePos, found.Holes);

    if (!askCompensation(walk.TotalLength))
        return;
    if (walk.Holes.empty()) {
        FEd.view().repaintCanvas();
        FEd.view().resetView();
        return;
    }

    const double k = FCompensation.stretchRatio(walk.TotalLength);
    const TRectF r = boxstitch::drawingBounds(FEd.PathList);
    const TPointF origin(r.Left, r.Bottom + boxstitch::kRowGapBelowDrawingMm);
    const boxstitch::TStretchRow row = boxstitch::layOutRow(walk, k, origin);

    std::vector<std::shared_ptr<TSV_Path>> newHoles;
    for (TPointF c : row.Centers)
        newHoles.push_back(newHole(c, -90.0f));
    // Where the walk began and ended, on the row and on the outline; with a single hole
    // both marks fall on it and the end mark wins.
    newHoles.front()->FColor = boxstitch::kWalkStartColor;
    newHoles.back()->FColor = boxstitch::kWalkEndColor;
    TEdit edit(FEd);
    auto mark = [&](TSV_Path& src, TAlphaColor c) {
        edit.change(src).FColor = c;
        edit.changed(src);
    };
    mark(*walk.Holes.front().Source, newHoles.front()->FColor);
    mark(*walk.Holes.back().Source, newHoles.back()->FColor);

    FEd.deselectAll();
    std::shared_ptr<TSV_Path> line = FEd.newShape();
    line->drawLinePath(row.LineStart, row.LineEnd);
    line->FSelected = true;
    edit.add(line, FEd.FActiveLayer);
    for (std::shared_ptr<TSV_Path>& h : newHoles) {
        h->updateId(FEd.nextId());
        h->FSelected = true;
        edit.add(h, FEd.FActiveLayer);
    }
    FEd.selectedShapes();
    FEd.view().repaintCanvas();
    edit.commit();
    FEd.view().resetView();
}
