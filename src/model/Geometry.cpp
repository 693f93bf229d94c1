#include "model/Geometry.h"

#include <algorithm>

TRectF TRectF::normalized() const {
    return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
            std::max(Top, Bottom)};
}

bool fuzzyEqual(float a, float b) {
    double fa = std::abs(double(a)), fb = std::abs(double(b));
    double eps = std::min(fa, fb) * 1.25e-6;
    if (eps == 0)
        eps = 6.25e-37;
    return std::abs(double(a) - double(b)) <= eps;
}

bool fuzzyEqual(TPointF a, TPointF b) {
    return fuzzyEqual(a.X, b.X) && fuzzyEqual(a.Y, b.Y);
}

double roundHalfAway(double v, int decimals) {
    double f = std::pow(10.0, decimals);
    return std::round(v * f) / f; // std::round rounds halves away from zero
}

bool isSamePoint(TPointF a, TPointF b, float tolerance) {
    if (tolerance != 0)
        return distance(a, b) < tolerance;
    return roundHalfAway(a.X, 2) == roundHalfAway(b.X, 2) &&
           roundHalfAway(a.Y, 2) == roundHalfAway(b.Y, 2);
}

TPointF bezierPoint(TPointF p0, TPointF p1, TPointF p2, TPointF p3, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    return TPointF::fromDouble(a * p0.X + b * p1.X + c * p2.X + d * p3.X,
                               a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y);
}

TPointF unitVector(TPointF a, TPointF b) {
    double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    double len = std::hypot(dx, dy);
    if (len == 0)
        return {};
    return TPointF::fromDouble(dx / len, dy / len);
}

float distance(TPointF a, TPointF b) {
    return float(std::hypot(double(b.X) - a.X, double(b.Y) - a.Y));
}

double vectorAngle(TPointF v) {
    double len = v.length();
    if (len == 0)
        return 0;
    double a = std::acos(std::clamp(double(v.X) / len, -1.0, 1.0));
    return v.Y < 0 ? 2 * kPi - a : a;
}

TPointF unitVectorAtAngle(TPointF v, double deg) {
    double a = vectorAngle(v) + degToRad(deg);
    return TPointF::fromDouble(std::cos(a), std::sin(a));
}

double angleBetweenVectors(TPointF a, TPointF b) {
    double la = a.length(), lb = b.length();
    double c = -1;
    if (la != 0 && lb != 0)
        c = std::clamp((double(a.X) * b.X + double(a.Y) * b.Y) / (la * lb), -1.0, 1.0);
    return radToDeg(std::acos(c));
}

TPointF turnPointAboutCenter(TPointF p, TPointF c, double deg) {
    double r = degToRad(deg);
    double cs = std::cos(r), sn = std::sin(r);
    double dx = double(p.X) - c.X, dy = double(p.Y) - c.Y;
    return TPointF::fromDouble(c.X + cs * dx - sn * dy, c.Y + sn * dx + cs * dy);
}

double triangleHeight(double a, double b, double c) {
    double s = (a + b + c) / 2;
    double radicand = s * (s - a) * (s - b) * (s - c);
    if (radicand < 0 || a == 0)
        return 0;
    return 2 * std::sqrt(radicand) / a;
}

TPointF roundTo4(TPointF p) {
    auto r = [](float v) {
        double x = double(v) * 10000;
        x += x < 0 ? -0.5 : 0.5;
        return std::trunc(x) / 10000;
    };
    return TPointF::fromDouble(r(p.X), r(p.Y));
}

std::vector<TPointF> segmentCircleIntersections(TPointF a, TPointF b, TPointF q, double r,
                                                double tolerance) {
    std::vector<TPointF> out;
    double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    double fx = double(a.X) - q.X, fy = double(a.Y) - q.Y;
    if (std::abs(dx) < tolerance && std::abs(dy) < tolerance) {
        // A segment too short to have a direction: only its start can be on the circle.
        if (std::abs(fx * fx + fy * fy - r * r) <= 1e-9)
            out.push_back(a);
        return out;
    }
    double A = dx * dx + dy * dy;
    double B = 2 * (fx * dx + fy * dy);
    double C = fx * fx + fy * fy - r * r;
    double disc = B * B - 4 * A * C;
    if (disc < 0 || A == 0)
        return out;
    double sq = std::sqrt(disc);
    for (double t : {(-B - sq) / (2 * A), (-B + sq) / (2 * A)}) {
        if (t < -tolerance || t > 1 + tolerance)
            continue;
        TPointF p = TPointF::fromDouble(a.X + t * dx, a.Y + t * dy);
        if (!out.empty() && std::abs(out[0].X - p.X) < 1e-5 && std::abs(out[0].Y - p.Y) < 1e-5)
            continue;
        out.push_back(p);
    }
    return out;
}
