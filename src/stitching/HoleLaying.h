#pragma once

#include "model/Geometry.h"
#include "stitching/LayPath.h"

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

// --- closed outlines ---

struct TClosedWalk {
    // Centres in walking order, the start first. Every one is a hole position; the
    // last may fall onto the first hole again, which the laying skips as a duplicate.
    std::vector<TPointF> Centres;
    int Steps = 0;
    // Distance from the start to the last centre: how far the ring misses closing (for
    // a ring of a set number of holes, the closing interval).
    double Gap = 0;
    // The walk went round more than twice without closing and was stopped.
    bool Endless = false;
};
// Walks a closed outline from `start` with circles of radius `pitch`. The first step
// leaves in the direction facing away from the drawing origin; afterwards each step takes
// the crossing that turns least from going straight on. The walk ends when the new
// centre has come back between two centres already walked (the ring is closed).
TClosedWalk walkClosedOutline(const TLayIndex& index, TPointF start, double pitch);
TClosedWalk walkClosedOutline(const TLayPath& path, TPointF start, double pitch);
// The same walk for exactly `holes` centres, without the stop test: Gap is then the
// interval from the last centre back to the start, which closes the ring.
TClosedWalk walkClosedRing(const TLayIndex& index, TPointF start, double pitch, int holes);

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

// A ring of `holes` holes (or a route's row) is even when its closing interval is within
// this of the pitch.
inline constexpr double kEvenIntervalMm = 0.01;

struct TClosedPitch {
    double Pitch = 0; // the pitch the holes are laid at
    int Holes = 0;    // centres of Walk that become holes (the duplicate of the start excluded)
    // The interval from the last hole back to the first: equal to Pitch (within
    // kEvenIntervalMm) when the ring closes evenly.
    double Closing = 0;
    bool Even = false;
    int Walks = 0;    // walks made, the laying one included
    TClosedWalk Walk; // the walk with Pitch
};
// Pricks a closed outline from `start`. With a fixed pitch, the walk with p0 (its last
// interval is what is left). With `autoAdjust`, the even ring nearest to p0: of the hole
// counts about length / p0, the one whose even pitch is nearest p0, and the pitch solved
// for so that the ring closes with an interval equal to it (three holes at least). Where
// no even ring can be found the fixed walk is taken.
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
TRouteWalk walkRoute(const TLayIndex& route, TPointF a, TPointF z, double pitch,
                     const THoleNear& holeNear, bool firstStepTakesFirst = false);
// The same walk for a row of exactly `holes` holes: holes - 1 positions walked from a,
// then z itself. Gap is the last interval (from the last walked position to z).
TRouteWalk walkRouteHoles(const TLayIndex& route, TPointF a, TPointF z, double pitch, int holes,
                          const THoleNear& holeNear, bool firstStepTakesFirst = false);

enum class TPitchMode { Fixed, Auto, NumOfHoles };

struct TRoutePitch {
    double Pitch = 0;    // the pitch the holes are laid at
    double Estimate = 0; // the even pitch the walk suggests (shown for a fixed pitch)
    double Gap = 0;      // how far the last interval is from the pitch
    int Count = 0;       // positions to lay; 0 when the route could not be pricked
    std::vector<TPointF> Positions;
    std::vector<TPointF> Directions;
    int Trials = 0;       // walks made
    bool Endless = false; // some walk ran past the length limit
};
// The route pricking from a to z over a route of `routeLength`. Fixed: one walk with
// `pitch`, ending on z. NumOfHoles: `wanted` holes, evenly spaced from a to z. Auto: the
// even row whose pitch is nearest `pitch`. Even rows have every interval, the last
// included, within kEvenIntervalMm of the pitch reported, and their last hole on z.
TRoutePitch searchRoutePitch(const TLayPath& route, TPointF a, TPointF z, TPitchMode mode,
                             double pitch, int wanted, double routeLength,
                             const TAutoPitchOptions& options, const THoleNear& holeNear);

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
