// The parallel of a cubic Bezier, built piecewise until it lies on the exact offset.
//
// Each piece of the source curve between parameters a and b gets two candidate cubics
// with their ends on the exact parallel:
//   - the Hermite cubic whose end derivatives are those of the exact offset curve
//     O(t) = B(t) + s n(t), that is O'(t) = B'(t) (1 + s k(t)) with k the signed curvature
//     (its error shrinks with the fourth power of the piece length);
//   - the offset control polygon (kept for pieces where the curve has no tangent at an
//     end, such as a control point lying on its end point).
// The better of the two is measured against the exact parallel; a piece that strays
// further than the tolerance is halved and both halves are built again.
#include "model/BezierOffset.h"

#include "model/OffsetGeometry.h"

#include "model/Vec2.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using V2 = TVec2;
V2 toV2(TPointF p) {
    return TVec2::of(p);
}
TPointF toPointF(V2 p) {
    return p.toPointF();
}

struct TCubic {
    V2 P[4];
};

TCubic toCubic(const TBezierPoints& bz) {
    return {{toV2(bz.P0), toV2(bz.P1), toV2(bz.P2), toV2(bz.P3)}};
}

TBezierPoints toBezierPoints(const TCubic& c) {
    return {toPointF(c.P[0]), toPointF(c.P[1]), toPointF(c.P[2]), toPointF(c.P[3])};
}

V2 pointAt(const TCubic& c, double t) {
    const double u = 1 - t;
    return c.P[0] * (u * u * u) + c.P[1] * (3 * u * u * t) + c.P[2] * (3 * u * t * t) +
           c.P[3] * (t * t * t);
}

V2 firstDerivative(const TCubic& c, double t) {
    const double u = 1 - t;
    return (c.P[1] - c.P[0]) * (3 * u * u) + (c.P[2] - c.P[1]) * (6 * u * t) +
           (c.P[3] - c.P[2]) * (3 * t * t);
}

V2 secondDerivative(const TCubic& c, double t) {
    return (c.P[2] - c.P[1] * 2 + c.P[0]) * (6 * (1 - t)) +
           (c.P[3] - c.P[2] * 2 + c.P[1]) * (6 * t);
}

// The size of the curve, for telling a vanishing derivative from a small one.
double scaleOf(const TCubic& c) {
    double s = 0;
    for (int i = 1; i < 4; ++i)
        s = std::max(s, norm(c.P[i] - c.P[0]));
    return s;
}

// The direction of travel at t. Where the derivative vanishes (a control point on its
// end, or a cusp) the curve still leaves in the direction of its second derivative, or
// at an end in the direction of the first control point that differs from it.
V2 directionAt(const TCubic& c, double t) {
    const double tiny = 1e-12 * std::max(1.0, scaleOf(c));
    V2 d = firstDerivative(c, t);
    if (norm(d) > tiny)
        return d;
    if (t <= 0) {
        for (int i = 1; i < 4; ++i)
            if (norm(c.P[i] - c.P[0]) > tiny)
                return c.P[i] - c.P[0];
    } else if (t >= 1) {
        for (int i = 2; i >= 0; --i)
            if (norm(c.P[3] - c.P[i]) > tiny)
                return c.P[3] - c.P[i];
    }
    return secondDerivative(c, t) * (t >= 1 ? -1.0 : 1.0);
}

V2 normalAt(const TCubic& c, double t) {
    V2 d = directionAt(c, t);
    double len = norm(d);
    if (len == 0)
        return {};
    return {d.Y / len, -d.X / len};
}

V2 offsetPointAt(const TCubic& c, double t, double s) {
    return pointAt(c, t) + normalAt(c, t) * s;
}

// The Hermite candidate for the source piece [a, b].
TCubic hermitePiece(const TCubic& c, double a, double b, double s) {
    auto offsetDerivative = [&](double t) {
        V2 d1 = firstDerivative(c, t);
        double len = norm(d1);
        if (len == 0)
            return V2{};
        double curvature = cross(d1, secondDerivative(c, t)) / (len * len * len);
        return d1 * (1 + s * curvature);
    };
    const double h = (b - a) / 3;
    TCubic out;
    out.P[0] = offsetPointAt(c, a, s);
    out.P[3] = offsetPointAt(c, b, s);
    out.P[1] = out.P[0] + offsetDerivative(a) * h;
    out.P[2] = out.P[3] - offsetDerivative(b) * h;
    return out;
}

// The control-polygon candidate for the source piece [a, b], with its ends moved onto the
// exact parallel (they agree with it already wherever the piece has end tangents).
TCubic polygonPiece(const TCubic& c, double a, double b, double s) {
    TBezierPoints piece = bezierPiece(toBezierPoints(c), a, b);
    TCubic out = toCubic(offsetBezierSide(piece, float(s)));
    out.P[0] = offsetPointAt(c, a, s);
    out.P[3] = offsetPointAt(c, b, s);
    return out;
}

// The foot of the perpendicular from q on the source curve, searched from `guess` within
// [lo, hi] by Newton steps on (B(t) - q) . B'(t). Where the steps do not settle on a foot
// inside the range, the nearest of a few samples of the range is taken instead.
double footParameter(const TCubic& c, V2 q, double guess, double lo, double hi) {
    double t = guess;
    for (int i = 0; i < 30; ++i) {
        V2 d = pointAt(c, t) - q;
        V2 d1 = firstDerivative(c, t);
        double f = dot(d, d1);
        double fp = dot(d1, d1) + dot(d, secondDerivative(c, t));
        if (fp <= 0)
            break;
        double next = std::clamp(t - f / fp, lo, hi);
        if (std::abs(next - t) < 1e-13)
            return next;
        t = next;
    }
    constexpr int kSamples = 16;
    double best = guess, bestD = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kSamples; ++i) {
        double u = lo + (hi - lo) * i / kSamples;
        V2 d = pointAt(c, u) - q;
        if (dot(d, d) < bestD) {
            bestD = dot(d, d);
            best = u;
        }
    }
    return best;
}

