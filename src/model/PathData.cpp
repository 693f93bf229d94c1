#include "model/PathData.h"

#include "infra/NumberText.h"

#include <algorithm>
#include <cmath>

void TPathData::moveTo(TPointF p) {
    FPoints.push_back({TPathPointKind::MoveTo, p});
}

void TPathData::lineTo(TPointF p) {
    FPoints.push_back({TPathPointKind::LineTo, p});
}

void TPathData::curveTo(TPointF cp1, TPointF cp2, TPointF ep) {
    FPoints.push_back({TPathPointKind::CurveTo, cp1});
    FPoints.push_back({TPathPointKind::CurveTo, cp2});
    FPoints.push_back({TPathPointKind::CurveTo, ep});
}

void TPathData::closePath() {
    // The close entry carries the subpath's start so that the current point after it
    // is known without searching back.
    TPointF start;
    for (size_t i = FPoints.size(); i-- > 0;) {
        if (FPoints[i].Kind == TPathPointKind::MoveTo) {
            start = FPoints[i].Point;
            break;
        }
    }
    FPoints.push_back({TPathPointKind::Close, start});
}

TPointF TPathData::lastPoint() const {
    return FPoints.empty() ? TPointF() : FPoints.back().Point;
}

void TPathData::addArc(TPointF center, float rx, float ry, double startRad, double sweepRad) {
    constexpr double kTwoPi = 2 * kPi;
    constexpr double kQuarter = kPi / 2;
    // Ends within this angle of the full sweep are merged into the last piece, so a
    // sweep of 90.3 degrees does not leave a sliver piece behind.
    constexpr double kMergeRad = 0.01;
    double a0 = startRad - kTwoPi * std::trunc(startRad / kTwoPi);
    double s = std::clamp(sweepRad, -kTwoPi, kTwoPi);
    if (std::abs(s) < 1e-10)
        return;
    auto at = [&](double a) {
        return TPointF::fromDouble(center.X + rx * std::cos(a), center.Y + ry * std::sin(a));
    };
    // Tangent direction (derivative by angle) at angle a.
    auto tangent = [&](double a) { return std::pair{-rx * std::sin(a), ry * std::cos(a)}; };
    double step = s > 0 ? kQuarter : -kQuarter;
    double done = 0;
    moveTo(at(a0));
    bool last = false;
    while (!last) {
        double next = done + step;
        if (std::abs(next) >= std::abs(s) - kMergeRad) {
            next = s;
            last = true;
        }
        double a1 = a0 + done, a2 = a0 + next;
        double k = 4.0 / 3.0 * std::tan((a2 - a1) / 4);
        auto [t1x, t1y] = tangent(a1);
        auto [t2x, t2y] = tangent(a2);
        double p1x = center.X + rx * std::cos(a1), p1y = center.Y + ry * std::sin(a1);
        double p2x = center.X + rx * std::cos(a2), p2y = center.Y + ry * std::sin(a2);
        curveTo(TPointF::fromDouble(p1x + k * t1x, p1y + k * t1y),
                TPointF::fromDouble(p2x - k * t2x, p2y - k * t2y), at(a2));
        done = next;
    }
}

void TPathData::addEllipse(const TRectF& r) {
    constexpr double k = 0.5522847498; // 4/3 (sqrt(2) - 1): cubic quarter circle
    double cx = (double(r.Left) + r.Right) / 2, cy = (double(r.Top) + r.Bottom) / 2;
    double hx = (double(r.Right) - r.Left) / 2, hy = (double(r.Bottom) - r.Top) / 2;
    double L = r.Left, R = r.Right, T = r.Top, B = r.Bottom;
    auto P = TPointF::fromDouble;
    moveTo(P(L, cy));
    curveTo(P(L, cy - k * hy), P(cx - k * hx, T), P(cx, T));
    curveTo(P(cx + k * hx, T), P(R, cy - k * hy), P(R, cy));
    curveTo(P(R, cy + k * hy), P(cx + k * hx, B), P(cx, B));
    curveTo(P(cx - k * hx, B), P(L, cy + k * hy), P(L, cy));
}

