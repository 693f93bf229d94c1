#include "document/Crossings.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// Two outlines meet only where they come closer than this (ends matched to ends or to
// outline points); the bounds pre-test is tighter still.
constexpr float kTouchTolMm = 0.1f;
// The grid is asked for shapes whose reach comes within this of the shape's reach: the
// touch tolerance with room for the rounding of float bounds far from the origin.
constexpr double kCandidateMarginMm = 0.2;
// A shape covering more cells than this is kept in the list checked on every query
// rather than in hundreds of cells.
constexpr double kMaxCellsPerShape = 256;
// A query covering more cells than this (a shape spanning the whole drawing) is cheaper
// as one pass over the entries.
constexpr double kMaxQueryCells = 4096;
// Grid coordinates are clamped here so that absurd coordinates cannot overflow them.
constexpr double kMaxCellIndex = 1 << 30;

bool isLineLike(const TSV_Path& p) {
    return p.isType(TSV_Path::kLine) || p.isType(TSV_Path::kBezier) || p.isType(TSV_Path::kArc);
}

double pointSegmentDistance(TPointF p, TPointF a, TPointF b) {
    double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    double px = double(p.X) - a.X, py = double(p.Y) - a.Y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

// Within `tol` of the drawn outline: for an arc that is the arc itself, not the rest of
// its circle.
bool nearOutline(const TSV_Path& p, TPointF q, double tol) {
    const TPathData& d = p.FData;
    for (size_t i = 1; i < d.count(); ++i)
        if (d[i].Kind == TPathPointKind::LineTo &&
            pointSegmentDistance(q, d[i - 1].Point, d[i].Point) < tol)
            return true;
    return false;
}

// Everything of a shape that a meeting rule can reach: its outline's bounds, its ends
// (the end-to-end rule uses the recorded ends) and, for a circle, the whole circle (the
// exact segment-circle test uses the nominal radius). A shape no meeting rule looks at
// (a hole, a dot, a text) reaches only its outline: the hit test and the snapping look
// no further than its bounds, and the ends such records carry need not be places at all
// (a hole's end stays at the origin, and with it in the reach every hole of a large
// drawing would be filed in the list every query looks through).
TRectF reachOf(TSV_Path& p) {
    TRectF r = p.getBoundary(false).normalized();
    auto grow = [&r](TPointF q) {
        r.Left = std::min(r.Left, q.X);
        r.Top = std::min(r.Top, q.Y);
        r.Right = std::max(r.Right, q.X);
        r.Bottom = std::max(r.Bottom, q.Y);
    };
    if (!countsForCrossings(p))
        return r;
    if (!p.isType(TSV_Path::kEllipse)) {
        grow(p.FStartPt);
        grow(p.FEndPt);
    } else if (isCircleShape(p)) {
        float rad = std::max(p.FWidth, p.FHeight) / 2;
        grow(p.FCenter - TPointF(rad, rad));
        grow(p.FCenter + TPointF(rad, rad));
    }
    return r;
}

// What the hit test and the snapping look at: the reach and, for a Bezier, its control
// points (snapped to wherever they are).
TRectF areaOf(const TSV_Path& p, TRectF reach) {
    if (p.isType(TSV_Path::kBezier))
        for (TPointF q : {p.FBezierCp1, p.FBezierCp2}) {
            reach.Left = std::min(reach.Left, q.X);
            reach.Top = std::min(reach.Top, q.Y);
            reach.Right = std::max(reach.Right, q.X);
            reach.Bottom = std::max(reach.Bottom, q.Y);
        }
    return reach;
}

bool isMeasurable(const TSV_Path& p, const TRectF& area) {
    auto finite = [](float v) { return !std::isnan(v); };
    bool ok = finite(area.Left) && finite(area.Top) && finite(area.Right) && finite(area.Bottom);
    // std::min and std::max drop a NaN on one side, so look at the points themselves.
    if (ok && p.isType(TSV_Path::kBezier))
        for (TPointF q : {p.FBezierCp1, p.FBezierCp2})
            ok = ok && finite(q.X) && finite(q.Y);
    return ok;
}

uint64_t cellKey(int32_t x, int32_t y) {
    return (uint64_t(uint32_t(x)) << 32) | uint64_t(uint32_t(y));
}

double cellIndex(double v, double cell) {
    return std::clamp(std::floor(v / cell), -kMaxCellIndex, kMaxCellIndex);
}

} // namespace

