#pragma once

#include <cmath>
#include <vector>

// Value types of the drawing plane. Coordinates are millimetres, x to the right and
// y downwards; angles are degrees unless a name says radians. Points and rectangles
// hold 32-bit floats because the files and every tolerance were defined on them;
// computations that need more precision work in double and store back to float.

struct TPointF {
    float X = 0;
    float Y = 0;

    constexpr TPointF() = default;
    constexpr TPointF(float x, float y) : X(x), Y(y) {}
    // Convenience for computations in double; narrowing to float is intended.
    static constexpr TPointF fromDouble(double x, double y) { return TPointF(float(x), float(y)); }

    friend constexpr TPointF operator+(TPointF a, TPointF b) { return {a.X + b.X, a.Y + b.Y}; }
    friend constexpr TPointF operator-(TPointF a, TPointF b) { return {a.X - b.X, a.Y - b.Y}; }
    friend constexpr TPointF operator-(TPointF a) { return {-a.X, -a.Y}; }
    friend constexpr TPointF operator*(TPointF a, float k) { return {a.X * k, a.Y * k}; }
    friend constexpr TPointF operator*(float k, TPointF a) { return {a.X * k, a.Y * k}; }
    friend constexpr TPointF operator/(TPointF a, float k) { return {a.X / k, a.Y / k}; }
    TPointF& operator+=(TPointF b) {
        X += b.X;
        Y += b.Y;
        return *this;
    }
    TPointF& operator-=(TPointF b) {
        X -= b.X;
        Y -= b.Y;
        return *this;
    }
    // Exact comparison of the stored floats; use fuzzyEqual or isSamePoint for tolerance.
    friend constexpr bool operator==(TPointF a, TPointF b) = default;

    double length() const { return std::hypot(double(X), double(Y)); }
};

// Left/top is the minimum corner in a normalised rectangle; constructors never
// normalise, because some callers keep a deliberately unnormalised start/end pair.
struct TRectF {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;

    constexpr TRectF() = default;
    constexpr TRectF(float l, float t, float r, float b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr TRectF(TPointF topLeft, TPointF bottomRight)
        : Left(topLeft.X), Top(topLeft.Y), Right(bottomRight.X), Bottom(bottomRight.Y) {}

    constexpr TPointF TopLeft() const { return {Left, Top}; }
    constexpr TPointF BottomRight() const { return {Right, Bottom}; }
    constexpr float Width() const { return Right - Left; }
    constexpr float Height() const { return Bottom - Top; }
    constexpr TPointF CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
    TRectF normalized() const;
    // Bounds included.
    constexpr bool contains(TPointF p) const {
        return p.X >= Left && p.X <= Right && p.Y >= Top && p.Y <= Bottom;
    }
    friend constexpr bool operator==(const TRectF&, const TRectF&) = default;
};

// Grows a rectangle over the points given to it; `Any` stays false until the first one.
struct TBoundsAccumulator {
    bool Any = false;
    TRectF Rect;
    void add(TPointF p) {
        if (!Any) {
            Rect = TRectF(p, p);
            Any = true;
            return;
        }
        Rect.Left = p.X < Rect.Left ? p.X : Rect.Left;
        Rect.Top = p.Y < Rect.Top ? p.Y : Rect.Top;
        Rect.Right = p.X > Rect.Right ? p.X : Rect.Right;
        Rect.Bottom = p.Y > Rect.Bottom ? p.Y : Rect.Bottom;
    }
};

// One straight piece of a flattened outline, from StartPt to EndPt.
struct TInterval {
    TPointF StartPt;
    TPointF EndPt;
    double length() const { return (EndPt - StartPt).length(); }
};

inline constexpr double kPi = 3.14159265358979323846;
inline double degToRad(double deg) {
    return deg * kPi / 180.0;
}
inline double radToDeg(double rad) {
    return rad * 180.0 / kPi;
}

// Equality of two floats within 1.25e-6 of the smaller magnitude: in effect exact
// equality of single-precision values, but immune to the last bit of a round trip.
bool fuzzyEqual(float a, float b);
bool fuzzyEqual(TPointF a, TPointF b);

// Same point within `tolerance` mm (strictly less). With tolerance 0 the points are the
// same when both coordinates agree after rounding to 0.01 mm, half away from zero.
bool isSamePoint(TPointF a, TPointF b, float tolerance);

// Rounds half away from zero to `decimals` places, in double.
double roundHalfAway(double v, int decimals);

// Cubic Bezier point, evaluated in double.
TPointF bezierPoint(TPointF p0, TPointF p1, TPointF p2, TPointF p3, double t);
// (b - a) / |b - a|; (0, 0) when a = b.
TPointF unitVector(TPointF a, TPointF b);
float distance(TPointF a, TPointF b);
// Angle of v in radians in [0, 2*pi), y downwards; 0 for the zero vector.
double vectorAngle(TPointF v);
// Unit vector at the angle of v plus `deg` degrees.
TPointF unitVectorAtAngle(TPointF v, double deg);
// Angle between two vectors in degrees; 180 when either is zero.
double angleBetweenVectors(TPointF a, TPointF b);
// Turns p about c by `deg` degrees (positive turns from +x towards +y).
TPointF turnPointAboutCenter(TPointF p, TPointF c, double deg);
// Height over base a of the triangle with sides a, b, c (Heron); 0 when degenerate.
double triangleHeight(double a, double b, double c);
// Each coordinate rounded to 0.0001, half away from zero.
TPointF roundTo4(TPointF p);
// The intersection points of the segment a->b with the circle (q, r); parameters within
// [-tolerance, 1 + tolerance] count. At most two points.
std::vector<TPointF> segmentCircleIntersections(TPointF a, TPointF b, TPointF q, double r,
                                                double tolerance);
