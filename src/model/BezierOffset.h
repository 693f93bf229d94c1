#pragma once

#include "model/SV_Path.h"

#include <vector>

// The parallel of a cubic Bezier at a given distance. The true offset of a cubic is not a
// cubic, so it is built from as many cubic pieces as it takes for every point of every
// piece to lie within a tolerance of the exact parallel: a stitch line drawn this way sits
// where the maker asked, not where one control polygon happens to put it.
//
// Distances are millimetres; a positive distance lies to the left of the direction of
// travel as seen on the screen (y grows downwards), along the normal (t.y, -t.x) / |t|.

// How far a point of the built offset may stray from the exact parallel. Coordinates are
// stored as float, so this leaves room under the hundredth of a millimetre a maker can
// measure.
inline constexpr double kBezierOffsetToleranceMm = 0.004;

// The offset of the curve at signed distance s, as consecutive cubic pieces from the
// curve's start to its end: each piece starts where the last ended, and its ends lie
// exactly on the parallel. A straight curve gives one piece; a distance of zero gives the
// curve itself.
std::vector<TBezierPoints> offsetBezierPieces(const TBezierPoints& bz, double s,
                                              double tol = kBezierOffsetToleranceMm);

// The largest distance between the built pieces and the exact parallel at s, measured at
// `samplesPerPiece` points of every piece against the foot of the perpendicular on the
// source curve.
double bezierOffsetDeviation(const TBezierPoints& bz, double s,
                             const std::vector<TBezierPoints>& pieces, int samplesPerPiece = 64);

// Which side of the curve `p` lies on, seen from the curve point nearest to it: +1 on the
// side of positive offsets, -1 otherwise (also when p lies on the curve).
int bezierSideOf(const TBezierPoints& bz, TPointF p);

// The parameter of the curve point nearest p, searched over the whole curve.
double nearestBezierParameter(const TBezierPoints& bz, TPointF p);
