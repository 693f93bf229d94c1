// Connected outlines: the route graph, compound paths built from touching shapes, and
// their separation back into single shapes.
#include "document/ConnectedPaths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

namespace {

// Shape ends and places closer than this are one place of a route.
constexpr float kPlaceTolMm = 0.02f;

bool samePlace(TPointF a, TPointF b) {
    return isSamePoint(a, b, kPlaceTolMm);
}

// Equal after rounding to 0.01 mm: the identity of a route vertex and of a meeting point.
bool sameVertexPoint(TPointF a, TPointF b) {
    return isSamePoint(a, b, 0);
}

std::pair<double, double> vertexKey(TPointF p) {
    return {std::round(double(p.X) * 100), std::round(double(p.Y) * 100)};
}

// LINE, BEZIER and ARC keep their outline's ends in FStartPt/FEndPt.
bool hasEndFields(const TSV_Path& s) {
    return s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) || s.isType(TSV_Path::kArc);
}

// Holes, texts and dots are marks, not outlines to travel along, and a dimension line is
// an annotation: a route must never follow one.
bool mayCarryRoute(const TSV_Path& s) {
    return !s.isType(TSV_Path::kHole) && !s.isType(TSV_Path::kText) && !s.isType(TSV_Path::kDot) &&
           !s.FIsDimensionLine;
}

// The ends of the outline as drawn. For an ELLIPSE FStartPt is the centre and FEndPt a
// corner of its box, and an OTHER shape keeps its bounds there; neither lies on the
// outline, so for those types the ends come from the path data itself: the point the
// first drawn segment starts from and the last drawn point (close entries draw nothing
// that is measured). False when nothing is drawn.
bool routeEnds(const TSV_Path& s, TPointF& st, TPointF& ed) {
    if (hasEndFields(s)) {
        st = s.FStartPt;
        ed = s.FEndPt;
        return true;
    }
    TPointF cur;
    bool drawn = false;
    for (const TPathPoint& e : s.FData) {
        switch (e.Kind) {
        case TPathPointKind::MoveTo:
        case TPathPointKind::Close:
            cur = e.Point;
            break;
        case TPathPointKind::LineTo:
        case TPathPointKind::CurveTo:
            if (!drawn)
                st = cur;
            drawn = true;
            ed = cur = e.Point;
            break;
        }
    }
    return drawn;
}

// Where a point lies along a list of intervals. An interval can hold the point when it is
// at least as long as the point's distance to both of its ends; of those, the one nearest
// to the point holds it (the first on a tie, so a closed outline's seam is at 0). The loose
// test alone would put a point on one long side of a narrow outline onto the opposite side.
// The position is the running length plus the distance from the interval's start.
struct TLocated {
    bool Found = false;
    size_t Index = 0;
    double Pos = 0;
};

double distanceToSegment(TPointF p, TPointF a, TPointF b) {
    double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    double px = double(p.X) - a.X, py = double(p.Y) - a.Y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

TLocated locateOnIntervals(const std::vector<TInterval>& ivs, TPointF p) {
    TLocated best;
    double bestDist = std::numeric_limits<double>::infinity();
    double run = 0;
    for (size_t i = 0; i < ivs.size(); ++i) {
        double d = ivs[i].length();
        double a = (p - ivs[i].StartPt).length();
        double b = (p - ivs[i].EndPt).length();
        if (d >= a && d >= b) {
            double off = distanceToSegment(p, ivs[i].StartPt, ivs[i].EndPt);
            if (off < bestDist) {
                bestDist = off;
                best = {true, i, run + a};
            }
        }
        run += d;
    }
    return best;
}

double sumLengths(const std::vector<TInterval>& ivs) {
    double sum = 0;
    for (const TInterval& iv : ivs)
        sum += iv.length();
    return sum;
}

// Positions of F and T along the outline. A point not found counts as the outline's end
// when the other was not found either, else as its start.
std::pair<double, double> piecePositions(const std::vector<TInterval>& ivs, double total, TPointF F,
                                         TPointF T) {
    TLocated lf = locateOnIntervals(ivs, F);
    TLocated lt = locateOnIntervals(ivs, T);
    double pf = lf.Found ? lf.Pos : (lt.Found ? 0 : total);
    double pt = lt.Found ? lt.Pos : (lf.Found ? 0 : total);
    return {pf, pt};
}

double pieceLength(const TSV_Path& S, TPointF st, TPointF ed, const std::vector<TInterval>& ivs,
                   double total, TPointF F, TPointF T, bool wrapsSeam) {
    if (!wrapsSeam) {
        if (S.isType(TSV_Path::kLine))
            return distance(F, T);
        if ((samePlace(F, st) && samePlace(T, ed)) || (samePlace(F, ed) && samePlace(T, st)))
            return total;
    }
    auto [pf, pt] = piecePositions(ivs, total, F, T);
    if (pf == pt)
        return total;
    double direct = std::abs(pf - pt);
    return wrapsSeam ? total - direct : direct;
}

} // namespace