// --- pair rules ---

bool isIncrementalPartner(const TShapeList& doc, const TSV_Path& x, const TSV_Path& y) {
    // Layer visibility plays no part: hiding or showing a layer must never lose or change
    // a meeting point, and a file must give the same points whatever its order.
    if (!countsForCrossings(y))
        return false;
    if (x.FLayerID == y.FLayerID)
        return true;
    return !doc.GetIsIndependentLayer(x.FLayerID) && !doc.GetIsIndependentLayer(y.FLayerID);
}

void addPairMeetingPoints(TIntersections& list, TSV_Path& x, TSV_Path& y) {
    // Curves meet where their flattened outlines cross, and which of the two is walked
    // first moves a point by micrometres or, where they nearly touch, decides whether a
    // second point is found. The points are therefore always worked out in one order, the
    // newer shape (higher id) as x, so that a shape changed in an edit meets its partners
    // exactly where opening the saved file finds them; the entries keep the caller's
    // roles (the shape being added second).
    if (x.FID < y.FID) {
        const size_t from = list.count();
        addPairMeetingPoints(list, y, x);
        for (size_t i = from; i < list.count(); ++i) {
            TIntersection& t = list[i];
            std::swap(t.FPath1, t.FPath2);
            std::swap(t.FPathID1, t.FPathID2);
        }
        return;
    }
    // An end whose squared distance from the centre is this close to R² lies on the circle.
    constexpr double kOnCircleSqTol = 0.28;
    // Segment parameters this far outside [0, 1] still count for the exact circle test.
    constexpr double kExactParamTol = 1e-12;
    // Points of the general search this close to a point of the circle case repeat it.
    constexpr float kSpecialRepeatMm = 0.3f;

    TSV_Path* open = nullptr;
    TSV_Path* circle = nullptr;
    if (isLineLike(x) && isCircleShape(y)) {
        open = &x;
        circle = &y;
    } else if (isCircleShape(x) && isLineLike(y)) {
        open = &y;
        circle = &x;
    }
    std::vector<TPointF> special;
    auto addSpecial = [&](TPointF p, bool crossing) {
        TIntersection t(p, &y, &x);
        t.FIsCrossing = crossing;
        t.FPathID1 = y.FID;
        t.FPathID2 = x.FID;
        list.Add(t);
        special.push_back(p);
    };
    if (circle) {
        // Flattened circles are off the true circle by up to the flattening tolerance,
        // so ends snapped onto a circle are recognised by the radius, not by the polyline.
        const double R = circleRadius(*circle);
        const TPointF c = circle->FCenter;
        for (TPointF end : {open->FStartPt, open->FEndPt}) {
            double dx = double(end.X) - c.X, dy = double(end.Y) - c.Y;
            if (std::abs(dx * dx + dy * dy - R * R) < kOnCircleSqTol &&
                nearOutline(*circle, end, kTouchTolMm))
                addSpecial(end, false);
        }
        if (special.size() < 2 && circle->isType(TSV_Path::kEllipse) &&
            open->isType(TSV_Path::kLine))
            for (TPointF p :
                 segmentCircleIntersections(open->FStartPt, open->FEndPt, c, R, kExactParamTol))
                addSpecial(p, true);
    }
    if (special.size() >= 2)
        return;
    for (const TIntersection& t : findCrossings(y, x, nullptr, false)) {
        bool repeat = std::any_of(special.begin(), special.end(), [&](TPointF p) {
            return isSamePoint(p, t.FPoint, kSpecialRepeatMm);
        });
        if (!repeat)
            list.Add(t);
    }
}

bool isSkippedCirclePair(const TSV_Path& a, const TSV_Path& b) {
    if (!isCircleShape(a) || !isCircleShape(b))
        return false;
    // Circles meet only where their outlines come within the touch tolerance, so centres
    // further apart than the two radii together (a tenth to spare) cannot. The radius is
    // what the shape is drawn with: an ARC's width, half an ELLIPSE's.
    constexpr double kSpare = 1.1;
    auto radius = [](const TSV_Path& p) {
        float m = std::max(p.FWidth, p.FHeight);
        return double(p.isType(TSV_Path::kArc) ? m : m / 2);
    };
    return distance(a.FCenter, b.FCenter) > kSpare * (radius(a) + radius(b)) + kTouchTolMm;
}

