#pragma once

#include "model/Geometry.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The outline of every shape: an ordered list of (kind, point) entries. A cubic curve
// takes three consecutive CurveTo entries (first control, second control, end). A Close
// entry closes the subpath; its point is the subpath's start, kept only so that walking
// the list always knows the current point.
enum class TPathPointKind : uint8_t { MoveTo = 0, LineTo = 1, CurveTo = 2, Close = 3 };

struct TPathPoint {
    TPathPointKind Kind = TPathPointKind::MoveTo;
    TPointF Point;
    friend bool operator==(const TPathPoint&, const TPathPoint&) = default;
};

// Thrown by the path text reader; the message says what was wrong and at which
// character, so a caller can name the shape in its own error.
class TPathTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPathData {
public:
    using const_iterator = std::vector<TPathPoint>::const_iterator;

    bool isEmpty() const { return FPoints.empty(); }
    size_t count() const { return FPoints.size(); }
    const TPathPoint& operator[](size_t i) const { return FPoints[i]; }
    TPathPoint& operator[](size_t i) { return FPoints[i]; }
    const_iterator begin() const { return FPoints.begin(); }
    const_iterator end() const { return FPoints.end(); }
    const std::vector<TPathPoint>& points() const { return FPoints; }
    void reserve(size_t n) { FPoints.reserve(n); }
    void clear() { FPoints.clear(); }
    void erase(size_t index) { FPoints.erase(FPoints.begin() + std::ptrdiff_t(index)); }

    void moveTo(TPointF p);
    void lineTo(TPointF p);
    void curveTo(TPointF cp1, TPointF cp2, TPointF ep);
    void closePath();
    void append(TPathPointKind kind, TPointF p) { FPoints.push_back({kind, p}); }

    // Appends circular/elliptic arc pieces about `center` with radii rx, ry, from
    // `startRad` sweeping `sweepRad` (radians, positive from +x towards +y). The first
    // piece begins with a move-to its start point. Pieces are whole quarter turns except
    // the last, which ends exactly at start + sweep.
    void addArc(TPointF center, float rx, float ry, double startRad, double sweepRad);
    // The closed outline of the ellipse inscribed in `rect`, as four cubic curves starting
    // at the middle of the left side (no close entry).
    void addEllipse(const TRectF& rect);

    // The bounds of the outline itself: curves measured where they run, not at their
    // control points (which may lie well outside); a move that draws nothing does not
    // count. An empty rectangle when nothing is drawn.
    TRectF outlineBounds() const;

    // The last entry's point, (0, 0) when empty.
    TPointF lastPoint() const;

    // Curves replaced by polylines: every curve gets round(L6 / max(f, 0.05)) line-tos,
    // where L6 is the length of its 6-piece control polyline (see flattened() in PathData.cpp).
    TPathData flattened(float flatness) const;
    void flatten(float flatness) { *this = flattened(flatness); }

    // Text form: "M x,y ", "L x,y ", "C x1,y1 x2,y2 x3,y3 ", "Z ", numbers with up to 15
    // significant digits and "." as separator, one blank after every token.
    std::string toText() const;
    // Reads the full SVG path grammar (M L H V C S Q T A Z, absolute and relative).
    // Quadratic curves and elliptic arcs become cubic curves. Throws TPathTextError.
    static TPathData fromText(std::string_view text);

    friend bool operator==(const TPathData&, const TPathData&) = default;

private:
    std::vector<TPathPoint> FPoints;
};
