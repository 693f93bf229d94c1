#pragma once

#include "model/Geometry.h"

#include <cmath>

// A point or direction in double precision, for the computations that must not lose
// what single-precision TPointF would (offsets of curves, the generators' arithmetic);
// results go back to TPointF once, at the end.
struct TVec2 {
    double X = 0, Y = 0;

    static TVec2 of(TPointF p) { return {double(p.X), double(p.Y)}; }
    TPointF toPointF() const { return TPointF::fromDouble(X, Y); }
};

inline TVec2 operator+(TVec2 a, TVec2 b) {
    return {a.X + b.X, a.Y + b.Y};
}
inline TVec2 operator-(TVec2 a, TVec2 b) {
    return {a.X - b.X, a.Y - b.Y};
}
inline TVec2 operator*(TVec2 a, double k) {
    return {a.X * k, a.Y * k};
}
inline TVec2 operator*(double k, TVec2 a) {
    return {a.X * k, a.Y * k};
}
inline double dot(TVec2 a, TVec2 b) {
    return a.X * b.X + a.Y * b.Y;
}
inline double cross(TVec2 a, TVec2 b) {
    return a.X * b.Y - a.Y * b.X;
}
inline double norm(TVec2 a) {
    return std::hypot(a.X, a.Y);
}