// --- the document's list ---

TDocumentCrossings::TDocumentCrossings(TShapeList& document) : FDoc(document) {}

void TDocumentCrossings::addIntersectionsOf(TSV_Path& shape) {
    FLastExamined = 0;
    forgetOpen(shape);
    if (FSuspended || !countsForCrossings(shape)) {
        FMarked.push_back(&shape); // filed under its area all the same
        return;
    }
    std::vector<uint32_t> partners;
    candidatesOf(shape, partners);
    FLastExamined = partners.size();
    for (uint32_t s : partners) {
        TSV_Path& y = *FEntries[s].Shape;
        if (isIncrementalPartner(FDoc, shape, y))
            addPairMeetingPoints(FIntersections, shape, y);
    }
}

void TDocumentCrossings::removeIntersectionsOf(TSV_Path& shape) {
    FIntersections.removeOf(&shape);
    shapeChanged(shape);
    FOpen.insert(&shape);
}

void TDocumentCrossings::shapeChanged(TSV_Path& shape) {
    FMarked.push_back(&shape);
}

void TDocumentCrossings::forgetOpen(const TSV_Path& shape) {
    FOpen.erase(&shape);
}

namespace {
// How often the long loops report: often enough for a smooth bar, rarely enough to cost
// nothing.
constexpr size_t kProgressEvery = 256;
} // namespace

void TDocumentCrossings::recalcAll(const std::function<void(double)>& progress) {
    FIntersections.clear();
    rebuildIndex();
    TLayerIndependence layers = [this](int id) { return FDoc.GetIsIndependentLayer(id); };
    std::vector<uint32_t> partners;
    for (size_t i = 0; i < FDoc.count(); ++i) {
        if (progress && i % kProgressEvery == 0)
            progress(double(i) / double(FDoc.count()));
        TSV_Path& a = FDoc[i];
        if (!countsForCrossings(a))
            continue;
        candidatesOf(a, partners);
        for (uint32_t s : partners) {
            if (FEntries[s].Pos <= i)
                continue;
            TSV_Path& b = *FEntries[s].Shape;
            if (isSkippedCirclePair(a, b))
                continue;
            for (const TIntersection& t : findCrossings(a, b, &layers, false))
                FIntersections.Add(t);
        }
    }
}

void TDocumentCrossings::addAllInOrder(const std::function<void(double)>& progress) {
    FIntersections.clear();
    // Drawings have about as many meeting points as shapes (outlines meet end to end).
    FIntersections.reserve(FDoc.count());
    rebuildIndex();
    std::vector<uint32_t> partners;
    for (size_t k = 0; k < FDoc.count(); ++k) {
        if (progress && k % kProgressEvery == 0)
            progress(double(k) / double(FDoc.count()));
        TSV_Path& x = FDoc[k];
        if (!countsForCrossings(x))
            continue;
        // The index was just built in the drawing's order, one slot per shape, and
        // nothing moves while the points are worked out: the shape's own entry has its
        // reach already, and no candidate needs checking again.
        if (k < FEntries.size() && FEntries[k].Shape == &x && FEntries[k].Live)
            filedPartnersOf(uint32_t(k), partners);
        else
            candidatesOf(x, partners);
        for (uint32_t s : partners) {
            if (FEntries[s].Pos >= k)
                break; // sorted: the rest was loaded after x
            TSV_Path& y = *FEntries[s].Shape;
            if (isIncrementalPartner(FDoc, x, y))
                addPairMeetingPoints(FIntersections, x, y);
        }
    }
}

