/*
 * Answers the geometry questions a hole-laying walk asks of a path of straight pieces: where a
 * circle crosses them, which way a piece runs at a point, and which shape lies under a point. The
 * free functions scan every piece in path order. TLayIndex numbers the pieces in path order, files
 * their ids into the cells of a TGridFrame once, and then tests only the pieces near the query,
 * sorted back into path order. Both routes share appendPieceCrossings, so they report the same
 * crossings in the same order. TPointGrid files points into a grid the same way, for distance
 * checks.
 */
#include "stitching/LayPath.h"

#include "stitching/WalkMath.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace walkmath;

// The crossings of one piece of shape `shape` with the circle, appended to `out` unless
// the shape already gave the same point (from `firstOfShape` on).
void appendPieceCrossings(const TInterval& iv, TVec c, double radius, int shape,
                          size_t firstOfShape, std::vector<TCircleCrossing>& out) {
    // Two roots closer than this on one shape are one crossing met at the joint of two
    // pieces (or a tangent), not two.
    constexpr double kSamePointMm = 1e-5;
    // Parameter slack at the segment ends, so a crossing exactly at a joint is not lost
    // between two pieces to rounding.
    constexpr double kParamSlack = 1e-9;
    // Quick reject: if the piece's box misses the circle's box, there can be no crossing.
    const double l = c.x - radius, r = c.x + radius, t = c.y - radius, b = c.y + radius;
    TVec a = vec(iv.StartPt), e = vec(iv.EndPt);
    if (std::max(a.x, e.x) < l || std::min(a.x, e.x) > r || std::max(a.y, e.y) < t ||
        std::min(a.y, e.y) > b)
        return;
    // Solves |a + u(e - a) - c|² = r² as A·u² + B·u + C = 0. Example: a=(0,0), e=(2,0), c=(1,0),
    // r=1 gives A=4, B=-4, C=0, disc=16, so u=0 and u=1, the points (0,0) and (2,0).
    double dx = e.x - a.x, dy = e.y - a.y;
    double fx = a.x - c.x, fy = a.y - c.y;
    double A = dx * dx + dy * dy;
    // A zero-length piece has A = 0 and would divide by zero below.
    if (A == 0)
        return;
    double B = 2 * (fx * dx + fy * dy);
    double C = fx * fx + fy * fy - radius * radius;
    double disc = B * B - 4 * A * C;
    // A negative discriminant means the piece's line passes beside the circle.
    if (disc < 0)
        return;
    double sq = std::sqrt(disc);
    // The smaller root comes first, so crossings along one piece follow the drawing direction. A
    // tangent (disc = 0) yields one point twice, and the duplicate check drops the second.
    for (double u : {(-B - sq) / (2 * A), (-B + sq) / (2 * A)}) {
        if (u < -kParamSlack || u > 1 + kParamSlack)
            continue;
        TVec p{a.x + u * dx, a.y + u * dy};
        bool known = false;
        // Only points of the same shape are compared, so two shapes crossing at one point each
        // report it.
        for (size_t k = firstOfShape; k < out.size() && !known; ++k)
            known = dist(vec(out[k].Point), p) < kSamePointMm;
        if (!known)
            out.push_back({pt(p), shape});
    }
}

} // namespace

// With no segments, Bounds keeps its default; circleCrossings skips empty shapes, so that box is
// never tested.
TLayShape makeLayShape(std::vector<TInterval> segments, TPointF start, TPointF end) {
    TLayShape s;
    s.Segments = std::move(segments);
    s.Start = start;
    s.End = end;
    if (!s.Segments.empty()) {
        TRectF b(s.Segments[0].StartPt, s.Segments[0].StartPt);
        for (const TInterval& iv : s.Segments)
            for (TPointF p : {iv.StartPt, iv.EndPt}) {
                b.Left = std::min(b.Left, p.X);
                b.Top = std::min(b.Top, p.Y);
                b.Right = std::max(b.Right, p.X);
                b.Bottom = std::max(b.Bottom, p.Y);
            }
        s.Bounds = b;
    }
    return s;
}

// A single point gives no segments but still Start = End = that point; an empty list gives default
// ends.
TLayShape layShapeFromPolyline(const std::vector<TPointF>& points) {
    std::vector<TInterval> segs;
    for (size_t i = 1; i < points.size(); ++i)
        segs.push_back({points[i - 1], points[i]});
    if (points.empty())
        return makeLayShape({}, {}, {});
    return makeLayShape(std::move(segs), points.front(), points.back());
}

double layPathLength(const TLayPath& path) {
    double total = 0;
    for (const TLayShape& s : path)
        for (const TInterval& iv : s.Segments)
            total += iv.length();
    return total;
}

