#include "editor/HitTester.h"

#include "editor/CanvasInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Hit reach in pixels along each axis: the tolerance is the diagonal of that square.
constexpr float kWideHitPx = 7;
constexpr float kNearestHitPx = 10;
constexpr float kNarrowHitPx = 4;

double pointSegmentDistance(TPointF p, TPointF a, TPointF b) {
    double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    double px = double(p.X) - a.X, py = double(p.Y) - a.Y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? (px * dx + py * dy) / len2 : 0;
    if (t <= 0)
        return std::hypot(px, py);
    if (t >= 1)
        return std::hypot(double(p.X) - b.X, double(p.Y) - b.Y);
    return std::hypot(px - t * dx, py - t * dy);
}

bool hasCurves(const TPathData& d) {
    return std::any_of(d.begin(), d.end(),
                       [](const TPathPoint& e) { return e.Kind == TPathPointKind::CurveTo; });
}

// The nearest straight piece of the outline: distance and index in the order of the
// shape's intervals. Outlines that still hold curves (texts, templates, dots) are
// flattened as measuring flattens them, so the index means the same there.
std::pair<double, int> nearestSegment(const TSV_Path& s, TPointF p) {
    TPathData flat;
    const TPathData& data = hasCurves(s.FData) ? (flat = s.FData.flattened(0.25f)) : s.FData;
    double best = std::numeric_limits<double>::infinity();
    int bestIndex = -1;
    int index = -1;
    TPointF current, subpathStart;
    for (const TPathPoint& e : data) {
        switch (e.Kind) {
        case TPathPointKind::MoveTo:
            current = subpathStart = e.Point;
            break;
        case TPathPointKind::LineTo:
        case TPathPointKind::CurveTo: {
            ++index;
            double d = pointSegmentDistance(p, current, e.Point);
            if (d < best) {
                best = d;
                bestIndex = index;
            }
            current = e.Point;
            break;
        }
        case TPathPointKind::Close: {
            // The closing edge is drawn, so it can be clicked; it has no interval of its
            // own and counts as the last one.
            double d = pointSegmentDistance(p, current, subpathStart);
            if (d < best) {
                best = d;
                bestIndex = std::max(index, 0);
            }
            current = subpathStart;
            break;
        }
        }
    }
    return {best, bestIndex};
}

} // namespace

double pointRectDistance(TPointF p, const TRectF& raw) {
    TRectF r = raw.normalized();
    double dx = std::max({double(r.Left) - p.X, 0.0, double(p.X) - r.Right});
    double dy = std::max({double(r.Top) - p.Y, 0.0, double(p.Y) - r.Bottom});
    return std::hypot(dx, dy);
}

std::vector<TSV_Path*> THitTester::hitTest(TPointF p, bool wide, bool anyLayer, bool allowInside,
                                           bool nearestOnly) {
    TSV_Editor& ed = In.editor();
    const TViewState& v = ed.FViewState;
    const float c = wide ? kWideHitPx : nearestOnly ? kNearestHitPx : kNarrowHitPx;
    const double t = double(c) * std::sqrt(2.0) / v.FScale.X;
    const TShapeList& doc = ed.PathList;
    const bool dimensionsShown = ed.FPaintOptions.ShowDimensionShapes;

    // Only a shape whose bounds come within t of p along both axes can be hit. A reach
    // that is no distance (a broken scale) gets every shape, as it always did.
    std::vector<TSV_Path*> near;
    if (FScanAll || !(std::isfinite(t) && t >= 0)) {
        for (const auto& s : doc.shapes())
            near.push_back(s.get());
    } else {
        ed.FCrossings.shapesMeeting(p.X - t, p.Y - t, p.X + t, p.Y + t, near);
    }

    std::vector<TSV_Path*> hits;
    TSV_Path* nearest = nullptr;
    double nearestDist = std::numeric_limits<double>::infinity();
    auto take = [&](TSV_Path* s, double d) {
        hits.push_back(s);
        if (d < nearestDist) {
            nearestDist = d;
            nearest = s;
        }
    };
    for (size_t i = near.size(); i-- > 0;) {
        TSV_Path& s = *near[i];
        if (!(ed.FPallet.isLineTypeVisible(s) || !s.FCatalogGUID.isEmpty()))
            continue;
        if (!doc.GetlayerVisible(s.FLayerID))
            continue;
        if (!anyLayer && !ed.FIgnoreLayer && s.FLayerID != ed.FActiveLayer)
            continue;
        if (s.FIsDimensionLine && !dimensionsShown)
            continue;
        if (pointRectDistance(p, s.getBoundary(false)) >= t)
            continue;

        auto [d, index] = nearestSegment(s, p);
        if (index >= 0 && d < t) {
            s.FClickedPathIndex = index;
            take(&s, d);
            continue;
        }
        if (s.isType(TSV_Path::kDot) || s.isType(TSV_Path::kHole)) {
            double dc = distance(p, s.FCenter);
            if (dc < t)
                take(&s, dc);
        } else if (s.isType(TSV_Path::kEllipse)) {
            if (s.FCenter == p)
                take(&s, 0);
        } else if (s.isType(TSV_Path::kText) || (allowInside && s.isType(TSV_Path::kOther))) {
            if (s.isAPointInsideShape(p))
                take(&s, t);
        }
    }
    if (nearestOnly && hits.size() > 1) {
        // A click on a joint means every shape that ends there, not just one of them.
        TPointF snapped = p;
        if (!In.modifiers().Ctrl)
            if (auto q = In.snapSearch(p, false, false, TViewState::kSnapReachPixels))
                snapped = *q;
        std::erase_if(hits, [&](TSV_Path* s) {
            return s != nearest && !isSamePoint(snapped, s->FStartPt, 0) &&
                   !isSamePoint(snapped, s->FEndPt, 0);
        });
    }
    return hits;
}
