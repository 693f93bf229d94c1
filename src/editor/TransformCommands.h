#pragma once

#include "editor/SV_Editor.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The commands that move, turn, scale, flip, align, mirror, reorder and resize the
// selected shapes in place, and the single-shape translation that pasting and dragging
// use. Every geometric change rebuilds the shape with its builder (or the hole builder),
// so path data, bounds and defining values stay consistent, and every command that
// changes the document names each changed shape to one edit (TEdit) and commits it: one
// undo step. A command that changes nothing commits nothing.
//
// Dialogs are modelled on the session's input box: each number box of a dialog is one
// input box with the dialog's caption, the box's label as prompt and the box's current
// value as initial text (see askNumberBox in the .cpp for how the text is read). The
// window shows its real dialogs instead by setting FMoveOrCopyDialog and
// FShapeSizeDialog; the commands then apply what the dialog hands back.
class TTransformCommands {
public:
    explicit TTransformCommands(TSV_Editor& ed);
    TTransformCommands(const TTransformCommands&) = delete;
    TTransformCommands& operator=(const TTransformCommands&) = delete;

    // Registers every act... command below under its action name.
    void registerActions(TCommandTable& actions);

    // --- settings and window state ---
    // Radius a dot is drawn with when it has no size of its own (the stroke settings'
    // DotRadius). A dot that has a size keeps it through every transform.
    float FDotRadius = 0.45f;
    // Millimetres per unit of the dialogs' length boxes: 1 while millimetres are shown,
    // 25.4 while inches are (the session's options).
    double lengthUnitMm() const { return FEd.FOptions.lengthUnitMm(); }
    // Centre of the mandala set touched last; a moved mandala member carries it along.
    TPointF FLastMandalaCenter;
    // Waiting for the click on the mirror line (actLineSymmetry).
    bool FInLineSymmetryMode = false;
    // Id of the shape under the mouse at the last right click (-1: none). An id rather
    // than a pointer: undo replaces every record, and a stale id simply finds nothing.
    int FLastRightClickShapeId = -1;
    // The values of the move-or-copy dialog; they stay between openings, as the dialog
    // keeps its boxes. X and Y are in the length unit of the boxes.
    struct TMoveOrCopyValues {
        double X = 0;
        double Y = 0;
        bool Copy = false;
    };
    TMoveOrCopyValues FMoveOrCopy;
    // Shows the window's move-or-copy dialog on the values (true for OK). Empty: the input
    // boxes and the Yes/No question.
    std::function<bool(TMoveOrCopyValues&)> FMoveOrCopyDialog;

    // What the shape-size dialog shows and hands back: the tab for the first selected
    // shape and its values. Lengths are millimetres here; the dialog shows them in the
    // length unit of its boxes.
    struct TShapeSizeValues {
        enum class TTab { LineLength, Ellipse, Arc, LineAngle };
        TTab Tab = TTab::LineLength;
        double LengthMm = 0;   // LineLength: the first line's length
        double DiameterMm = 0; // Ellipse: the first circle's width
        double SweepDeg = 0;   // Arc
        double RadiusMm = 0;   // Arc
        double AngleDeg = 0;   // LineAngle: the angle between the two lines
    };
    // Shows the window's shape-size dialog (true for OK). Empty: the input boxes.
    std::function<bool(TShapeSizeValues&)> FShapeSizeDialog;

    // --- single-shape operations (no protocol, no snapshot: callers bracket them) ---
    // Translates one shape by d. With `updateMandala` the other members of its mandala
    // set are rebuilt.
    void moveShape(TSV_Path& s, TPointF d);
    // Mirrors the shape at the vertical line x = pivot.X (horizontally) or the
    // horizontal line y = pivot.Y. False for the types a flip leaves alone (TEXT, ...).
    bool flipShape(TSV_Path& s, TPointF pivot, bool horizontally);
    static bool canFlip(const TSV_Path& s);
    static bool canRotate(const TSV_Path& s);

    // --- operations on a list of shapes (the protocol included) ---
    // The pivot of rotation and scaling for `list`, latched in the session until
    // deselectAll: the user's pivot, else a lone OTHER shape's centre, else the centre of
    // the bounds of the list.
    TPointF pivotFor(const std::vector<TSV_Path*>& list);
    // Turns the shapes about the pivot by `angleDeg` (positive: clockwise on screen).
    // Holes alone turn in place. False, with the status message "RotationLimitation",
    // when nothing could be turned. `takeSnapshot` false leaves the snapshot to the
    // caller (the mouse wheel counts its steps).
    bool rotateShapes(const std::vector<TSV_Path*>& list, bool takeSnapshot, double angleDeg);
    // Scales about the pivot by sx, sy (both positive). Holes alone stay as they are.
    bool scaleShapes(const std::vector<TSV_Path*>& list, bool takeSnapshot, double sx, double sy);
    // Adds mirrored copies of `list` across the LINE `line` on the active layer, selected,
    // and clears the selection and symmetry mark of the sources. Returns how many copies
    // were added. Takes no snapshot.
    int mirrorShapes(const std::vector<TSV_Path*>& list, const TSV_Path& line);