void TDocumentCrossings::recalcLayer(int layerId) {
    syncIndex();
    std::unordered_set<const TSV_Path*> onLayer;
    std::vector<size_t> order;
    for (size_t i = 0; i < FDoc.count(); ++i) {
        TSV_Path& p = FDoc[i];
        if (p.FLayerID == layerId && countsForCrossings(p)) {
            onLayer.insert(&p);
            order.push_back(i);
        }
    }
    if (onLayer.empty())
        return;
    FIntersections.removeIf([&](const TIntersection& t) {
        return onLayer.count(t.FPath1) != 0 || onLayer.count(t.FPath2) != 0;
    });
    std::vector<uint32_t> partners;
    for (size_t k : order) {
        TSV_Path& x = FDoc[k];
        candidatesOf(x, partners);
        for (uint32_t s : partners) {
            const TEntry& e = FEntries[s];
            // A pair within the layer is met once, when its later shape comes up.
            if (e.Pos > k && onLayer.count(e.Shape))
                continue;
            if (isIncrementalPartner(FDoc, x, *e.Shape))
                addPairMeetingPoints(FIntersections, x, *e.Shape);
        }
    }
}

void TDocumentCrossings::clear() {
    FIntersections.clear();
    documentReplaced();
}

void TDocumentCrossings::documentReplaced() {
    FIndexValid = false;
    FMarked.clear();
    FPointsPlaced = false;
}

void TDocumentCrossings::shapesReplacedInPlace(
    const std::vector<std::pair<size_t, const TSV_Path*>>& replaced) {
    if (!FIndexValid)
        return; // rebuilt on next use anyway
    FPointsPlaced = false;
    for (const auto& [pos, old] : replaced) {
        auto it = FSlotOf.find(old);
        if (pos >= FDoc.count() || it == FSlotOf.end() || FEntries[it->second].Pos != pos) {
            documentReplaced();
            return;
        }
        // The old record is gone: its slot is dropped by address, never dereferenced.
        uint32_t slot = it->second;
        bool wasLast = FLastIndexed == old;
        dropSlot(slot);
        TSV_Path* now = FDoc.sharedAt(pos).get();
        refile(*now, pos);
        if (wasLast)
            FLastIndexed = now;
    }
}

// --- the index ---

bool TDocumentCrossings::heldAt(const TEntry& e) const {
    return e.Pos < FDoc.count() && FDoc.sharedAt(e.Pos).get() == e.Shape;
}

void TDocumentCrossings::rebuildIndex() {
    FEntries.clear();
    FFreeSlots.clear();
    FSlotOf.clear();
    FCells.clear();
    FBig.clear();
    FMarked.clear();
    // Cells about twice the typical shape keep a typical shape in a few cells and a
    // typical query to a few cells.
    constexpr double kDefaultCellMm = 20;
    constexpr double kMinCellMm = 1;
    constexpr double kMaxCellMm = 10000;
    std::vector<double> extents;
    extents.reserve(FDoc.count());
    for (size_t i = 0; i < FDoc.count(); ++i) {
        TSV_Path& p = FDoc[i];
        if (!countsForCrossings(p))
            continue;
        TRectF r = reachOf(p);
        double e = std::max(double(r.Width()), double(r.Height()));
        if (std::isfinite(e))
            extents.push_back(e);
    }
    FCellMm = kDefaultCellMm;
    if (!extents.empty()) {
        auto mid = extents.begin() + std::ptrdiff_t(extents.size() / 2);
        std::nth_element(extents.begin(), mid, extents.end());
        FCellMm = std::clamp(2 * *mid, kMinCellMm, kMaxCellMm);
    }
    FTunedForCount = FDoc.count();
    FPointsPlaced = false;
    FEntries.reserve(FDoc.count());
    FSlotOf.reserve(FDoc.count());
    // Cells of about two typical shapes hold a few shapes each.
    FCells.reserve(FDoc.count());
    for (size_t i = 0; i < FDoc.count(); ++i)
        refile(FDoc[i], i);
    FIndexedCount = FDoc.count();
    FLastIndexed = FIndexedCount ? FDoc.sharedAt(FIndexedCount - 1).get() : nullptr;
    FIndexValid = true;
}

void TDocumentCrossings::resyncIndex() {
    FPointsPlaced = false;
    std::vector<char> seen(FEntries.size(), 0);
    for (size_t i = 0; i < FDoc.count(); ++i) {
        uint32_t s = refile(FDoc[i], i);
        if (s == kNoSlot)
            continue;
        if (s >= seen.size())
            seen.resize(size_t(s) + 1, 0);
        seen[s] = 1;
    }
    for (uint32_t s = 0; s < FEntries.size(); ++s)
        if (FEntries[s].Live && (s >= seen.size() || !seen[s]))
            dropSlot(s);
    FIndexedCount = FDoc.count();
    FLastIndexed = FIndexedCount ? FDoc.sharedAt(FIndexedCount - 1).get() : nullptr;
    FMarked.clear();
}