std::vector<TCircleCrossing> circleCrossings(const TLayPath& path, TPointF centre, double radius) {
    std::vector<TCircleCrossing> out;
    TVec c = vec(centre);
    // The circle's box, used to skip whole shapes whose Bounds cannot reach it.
    double l = c.x - radius, r = c.x + radius, t = c.y - radius, b = c.y + radius;
    for (size_t si = 0; si < path.size(); ++si) {
        const TLayShape& s = path[si];
        if (s.Segments.empty() || s.Bounds.Left > r || s.Bounds.Right < l || s.Bounds.Top > b ||
            s.Bounds.Bottom < t)
            continue;
        // Duplicates are checked per shape, from the first crossing this shape adds.
        const size_t firstOfShape = out.size();
        for (const TInterval& iv : s.Segments)
            appendPieceCrossings(iv, c, radius, int(si), firstOfShape, out);
    }
    return out;
}

bool segmentDirectionAt(const TLayPath& path, TPointF p, TPointF& direction, int* shape) {
    TVec q = vec(p);
    for (size_t si = 0; si < path.size(); ++si)
        for (const TInterval& iv : path[si].Segments) {
            // A zero-length piece has no direction, so it cannot answer.
            if (iv.StartPt == iv.EndPt)
                continue;
            if (distToSegment(q, vec(iv.StartPt), vec(iv.EndPt)) <= kOnLineTolerance) {
                direction = unitVector(iv.StartPt, iv.EndPt);
                if (shape)
                    *shape = int(si);
                return true;
            }
        }
    return false;
}

// Example: d=(1,0) gives atan2 = 0°, so -90; d=(0,-1) takes the branch and gives 180 rather than
// the -180 atan2 would give.
float holeRotationFromDirection(TPointF d) {
    if (d.X != 0)
        return float(radToDeg(std::atan2(double(d.Y), double(d.X))) - 90.0);
    return d.Y >= 0 ? 0.0f : 180.0f;
}

// --- the grid ---

TGridFrame::TGridFrame(double left, double top, double right, double bottom, double cellMm) {
    // 2^20 = 1,048,576 cells. Example: a 1000 mm square at 0.5 mm is about 2001² ≈ 4.0 M cells, so
    // the cell doubles to 1 mm, giving 1001² ≈ 1.0 M, which fits.
    constexpr double kMaxCells = 1 << 20;
    // A cell of zero or less falls back to 1, which keeps the division and the doubling loop
    // finite.
    Cell = cellMm > 0 ? cellMm : 1;
    while (((right - left) / Cell + 1) * ((bottom - top) / Cell + 1) > kMaxCells)
        Cell *= 2;
    Left = left;
    Top = top;
    // The +1 keeps the right and bottom edges inside the last column and row.
    Cols = int((right - left) / Cell) + 1;
    Rows = int((bottom - top) / Cell) + 1;
}

// Indices are clamped to the grid. A box wholly outside it gives C0 > C1 or R0 > R1, so callers'
// loops run zero times.
TGridFrame::TRange TGridFrame::cellsOf(double left, double top, double right, double bottom) const {
    return {std::max(0, int(std::floor((left - Left) / Cell))),
            std::min(Cols - 1, int(std::floor((right - Left) / Cell))),
            std::max(0, int(std::floor((top - Top) / Cell))),
            std::min(Rows - 1, int(std::floor((bottom - Top) / Cell)))};
}

TLayIndex::TLayIndex(const TLayPath& path, double cellMm) : FPath(path) {
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (size_t si = 0; si < path.size(); ++si)
        for (size_t k = 0; k < path[si].Segments.size(); ++k) {
            const TInterval& iv = path[si].Segments[k];
            // Ids are given in path order; piecesNear relies on this to restore the order of a
            // plain scan.
            FPieces.push_back({uint32_t(si), uint32_t(k)});
            FLength += iv.length();
            for (TPointF p : {iv.StartPt, iv.EndPt}) {
                left = std::min(left, double(p.X));
                top = std::min(top, double(p.Y));
                right = std::max(right, double(p.X));
                bottom = std::max(bottom, double(p.Y));
            }
        }
    // Without pieces FCells stays empty, and every query answers nothing.
    if (FPieces.empty())
        return;
    FGrid = TGridFrame(left, top, right, bottom, cellMm);
    FCells.resize(FGrid.cellCount());
    // Each piece is filed in every cell its bounding box covers. A diagonal piece may land in
    // cells it never crosses, which only costs an extra test.
    for (uint32_t id = 0; id < FPieces.size(); ++id) {
        const TInterval& iv = FPath[FPieces[id].Shape].Segments[FPieces[id].Segment];
        const TGridFrame::TRange r =
            FGrid.cellsOf(std::min(iv.StartPt.X, iv.EndPt.X), std::min(iv.StartPt.Y, iv.EndPt.Y),
                          std::max(iv.StartPt.X, iv.EndPt.X), std::max(iv.StartPt.Y, iv.EndPt.Y));
        for (int row = r.R0; row <= r.R1; ++row)
            for (int col = r.C0; col <= r.C1; ++col)
                FCells[FGrid.index(col, row)].push_back(id);
    }
}