// --- TConnectionPointInfo ---

void TConnectionPointInfo::SetPoint(TSV_Path* APath, const TIntersection* AIntersection,
                                    TPointF Pt) {
    FPath = APath;
    FIntersection.reset();
    if (AIntersection)
        FIntersection = *AIntersection;
    FPoint = Pt;
}

void TConnectionPointInfo::SetPoint(TSV_Path* APath, TPointF Pt) {
    FPath = APath;
    FPoint = Pt;
    FIsStartPt = FIsEndPt = false;
    TPointF st, ed;
    if (APath && routeEnds(*APath, st, ed)) {
        if (samePlace(Pt, st))
            FIsStartPt = true;
        else if (samePlace(Pt, ed))
            FIsEndPt = true;
    }
}

// --- TJointInfo ---

void TJointInfo::SetJoint(const TConnectionPointInfo& Pt1, const TConnectionPointInfo& Pt2) {
    FPath = Pt2.FPath;
    FPoints = {Pt1, Pt2};
}

bool TJointInfo::hasPoint(const TSV_Path* APath, TPointF Pt) const {
    return APath == FPath && (samePlace(Pt, FPoints[0].FPoint) || samePlace(Pt, FPoints[1].FPoint));
}

TPointF TJointInfo::getOpponent(TPointF pt) const {
    return sameVertexPoint(pt, FPoints[0].FPoint) ? FPoints[1].FPoint : FPoints[0].FPoint;
}

std::unique_ptr<TSV_Path> TJointInfo::getActualPath() const {
    if (!FPath)
        return nullptr;
    std::unique_ptr<TSV_Path> piece = FPath->createCopy();
    TPointF a = FPoints[0].FPoint, b = FPoints[1].FPoint;
    TPointF st, ed;
    if (!routeEnds(*FPath, st, ed))
        return piece;
    if (!FWrapsSeam &&
        ((samePlace(a, st) && samePlace(b, ed)) || (samePlace(a, ed) && samePlace(b, st))))
        return piece;
    if (FPath->isType(TSV_Path::kLine)) {
        piece->drawLinePath(a, b);
        return piece;
    }
    std::vector<TInterval> ivs = FPath->getIntervals(false);
    if (ivs.empty())
        return piece;
    // Each place sits in the interval that contains it; a place not found on the outline
    // is taken at the end the length of the piece was measured from.
    double total = sumLengths(ivs);
    TLocated la = locateOnIntervals(ivs, a), lb = locateOnIntervals(ivs, b);
    const TLocated atStart{true, 0, 0}, atEnd{true, ivs.size() - 1, total};
    if (!la.Found || !lb.Found) {
        bool oneFound = la.Found || lb.Found;
        if (!la.Found)
            la = oneFound ? atStart : atEnd;
        if (!lb.Found)
            lb = oneFound ? atStart : atEnd;
    }
    TPointF pa = a, pb = b;
    if (lb.Pos < la.Pos) {
        std::swap(la, lb);
        std::swap(pa, pb);
    }
    // Walking the intervals from `from` to `to`, a gap between two subpaths is jumped
    // with a move, as the outline itself does.
    TPathData d;
    auto walkWhole = [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            if (!(ivs[k].StartPt == d.lastPoint()))
                d.moveTo(ivs[k].StartPt);
            d.lineTo(ivs[k].EndPt);
        }
    };
    if (!FWrapsSeam) {
        d.moveTo(pa);
        if (la.Index != lb.Index) {
            d.lineTo(ivs[la.Index].EndPt);
            walkWhole(la.Index + 1, lb.Index);
            if (!(ivs[lb.Index].StartPt == d.lastPoint()))
                d.moveTo(ivs[lb.Index].StartPt);
        }
        d.lineTo(pb);
    } else {
        // From the later place over the seam (end and start are the same place of a
        // closed outline) to the earlier one.
        d.moveTo(pb);
        d.lineTo(ivs[lb.Index].EndPt);
        walkWhole(lb.Index + 1, ivs.size());
        if (!(ivs[0].StartPt == d.lastPoint()))
            d.lineTo(ivs[0].StartPt);
        walkWhole(0, la.Index);
        if (!(ivs[la.Index].StartPt == d.lastPoint()))
            d.lineTo(ivs[la.Index].StartPt);
        d.lineTo(pa);
    }
    piece->FData = std::move(d);
    if (hasEndFields(*piece)) {
        piece->FStartPt = piece->FData[0].Point;
        piece->FEndPt = piece->FData.lastPoint();
    }
    piece->resetBoundary();
    return piece;
}