TPathData TPathData::flattened(float flatness) const {
    // Never flatten finer than 0.05 mm: finer steps add points without visible gain.
    const double step = std::max(double(flatness), 0.05);
    TPathData out;
    out.reserve(FPoints.size());
    TPointF current;
    for (size_t i = 0; i < FPoints.size(); ++i) {
        const TPathPoint& e = FPoints[i];
        if (e.Kind != TPathPointKind::CurveTo) {
            out.FPoints.push_back(e);
            current = e.Point;
            continue;
        }
        if (i + 2 >= FPoints.size()) {
            // A truncated curve (fewer than three entries) cannot be drawn; keep its end.
            out.lineTo(FPoints.back().Point);
            current = FPoints.back().Point;
            break;
        }
        TPointF p0 = current, p1 = e.Point, p2 = FPoints[i + 1].Point, p3 = FPoints[i + 2].Point;
        double l6 = 0;
        TPointF prev = p0;
        for (int k = 1; k <= 6; ++k) {
            TPointF q = bezierPoint(p0, p1, p2, p3, k / 6.0);
            l6 += (q - prev).length();
            prev = q;
        }
        double n = std::nearbyint(l6 / step); // halves to even, the default rounding mode
        if (n > 2) {
            int count = int(std::min(n, 1e7)); // a sane cap against absurd coordinates
            for (int k = 0; k <= count - 2; ++k)
                out.lineTo(bezierPoint(p0, p1, p2, p3, double(k) / (count - 1)));
        }
        out.lineTo(p3);
        current = p3;
        i += 2;
    }
    return out;
}

std::string TPathData::toText() const {
    std::string s;
    s.reserve(FPoints.size() * 24);
    char buf[sv::kNumberTextCapacity];
    auto num = [&](float v) { s.append(buf, sv::formatGeneralTo(buf, double(v), 15)); };
    auto pt = [&](TPointF p) {
        num(p.X);
        s += ',';
        num(p.Y);
        s += ' ';
    };
    for (size_t i = 0; i < FPoints.size(); ++i) {
        const TPathPoint& e = FPoints[i];
        switch (e.Kind) {
        case TPathPointKind::MoveTo:
            s += 'M';
            pt(e.Point);
            break;
        case TPathPointKind::LineTo:
            s += 'L';
            pt(e.Point);
            break;
        case TPathPointKind::CurveTo:
            s += 'C';
            pt(e.Point);
            // The three entries of one curve are written as one command; a stray
            // incomplete curve at the end is written with what it has.
            for (int k = 1;
                 k <= 2 && i + 1 < FPoints.size() && FPoints[i + 1].Kind == TPathPointKind::CurveTo;
                 ++k)
                pt(FPoints[++i].Point);
            break;
        case TPathPointKind::Close:
            s += "Z ";
            break;
        }
    }
    return s;
}

namespace {

void addCubicExtent(TBoundsAccumulator& acc, TPointF p0, TPointF p1, TPointF p2, TPointF p3) {
    acc.add(p0);
    acc.add(p3);
    // Where the derivative of each coordinate is zero inside (0, 1).
    auto roots = [](double a0, double a1, double a2, double a3, double* t) {
        const double a = -a0 + 3 * a1 - 3 * a2 + a3;
        const double b = 2 * (a0 - 2 * a1 + a2);
        const double c = a1 - a0;
        int n = 0;
        if (std::abs(a) < 1e-12) {
            if (std::abs(b) > 1e-12)
                t[n++] = -c / b;
        } else {
            const double d = b * b - 4 * a * c;
            if (d >= 0) {
                const double sq = std::sqrt(d);
                t[n++] = (-b + sq) / (2 * a);
                t[n++] = (-b - sq) / (2 * a);
            }
        }
        return n;
    };
    auto at = [&](double t) {
        const double u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        return TPointF::fromDouble(w0 * p0.X + w1 * p1.X + w2 * p2.X + w3 * p3.X,
                                   w0 * p0.Y + w1 * p1.Y + w2 * p2.Y + w3 * p3.Y);
    };
    double t[4];
    int n = roots(p0.X, p1.X, p2.X, p3.X, t);
    n += roots(p0.Y, p1.Y, p2.Y, p3.Y, t + n);
    for (int k = 0; k < n; ++k)
        if (t[k] > 0 && t[k] < 1)
            acc.add(at(t[k]));
}

} // namespace

TRectF TPathData::outlineBounds() const {
    TBoundsAccumulator acc;
    TPointF cur, start;
    for (size_t i = 0; i < FPoints.size(); ++i) {
        const TPathPoint& e = FPoints[i];
        switch (e.Kind) {
        case TPathPointKind::MoveTo:
            // A move alone draws nothing, so it does not widen the bounds.
            cur = start = e.Point;
            break;
        case TPathPointKind::LineTo:
            acc.add(cur);
            acc.add(e.Point);
            cur = e.Point;
            break;
        case TPathPointKind::CurveTo:
            if (i + 2 < FPoints.size()) {
                addCubicExtent(acc, cur, e.Point, FPoints[i + 1].Point, FPoints[i + 2].Point);
                cur = FPoints[i + 2].Point;
            }
            i += 2;
            break;
        case TPathPointKind::Close:
            cur = start;
            break;
        }
    }
    return acc.Any ? acc.Rect : TRectF();
}
