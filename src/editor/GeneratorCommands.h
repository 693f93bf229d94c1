#pragma once

#include "generators/BoxJoint.h"
#include "generators/DiceCup.h"
#include "generators/Jigsaw.h"
#include "generators/WatchBand.h"

#include <functional>
#include <optional>
#include <vector>

class TCommandTable;
class TSV_Editor;
class TSV_Path;

// The pattern generators as the editing session runs them: the box joint maker, the
// jigsaw puzzle, the watch band, the dice cup and the proportion guides. Each command shows its
// dialog through the shell (the dialog edits the input and previews it), then adds the result to
// the drawing as one undo step. The inputs are kept between uses, as the dialogs keep their values.
// sorvik-cli calls the add functions directly.
class TGeneratorCommands {
public:
    explicit TGeneratorCommands(TSV_Editor& ed);

    TBoxJointInput FBoxJoint;
    TJigsawInput FJigsaw;
    TWatchBandInput FWatchBand;
    TDiceCupInput FDiceCup;

    // The shell's dialogs: each edits the input it is given and returns true on its OK
    // button ("Make Pattern", "OK", "Create"). Without a shell the kept inputs are used.
    std::function<bool(TBoxJointInput&)> FBoxJointDialog;
    std::function<bool(TJigsawInput&)> FJigsawDialog;
    std::function<bool(TWatchBandInput&)> FWatchBandDialog;
    std::function<bool(TDiceCupInput&)> FDiceCupDialog;
    // The letter stamp simulator: keeps the stamp sets of the data folder; gives the
    // frame's width and height (mm) when the user asked for one ("Create Frame").
    std::function<std::optional<TPointF>()> FLetterStampDialog;

    void actSecret_BoxJointExecute();
    void actSecret_JigSawExecute();
    void actSecret_WatchBandExecute();
    void actSecret_MakeDiceCupExecute();
    void actSecret_letter_stamp_simulatorExecute();
    // Ask for the short side and place the guide as one template at the view's corner.
    void actDesignHelper_GoldenRatioExecute();
    void actDesignHelper_WhiteSilverRatioExecute();
    // The arc last right-clicked (or, without one, the one selected arc) grown into a
    // golden spiral of ten quarter arcs.
    void actDrawGoldenSpiralExecute();

    // The box's net to the right of the drawing, its cut, score and engrave lines in line
    // types 1, 2 and 3, separated into single lines, selected, and the view showing
    // everything. False, with the reason shown, when the input makes no box.
    bool addBoxJoint(const TBoxJointInput& in);
    // The puzzle with its top-left corner at the origin, each row and each column a group
    // (or one outline), in the current line type.
    bool addJigsaw(const TJigsawInput& in);
    // The long strap piece into an empty drawing; "RequireNewProject" otherwise.
    bool addWatchBand(const TWatchBandInput& in);
    // The cup's side panel, bottom, stitching lines and holes, right of the drawing: the
    // bottom's stitching circle is pricked with the current iron, the side's lower
    // stitching line gets as many holes, the side seams (and the top rim) an even pitch.
    bool addDiceCup(const TDiceCupInput& in);
    // A guide of the short side `mm` as one template, its corner at the drawing point
    // under the canvas pixel (30, 30), selected.
    enum class TGuide { Golden, WhiteSilver };
    bool addGuide(TGuide guide, double mm);
    // The arc replaced by the ten quarters of a golden spiral, one group; false when
    // `arc` is no arc.
    bool growGoldenSpiral(TSV_Path& arc);
    // A rectangle of the stamped text's size, four lines in one group, its top-left
    // corner at the mouse, selected and following the mouse until the next click.
    bool addStampFrame(double width, double height);
    // The shapes the last add put into the drawing.
    const std::vector<TSV_Path*>& added() const { return FAdded; }

    void registerActions(TCommandTable& a);

private:
    bool askGuide(TGuide guide);
    TSV_Editor& FEd;
    std::vector<TSV_Path*> FAdded;
};
