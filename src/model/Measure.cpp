// Line equations, Bezier curve lengths and lengths along outlines: what measuring,
// snapping, trimming and hole laying rely on.
#include "model/SV_Path.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

void TSV_Path::calcLineParam() {
    // Ends closer than 0.005 mm in x count as vertical, in y as horizontal. Only that
    // classification uses the rounded differences: the slope and intercept come from the
    // exact ends, or a short line's crossings would be computed on a visibly wrong line.
    double dx = double(FStartPt.X) - FEndPt.X;
    double dy = double(FStartPt.Y) - FEndPt.Y;
    if (roundHalfAway(dx, 2) == 0) {
        FLine_param_a = kVerticalSlope;
        FLine_param_b = 0;
        FIsVerticalLine = true;
        FIsHorizontalLine = false;
    } else if (roundHalfAway(dy, 2) == 0) {
        FLine_param_a = 0;
        FLine_param_b = FStartPt.Y;
        FIsVerticalLine = false;
        FIsHorizontalLine = true;
    } else {
        double a = dy / dx;
        FLine_param_a = float(a);
        FLine_param_b = float(FStartPt.Y - a * FStartPt.X);
        FIsVerticalLine = false;
        FIsHorizontalLine = false;
    }
}

namespace {
constexpr std::array<double, 5> kGLNodes = {0.1488743389816312, 0.4333953941292472,
                                            0.6794095682990244, 0.8650633666889845,
                                            0.9739065285171717};
constexpr std::array<double, 5> kGLWeights = {0.2955242247147529, 0.2692667193099963,
                                              0.2190863625159820, 0.1494513491505806,
                                              0.0666713443086881};

double bezierSpeed(const TBezierPoints& bz, double t) {
    double u = 1 - t;
    double a = 3 * u * u, b = 6 * t * u, c = 3 * t * t;
    double dx = a * (double(bz.P1.X) - bz.P0.X) + b * (double(bz.P2.X) - bz.P1.X) +
                c * (double(bz.P3.X) - bz.P2.X);
    double dy = a * (double(bz.P1.Y) - bz.P0.Y) + b * (double(bz.P2.Y) - bz.P1.Y) +
                c * (double(bz.P3.Y) - bz.P2.Y);
    return std::hypot(dx, dy);
}
} // namespace

double bezierArcLength(const TBezierPoints& bz, double b, double a) {
    double m = (a + b) / 2, h = (a - b) / 2;
    double sum = 0;
    for (size_t i = 0; i < kGLNodes.size(); ++i)
        sum += kGLWeights[i] *
               (bezierSpeed(bz, m + h * kGLNodes[i]) + bezierSpeed(bz, m - h * kGLNodes[i]));
    return h * sum;
}

double bezierTotalLength(const TBezierPoints& bz) {
    return bezierArcLength(bz, 0, 1);
}

TPointF bezierPointAtDistance(const TBezierPoints& bz, double s, double* totalLength) {
    double len = bezierTotalLength(bz);
    if (totalLength)
        *totalLength = len;
    if (len <= 0 || s <= 0)
        return bz.P0;
    if (s >= len)
        return bz.P3;
    constexpr int kTable = 64;
    std::array<double, kTable + 1> cum{};
    for (int i = 1; i <= kTable; ++i)
        cum[i] = cum[i - 1] + bezierArcLength(bz, double(i - 1) / kTable, double(i) / kTable);
    int i = kTable;
    for (int k = 1; k < kTable; ++k) {
        if (cum[k] >= s) {
            i = k;
            break;
        }
    }
    double lo = double(i - 1) / kTable, hi = double(i) / kTable;
    for (int step = 0; step < 31; ++step) {
        double mid = (lo + hi) / 2;
        if (s > cum[i - 1] + bezierArcLength(bz, double(i - 1) / kTable, mid))
            lo = mid;
        else
            hi = mid;
    }
    return bezierPoint(bz.P0, bz.P1, bz.P2, bz.P3, (lo + hi) / 2);
}