void TDocumentCrossings::syncIndex() {
    const size_t n = FDoc.count();
    // Re-choose the cell size whenever the document has doubled: a grid tuned for the
    // first few shapes would crowd thousands into each cell.
    constexpr size_t kMinCountToRetune = 64;
    if (!FIndexValid || (n >= kMinCountToRetune && n >= 2 * FTunedForCount)) {
        rebuildIndex();
        return;
    }
    bool intact = n >= FIndexedCount &&
                  (FIndexedCount == 0 || FDoc.sharedAt(FIndexedCount - 1).get() == FLastIndexed);
    if (!intact) {
        resyncIndex();
        return;
    }
    for (size_t i = FIndexedCount; i < n; ++i) {
        TSV_Path* p = FDoc.sharedAt(i).get();
        if (FSlotOf.count(p)) { // an old shape moved to the end: the order changed
            resyncIndex();
            return;
        }
        refile(*p, i);
    }
    FIndexedCount = n;
    FLastIndexed = n ? FDoc.sharedAt(n - 1).get() : nullptr;
    for (const TSV_Path* m : FMarked) {
        auto it = FSlotOf.find(m);
        if (it == FSlotOf.end())
            continue; // not filed, so not in the indexed document: nothing to refile
        const TEntry& e = FEntries[it->second];
        if (!heldAt(e)) {
            resyncIndex();
            return;
        }
        refile(*e.Shape, e.Pos);
    }
    FMarked.clear();
}

uint32_t TDocumentCrossings::refile(TSV_Path& shape, size_t pos) {
    auto it = FSlotOf.find(&shape);
    const TRectF reach = reachOf(shape);
    const TRectF area = areaOf(shape, reach);
    const bool counts = countsForCrossings(shape);
    const bool measurable = isMeasurable(shape, area);
    if (it != FSlotOf.end()) {
        TEntry& e = FEntries[it->second];
        e.Pos = pos;
        e.Counts = counts;
        if (!(e.Reach == reach) || !(e.Area == area) || e.Unmeasured != !measurable) {
            unfile(it->second);
            e.Reach = reach;
            e.Area = area;
            e.Unmeasured = !measurable;
            file(it->second);
            forgetMeetingPointsOf(&shape);
        }
        return it->second;
    }
    uint32_t s;
    if (!FFreeSlots.empty()) {
        s = FFreeSlots.back();
        FFreeSlots.pop_back();
    } else {
        s = uint32_t(FEntries.size());
        FEntries.emplace_back();
    }
    TEntry& e = FEntries[s];
    e = TEntry();
    e.Shape = &shape;
    e.Pos = pos;
    e.Reach = reach;
    e.Area = area;
    e.Counts = counts;
    e.Unmeasured = !measurable;
    e.Live = true;
    FSlotOf[&shape] = s;
    file(s);
    return s;
}

void TDocumentCrossings::file(uint32_t slot) {
    TEntry& e = FEntries[slot];
    double x0 = cellIndex(e.Area.Left, FCellMm), x1 = cellIndex(e.Area.Right, FCellMm);
    double y0 = cellIndex(e.Area.Top, FCellMm), y1 = cellIndex(e.Area.Bottom, FCellMm);
    double cells = (x1 - x0 + 1) * (y1 - y0 + 1);
    // NaN bounds fail this test too and go to the short list, where they never overlap.
    e.Big = !(cells <= kMaxCellsPerShape);
    if (e.Big) {
        FBig.push_back(slot);
        return;
    }
    e.X0 = int32_t(x0);
    e.X1 = int32_t(x1);
    e.Y0 = int32_t(y0);
    e.Y1 = int32_t(y1);
    for (int32_t x = e.X0; x <= e.X1; ++x)
        for (int32_t y = e.Y0; y <= e.Y1; ++y)
            FCells[cellKey(x, y)].push_back(slot);
}

