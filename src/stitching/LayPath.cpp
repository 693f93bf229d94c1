#include "stitching/LayPath.h"

#include <algorithm>
#include <cmath>

namespace {

struct TVec {
    double x = 0;
    double y = 0;
};

TVec vec(TPointF p) {
    return {double(p.X), double(p.Y)};
}
TPointF pt(TVec v) {
    return TPointF::fromDouble(v.x, v.y);
}
double dist(TVec a, TVec b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double distToSegment(TVec p, TVec a, TVec b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A point lies on a piece of the line when it is this close to it: the measuring
// tolerance of the shape model.
constexpr double kOnLineTolerance = 0.01;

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
    const double l = c.x - radius, r = c.x + radius, t = c.y - radius, b = c.y + radius;
    TVec a = vec(iv.StartPt), e = vec(iv.EndPt);
    if (std::max(a.x, e.x) < l || std::min(a.x, e.x) > r || std::max(a.y, e.y) < t ||
        std::min(a.y, e.y) > b)
        return;
    double dx = e.x - a.x, dy = e.y - a.y;
    double fx = a.x - c.x, fy = a.y - c.y;
    double A = dx * dx + dy * dy;
    if (A == 0)
        return;
    double B = 2 * (fx * dx + fy * dy);
    double C = fx * fx + fy * fy - radius * radius;
    double disc = B * B - 4 * A * C;
    if (disc < 0)
        return;
    double sq = std::sqrt(disc);
    for (double u : {(-B - sq) / (2 * A), (-B + sq) / (2 * A)}) {
        if (u < -kParamSlack || u > 1 + kParamSlack)
            continue;
        TVec p{a.x + u * dx, a.y + u * dy};
        bool known = false;
        for (size_t k = firstOfShape; k < out.size() && !known; ++k)
            known = dist(vec(out[k].Point), p) < kSamePointMm;
        if (!known)
            out.push_back({pt(p), shape});
    }
}

} // namespace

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
    double l = c.x - radius, r = c.x + radius, t = c.y - radius, b = c.y + radius;
    for (size_t si = 0; si < path.size(); ++si) {
        const TLayShape& s = path[si];
        if (s.Segments.empty() || s.Bounds.Left > r || s.Bounds.Right < l || s.Bounds.Top > b ||
            s.Bounds.Bottom < t)
            continue;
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

float holeRotationFromDirection(TPointF d) {
    if (d.X != 0)
        return float(radToDeg(std::atan2(double(d.Y), double(d.X))) - 90.0);
    return d.Y >= 0 ? 0.0f : 180.0f;
}

// --- the grid ---

TLayIndex::TLayIndex(const TLayPath& path, double cellMm) : FPath(path) {
    // A grid larger than this many cells costs more to build than it saves.
    constexpr double kMaxCells = 1 << 20;
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (size_t si = 0; si < path.size(); ++si)
        for (size_t k = 0; k < path[si].Segments.size(); ++k) {
            const TInterval& iv = path[si].Segments[k];
            FPieces.push_back({uint32_t(si), uint32_t(k)});
            FLength += iv.length();
            for (TPointF p : {iv.StartPt, iv.EndPt}) {
                left = std::min(left, double(p.X));
                top = std::min(top, double(p.Y));
                right = std::max(right, double(p.X));
                bottom = std::max(bottom, double(p.Y));
            }
        }
    if (FPieces.empty())
        return;
    FCell = cellMm > 0 ? cellMm : 1;
    const double w = right - left, h = bottom - top;
    while ((w / FCell + 1) * (h / FCell + 1) > kMaxCells)
        FCell *= 2;
    FLeft = left;
    FTop = top;
    FCols = int(w / FCell) + 1;
    FRows = int(h / FCell) + 1;
    FCells.resize(size_t(FCols) * size_t(FRows));
    for (uint32_t id = 0; id < FPieces.size(); ++id) {
        const TInterval& iv = FPath[FPieces[id].Shape].Segments[FPieces[id].Segment];
        const int c0 = int((std::min(iv.StartPt.X, iv.EndPt.X) - FLeft) / FCell);
        const int c1 = int((std::max(iv.StartPt.X, iv.EndPt.X) - FLeft) / FCell);
        const int r0 = int((std::min(iv.StartPt.Y, iv.EndPt.Y) - FTop) / FCell);
        const int r1 = int((std::max(iv.StartPt.Y, iv.EndPt.Y) - FTop) / FCell);
        for (int row = std::max(r0, 0); row <= std::min(r1, FRows - 1); ++row)
            for (int col = std::max(c0, 0); col <= std::min(c1, FCols - 1); ++col)
                FCells[size_t(row) * size_t(FCols) + size_t(col)].push_back(id);
    }
}

std::vector<uint32_t> TLayIndex::piecesNear(double left, double top, double right,
                                            double bottom) const {
    std::vector<uint32_t> ids;
    if (FCells.empty())
        return ids;
    const int c0 = std::max(0, int(std::floor((left - FLeft) / FCell)));
    const int c1 = std::min(FCols - 1, int(std::floor((right - FLeft) / FCell)));
    const int r0 = std::max(0, int(std::floor((top - FTop) / FCell)));
    const int r1 = std::min(FRows - 1, int(std::floor((bottom - FTop) / FCell)));
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const std::vector<uint32_t>& cell = FCells[size_t(row) * size_t(FCols) + size_t(col)];
            ids.insert(ids.end(), cell.begin(), cell.end());
        }
    // Pieces are numbered in path order: sorting gives the order the plain scan meets them.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<TCircleCrossing> TLayIndex::circleCrossings(TPointF centre, double radius) const {
    std::vector<TCircleCrossing> out;
    const TVec c = vec(centre);
    // A hair wider than the circle, so a crossing exactly on a cell's edge is not lost.
    const double reach = radius + 1e-6;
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
    constexpr double kMaxCells = 1 << 20;
    if (points.empty())
        return;
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (TPointF p : points) {
        left = std::min(left, double(p.X));
        top = std::min(top, double(p.Y));
        right = std::max(right, double(p.X));
        bottom = std::max(bottom, double(p.Y));
    }
    FCell = cellMm > 0 ? cellMm : 1;
    while (((right - left) / FCell + 1) * ((bottom - top) / FCell + 1) > kMaxCells)
        FCell *= 2;
    FLeft = left;
    FTop = top;
    FCols = int((right - left) / FCell) + 1;
    FRows = int((bottom - top) / FCell) + 1;
    FCells.resize(size_t(FCols) * size_t(FRows));
    for (TPointF p : points) {
        const int col = std::min(FCols - 1, int((p.X - FLeft) / FCell));
        const int row = std::min(FRows - 1, int((p.Y - FTop) / FCell));
        FCells[size_t(row) * size_t(FCols) + size_t(col)].push_back(p);
    }
}

bool TPointGrid::anyCloserThan(TPointF p, double distance) const {
    if (FCells.empty())
        return false;
    const TVec q = vec(p);
    const int c0 = std::max(0, int(std::floor((q.x - distance - FLeft) / FCell)));
    const int c1 = std::min(FCols - 1, int(std::floor((q.x + distance - FLeft) / FCell)));
    const int r0 = std::max(0, int(std::floor((q.y - distance - FTop) / FCell)));
    const int r1 = std::min(FRows - 1, int(std::floor((q.y + distance - FTop) / FCell)));
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col)
            for (TPointF h : FCells[size_t(row) * size_t(FCols) + size_t(col)])
                if (dist(vec(h), q) < distance)
                    return true;
    return false;
}
