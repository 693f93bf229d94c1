#pragma once

#include "generators/BoxJoint.h"
#include "generators/Jigsaw.h"
#include "generators/WatchBand.h"

#include <functional>
#include <vector>

class TCommandTable;
class TSV_Editor;
class TSV_Path;

// The pattern generators as the editing session runs them: the box joint maker, the
// jigsaw puzzle and the watch band. Each command shows its dialog through the shell (the
// dialog edits the input and previews it), then adds the result to the drawing as one
// undo step. The inputs are kept between uses, as the dialogs keep their values.
// sorvik-cli calls the add functions directly.
class TGeneratorCommands {
public:
    explicit TGeneratorCommands(TSV_Editor& ed);

    TBoxJointInput FBoxJoint;
    TJigsawInput FJigsaw;
    TWatchBandInput FWatchBand;

    // The shell's dialogs: each edits the input it is given and returns true on its OK
    // button ("Make Pattern", "OK", "Create"). Without a shell the kept inputs are used.
    std::function<bool(TBoxJointInput&)> FBoxJointDialog;
    std::function<bool(TJigsawInput&)> FJigsawDialog;
    std::function<bool(TWatchBandInput&)> FWatchBandDialog;

    void actSecret_BoxJointExecute();
    void actSecret_JigSawExecute();
    void actSecret_WatchBandExecute();

    // The box's net to the right of the drawing, its cut, score and engrave lines in line
    // types 1, 2 and 3, separated into single lines, selected, and the view showing
    // everything. False, with the reason shown, when the input makes no box.
    bool addBoxJoint(const TBoxJointInput& in);
    // The puzzle with its top-left corner at the origin, each row and each column a group
    // (or one outline), in the current line type.
    bool addJigsaw(const TJigsawInput& in);
    // The long strap piece into an empty drawing; "RequireNewProject" otherwise.
    bool addWatchBand(const TWatchBandInput& in);
    // The shapes the last add put into the drawing.
    const std::vector<TSV_Path*>& added() const { return FAdded; }

    void registerActions(TCommandTable& a);

private:
    TSV_Editor& FEd;
    std::vector<TSV_Path*> FAdded;
};