// --- TVertexNetwork ---

namespace {
// Cell size of the grids of ends and meeting points; a query looks at the cells that a
// square of the tolerance round the point touches.
constexpr double kCellMm = 1.0;

long long cellOf(float v) {
    if (!std::isfinite(v))
        return std::numeric_limits<long long>::max();
    double c = std::floor(double(v) / kCellMm);
    return static_cast<long long>(std::clamp(c, -1e15, 1e15));
}

template <class Map> std::vector<size_t> gatherCells(const Map& cells, TPointF p, float tol) {
    std::vector<size_t> out;
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        return out;
    long long x0 = cellOf(p.X - tol), x1 = cellOf(p.X + tol);
    long long y0 = cellOf(p.Y - tol), y1 = cellOf(p.Y + tol);
    for (long long x = x0; x <= x1; ++x)
        for (long long y = y0; y <= y1; ++y)
            if (auto it = cells.find({x, y}); it != cells.end())
                out.insert(out.end(), it->second.begin(), it->second.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
} // namespace

TVertexNetwork::TVertexNetwork(const TShapeList& APathList,
                               const std::vector<TIntersection>& AIntersections)
    : FPathList(&APathList), FIntersections(&AIntersections) {}

void TVertexNetwork::clearAll() {
    FVertices.clear();
    FVertexIndex.clear();
    FJoints.clear();
    FVertexQueue.clear();
    FStartVertex = FEndVertex = nullptr;
    // The document may have changed since the last query.
    FShapeInfo.clear();
    FEndCells.clear();
    FMeetCells.clear();
    FInDocument.clear();
    FIndexed = false;
}

const TVertexNetwork::TShapeInfo& TVertexNetwork::infoOf(const TSV_Path& S) const {
    auto it = FShapeInfo.find(&S);
    if (it != FShapeInfo.end())
        return it->second;
    TShapeInfo info;
    info.Routable = mayCarryRoute(S) && routeEnds(S, info.Start, info.End);
    return FShapeInfo.emplace(&S, std::move(info)).first->second;
}

const TVertexNetwork::TShapeInfo& TVertexNetwork::geometryOf(const TSV_Path& S) const {
    infoOf(S);
    TShapeInfo& info = FShapeInfo.find(&S)->second;
    if (!info.HasGeometry) {
        info.Intervals = S.getIntervals(false);
        info.Total = sumLengths(info.Intervals);
        // A loop shorter than the place tolerance is a dot, not a ring to go round.
        info.Closed = info.Routable && !S.isType(TSV_Path::kLine) &&
                      samePlace(info.Start, info.End) && info.Total > 2 * kPlaceTolMm;
        info.HasGeometry = true;
    }
    return info;
}

void TVertexNetwork::indexDocument() const {
    if (FIndexed)
        return;
    for (size_t i = 0; i < FPathList->count(); ++i) {
        FInDocument.insert(FPathList->shapes()[i].get());
        const TShapeInfo& info = infoOf((*FPathList)[i]);
        if (!info.Routable)
            continue;
        TCellKey a{cellOf(info.Start.X), cellOf(info.Start.Y)};
        TCellKey b{cellOf(info.End.X), cellOf(info.End.Y)};
        FEndCells[a].push_back(i);
        if (b != a)
            FEndCells[b].push_back(i);
    }
    for (size_t k = 0; k < FIntersections->size(); ++k) {
        TPointF p = (*FIntersections)[k].FPoint;
        FMeetCells[{cellOf(p.X), cellOf(p.Y)}].push_back(k);
    }
    FIndexed = true;
}

std::vector<TConnectionPointInfo> TVertexNetwork::searchEdgeAndIntersections(TPointF p) const {
    indexDocument();
    std::vector<TConnectionPointInfo> places;
    for (size_t i : gatherCells(FEndCells, p, kPlaceTolMm)) {
        TSV_Path* S = FPathList->shapes()[i].get();
        const TShapeInfo& info = infoOf(*S);
        if (samePlace(info.Start, p) || samePlace(info.End, p)) {
            TConnectionPointInfo c;
            c.SetPoint(S, p);
            places.push_back(std::move(c));
        }
    }
    // Meeting points equal to p to 0.01 mm lie within 0.01 of it.
    constexpr float kMeetQueryMm = 0.01f;
    for (size_t k : gatherCells(FMeetCells, p, kMeetQueryMm)) {
        const TIntersection& I = (*FIntersections)[k];
        if (!sameVertexPoint(I.FPoint, p) || !FInDocument.count(I.FPath1) ||
            !FInDocument.count(I.FPath2))
            continue;
        // Where p is an end of both shapes, their end places already connect them.
        auto isEnd = [&](const TSV_Path* s) {
            const TShapeInfo& info = infoOf(*s);
            return info.Routable && (samePlace(p, info.Start) || samePlace(p, info.End));
        };
        if (isEnd(I.FPath1) && isEnd(I.FPath2))
            continue;
        TConnectionPointInfo c;
        c.SetPoint(I.FPath2, &I, p);
        places.push_back(std::move(c));
    }
    if (places.empty()) {
        for (const auto& s : FPathList->shapes()) {
            int idx = 0;
            if (infoOf(*s).Routable && s->isOnPath(p, idx)) {
                TConnectionPointInfo c;
                c.SetPoint(s.get(), nullptr, p);
                places.push_back(std::move(c));
            }
        }
    }
    return places;
}

float TVertexNetwork::calcPathLen(const TSV_Path& S, TPointF F, TPointF T, bool wrapsSeam) const {
    const TShapeInfo& info = geometryOf(S);
    if (!info.Routable) {
        TPointF st, ed;
        routeEnds(S, st, ed);
        return float(pieceLength(S, st, ed, info.Intervals, info.Total, F, T, wrapsSeam));
    }
    return float(pieceLength(S, info.Start, info.End, info.Intervals, info.Total, F, T, wrapsSeam));
}

TRouteVertex* TVertexNetwork::GetVertex(TPointF Pt) const {
    auto it = FVertexIndex.find(vertexKey(Pt));
    return it == FVertexIndex.end() ? nullptr : it->second;
}

TRouteVertex* TVertexNetwork::findOrAddVertex(TPointF p) {
    if (TRouteVertex* v = GetVertex(p))
        return v;
    auto v = std::make_unique<TRouteVertex>();
    v->FPoint = TPointF::fromDouble(roundHalfAway(p.X, 2), roundHalfAway(p.Y, 2));
    TRouteVertex* raw = v.get();
    FVertices.push_back(std::move(v));
    FVertexIndex.emplace(vertexKey(p), raw);
    return raw;
}

void TVertexNetwork::buildGraph(TPointF origin, TPointF goal) {
    // The graph is built depth first from the origin. An explicit stack of frames replaces
    // recursion (a long chain of shapes would otherwise nest one call per joint); each
    // frame keeps the pieces still to try from its point, in the order recursion would.
    struct TTask {
        TSV_Path* S;
        TConnectionPointInfo From;
        TPointF To;
    };
    struct TFrame {
        TRouteVertex* Vertex;
        std::vector<TTask> Tasks;
        size_t Next = 0;
    };

    // Shapes that have a meeting point at the goal: every piece on them is cut at the goal,
    // so a goal in the middle of a shape becomes a vertex.
    std::unordered_set<const TSV_Path*> goalShapes;
    for (const TIntersection& I : *FIntersections) {
        if (samePlace(I.FPoint, goal)) {
            goalShapes.insert(I.FPath1);
            goalShapes.insert(I.FPath2);
        }
    }
    std::unordered_map<const TSV_Path*, std::vector<TJointInfo*>> jointsOfShape;

    auto makeFrame = [&](TPointF p) {
        TFrame f{findOrAddVertex(p), {}, 0};
        for (TConnectionPointInfo& place : searchEdgeAndIntersections(p)) {
            if (place.FIntersection) {
                // Onward along both shapes of the meeting point, both ways.
                const TIntersection ict = *place.FIntersection;
                for (TSV_Path* S : {ict.FPath1, ict.FPath2}) {
                    const TShapeInfo& info = infoOf(*S);
                    if (!info.Routable)
                        continue;
                    TConnectionPointInfo c;
                    c.SetPoint(S, &ict, p);
                    f.Tasks.push_back({S, c, info.Start});
                    f.Tasks.push_back({S, c, info.End});
                }
                continue;
            }
            const TShapeInfo& info = infoOf(*place.FPath);
            TPointF to;
            if (place.FIsStartPt)
                to = info.End;
            else if (place.FIsEndPt)
                to = info.Start;
            else
                to = distance(p, info.Start) > distance(p, info.End) ? info.Start : info.End;
            f.Tasks.push_back({place.FPath, place, to});
        }
        return f;
    };

    // Adds the joints of one task; true when one was added (the graph then grows from its
    // far end).
    auto addJoints = [&](TRouteVertex* v, const TTask& task, TPointF& to) {
        TSV_Path* S = task.S;
        const TShapeInfo& info = geometryOf(*S);
        to = task.To;
        if (goalShapes.count(S) && !samePlace(goal, task.From.FPoint))
            to = goal;
        // A piece that starts and ends at one vertex never shortens a route, and would give
        // the vertex itself as its own predecessor.
        if (sameVertexPoint(task.From.FPoint, to))
            return false;
        TConnectionPointInfo toPlace;
        toPlace.SetPoint(S, to);
        std::vector<TJointInfo*>& known = jointsOfShape[S];
        bool added = false;
        // On a closed outline both ways round are pieces of their own.
        for (bool wraps : {false, true}) {
            if (wraps && !info.Closed)
                break;
            TPointF from = task.From.FPoint;
            bool exists = std::any_of(known.begin(), known.end(), [&](const TJointInfo* j) {
                TPointF a = j->FPoints[0].FPoint, b = j->FPoints[1].FPoint;
                return j->FWrapsSeam == wraps && ((samePlace(a, from) && samePlace(b, to)) ||
                                                  (samePlace(a, to) && samePlace(b, from)));
            });
            if (exists)
                continue;
            if (wraps) {
                auto [pf, pt] = piecePositions(info.Intervals, info.Total, task.From.FPoint, to);
                if (pf == pt || info.Total - std::abs(pf - pt) <= 0)
                    continue;
            }
            auto joint = std::make_unique<TJointInfo>();
            joint->SetJoint(task.From, toPlace);
            joint->FWrapsSeam = wraps;
            joint->FLength = calcPathLen(*S, task.From.FPoint, to, wraps);
            v->FJoints.push_back(joint.get());
            known.push_back(joint.get());
            FJoints.push_back(std::move(joint));
            added = true;
        }
        return added;
    };

    std::vector<TFrame> stack;
    stack.push_back(makeFrame(origin));
    while (!stack.empty()) {
        TFrame& f = stack.back();
        if (f.Next == f.Tasks.size()) {
            stack.pop_back();
            continue;
        }
        const TTask task = f.Tasks[f.Next++];
        TRouteVertex* v = f.Vertex;
        TPointF to;
        if (addJoints(v, task, to))
            stack.push_back(makeFrame(to)); // invalidates f
    }
}

void TVertexNetwork::checkJoints() {
    for (const auto& j : FJoints) {
        for (const TConnectionPointInfo& end : j->FPoints) {
            TRouteVertex* v = GetVertex(end.FPoint);
            if (v && std::find(v->FJoints.begin(), v->FJoints.end(), j.get()) == v->FJoints.end())
                v->FJoints.push_back(j.get());
        }
    }
}

void TVertexNetwork::runShortestRoutes() {
    // Label-correcting search, first in first out: whenever a vertex's length improves,
    // its joints are queued again. Lengths compare rounded to 0.01 mm, so every
    // improvement is at least that large and the search ends.
    auto improves = [](const TRouteVertex* from, const TJointInfo* j, const TRouteVertex* to) {
        return from->FHasRoute &&
               (!to->FHasRoute || roundHalfAway(to->FMinDist, 2) >
                                      roundHalfAway(double(from->FMinDist) + j->FLength, 2));
    };
    auto take = [](TRouteVertex* to, TRouteVertex* from, TJointInfo* j) {
        to->FMinDist = float(double(from->FMinDist) + j->FLength);
        to->FMinDistJoint = j;
        to->FMinDistFromVertex = from;
        to->FHasRoute = true;
    };
    std::set<std::pair<TRouteVertex*, TJointInfo*>> waiting;
    auto enqueue = [&](TRouteVertex* v, TJointInfo* j) {
        if (waiting.insert({v, j}).second)
            FVertexQueue.push_back({v, j});
    };

    FStartVertex->FMinDist = 0;
    FStartVertex->FHasRoute = true;
    for (TJointInfo* j : FStartVertex->FJoints) {
        TRouteVertex* other = GetVertex(j->getOpponent(FStartVertex->FPoint));
        if (other && other != FStartVertex)
            enqueue(other, j);
    }
    while (!FVertexQueue.empty()) {
        TRouteQueuePair pair = FVertexQueue.front();
        FVertexQueue.pop_front();
        waiting.erase({pair.Vertex, pair.Joint});
        TRouteVertex* V = pair.Vertex;
        TJointInfo* J = pair.Joint;
        TRouteVertex* W = GetVertex(J->getOpponent(V->FPoint));
        if (!W || W == V)
            continue;
        TRouteVertex* cont = nullptr;
        TRouteVertex* prev = nullptr;
        if (improves(W, J, V)) {
            take(V, W, J);
            cont = V, prev = W;
        } else if (improves(V, J, W)) {
            take(W, V, J);
            cont = W, prev = V;
        } else {
            continue;
        }
        for (TJointInfo* K : cont->FJoints) {
            if (K == J)
                continue;
            TRouteVertex* other = GetVertex(K->getOpponent(cont->FPoint));
            // Joints back to the origin, and joints between the same two vertices as J,
            // cannot shorten anything: going back costs at least what coming did.
            if (!other || other == FStartVertex || other == cont || other == prev)
                continue;
            enqueue(other, K);
        }
    }
}

bool TVertexNetwork::dpConnect(TPointF rp1, TPointF rp2) {
    clearAll();
    if (sameVertexPoint(rp1, rp2))
        return false;
    buildGraph(rp1, rp2);
    checkJoints();
    FEndVertex = GetVertex(rp2);
    if (!FEndVertex)
        return false;
    FStartVertex = GetVertex(rp1);
    runShortestRoutes();
    return true;
}

std::vector<const TJointInfo*> TVertexNetwork::getRouteJoints(const TRouteVertex* vtx) const {
    std::vector<const TJointInfo*> out;
    // Bounded by the number of vertices: a route visits each at most once.
    size_t guard = FVertices.size();
    while (vtx && vtx != FStartVertex && vtx->FMinDistJoint && guard-- > 0) {
        out.push_back(vtx->FMinDistJoint);
        vtx = vtx->FMinDistFromVertex;
    }
    return out;
}

std::vector<TSV_Path*> TVertexNetwork::getActualPathList(const TRouteVertex* vtx) const {
    std::vector<TSV_Path*> out;
    for (const TJointInfo* j : getRouteJoints(vtx))
        out.push_back(j->FPath);
    return out;
}

// --- touching shapes ---

void touchingShapesOf(const TSV_Path& shape, const TShapeList& doc,
                      const std::vector<TIntersection>& intersections, std::vector<TSV_Path*>& list,
                      bool includeCrossings) {
    std::unordered_set<const TSV_Path*> inDocument;
    for (const auto& s : doc.shapes())
        inDocument.insert(s.get());
    for (const TIntersection& I : intersections) {
        if (I.FIsCrossing && !includeCrossings)
            continue;
        TSV_Path* other = I.FPath1 == &shape ? I.FPath2 : I.FPath2 == &shape ? I.FPath1 : nullptr;
        if (!other || other == &shape || !inDocument.count(other))
            continue;
        if (std::find(list.begin(), list.end(), other) == list.end())
            list.push_back(other);
    }
}

// --- joining shapes into one path ---

namespace {

// Shapes whose ends are closer than this join into one subpath.
constexpr float kJoinGapMm = 0.2f;
// Width and height closer than this make an ELLIPSE a circle.
constexpr float kCircleTolMm = 0.01f;

// Four decimals and "." whatever the locale.
void appendNumber(std::string& s, float v) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::fixed, 4);
    s.append(buf, r.ptr);
}

void appendPoint(std::string& s, TPointF p) {
    appendNumber(s, p.X);
    s += ',';
    appendNumber(s, p.Y);
    s += ' ';
}

void appendCurve(std::string& s, TPointF cp1, TPointF cp2, TPointF ep) {
    s += 'C';
    appendPoint(s, cp1);
    appendPoint(s, cp2);
    appendPoint(s, ep);
}

bool isChainable(const TSV_Path& s) {
    return (s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) || s.isType(TSV_Path::kArc)) &&
           !s.FIsDimensionLine;
}

