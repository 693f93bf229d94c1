// Line equations and the Bezier curve lengths that measuring and snapping rely on.
#include "model/SV_Path.h"

#include <array>
#include <cmath>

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
