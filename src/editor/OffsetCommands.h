#pragma once

#include "editor/CommandTable.h"
#include "model/OffsetGeometry.h"
#include "model/SV_Path.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TSV_Editor;
class TEdit;

// The commands that make new outlines from existing ones: parallel offsets of the
// selection (with the preview the offset tool shows while the mouse moves), the boundary
// rectangle, extending or cutting two lines to their crossing, rounding corners between
// lines, trimming a shape between two of its meeting points, splitting a Bezier, V-shaped
// notches and the Bezier offset-support flag.
//
// The mouse side of the tools lives in the window: it hands each operation the shape(s)
// it hit and the mouse position in millimetres. The inputs the tool panels show are
// plain members here with the panels' defaults; the window and the options file write
// them. Every operation that changes the document follows the session's edit protocol
// and takes exactly one undo snapshot; one that fails or finds nothing to do leaves the
// document as it was and takes none.
class TOffsetCommands {
public:
    // Shapes under a point, top-most first. The window installs its own hit test (with
    // the view's pixel tolerance); without one, outlines within FHitToleranceMm of the
    // point on visible layers and visible line types count, on the active layer unless
    // layers are ignored.
    using THitTest = std::function<std::vector<TSV_Path*>(TPointF)>;

    explicit TOffsetCommands(TSV_Editor& ed);
    TOffsetCommands(const TOffsetCommands&) = delete;
    TOffsetCommands& operator=(const TOffsetCommands&) = delete;

    void registerActions(TCommandTable& actions);

    // --- inputs (tool panels), millimetres and degrees ---
    float FOffsetDist = 3;     // "Offset Width:", 0 to 1000
    float FBevelRadius = 5;    // "Bevel Radius:", 0 to 1000
    bool FIsNotchMode = false; // "Notching Mode": the trim tool makes notches
    // "Depth:" (from 0.5) is the session's option FNotchDepth, kept between runs.
    float FNotchAngle = 45; // "Angle:", 5 to 120
    float FHitToleranceMm = 0.5f;
    THitTest FHitTest;

    std::vector<TSV_Path*> shapesUnder(TPointF p);

    // --- offsets ---
    // The offsets of the selected shapes (dots and holes excluded) for the mouse at
    // `mouse`, styled as the offset tool previews them (lines and circles in the
    // offset-preview stroke, arcs and curves in line type 40). Nothing in the document
    // changes, ids included; the shapes are not in the document.
    std::vector<std::shared_ptr<TSV_Path>> offsetPreview(TPointF mouse);
    // The offset tool's click on empty canvas: adds the offsets of the selected shapes on
    // the active layer with the current line type, then deselects. True when any shape
    // was made.
    bool offsetShapes(TPointF mouse);

    // --- boundary ---
    // Four lines round the selection (or the whole drawing) at a margin the user types.
    void actDrawBoundaryExecute();

    // --- extending and cutting lines ---
    // Needs exactly two selected lines: each line's end nearer to their crossing moves to
    // it. Nothing when the lines already meet at their ends or do not cross.
    void actExtendOrTrimLinesExecute();
    bool canExtendOrTrimLines();
    // The same for a selection without dots and holes (TCommandContext::outlines).
    static bool canExtendOrTrimLines(const std::vector<TSV_Path*>& outlines);
    // The change itself without a snapshot; true when the lines changed.
    bool extendOrTrimToCrossing(TEdit& edit, TSV_Path& line1, TSV_Path& line2);

    // --- corners ---
    // The corner tool after a mouse release: rounds the corner of the two selected lines,
    // or of every pair of selected lines that share an end. Lines the user did not click
    // count as clicked at their middle. True when anything changed (one snapshot).
    bool roundCorners();
    // Rounds the corner between the first two selected lines not in a group.
    bool roundCorner();

    // --- trimming ---
    // Cuts away the piece of the top-most shape under q between the meeting points on
    // either side of q.
    bool trimAt(TPointF q);
    bool trimAt(TSV_Path& shape, TPointF q);
    // Splits a Bezier at the curve point nearest p (within 3 mm, not at an end): the
    // shape keeps the first part, the returned new curve is the second. nullptr when
    // nothing was split.
    TSV_Path* splitBezierAt(TSV_Path& shape, TPointF p);

    // --- notches ---
    // A click of the trim tool in notch mode. The first click on an outline (`hit`, the
    // shape under p) fixes the notch point on it; the next click makes the notch for the
    // mouse at p. True when a notch was made.
    bool notchStep(TSV_Path* hit, TPointF p);
    // The notch the next click would make for the mouse at q; nullopt before the first
    // click.
    std::optional<TNotchGeometry> notchPreview(TPointF q) const;
    // Makes the notch for the mouse at q and forgets the notch point.
    bool makeNotch(TPointF q);
    const std::optional<TPointF>& notchPoint() const { return FNotchPoint; }
    void cancelNotch() { FNotchPoint.reset(); }

    // --- Bezier offset support ---
    void actShowHideBeizerOffsetSupportLInesExecute();
    // A curve among the selection without dots and holes (TCommandContext::outlines).
    static bool canShowHideBezierOffsetSupport(const std::vector<TSV_Path*>& outlines);
    // What the canvas draws for a curve whose flag is set (not shapes).
    std::vector<TSegmentF> offsetSupportLinesOf(const TSV_Path& curve) const;

private:
    float offsetDistance() const;
    float bevelRadius() const;
    float notchDepth() const;
    float notchAngle() const;
    // The offsets of one shape with the given line values (no shape when the offset
    // vanishes; several curve pieces for a Bezier). `towards` picks the side; `mouse` is
    // where the pointer is, for the radius the status line shows.
    std::vector<std::shared_ptr<TSV_Path>> offsetOf(TSV_Path& shape, TPointF mouse, TPointF towards,
                                                    const TLineValues& lv, bool preview);
    // The offsets of the selection (dots and holes excluded), a closed outline of joined
    // shapes all to one side of it.
    std::vector<std::shared_ptr<TSV_Path>> offsetsOfSelection(TPointF mouse, const TLineValues& lv,
                                                              bool preview);
    std::vector<TSV_Path*> selectedLines();
    // The corner of two lines without snapshot; `changed` tells whether the document was
    // touched even when the corner could not be made.
    bool roundPair(TEdit& edit, TSV_Path& l1, TSV_Path& l2, bool& changed);
    bool mergeCollinearLines(TEdit& edit, TSV_Path& line, const TSV_Path& keep);
    // False, with nothing changed, when the radius does not fit: a tangent point would lie
    // beyond the end of its line.
    bool filletCorner(TEdit& edit, TSV_Path& l1, TSV_Path& l2, TPointF x, float r);
    std::vector<TPointF> meetingPointsOf(const TSV_Path& shape) const;
    bool trimLine(TEdit& edit, TSV_Path& line, TPointF q);
    bool trimBezier(TEdit& edit, TSV_Path& curve, TPointF q);
    bool trimArc(TEdit& edit, TSV_Path& arc, TPointF q);
    bool trimCircle(TEdit& edit, TSV_Path& circle, TPointF q);
    std::shared_ptr<TSV_Path> newLike(const TSV_Path& src);

    TSV_Editor& FEd;
    std::optional<TPointF> FNotchPoint;
};
