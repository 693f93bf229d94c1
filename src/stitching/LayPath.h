#pragma once

#include "model/Geometry.h"

#include <cstddef>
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

// The cells of a uniform grid over a rectangle: which cells a box covers. A grid larger
// than about a million cells costs more to build than it saves, so the cell grows until
// the grid fits.
struct TGridFrame {
    double Left = 0, Top = 0, Cell = 1;
    int Cols = 0, Rows = 0;

    TGridFrame() = default;
    TGridFrame(double left, double top, double right, double bottom, double cellMm);
    size_t cellCount() const { return size_t(Cols) * size_t(Rows); }
    size_t index(int col, int row) const { return size_t(row) * size_t(Cols) + size_t(col); }
    // The cells a box covers, clamped to the grid: columns c0..c1, rows r0..r1 (empty when
    // c0 > c1 or r0 > r1).
    struct TRange {
        int C0, C1, R0, R1;
    };
    TRange cellsOf(double left, double top, double right, double bottom) const;
};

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
    TGridFrame FGrid;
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
    TGridFrame FGrid;
};
