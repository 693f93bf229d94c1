#pragma once

#include "editor/SV_Editor.h"
#include "stitching/BoxStitch.h"

#include <functional>

// The two commands of the "Box Stitch Helper" submenu of the shape menu:
//
// - actBoxStitch ("Project stitching holes on the selected line(s)"): the selected lines
//   that hold holes are the sources, the other selected lines the targets; every hole of
//   a source gets a new hole at the point of the targets that faces it.
// - actExtractAsBoxStitchLine ("Stretch selected curves to linear shape"): the closed
//   outline through the first selected shape (or the selected shapes) is unrolled with
//   its holes into a straight line 10 mm below the drawing, optionally corrected for the
//   stretch of the leather. The first and last new holes are marked light green and red,
//   and so are the outline's holes they come from.
//
// Both create holes of the current iron and inversion with the stitching-hole line type,
// on the active layer, through the edit protocol, and take exactly one undo snapshot when
// they created something. They show no message box: an empty selection, a selection
// without holes or without a target line, or no usable iron simply create nothing (and
// take no snapshot). Like the stitch tool they report the number of holes found on the
// selection as status text: "# of selected holes:" + count + two blanks.
//
// The stretch-compensation dialog is the model FCompensation (one for the run, so the
// choice and values carry over). The window sets FCompensationDialog to show its real
// dialog on the model (true for OK). Without it the command asks through the session's
// input boxes, all with the caption "Stretch Compensation":
//   1. the choice, with the dialog's title and its three captions as prompt, the current
//      choice as initial text: "1" no compensation, "2" actual length, "3" stretch ratio;
//   2. for "2", the length box ("Specify the actual length:" + unit), initially the
//      outline's measured length in the length unit; for "3", the ratio box ("Specify the
//      strech ratio:" + "%"), initially the last ratio. A typed text is evaluated as an
//      expression, as the boxes do on Enter, and clamped to the box's range; the
//      untouched initial text keeps the exact measured length.
// Cancel at any box, a choice other than 1-3 or a value that does not read counts as
// Cancel: the document stays as it was and the model keeps its previous choice.
class TBoxStitchCommands {
public:
    explicit TBoxStitchCommands(TSV_Editor& ed);
    TBoxStitchCommands(const TBoxStitchCommands&) = delete;
    TBoxStitchCommands& operator=(const TBoxStitchCommands&) = delete;

    // Registers actBoxStitch and actExtractAsBoxStitchLine, available while a shape other
    // than a dot or hole is selected.
    void registerActions(TCommandTable& actions);

    // --- settings and window state, set by the shell ---
    // The iron of every created hole: the iron of the group chosen in the tree. Starts as
    // the default selection (a diamond iron of pitch 4 when the session has one).
    const TPrickingIron* FSelectedPrickingIron = nullptr;
    // Inversion of created holes (the stitch tool's "Reverse").
    bool FIsInvertedStitchMode = false;
    // Half length of the pairing line of the projection, mm (options BoxStitch/Distance).
    double FBoxStitchDistance = 100;
    // The compensation dialog's state.
    TStretchCompensation FCompensation;
    // Shows the real dialog on the model; true for OK. Empty: the input boxes above.
    std::function<bool(TStretchCompensation&)> FCompensationDialog;

    // --- commands ---
    void actBoxStitchExecute();
    void actExtractAsBoxStitchLineExecute();

    // The colour of created holes: that of the stitching-hole line type on the background
    // in use.
    TAlphaColor stitchingHoleColor() const;

private:
    // The selection other than dots and holes (one per mandala set), with its holes; the
    // paths' FTemp_HasStichingHole says which hold one. Shows the hole count.
    boxstitch::THolesOnPaths findHoles(const std::vector<TSV_Path*>& paths);
    // The compensation for an outline of `totalLengthMm`; false when cancelled.
    bool askCompensation(double totalLengthMm);
    std::shared_ptr<TSV_Path> newHole(TPointF center, float rotationDeg);

    TSV_Editor& FEd;
};