// How far q lies from the exact parallel at s of the source range [lo, hi]: the distance
// from q to the offset point whose source point is the foot of q's perpendicular.
double deviationOf(const TCubic& c, V2 q, double s, double guess, double lo, double hi) {
    double t = footParameter(c, q, guess, lo, hi);
    return norm(q - offsetPointAt(c, t, s));
}

double pieceDeviation(const TCubic& c, const TCubic& piece, double a, double b, double s,
                      int samples) {
    // The foot may slip a little past the piece's own range near its ends.
    const double margin = (b - a) * 0.25;
    const double lo = std::max(0.0, a - margin), hi = std::min(1.0, b + margin);
    double worst = 0;
    for (int i = 1; i < samples; ++i) {
        double u = double(i) / samples;
        worst = std::max(worst, deviationOf(c, pointAt(piece, u), s, a + (b - a) * u, lo, hi));
    }
    return worst;
}

bool isStraight(const TCubic& c) {
    const double tiny = 1e-9 * std::max(1.0, scaleOf(c));
    V2 chord = c.P[3] - c.P[0];
    double len = norm(chord);
    if (len <= tiny)
        return false;
    for (int i = 1; i < 3; ++i)
        if (std::abs(cross(chord, c.P[i] - c.P[0])) / len > tiny)
            return false;
    // Control points beyond the ends would make the curve run back over itself.
    for (int i = 1; i < 3; ++i) {
        double along = dot(chord, c.P[i] - c.P[0]) / (len * len);
        if (along < 0 || along > 1)
            return false;
    }
    return true;
}

// Deep enough for any curve a maker draws; a piece still off after this many halvings
// lies on a cusp of the parallel (an offset larger than the radius of curvature), where
// more pieces would not help.
constexpr int kMaxDepth = 12;
constexpr int kSamplesPerPiece = 16;

void buildPieces(const TCubic& c, double a, double b, double s, double tol, int depth,
                 std::vector<TBezierPoints>& out) {
    TCubic candidates[2] = {hermitePiece(c, a, b, s), polygonPiece(c, a, b, s)};
    double errors[2] = {pieceDeviation(c, candidates[0], a, b, s, kSamplesPerPiece),
                        pieceDeviation(c, candidates[1], a, b, s, kSamplesPerPiece)};
    const int pick = errors[1] < errors[0] ? 1 : 0;
    if (errors[pick] <= tol || depth >= kMaxDepth) {
        out.push_back(toBezierPoints(candidates[pick]));
        return;
    }
    const double m = (a + b) / 2;
    buildPieces(c, a, m, s, tol, depth + 1, out);
    buildPieces(c, m, b, s, tol, depth + 1, out);
}

} // namespace

std::vector<TBezierPoints> offsetBezierPieces(const TBezierPoints& bz, double s, double tol) {
    const TCubic c = toCubic(bz);
    if (s == 0)
        return {bz};
    if (isStraight(c)) {
        V2 shift = normalAt(c, 0) * s;
        TCubic out = c;
        for (V2& p : out.P)
            p = p + shift;
        return {toBezierPoints(out)};
    }
    std::vector<TBezierPoints> out;
    buildPieces(c, 0, 1, s, tol, 0, out);
    // Neighbouring pieces share their end exactly, whatever rounding to float did.
    for (size_t i = 1; i < out.size(); ++i)
        out[i].P0 = out[i - 1].P3;
    return out;
}

double bezierOffsetDeviation(const TBezierPoints& bz, double s,
                             const std::vector<TBezierPoints>& pieces, int samplesPerPiece) {
    const TCubic c = toCubic(bz);
    double worst = 0;
    for (const TBezierPoints& p : pieces) {
        const TCubic piece = toCubic(p);
        for (int i = 0; i <= samplesPerPiece; ++i) {
            V2 q = pointAt(piece, double(i) / samplesPerPiece);
            double t = nearestBezierParameter(bz, toPointF(q));
            worst = std::max(worst, deviationOf(c, q, s, t, 0, 1));
        }
    }
    return worst;
}

double nearestBezierParameter(const TBezierPoints& bz, TPointF p) {
    const TCubic c = toCubic(bz);
    const V2 q = toV2(p);
    // Sample finely enough that the nearest sample lies in the basin of the nearest point,
    // then refine it.
    constexpr int kSamples = 64;
    double best = 0, bestD = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kSamples; ++i) {
        double t = double(i) / kSamples;
        V2 d = pointAt(c, t) - q;
        if (dot(d, d) < bestD) {
            bestD = dot(d, d);
            best = t;
        }
    }
    const double step = 1.0 / kSamples;
    return footParameter(c, q, best, std::max(0.0, best - step), std::min(1.0, best + step));
}

int bezierSideOf(const TBezierPoints& bz, TPointF p) {
    const TCubic c = toCubic(bz);
    const double t = nearestBezierParameter(bz, p);
    return dot(toV2(p) - pointAt(c, t), normalAt(c, t)) > 0 ? 1 : -1;
}
