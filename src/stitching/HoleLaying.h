#pragma once

#include "model/Geometry.h"

#include <functional>
#include <vector>

// Where the holes of a pricking iron go along drawn lines, computed the way a leather
// worker walks a pair of dividers: the next hole is where a circle of radius one pitch
// about the last hole crosses the line, so the pitch is the straight distance between
// hole centres, not a length along the curve.
//
// Everything here works on plain outlines in millimetres and knows nothing of the
// document or the session; the stitch tool turns shapes into TLayPath and lays the
// resulting positions as holes. Computations run in double; points come back as floats.

// One shape as the walk sees it: its outline as straight pieces in drawing order, and its
// two ends (for a closed outline such as an ellipse, both at its seam).
struct TLayShape {
    std::vector<TInterval> Segments;
    TPointF Start;
    TPointF End;
    TRectF Bounds; // of every segment end, normalised
};
using TLayPath = std::vector<TLayShape>;

// A shape from its straight pieces; the ends are given as the shape defines them.
TLayShape makeLayShape(std::vector<TInterval> segments, TPointF start, TPointF end);
// A shape from a polyline: start and end are its first and last point.
TLayShape layShapeFromPolyline(const std::vector<TPointF>& points);

// One point where a circle crosses a shape of a path; Shape indexes the path.
struct TCircleCrossing {
    TPointF Point;
    int Shape = -1;
};
// Every crossing of the circle (centre, radius) with the shapes, in shape order, then
// segment order, then along each segment. A point met twice on one shape (a crossing at
// the joint of two pieces) is given once.
std::vector<TCircleCrossing> circleCrossings(const TLayPath& path, TPointF centre, double radius);

// The drawing direction of the first piece (in path order) that holds p within 0.01 mm,
// as a unit vector; false when no piece holds it.
bool segmentDirectionAt(const TLayPath& path, TPointF p, TPointF& direction, int* shape = nullptr);
// The rotation that lays a hole's blade along `direction`: atan2(y, x) - 90 degrees; for
// x = 0, 0 when y >= 0 and 180 otherwise.
float holeRotationFromDirection(TPointF direction);

// --- closed outlines ---

struct TClosedWalk {
    // Centres in walking order, the start first. Every one is a hole position; the
    // last may fall onto the first hole again, which the laying skips as a duplicate.
    std::vector<TPointF> Centres;
    int Steps = 0;
    // Distance from the start to the last centre: how far the ring misses closing.
    double Gap = 0;
    // The walk went round more than twice without closing and was stopped.
    bool Endless = false;
};
// Walks a closed outline from `start` with circles of radius `pitch`. The first step
// leaves in the direction facing away from the drawing origin; afterwards each step takes
// the crossing that turns least from going straight on. The walk ends when the new
// centre has come back between two centres already walked (the ring is closed).
TClosedWalk walkClosedOutline(const TLayPath& path, TPointF start, double pitch);

// The pitch that should close a ring, from a dry walk with p0: with a gap below half a
// pitch, one hole fewer, stretched; otherwise the same number of holes, squeezed.
double estimateClosedPitch(double p0, double gap, int steps);

struct TAutoPitchOptions {
    int Steps = 50;           // trials of the search
    double Precision = 0.001; // mm between trials
    double StopGap = 0.1;     // a gap below this ends the search
    bool ForceFitLastPrick = true;
    // Hears the share of the trials done, 0..1; the window keeps painting through it.
    std::function<void(double)> Progress;
};

struct TClosedPitch {
    double Pitch = 0; // the pitch to lay with
    double Gap = 0;   // its closing gap
    double Estimate = 0;
    int Walks = 0;    // dry walks made, the first included
    TClosedWalk Walk; // the walk with Pitch
};
// The dry walk with p0, and with `autoAdjust` the search about the estimate for the
// pitch with the smallest closing gap. Walk holds the centres to lay.
TClosedPitch searchClosedPitch(const TLayPath& path, TPointF start, double p0, bool autoAdjust,
                               const TAutoPitchOptions& options);

// --- routes ---

// True when a hole already lies closer than `distance` to the point.
using THoleNear = std::function<bool(TPointF, double)>;

struct TRouteWalk {
    std::vector<TPointF> Positions;
    std::vector<TPointF> Directions; // drawing direction of the route at each position
    double Estimate = 0;             // the even pitch that would end on the goal
    double Gap = 0;
    bool Ambiguous = false; // the first step had a nearer crossing after an earlier one
    bool Endless = false;   // walked past kRouteWalkLimitMm: no estimate
    bool Failed = false;    // a step found no crossing before the goal came in reach
};
inline constexpr double kRouteWalkLimitMm = 5000;
// Walks the route pieces (in order from a to z) from `a` with circles of radius `pitch`,
// each step taking the crossing nearest to `z` that is not back near a walked position,
// not on an existing hole and not on a piece left behind. With `firstStepTakesFirst` the
// first step takes the first such crossing instead (the second walk of an ambiguous
// start). When the last position is at least half a pitch short of z, one more position
// is recorded on z itself: the route ends there, so no circle can reach beyond it.
TRouteWalk walkRoute(const TLayPath& route, TPointF a, TPointF z, double pitch,
                     const THoleNear& holeNear, bool firstStepTakesFirst = false);

enum class TPitchMode { Fixed, Auto, NumOfHoles };

struct TRoutePitch {
    double Pitch = 0; // the best estimate
    double Gap = 0;
    int Count = 0; // positions of the best trial; 0 when no trial was accepted
    std::vector<TPointF> Positions;
    std::vector<TPointF> Directions;
    int Trials = 0;
    bool Endless = false; // some walk ran past the length limit
};
// The route pricking's search: a first trial with `pitch` (for NumOfHoles mode the
// caller passes route length / (wanted - 1)), then in Auto and NumOfHoles mode the trials
// about it. A trial is one walk, plus the second walk of an ambiguous start. With
// ForceFitLastPrick in Auto mode, a last position within half the pitch of z moves onto z.
TRoutePitch searchRoutePitch(const TLayPath& route, TPointF a, TPointF z, TPitchMode mode,
                             double pitch, int wanted, const TAutoPitchOptions& options,
                             const THoleNear& holeNear);

// --- press mode ---

// The reach of the next press in pitches: the blade count, less one when the first blade
// goes into the last hole (always for the first press of a sequence).
int nextHoleCount(int blades, int stitchingCount, bool reduceOneBlade);

struct TPressRange {
    int First = 0;
    int Last = 0;
};
// The blades of the press that make holes, as indices of pitches from the last hole.
// `skipFirst` (Shift held, or a hole already at the start) leaves out the first one.
TPressRange pressRange(int blades, int stitchingCount, bool preview, bool skipFirst);

struct TPressHole {
    int Index = 0;
    TPointF Centre;
};
// Hole positions last + i * pitch * direction for i in 0..reach within the range.
std::vector<TPressHole> pressPositions(TPointF last, TPointF direction, double pitch, int reach,
                                       TPressRange range);