// --- lengths along the outline ---
//
// All of these measure the outline as drawn: the intervals of getIntervals (the path data
// flattened at 0.25 mm). Sums run in double and are stored back to float, so a long
// outline of many short pieces does not lose its last decimals to rounding.

float TSV_Path::calcTotalLength() const {
    double sum = 0;
    for (const TInterval& iv : getIntervals(false))
        sum += iv.length();
    return float(sum);
}

float TSV_Path::calcLengthBetween(int fromIndex, int toIndex, int direction) const {
    constexpr float kNoLength = std::numeric_limits<float>::quiet_NaN();
    std::vector<TInterval> ivs = getIntervals(false);
    const int n = int(ivs.size());
    // Callers skip NaN results; an index outside the list or a direction that does not
    // move would otherwise walk outside the list or never stop.
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= n || toIndex >= n ||
        (direction != 1 && direction != -1))
        return kNoLength;
    bool passesEnd =
        (direction < 0 && fromIndex < toIndex) || (direction > 0 && fromIndex > toIndex);
    if (passesEnd && FShapeType != kEllipse)
        return kNoLength;
    // An ellipse's outline returns to where it started, so its walk may wrap round.
    double sum = 0;
    int i = fromIndex;
    for (int steps = 0; steps < n; ++steps) {
        sum += ivs[size_t(i)].length();
        if (i == toIndex)
            break;
        i = (i + direction + n) % n;
    }
    return float(sum);
}

float TSV_Path::calcLengthFromAnIndex(int fromIndex, int direction) const {
    // Every consecutive pair of points counts, whatever its kind: a jump between two
    // subpaths counts towards the distance a tool travels along this outline.
    constexpr float kMeasureFlatnessMm = 0.25f; // as getIntervals measures
    TPathData flat = FData.flattened(kMeasureFlatnessMm);
    const int n = int(flat.count());
    if (fromIndex < 0 || fromIndex >= n)
        return 0;
    double sum = 0;
    if (direction >= 0) {
        for (int i = fromIndex; i + 1 < n; ++i)
            sum += (flat[size_t(i + 1)].Point - flat[size_t(i)].Point).length();
    } else {
        for (int i = fromIndex; i > 0; --i)
            sum += (flat[size_t(i)].Point - flat[size_t(i - 1)].Point).length();
    }
    return float(sum);
}

float TSV_Path::calcLengthFromAPoint(TPointF fromPt, int direction) const {
    int idx = -1;
    if (!isOnPath(fromPt, idx))
        return 0;
    std::vector<TInterval> ivs = getIntervals(false);
    const TInterval& own = ivs[size_t(idx)];
    double sum = 0;
    if (direction >= 0) {
        sum = (own.EndPt - fromPt).length();
        for (size_t i = size_t(idx) + 1; i < ivs.size(); ++i)
            sum += ivs[i].length();
    } else {
        sum = (fromPt - own.StartPt).length();
        for (size_t i = size_t(idx); i-- > 0;)
            sum += ivs[i].length();
    }
    return float(sum);
}

void TSV_Path::getFirstTwoPoints(TPointF& pt1, TPointF& pt2) const {
    // A flattened curve starts with a line-to its own start point; the direction in which
    // the path leaves its start comes from the first point that really differs.
    pt1 = pt2 = FData.isEmpty() ? TPointF() : FData[0].Point;
    bool found = false;
    for (const TPathPoint& e : FData) {
        if (e.Kind == TPathPointKind::MoveTo) {
            pt1 = e.Point;
            continue;
        }
        if (!fuzzyEqual(e.Point, pt1)) {
            pt2 = e.Point;
            found = true;
            break;
        }
    }
    if (!found)
        pt2 = pt1; // no second point: a caller gets a zero direction, not a stale one
}

void TSV_Path::getLastTwoPoints(TPointF& pt1, TPointF& pt2) const {
    pt2 = FData.lastPoint();
    pt1 = pt2;
    for (size_t i = FData.count(); i-- > 0;) {
        if (!fuzzyEqual(FData[i].Point, pt2)) {
            pt1 = FData[i].Point;
            break;
        }
    }
}