std::vector<uint32_t> TLayIndex::piecesNear(double left, double top, double right,
                                            double bottom) const {
    std::vector<uint32_t> ids;
    if (FCells.empty())
        return ids;
    const TGridFrame::TRange r = FGrid.cellsOf(left, top, right, bottom);
    for (int row = r.R0; row <= r.R1; ++row)
        for (int col = r.C0; col <= r.C1; ++col) {
            const std::vector<uint32_t>& cell = FCells[FGrid.index(col, row)];
            ids.insert(ids.end(), cell.begin(), cell.end());
        }
    // Pieces are numbered in path order: sorting gives the order the plain scan meets them.
    std::sort(ids.begin(), ids.end());
    // A piece spanning several of the queried cells is collected once per cell; unique keeps one.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<TCircleCrossing> TLayIndex::circleCrossings(TPointF centre, double radius) const {
    std::vector<TCircleCrossing> out;
    const TVec c = vec(centre);
    // A hair wider than the circle, so a crossing exactly on a cell's edge is not lost.
    const double reach = radius + 1e-6;
    // Sorted ids keep each shape's pieces together, so resetting firstOfShape on a shape change
    // matches the plain scan's per-shape duplicate check.
    int shape = -1;
    size_t firstOfShape = 0;
    for (uint32_t id : piecesNear(c.x - reach, c.y - reach, c.x + reach, c.y + reach)) {
        const TPiece& piece = FPieces[id];
        if (int(piece.Shape) != shape) {
            shape = int(piece.Shape);
            firstOfShape = out.size();
        }
        appendPieceCrossings(FPath[piece.Shape].Segments[piece.Segment], c, radius, shape,
                             firstOfShape, out);
    }
    return out;
}

bool TLayIndex::segmentDirectionAt(TPointF p, TPointF& direction, int* shape) const {
    const TVec q = vec(p);
    // The search box reaches just past the on-line tolerance, so a piece exactly at the tolerance
    // still falls in a searched cell.
    const double reach = kOnLineTolerance + 1e-6;
    for (uint32_t id : piecesNear(q.x - reach, q.y - reach, q.x + reach, q.y + reach)) {
        const TInterval& iv = FPath[FPieces[id].Shape].Segments[FPieces[id].Segment];
        if (iv.StartPt == iv.EndPt)
            continue;
        if (distToSegment(q, vec(iv.StartPt), vec(iv.EndPt)) <= kOnLineTolerance) {
            direction = unitVector(iv.StartPt, iv.EndPt);
            if (shape)
                *shape = int(FPieces[id].Shape);
            return true;
        }
    }
    return false;
}

// Unlike segmentDirectionAt, zero-length pieces are not skipped here; the first piece in path
// order within tolerance decides.
int TLayIndex::shapeUnder(TPointF p, double tolerance) const {
    const TVec q = vec(p);
    const double reach = tolerance + 1e-6;
    for (uint32_t id : piecesNear(q.x - reach, q.y - reach, q.x + reach, q.y + reach)) {
        const TInterval& iv = FPath[FPieces[id].Shape].Segments[FPieces[id].Segment];
        if (distToSegment(q, vec(iv.StartPt), vec(iv.EndPt)) <= tolerance)
            return int(FPieces[id].Shape);
    }
    return -1;
}

// --- points ---

TPointGrid::TPointGrid(const std::vector<TPointF>& points, double cellMm) {
    // No points leaves FCells empty, and anyCloserThan then answers false.
    if (points.empty())
        return;
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (TPointF p : points) {
        left = std::min(left, double(p.X));
        top = std::min(top, double(p.Y));
        right = std::max(right, double(p.X));
        bottom = std::max(bottom, double(p.Y));
    }
    FGrid = TGridFrame(left, top, right, bottom, cellMm);
    FCells.resize(FGrid.cellCount());
    for (TPointF p : points) {
        // A point's box covers exactly one cell, and (C0, R0) is that cell.
        const TGridFrame::TRange r = FGrid.cellsOf(p.X, p.Y, p.X, p.Y);
        FCells[FGrid.index(r.C0, r.R0)].push_back(p);
    }
}

// Searches the cells of the square of side 2·distance around p. The test is strict, so a hole
// exactly at `distance` does not count.
bool TPointGrid::anyCloserThan(TPointF p, double distance) const {
    if (FCells.empty())
        return false;
    const TVec q = vec(p);
    const TGridFrame::TRange r =
        FGrid.cellsOf(q.x - distance, q.y - distance, q.x + distance, q.y + distance);
    for (int row = r.R0; row <= r.R1; ++row)
        for (int col = r.C0; col <= r.C1; ++col)
            for (TPointF h : FCells[FGrid.index(col, row)])
                if (dist(vec(h), q) < distance)
                    return true;
    return false;
}