bool sameStroke(const TSV_Path& a, const TSV_Path& b) {
    return a.FColor == b.FColor && a.FThickness == b.FThickness && a.FDash == b.FDash;
}

// What one shape adds to a chain, without the move to its start.
void appendChainPart(std::string& s, const TSV_Path& shape) {
    if (shape.isType(TSV_Path::kBezier)) {
        appendCurve(s, shape.FBezierCp1, shape.FBezierCp2, shape.FEndPt);
    } else if (shape.isType(TSV_Path::kArc)) {
        // Curves approximate an arc well only up to a quarter turn.
        std::unique_ptr<TSV_Path> arc = shape.createCopy();
        std::vector<std::unique_ptr<TSV_Path>> pieces = arc->splitArc();
        pieces.push_back(std::move(arc));
        for (auto& pc : pieces) {
            pc->convertArcToBezier();
            appendCurve(s, pc->FBezierCp1, pc->FBezierCp2, pc->FEndPt);
        }
    } else {
        s += 'L';
        appendPoint(s, shape.FEndPt);
    }
}

// A circle as four quarter curves from its leftmost point, the way round its own
// outline runs (up first on screen).
std::string circleText(const TSV_Path& c, bool close) {
    const double r = c.FWidth / 2.0;
    const double k = 4.0 / 3.0 * std::tan(kPi / 8);
    auto at = [&](double a, double reach, double ta) {
        return TPointF::fromDouble(c.FCenter.X + r * std::cos(a) - reach * std::sin(ta),
                                   c.FCenter.Y + r * std::sin(a) + reach * std::cos(ta));
    };
    std::string s = "M";
    appendPoint(s, at(kPi, 0, 0));
    for (int q = 0; q < 4; ++q) {
        double a0 = kPi + q * kPi / 2, a1 = a0 + kPi / 2;
        appendCurve(s, at(a0, k * r, a0), at(a1, -k * r, a1), at(a1, 0, 0));
    }
    if (close)
        s += "z ";
    return s;
}

