#pragma once

#include "model/Geometry.h"

#include <cstdint>
#include <vector>

// The drawn lines as the hole-laying walks see them: each shape's outline as straight
// pieces in drawing order, and the questions a walk asks of them at every step (where
// does a circle about the last hole cross them, which way do they run at a point). A walk
// asks these once per hole, so a grid index of the pieces answers them from the few
// pieces near the point instead of from every piece of the outline.

// One shape as the walk sees it: its outline as straight pieces in drawing order, and its
// two ends (for a closed outline such as an ellipse, both at its seam).
struct TLayShape {
    std::vector<TInterval> Segments;
    TPointF Start;
    TPointF End;
    TRectF Bounds; // of every segment end, normalised
};
using TLayPath = std::vector<TLayShape>;

// A shape from its straight pieces; the ends are given as the shape defines them.
TLayShape makeLayShape(std::vector<TInterval> segments, TPointF start, TPointF end);
// A shape from a polyline: start and end are its first and last point.
TLayShape layShapeFromPolyline(const std::vector<TPointF>& points);

// Total length of every piece of the path.
double layPathLength(const TLayPath& path);

// One point where a circle crosses a shape of a path; Shape indexes the path.
struct TCircleCrossing {
    TPointF Point;
    int Shape = -1;
};
// Every crossing of the circle (centre, radius) with the shapes, in shape order, then
// segment order, then along each segment. A point met twice on one shape (a crossing at
// the joint of two pieces) is given once.
std::vector<TCircleCrossing> circleCrossings(const TLayPath& path, TPointF centre, double radius);

// The drawing direction of the first piece (in path order) that holds p within 0.01 mm,
// as a unit vector; false when no piece holds it.
bool segmentDirectionAt(const TLayPath& path, TPointF p, TPointF& direction, int* shape = nullptr);
// The rotation that lays a hole's blade along `direction`: atan2(y, x) - 90 degrees; for
// x = 0, 0 when y >= 0 and 180 otherwise.
float holeRotationFromDirection(TPointF direction);

// A grid over the pieces of a path, answering the questions above with the same results
// (and in the same order) from the pieces near the point. The path must outlive the index
// and stay unchanged.
class TLayIndex {
public:
    // `cellMm` is the side of a grid cell: about the radius of the circles asked.
    TLayIndex(const TLayPath& path, double cellMm);

    const TLayPath& path() const { return FPath; }
    double length() const { return FLength; }

    std::vector<TCircleCrossing> circleCrossings(TPointF centre, double radius) const;
    bool segmentDirectionAt(TPointF p, TPointF& direction, int* shape = nullptr) const;
    // The first shape (in path order) with a piece within `tolerance` of p; -1 for none.
    int shapeUnder(TPointF p, double tolerance) const;

private:
    struct TPiece {
        uint32_t Shape;
        uint32_t Segment;
    };
    // Pieces whose cells overlap the box, in path order, each once.
    std::vector<uint32_t> piecesNear(double left, double top, double right, double bottom) const;

    const TLayPath& FPath;
    std::vector<TPiece> FPieces;
    std::vector<std::vector<uint32_t>> FCells;
    double FLeft = 0, FTop = 0, FCell = 1;
    int FCols = 0, FRows = 0;
    double FLength = 0;
};

// Points (hole centres) on a grid, for the question a route walk asks at every crossing:
// is there a hole closer than d to this point?
class TPointGrid {
public:
    TPointGrid(const std::vector<TPointF>& points, double cellMm);
    bool anyCloserThan(TPointF p, double distance) const;

private:
    std::vector<std::vector<TPointF>> FCells;
    double FLeft = 0, FTop = 0, FCell = 1;
    int FCols = 0, FRows = 0;
};