void TDocumentCrossings::unfile(uint32_t slot) {
    auto take = [slot](std::vector<uint32_t>& v) {
        auto it = std::find(v.begin(), v.end(), slot);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
    };
    const TEntry& e = FEntries[slot];
    if (e.Big) {
        take(FBig);
        return;
    }
    for (int32_t x = e.X0; x <= e.X1; ++x)
        for (int32_t y = e.Y0; y <= e.Y1; ++y) {
            auto it = FCells.find(cellKey(x, y));
            if (it == FCells.end())
                continue;
            take(it->second);
            if (it->second.empty())
                FCells.erase(it);
        }
}

void TDocumentCrossings::dropSlot(uint32_t slot) {
    unfile(slot);
    TEntry& e = FEntries[slot];
    forgetMeetingPointsOf(e.Shape); // by address only
    FSlotOf.erase(e.Shape);         // by address only: the shape may be gone
    e = TEntry();
    FFreeSlots.push_back(slot);
}

void TDocumentCrossings::query(double l, double t, double r, double b, TQueryKind kind,
                               std::vector<uint32_t>& out) {
    if (++FStamp == 0) { // wrapped: old stamps could collide
        for (TEntry& e : FEntries)
            e.Stamp = 0;
        FStamp = 1;
    }
    auto consider = [&](uint32_t s) {
        TEntry& e = FEntries[s];
        if (!e.Live || e.Stamp == FStamp)
            return;
        e.Stamp = FStamp;
        if (kind == TQueryKind::Partners) {
            if (e.Counts && e.Reach.Left <= r && l <= e.Reach.Right && e.Reach.Top <= b &&
                t <= e.Reach.Bottom)
                out.push_back(s);
        } else if (e.Unmeasured || (e.Area.Left <= r && l <= e.Area.Right && e.Area.Top <= b &&
                                    t <= e.Area.Bottom)) {
            out.push_back(s);
        }
    };
    double x0 = cellIndex(l, FCellMm), x1 = cellIndex(r, FCellMm);
    double y0 = cellIndex(t, FCellMm), y1 = cellIndex(b, FCellMm);
    if (!((x1 - x0 + 1) * (y1 - y0 + 1) <= kMaxQueryCells)) {
        for (uint32_t s = 0; s < FEntries.size(); ++s)
            consider(s);
        return;
    }
    for (int32_t x = int32_t(x0); x <= int32_t(x1); ++x)
        for (int32_t y = int32_t(y0); y <= int32_t(y1); ++y) {
            auto it = FCells.find(cellKey(x, y));
            if (it != FCells.end())
                for (uint32_t s : it->second)
                    consider(s);
        }
    for (uint32_t s : FBig)
        consider(s);
}

void TDocumentCrossings::filedPartnersOf(uint32_t slot, std::vector<uint32_t>& out) {
    const TRectF reach = FEntries[slot].Reach;
    out.clear();
    query(double(reach.Left) - kCandidateMarginMm, double(reach.Top) - kCandidateMarginMm,
          double(reach.Right) + kCandidateMarginMm, double(reach.Bottom) + kCandidateMarginMm,
          TQueryKind::Partners, out);
    std::erase(out, slot);
    std::sort(out.begin(), out.end(),
              [&](uint32_t a, uint32_t b) { return FEntries[a].Pos < FEntries[b].Pos; });
}

void TDocumentCrossings::candidatesOf(TSV_Path& shape, std::vector<uint32_t>& out) {
    syncIndex();
    // The shape itself is refiled under its current reach; one that counts but is
    // not filed was put into the document somewhere the cheap checks do not look.
    auto it = FSlotOf.find(&shape);
    if (it == FSlotOf.end() || !heldAt(FEntries[it->second]))
        resyncIndex();
    else
        refile(shape, FEntries[it->second].Pos);

    TRectF reach = reachOf(shape);
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.clear();
        query(double(reach.Left) - kCandidateMarginMm, double(reach.Top) - kCandidateMarginMm,
              double(reach.Right) + kCandidateMarginMm, double(reach.Bottom) + kCandidateMarginMm,
              TQueryKind::Partners, out);
        bool valid =
            std::all_of(out.begin(), out.end(), [&](uint32_t s) { return heldAt(FEntries[s]); });
        if (valid)
            break;
        resyncIndex(); // a candidate moved in the drawing order or left the document
    }
    std::erase_if(out, [&](uint32_t s) { return FEntries[s].Shape == &shape; });
    std::sort(out.begin(), out.end(),
              [&](uint32_t a, uint32_t b) { return FEntries[a].Pos < FEntries[b].Pos; });
}