// Chains and single shapes of one set, in the order they were found.
void writeSet(const std::vector<const TSV_Path*>& set, bool closeLoops,
              std::vector<std::string>& texts) {
    // Copies: walking a chain reverses shapes, and the caller's shapes (which undo
    // snapshots may share) must stay as they are.
    std::vector<std::unique_ptr<TSV_Path>> items;
    std::vector<bool> used;
    for (const TSV_Path* s : set) {
        items.push_back(s->createCopy());
        used.push_back(s->isType(TSV_Path::kOther) || s->FIsDimensionLine);
    }
    auto findTouching = [&](size_t cur, TPointF at, bool sameStrokeOnly,
                            const std::vector<bool>& skip) -> std::optional<size_t> {
        for (size_t j = 0; j < items.size(); ++j) {
            if (j == cur || used[j] || skip[j] || !isChainable(*items[j]))
                continue;
            if (sameStrokeOnly && !sameStroke(*items[cur], *items[j]))
                continue;
            if (distance(items[j]->FStartPt, at) < kJoinGapMm ||
                distance(items[j]->FEndPt, at) < kJoinGapMm)
                return j;
        }
        return std::nullopt;
    };

    while (true) {
        auto unused = std::find(used.begin(), used.end(), false);
        if (unused == used.end())
            break;
        const size_t first = size_t(unused - used.begin());
        TSV_Path& head = *items[first];
        if (!isChainable(head)) {
            used[first] = true;
            bool circle = head.isType(TSV_Path::kEllipse) &&
                          std::abs(head.FWidth - head.FHeight) <= kCircleTolMm;
            texts.push_back(circle ? circleText(head, closeLoops) : head.FData.toText());
            continue;
        }
        // Back to the beginning of the chain, through shapes drawn with the same stroke.
        // Each shape is visited once: on a ring the walk would otherwise go round forever.
        std::vector<bool> visited(items.size(), false);
        visited[first] = true;
        size_t cur = first;
        while (auto j = findTouching(cur, items[cur]->FStartPt, true, visited)) {
            TSV_Path& prev = *items[*j];
            TPointF at = items[cur]->FStartPt;
            if (distance(prev.FEndPt, at) > distance(prev.FStartPt, at))
                prev.reversePath();
            visited[*j] = true;
            cur = *j;
        }
        // When the walk came round to the first shape's end, the chain is a ring and
        // begins with the first shape, as drawn.
        bool ring = cur != first && sameStroke(head, *items[cur]) &&
                    distance(head.FEndPt, items[cur]->FStartPt) < kJoinGapMm;
        const size_t begin = ring ? first : cur;

        // Forwards from there, through any touching shape whatever its stroke.
        std::string s = "M";
        appendPoint(s, items[begin]->FStartPt);
        const TPointF chainStart = items[begin]->FStartPt;
        appendChainPart(s, *items[begin]);
        used[begin] = true;
        cur = begin;
        const std::vector<bool> none(items.size(), false);
        while (auto j = findTouching(cur, items[cur]->FEndPt, false, none)) {
            TSV_Path& next = *items[*j];
            TPointF at = items[cur]->FEndPt;
            if (distance(next.FStartPt, at) > distance(next.FEndPt, at))
                next.reversePath();
            appendChainPart(s, next);
            used[*j] = true;
            cur = *j;
        }
        if (closeLoops && distance(items[cur]->FEndPt, chainStart) < kJoinGapMm)
            s += 'z';
        texts.push_back(std::move(s));
    }
}

} // namespace

