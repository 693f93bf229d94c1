#pragma once

#include "model/SV_Path.h"

#include <optional>
#include <utility>
#include <vector>

// The geometry behind the offset, corner, trim and notch tools: pure functions on points
// and shapes that change no document. The editor's commands (editor/OffsetCommands)
// decide which shapes to touch and keep the document, its meeting points and the undo
// history in step; everything here can be tested on its own.
//
// All lengths are millimetres, y grows downwards, angles are degrees and a positive
// angle turns from +x towards +y. `towards` is always the point that picks a side (the
// mouse position on the canvas).

struct TSegmentF {
    TPointF St;
    TPointF Ep;
};

// --- offsets ---

// P moved perpendicular to the line a->b by d, to the side of `towards`. The line counts
// as vertical (horizontal) when its ends agree in x (y) to 0.01 mm; on a tie between the
// two sides the side away from the normal is taken.
TPointF offsetPoint(TPointF p, TPointF a, TPointF b, float d, TPointF towards);

// The parallel of the segment st->ep at distance d on the side of `towards`.
TSegmentF offsetLineSegment(TPointF st, TPointF ep, float d, TPointF towards);

struct TEllipseSize {
    float Width = 0;
    float Height = 0;
};
// The full axis lengths of an ellipse about `center` offset by d: grown by d on each side
// when `towards` lies outside the outline, shrunk when it lies inside or on it. nullopt
// when shrinking would leave nothing (an axis of zero or less).
std::optional<TEllipseSize> offsetEllipseSize(TPointF center, float width, float height, float d,
                                              TPointF towards);

struct TArcGeometry {
    TPointF Center;
    TPointF Radius; // x and y radius, equal for a circular arc
    TPointF StartPt;
    TPointF EndPt;
    float Sweep = 0;
};
// An ARC offset by d: outwards when `towards` lies outside the arc's circle (or ellipse),
// inwards otherwise. Same centre and sweep. nullopt when the radius would become zero or
// negative (an inward offset of more than the radius has no arc).
std::optional<TArcGeometry> offsetArc(TSV_Path& arc, float d, TPointF towards);

// The control polygon of a Bezier offset by s (positive: to the left of the direction of
// travel as seen on the screen, where y grows downwards). Ends move along the normals of the
// end tangents; the middle edge P1P2 moves parallel along its own normal; each new inner
// control point is the crossing of the moved middle edge with the line through the new
// end in the old end-to-control direction. Where that crossing does not exist (the lines
// are parallel, or the middle edge or an end arm has no length) the control point moves
// with its end instead, which is exact for a straight curve.
TBezierPoints offsetBezierSide(const TBezierPoints& bz, float s);

// The offset of a Bezier by d to the side of `towards`, as consecutive cubic pieces that
// lie on the exact parallel (see model/BezierOffset.h). A curve whose four points share one
// x (or one y) to 0.01 mm moves sideways as a whole; otherwise the side is the one
// `towards` lies on, seen from the curve point nearest to it (the negative side on a tie).
std::vector<TBezierPoints> offsetBezier(const TBezierPoints& bz, float d, TPointF towards);

// The point that picks the offset side of each of `shapes` (same order) for the mouse at
// `mouse`. Lines, arcs and curves that join end to end into a closed outline are offset
// to one side of it together: all inside when the mouse lies inside the outline, all
// outside otherwise; each of them gets a point just off its own outline on that side.
// Every other shape gets the mouse itself.
std::vector<TPointF> offsetSidePoints(const std::vector<const TSV_Path*>& shapes, TPointF mouse);

// The short lines that show the offset distance along a Bezier: at the start, at every
// interval end lying at least 0.5 mm from the previous marked point, and at the end, a
// line through the point at right angles to the outline there, reaching `reach` to each
// side.
std::vector<TSegmentF> offsetSupportLines(const TSV_Path& curve, float reach);

// --- corners ---

struct TFilletGeometry {
    TPointF Center;
    TPointF T1;      // tangent point on the first line
    TPointF T2;      // tangent point on the second line
    float Sweep = 0; // from T1 to T2 about Center, signed, |Sweep| <= 180
};
// The circle of radius r touching two lines that cross at x, the lines given by their
// directions. Of the four such circles the one whose centre lies in the direction (seen
// from x) nearest to the bisector of the two arms towards click1 and click2 is taken.
// nullopt for parallel lines, a line without direction, or r <= 0.
std::optional<TFilletGeometry> filletGeometry(TPointF x, TPointF dir1, TPointF dir2, TPointF click1,
                                              TPointF click2, double r);

// --- Bezier pieces ---

// de Casteljau at t: the curve 0..t and the curve t..1.
std::pair<TBezierPoints, TBezierPoints> splitBezier(const TBezierPoints& bz, double t);
// The piece t0..t1 of the curve (0 <= t0 < t1 <= 1).
TBezierPoints bezierPiece(const TBezierPoints& bz, double t0, double t1);
TBezierPoints bezierPointsOf(const TSV_Path& bezier);

// --- notches ---

struct TNotchGeometry {
    TPointF Tip;        // T: the bottom of the V
    TPointF FlankPlus;  // end of the flank turned by +angle/2
    TPointF FlankMinus; // end of the flank turned by -angle/2
};
// A V of `depth` and opening `angleDeg` at the point a of an outline, pointing away from
// q (the mouse): the tip lies depth back from a towards q, the flanks run from the tip
// for 1.5 * depth, so they cross the outline on either side of a.
TNotchGeometry notchGeometry(TPointF a, TPointF q, float depth, float angleDeg);

// --- positions on outlines ---

// Angle of p seen from c in degrees, in [0, 360).
double pointAngleDeg(TPointF c, TPointF p);
// Where p lies along an arc from its start, as the angle travelled in the sweep's
// direction, in [0, |sweep|]; a point beyond either end counts as the nearer end.
double arcPositionDeg(TPointF center, TPointF startPt, float sweepDeg, TPointF p);
// Distance from p to the segment a->b (to the nearer end beyond its ends).
double distanceToSegment(TPointF p, TPointF a, TPointF b);
// The point of the segment a->b nearest to p.
TPointF nearestOnSegment(TPointF p, TPointF a, TPointF b);
// The point of the shape's outline (its intervals) nearest to p, and its distance;
// nullopt for a shape without intervals.
std::optional<std::pair<TPointF, double>> nearestOnOutline(const TSV_Path& shape, TPointF p);