// --- the hit test's and the snapping's queries ---

void TDocumentCrossings::refileOpenShapes() {
    // The positions of the open shapes are checked first: one that moved in the drawing
    // order or left it makes the index look at the document again, once.
    for (const TSV_Path* p : FOpen) {
        auto it = FSlotOf.find(p);
        if (it != FSlotOf.end() && !heldAt(FEntries[it->second])) {
            resyncIndex();
            break;
        }
    }
    for (auto k = FOpen.begin(); k != FOpen.end();) {
        auto it = FSlotOf.find(*k);
        if (it == FSlotOf.end()) {
            k = FOpen.erase(k); // not in the document (deleted): nothing to refile
            continue;
        }
        const TEntry& e = FEntries[it->second];
        refile(*e.Shape, e.Pos);
        ++k;
    }
}

void TDocumentCrossings::shapesMeeting(double left, double top, double right, double bottom,
                                       std::vector<TSV_Path*>& out) {
    out.clear();
    syncIndex();
    refileOpenShapes();
    std::vector<uint32_t> slots;
    for (int attempt = 0; attempt < 2; ++attempt) {
        slots.clear();
        query(left, top, right, bottom, TQueryKind::Area, slots);
        bool valid = std::all_of(slots.begin(), slots.end(),
                                 [&](uint32_t s) { return heldAt(FEntries[s]); });
        if (valid)
            break;
        resyncIndex();
    }
    std::sort(slots.begin(), slots.end(),
              [&](uint32_t a, uint32_t b) { return FEntries[a].Pos < FEntries[b].Pos; });
    out.reserve(slots.size());
    for (uint32_t s : slots)
        out.push_back(FEntries[s].Shape);
}

void TDocumentCrossings::forgetMeetingPointsOf(const TSV_Path* shape) {
    // The points were placed by the shape's old area: place them all again.
    if (FPointsPlaced && FPointsOf.count(shape))
        FPointsPlaced = false;
}

void TDocumentCrossings::placeMeetingPoints() {
    if (FPointsPlaced && FPointsVersion == FIntersections.version())
        return;
    FPointsOf.clear();
    FUnplacedPoints.clear();
    // A point is filed with each of its shapes whose area, widened by the touch
    // tolerance's margin, holds it: a query that finds none of them finds it among the
    // unplaced points, which every query returns.
    auto holds = [](const TRectF& a, TPointF p) {
        return double(a.Left) - kCandidateMarginMm <= p.X &&
               p.X <= double(a.Right) + kCandidateMarginMm &&
               double(a.Top) - kCandidateMarginMm <= p.Y &&
               p.Y <= double(a.Bottom) + kCandidateMarginMm;
    };
    const std::vector<TIntersection>& items = FIntersections.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const TIntersection& x = items[i];
        bool placed = false;
        for (const TSV_Path* p : {x.FPath1, x.FPath2}) {
            if (!p || (p == x.FPath2 && x.FPath1 == x.FPath2))
                continue;
            auto it = FSlotOf.find(p);
            if (it == FSlotOf.end())
                continue;
            const TEntry& e = FEntries[it->second];
            if (!heldAt(e) || e.Unmeasured || !holds(e.Area, x.FPoint))
                continue;
            FPointsOf[p].push_back(uint32_t(i));
            placed = true;
        }
        if (!placed)
            FUnplacedPoints.push_back(uint32_t(i));
    }
    FPointsVersion = FIntersections.version();
    FPointsPlaced = true;
}

void TDocumentCrossings::meetingPointsNear(double left, double top, double right, double bottom,
                                           std::vector<size_t>& out) {
    out.clear();
    std::vector<TSV_Path*> shapes;
    shapesMeeting(left - kCandidateMarginMm, top - kCandidateMarginMm, right + kCandidateMarginMm,
                  bottom + kCandidateMarginMm, shapes);
    placeMeetingPoints();
    for (const TSV_Path* s : shapes) {
        auto it = FPointsOf.find(s);
        if (it != FPointsOf.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    }
    out.insert(out.end(), FUnplacedPoints.begin(), FUnplacedPoints.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
