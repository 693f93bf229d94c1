/*
 * Runs the pattern generators and adds their shapes to the drawing. Each action method lets the
 * shell's dialog edit the kept input, if a dialog is set, and then calls the matching add
 * function. Each add function clears FAdded, checks its input, builds shapes with the generator,
 * gives them a palette look and fresh ids from the editor, and adds them through a single TEdit
 * whose commit makes them one undo step. Shapes stored by the edit are listed in FAdded, so
 * added() is empty after any check that fails. growGoldenSpiral works the same way but removes the
 * arc it grows from.
 */
#include "editor/GeneratorCommands.h"

#include "document/ConnectedPaths.h"
#include "editor/CanvasInput.h"
#include "editor/ClipboardCommands.h"
#include "editor/CommandTable.h"
#include "editor/Mandala.h"
#include "editor/SV_Editor.h"
#include "editor/StitchCommands.h"
#include "editor/TransformCommands.h"
#include "generators/Proportions.h"
#include "infra/NumberText.h"

#include <cmath>

// The editor is held by reference, so it must outlive these commands.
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

// Returns a copy of the path with every point shifted by d; the input is left as it was. For
// example, a point (10, 20) with d = (105, 0) becomes (115, 20).
TPathData moved(const TPathData& path, TPointF d) {
    TPathData out = path;
    for (size_t i = 0; i < out.count(); ++i)
        out[i].Point = out[i].Point + d;
    return out;
}
} // namespace

