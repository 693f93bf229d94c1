#pragma once

// The small double-precision vector arithmetic the hole-laying walks and their index
// share. Points come in as the document's floats and are worked with in double.

#include "model/Geometry.h"

#include <algorithm>
#include <cmath>

namespace walkmath {

struct TVec {
    double x = 0;
    double y = 0;
};

inline TVec vec(TPointF p) {
    return {double(p.X), double(p.Y)};
}
inline TPointF pt(TVec v) {
    return TPointF::fromDouble(v.x, v.y);
}
inline double dist(TVec a, TVec b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
// Distance from p to the segment a-b.
inline double distToSegment(TVec p, TVec a, TVec b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A point lies on a piece of the line when it is this close to it: the measuring
// tolerance of the shape model.
inline constexpr double kOnLineTolerance = 0.01;

} // namespace walkmath