std::unique_ptr<TSV_Path> joinShapesToPath(const std::vector<const TSV_Path*>& shapes,
                                           bool moveToOrigin, bool closeLoops,
                                           const TLineValues& lv,
                                           const std::function<int()>& nextId) {
    // One set per group id, in the order the groups first appear; ungrouped shapes last.
    std::vector<int> groupOrder;
    std::map<int, std::vector<const TSV_Path*>> groups;
    std::vector<const TSV_Path*> ungrouped;
    for (const TSV_Path* s : shapes) {
        if (!s)
            continue;
        if (s->FGroupID == 0) {
            ungrouped.push_back(s);
            continue;
        }
        if (!groups.count(s->FGroupID))
            groupOrder.push_back(s->FGroupID);
        groups[s->FGroupID].push_back(s);
    }
    std::vector<std::string> texts;
    for (int g : groupOrder)
        writeSet(groups[g], closeLoops, texts);
    writeSet(ungrouped, closeLoops, texts);

    std::string text;
    for (std::string& t : texts) {
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        if (t.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += t;
    }
    if (text.empty())
        return nullptr;
    TPathData data = TPathData::fromText(text);
    if (data.isEmpty())
        return nullptr;
    auto path =
        std::make_unique<TSV_Path>(lv.PalletIndex, lv.Color, lv.Thickness, lv.Dash, nextId());
    path->FShapeType = TSV_Path::kOther;
    path->FData = std::move(data);
    path->cleanPathData();
    path->resetBoundary();
    path->getBoundary(true);
    if (moveToOrigin) {
        TPointF topLeft = path->FStartPt;
        for (size_t i = 0; i < path->FData.count(); ++i)
            path->FData[i].Point -= topLeft;
        path->resetBoundary();
        path->getBoundary(true);
    }
    return path;
}

// --- splitting a path into shapes ---

void splitPathIntoShapes(const TPathData& data, std::vector<std::unique_ptr<TSV_Path>>& list,
                         float scale, int groupId, const TLineValues& lv,
                         const std::function<int()>& nextId) {
    auto newShape = [&] {
        auto s =
            std::make_unique<TSV_Path>(lv.PalletIndex, lv.Color, lv.Thickness, lv.Dash, nextId());
        s->FGroupID = groupId;
        return s;
    };
    TPointF cur, subpathStart;
    for (size_t i = 0; i < data.count(); ++i) {
        const TPathPoint& e = data[i];
        TPointF p = e.Point * scale;
        switch (e.Kind) {
        case TPathPointKind::MoveTo:
            cur = subpathStart = p;
            break;
        case TPathPointKind::Close:
            // The close draws no shape of its own (a side drawn only by it is not kept),
            // but the next segment starts where the subpath began.
            cur = subpathStart;
            break;
        case TPathPointKind::LineTo:
            // A zero-length segment (a flattened curve repeats its start) is no shape.
            if (!(p == cur)) {
                auto s = newShape();
                s->drawLinePath(cur, p);
                list.push_back(std::move(s));
            }
            cur = p;
            break;
        case TPathPointKind::CurveTo: {
            if (i + 2 >= data.count() || data[i + 1].Kind != TPathPointKind::CurveTo ||
                data[i + 2].Kind != TPathPointKind::CurveTo) {
                // A curve cut short has no shape; its last point is still the current one.
                cur = data[data.count() - 1].Point * scale;
                i = data.count();
                break;
            }
            TPointF cp2 = data[i + 1].Point * scale, ep = data[i + 2].Point * scale;
            if (!(p == cur && cp2 == cur && ep == cur)) {
                auto s = newShape();
                s->drawBezierPath(cur, p, cp2, ep);
                list.push_back(std::move(s));
            }
            cur = ep;
            i += 2;
            break;
        }
        }
    }
}