void TGeneratorCommands::actSecret_BoxJointExecute() {
    // Without a dialog the kept FBoxJoint is used as it stands; a dialog that returns false
    // cancels before anything changes.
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
    // An empty drawing has no extent, so the offset keeps its default value. With an extent whose
    // Right is 200 and Top is 10, the net starts at (205, 10), 5 units clear of the drawing.
    if (auto extent = TViewState::documentExtent(FEd.PathList))
        offset = {extent->Right + 5, extent->Top};
    TEdit edit(FEd);
    // Entries 0, 1 and 2 are line types 1, 2 and 3 counted from one. An empty set is skipped
    // before its line type is selected, so the last non-empty set decides which type stays
    // current.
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
    if (auto outside = checkLimits(jigsawParameters(), in)) {
        FEd.showError("", outside->Message);
        return false;
    }
    TJigsawPuzzle puzzle = makeJigsaw(in);
    const TLineValues lv = FEd.FPallet.currentLineValues();
    TEdit edit(FEd);
    for (auto& list : puzzle.Lists) {
        // Each row and each column is a group of its own, so a whole cut moves as one.
        const int group = in.FlattenPath ? 0 : FEd.nextId();
        for (auto& shape : list) {
            // The look comes from the line values read once before the loop, so every piece shares
            // the current line type.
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
    // The check is repeated here because the add functions are also called without the action.
    if (FEd.PathList.count() > 0) {
        FEd.showError("RequireNewProject",
                      "To use this feature, please perform \"New Project\" first.");
        return false;
    }
    if (auto outside = checkLimits(watchBandParameters(), in)) {
        FEd.showError("", outside->Message);
        return false;
    }
    // The fold and centre lines in line type 5, everything else in line type 1, which is
    // current afterwards whatever was before.
    FEd.FPallet.selectLineType(4);
    const TLineValues guide = FEd.FPallet.currentLineValues();
    FEd.FPallet.selectLineType(0);
    const TLineValues outline = FEd.FPallet.currentLineValues();
    TEdit edit(FEd);
    for (auto& shape : makeWatchBand(in)) {
        // The generator marks guide lines with palette index 4. giveLook then overwrites that
        // index with the palette entry's own.
        giveLook(*shape, shape->FPalletIndex == 4 ? guide : outline, FEd.nextId());
        FAdded.push_back(&edit.add(std::shared_ptr<TSV_Path>(std::move(shape)), FEd.FActiveLayer));
    }
    edit.commit();
    FEd.view().repaintPalettePanels();
    FEd.view().resetView();
    FEd.commandStatesChanged();
    return true;
}

void TGeneratorCommands::actSecret_letter_stamp_simulatorExecute() {
    // Only the dialog can supply a frame size, so its absence is reported instead of falling back
    // to defaults.
    if (!FLetterStampDialog) {
        FEd.showError("", "The letter stamp simulator needs the window.");
        return;
    }
    if (std::optional<TPointF> frame = FLetterStampDialog())
        addStampFrame(frame->X, frame->Y);
}

bool TGeneratorCommands::addStampFrame(double width, double height) {
    FAdded.clear();
    // NaN fails both comparisons and infinity fails isfinite. Zero or negative sizes also return
    // false, with FAdded empty and the drawing untouched.
    if (!(width > 0 && height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    FEd.deselectAll();
    // With the mouse at (10, 20), width 30 and height 15, the corners are b (40, 20), c (40, 35)
    // and d (10, 35), joined a→b→c→d→a.
    const TPointF a = FEd.FMousePos;
    const TPointF b{a.X + float(width), a.Y}, c{a.X + float(width), a.Y + float(height)},
        d{a.X, a.Y + float(height)};
    TEdit edit(FEd);
    const int group = FEd.nextId();
    for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}}) {
        std::shared_ptr<TSV_Path> s = FEd.newShape();
        s->drawLinePath(p, q);
        s->FGroupID = group;
        TSV_Path& added = edit.add(s, FEd.FActiveLayer);
        added.FSelected = true;
        FAdded.push_back(&added);
    }
    edit.commit();
    // The frame follows the mouse until it is dropped, as pasted shapes do.
    FEd.clipboard().FIsShapeDragging = true;
    FEd.clipboard().FIsPasted = true;
    FEd.commandStatesChanged();
    return true;
}

void TGeneratorCommands::registerActions(TCommandTable& a) {
    a.add("actSecret_BoxJoint", "Box Joint Maker", [this] { actSecret_BoxJointExecute(); });
    a.add("actSecret_JigSaw", "Jigsaw Puzzle", [this] { actSecret_JigSawExecute(); });
    a.add("actSecret_WatchBand", "Watch Band", [this] { actSecret_WatchBandExecute(); });
    a.add("actSecret_MakeDiceCup", "Dice Cup Designer", [this] { actSecret_MakeDiceCupExecute(); });
    a.add("actDesignHelper_GoldenRatio", "Golden Ratio Guide",
          [this] { actDesignHelper_GoldenRatioExecute(); });
    a.add("actDesignHelper_WhiteSilverRatio", "White Silver Ratio",
          [this] { actDesignHelper_WhiteSilverRatioExecute(); });
    a.add("actSecret_letter_stamp_simulator", "Letter Stamp Simulator",
          [this] { actSecret_letter_stamp_simulatorExecute(); });
    // The shape menu offers it on a right-clicked arc only; a script may still run it on
    // the one selected arc.
    a.add("actDrawGoldenSpiral", "Draw golden spiral", [this] {
         actDrawGoldenSpiralExecute();
     }).offeredWhen([this] { return FEd.transforms().rightClickedShapeIsArc(); });
}

void TGeneratorCommands::actSecret_MakeDiceCupExecute() {
    if (FDiceCupDialog && !FDiceCupDialog(FDiceCup))
        return;
    addDiceCup(FDiceCup);
}

bool TGeneratorCommands::addDiceCup(const TDiceCupInput& in) {
    FAdded.clear();
    if (auto problem = checkDiceCup(in)) {
        FEd.showError("", *problem);
        return false;
    }
    TDiceCupPattern cup = makeDiceCup(in, FEd.input().toolOptions().MarkLength);
    FEd.deselectAll();
    // Any half-built stitch route is dropped before the cup's own routes are clicked.
    FEd.stitches().cancelSequence();
    // Right of everything drawn, its top at y = 0.
    TPointF offset;
    if (auto extent = TViewState::documentExtent(FEd.PathList))
        offset = {extent->Right + 5, 0};
    // The stitching lines are drawn in line type 4, the outline in the current one, which
    // is current again afterwards.
    const int previous = FEd.FPallet.currentLineTypeIndex();
    const TLineValues outline = FEd.FPallet.currentLineValues();
    FEd.FPallet.selectLineType(3);
    const TLineValues stitching = FEd.FPallet.currentLineValues();
    if (previous >= 0)
        FEd.FPallet.selectLineType(previous);

    TEdit edit(FEd);
    // Moves the generated shape by the offset, gives it its look and a new id, and returns the
    // copy held by the drawing, which holesOn later measures.
    auto add = [&](std::unique_ptr<TSV_Path>& s, const TLineValues& lv) {
        FEd.transforms().moveShape(*s, offset);
        giveLook(*s, lv, FEd.nextId());
        TSV_Path& added = edit.add(std::shared_ptr<TSV_Path>(std::move(s)), FEd.FActiveLayer);
        FAdded.push_back(&added);
        return &added;
    };
    for (auto& s : cup.Outline)
        add(s, outline);
    std::vector<TSV_Path*> lines;
    for (auto& s : cup.Stitching)
        lines.push_back(add(s, stitching));
    // The corners take the same offset, so the routed clicks land on the moved stitching lines.
    const TPointF A = cup.A + offset, B = cup.B + offset, C = cup.C + offset, D = cup.D + offset;

    // The holes, with the iron chosen in the tree. The pitch settings are the user's and
    // go back as they were.
    TStitchCommands& st = FEd.stitches();
    // Kept here and restored after the block, whether or not clickOutline succeeds.
    const TPitchMode mode = st.FPitchMode;
    const int count = st.FNumOfStitchingHoles;
    auto holesOn = [&](const TSV_Path& circle) {
        int n = 0;
        // Counts holes anywhere in the drawing whose centre lies within 0.01 of the circle. For
        // FWidth 40 the radius is 20, so a hole 20.005 from the centre counts and one 20.02 away
        // does not.
        const float r = circle.FWidth / 2;
        for (const auto& s : FEd.PathList.shapes())
            if (s->isType(TSV_Path::kHole) &&
                std::abs(distance(s->FCenter, circle.FCenter) - r) <= 0.01)
                ++n;
        return n;
    };
    auto route = [&](TPointF from, TPointF to) {
        // Each route starts and ends with a cancel, so no click sequence carries over to the next
        // route.
        st.cancelSequence();
        st.routeClick(from);
        st.routeClick(to);
        st.cancelSequence();
    };
    // When the outline click fails, no holes are made, but the outline and stitching lines are
    // still committed.
    if (st.clickOutline(cup.BottomStitchStart + offset)) {
        // The lower stitching line gets as many holes as the bottom: the two are sewn
        // together hole for hole.
        const int n = holesOn(*lines[cup.BottomStitch]);
        // The fixed count applies only to the A–B route; the later routes use automatic pitch.
        st.setNumOfStitchingHoles(n);
        route(A, B);
        st.FPitchMode = TPitchMode::Auto;
        if (in.StitchTopRim)
            route(C, D);
        route(B, C);
        route(A, D);
    }
    st.FPitchMode = mode;
    st.FNumOfStitchingHoles = count;
    edit.commit();
    FEd.view().resetView();
    FEd.commandStatesChanged();
    return true;
}

bool TGeneratorCommands::addGuide(TGuide guide, double mm) {
    FAdded.clear();
    // Zero, negative, NaN and infinite sizes all return false without adding anything.
    if (!(mm > 0) || !std::isfinite(mm))
        return false;
    std::vector<std::unique_ptr<TSV_Path>> parts =
        guide == TGuide::Golden ? goldenRatioGuide(mm) : whiteSilverRatioGuide(mm);
    std::vector<TSV_Path*> ptrs;
    for (auto& p : parts)
        ptrs.push_back(p.get());
    std::unique_ptr<TSV_Path> joined = joinShapesToPath(
        ptrs, true, false, FEd.FPallet.currentLineValues(), [this] { return FEd.nextId(); });
    // When joining fails, false is returned, nothing is added and the generated parts are freed on
    // return.
    if (!joined)
        return false;
    FEd.deselectAll();
    // The drawing point under canvas pixel (30, 30) is used as the move.
    FEd.transforms().moveShape(*joined, FEd.FViewState.screenToReal({30, 30}));
    TEdit edit(FEd);
    TSV_Path& s = edit.add(std::shared_ptr<TSV_Path>(std::move(joined)), FEd.FActiveLayer);
    s.FSelected = true;
    FAdded.push_back(&s);
    edit.commit();
    FEd.commandStatesChanged();
    return true;
}

bool TGeneratorCommands::askGuide(TGuide guide) {
    const bool golden = guide == TGuide::Golden;
    std::optional<std::string> typed = FEd.prompts().inputBox(
        golden ? FEd.text("CaptionGuideSize_GLD", "Golden Ratio Guide Size")
               : FEd.text("CaptionGuideSize_WS", "White Silver Ratio Guide Size"),
        golden
            ? FEd.text("QGuideSizeBody_GLD", "Short side length of Golden Ratio Ratio guide (mm):")
            : FEd.text("QGuideSizeBody_WS", "Short side length of White Silver Ratio guide:"),
        "50");
    // Text that is no number counts as 0 and draws nothing, as a cancel does.
    double mm = 0;
    // A cancelled box and text that does not parse both return false before any shape is made.
    if (!typed || !sv::parseRealText(*typed, mm))
        return false;
    return addGuide(guide, mm);
}

void TGeneratorCommands::actDesignHelper_GoldenRatioExecute() {
    askGuide(TGuide::Golden);
}

void TGeneratorCommands::actDesignHelper_WhiteSilverRatioExecute() {
    askGuide(TGuide::WhiteSilver);
}

bool TGeneratorCommands::growGoldenSpiral(TSV_Path& arc) {
    FAdded.clear();
    if (!arc.isType(TSV_Path::kArc))
        return false;
    // The spiral is computed while the arc is still in the drawing; the removals follow.
    std::vector<std::unique_ptr<TSV_Path>> quarters = goldenSpiral(arc);
    const bool mandala = arc.FMandalaID != 0 || FEd.mandala().isOn();
    const int layer = FEd.FActiveLayer;
    TEdit edit(FEd);
    // A member of a mandala set takes its whole set with it; its quarters become sets of
    // their own, repeated round the centre like anything drawn in mandala mode.
    if (arc.FMandalaID != 0) {
        const int32_t set = arc.FMandalaID;
        // Members are collected first and removed afterwards, so the removals never touch the list
        // being walked.
        std::vector<TSV_Path*> members;
        for (const auto& s : FEd.PathList.shapes())
            if (s->FMandalaID == set)
                members.push_back(s.get());
        for (TSV_Path* m : members)
            edit.remove(*m);
    } else {
        edit.remove(arc);
    }
    const int group = mandala ? 0 : FEd.nextId();
    for (auto& q : quarters) {
        q->FGroupID = group;
        q->updateId(FEd.nextId());
        std::shared_ptr<TSV_Path> shape(std::move(q));
        // A mandala member grown while mandala mode is off has its quarters added plainly, with
        // group 0.
        if (mandala && FEd.mandala().isOn())
            FAdded.push_back(FEd.mandala().makeSet(edit, shape, false));
        else
            FAdded.push_back(&edit.add(shape, layer));
    }
    edit.commit();
    FEd.commandStatesChanged();
    return true;
}

void TGeneratorCommands::actDrawGoldenSpiralExecute() {
    // When no shape has the last right-clicked id, the selection is used instead.
    TSV_Path* arc = FEd.PathList.findById(FEd.transforms().FLastRightClickShapeId);
    if (!arc) {
        // From a script: the one selected arc.
        std::vector<TSV_Path*> sel = FEd.selectedShapes(true, true);
        if (sel.size() == 1)
            arc = sel.front();
    }
    // Any kind of shape gets this far; growGoldenSpiral returns false for anything that is no arc.
    if (arc)
        growGoldenSpiral(*arc);
}