    // --- commands ---
    void actRotateCW1DegExecute() { rotateSelection(1); }
    void actRotateCW5DegExecute() { rotateSelection(5); }
    void actRotateCCW1DegExecute() { rotateSelection(-1); }
    void actRotateCCW5DegExecute() { rotateSelection(-5); }
    void actSpecifyRotationAngleExecute();
    void actScaleUp1Execute() { scaleSelection(1.01, 1.01); }
    void actScaleUp5Execute() { scaleSelection(1.05, 1.05); }
    void actScaleDown1Execute() { scaleSelection(0.99, 0.99); }
    void actScaleDown5Execute() { scaleSelection(0.95, 0.95); }
    void actSpecifyScaleRatioExecute() { askAndScale(true, true); }
    void actSpecifyScaleRatioHorizontallyExecute() { askAndScale(true, false); }
    void actSpecifyScaleRatioVerticallyExecute() { askAndScale(false, true); }
    void actFlipHorizontallyExecute() { flipSelection(true); }
    void actFlipVerticallyExecute() { flipSelection(false); }

    enum class TAlign { Left, Right, Top, Bottom, MiddleH, MiddleV };
    void alignSelection(TAlign how);
    void actAlignLeftExecute() { alignSelection(TAlign::Left); }
    void actAlignRightExecute() { alignSelection(TAlign::Right); }
    void actAlignTopExecute() { alignSelection(TAlign::Top); }
    void actAlignBottomExecute() { alignSelection(TAlign::Bottom); }
    void actAlignMiddleHExecute() { alignSelection(TAlign::MiddleH); }
    void actAlignMiddleVExecute() { alignSelection(TAlign::MiddleV); }

    // Marks the selection as symmetry targets, deselects it and waits for the mirror line.
    void actLineSymmetryExecute();
    // The click on a shape in symmetry mode: a LINE mirrors the targets across itself,
    // leaves the mode and takes a snapshot (when a copy was added). False, and nothing
    // happens, outside the mode or for any other shape.
    bool lineSymmetryClick(TSV_Path& line);
    // Escape: leaves the mode; the targets are selected again and nothing else is.
    void cancelLineSymmetry();

    // Turns the selection so that `line` becomes horizontal or vertical. False when
    // `line` is no LINE or already lies so.
    bool makeLineHorizontalOrVertical(const TSV_Path& line, bool horizontal);
    // The same for the shape of FLastRightClickShapeId.
    void actMakeSelectedLineHorizontalExecute();
    void actMakeSelectedLineVerticalExecute();
    bool rightClickedShapeIsLine() const;
    bool rightClickedShapeIsArc() const;

    // Two selected lines meeting at an end: asks for their angle ("Angle:") and
    // swings one of them about the joint.
    void actEditLineAngleExecute();
    // The angle of the two selected lines, or nullopt (with the error message) when the
    // selection is not two lines joined at an end.
    std::optional<double> selectedLinesAngle();
    // Sets the angle of the two selected lines to `angleDeg`; false when nothing changed.
    bool changeLineAngle(double angleDeg);

    // Asks for the size of the first selected shape: a line's length, a circle's
    // diameter, or an arc's angle and then its radius (two input boxes, in that order).
    void actEditShapeSizeExecute();
    // The apply side of that dialog, lengths in mm; each returns whether anything changed.
    bool setLineLengths(double lengthMm);
    bool setEllipseDiameters(double diameterMm);
    bool setArcSizes(double sweepDeg, double radiusMm);

    // Asks for X, Y (input boxes) and whether to keep the originals (a Yes/No/Cancel
    // question: Yes copies, No moves), then moves or copies.
    void actMoveOrCopyWithSetDistanceExecute();
    // Moves the selection by d (mm) in place, or adds copies of it moved by d with new
    // ids, selected, on the active layer. False when nothing changed.
    bool moveOrCopyWithSetDistance(TPointF dMm, bool copy);

    void actOrder_BringToFrontExecute() { reorderSelection(true); }
    void actOrder_SendToBackExecute() { reorderSelection(false); }
    void actReversePathExecute();
    void actConvertArcToBezierExecute();

private:
    void rotateSelection(double angleDeg);
    void scaleSelection(double sx, double sy);
    void askAndScale(bool horizontally, bool vertically);
    // actEditShapeSize through FShapeSizeDialog: the tab for `first`, then the apply side.
    void editShapeSizeInDialog(const TSV_Path& first);
    void flipSelection(bool horizontally);
    void reorderSelection(bool toFront);
    float dotRadiusOf(const TSV_Path& dot) const;
    // Meeting points of `shape` recorded at `pt`.
    int crossingsAt(const TSV_Path& shape, TPointF pt) const;

    TSV_Editor& FEd;
};
