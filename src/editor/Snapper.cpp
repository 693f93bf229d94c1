#include "editor/Snapper.h"

#include "editor/Mandala.h"

#include "editor/CanvasInput.h"
#include "editor/HitTester.h"
#include "editor/StitchCommands.h"

#include <cmath>
#include <limits>

namespace {

// A template's or text's points closer than this to the previous one are not offered
// one by one: a text outline would otherwise light up as a blur of marks.
constexpr float kCandidateSpacingPx = 13;

// The points a shape offers to snapping: what its record lists as control points, a
// curve's handles too unless the curve itself is being dragged, and of a text only the
// centre of the circle it is written on.
void snapPointsOf(TSV_Path& s, bool dragging, std::vector<TPointF>& out) {
    out.clear();
    if (s.isType(TSV_Path::kText)) {
        if (s.FTextRadius != 0)
            out.push_back(s.FStartPt + TPointF(s.FTextRadius, 0));
        return;
    }
    out = s.getControlPoints(true, false, false);
    if (s.isType(TSV_Path::kBezier) && !(dragging && s.FSelected)) {
        out.push_back(s.FBezierCp1);
        out.push_back(s.FBezierCp2);
    }
}

} // namespace

std::optional<TPointF> TSnapper::snapSearch(TPointF p, bool skipSelected, bool holesOnly,
                                            float pixels) {
    TSV_Editor& ed = In.editor();
    TViewState& v = ed.FViewState;
    const double r = double(pixels) / v.FScale.X;
    // While a control point is edited its curve's handles must not catch the mouse.
    const bool dragging = In.gesture().isMoving() || In.gesture().isEdgeDragging() ||
                          (In.gesture().isDown() && In.bezierEdit().IsBezierEditing);
    std::optional<TPointF> best;
    double bestDist = std::numeric_limits<double>::infinity();
    auto consider = [&](TPointF q) {
        double dx = double(q.X) - p.X, dy = double(q.Y) - p.Y;
        if (std::abs(dx) > r || std::abs(dy) > r)
            return;
        double d = std::hypot(dx, dy);
        if (d > 0 && d <= r && d < bestDist) {
            bestDist = d;
            best = q;
        }
    };

    // Only what lies within r of p along both axes can be taken: shapes whose area
    // (bounds and a curve's handles) comes that near, and meeting points that near. A
    // reach that is no distance (a broken scale) looks at everything, as it always did.
    const TShapeList& doc = ed.PathList;
    const TIntersections& meetings = ed.FCrossings.intersections();
    std::vector<TSV_Path*> near;
    std::vector<size_t> meetingsNear;
    if (FScanAll || !(std::isfinite(r) && r >= 0)) {
        for (const auto& s : doc.shapes())
            near.push_back(s.get());
        for (size_t i = 0; i < meetings.count(); ++i)
            meetingsNear.push_back(i);
    } else {
        ed.FCrossings.shapesMeeting(p.X - r, p.Y - r, p.X + r, p.Y + r, near);
        ed.FCrossings.meetingPointsNear(p.X - r, p.Y - r, p.X + r, p.Y + r, meetingsNear);
    }

    std::vector<TPointF> pts;
    for (TSV_Path* shape : near) {
        TSV_Path& s = *shape;
        if (skipSelected && s.FSelected)
            continue;
        if (s.isType(TSV_Path::kOther))
            continue;
        if (holesOnly && !s.isType(TSV_Path::kHole))
            continue;
        if (!doc.GetlayerVisible(s.FLayerID) || !ed.FPallet.isLineTypeVisible(s))
            continue;
        // A curve's handles may lie outside its bounds; everything else lies within.
        bool nearBounds = pointRectDistance(p, s.getBoundary(false)) <= r;
        if (!nearBounds) {
            if (s.isType(TSV_Path::kBezier) && !(dragging && s.FSelected)) {
                consider(s.FBezierCp1);
                consider(s.FBezierCp2);
            }
            continue;
        }
        snapPointsOf(s, dragging, pts);
        for (TPointF q : pts)
            consider(q);
    }
    for (TPointF q : In.snapPoints())
        consider(q);
    for (size_t i : meetingsNear) {
        const TIntersection& x = meetings[i];
        if (skipSelected &&
            ((x.FPath1 && x.FPath1->FSelected) || (x.FPath2 && x.FPath2->FSelected)))
            continue;
        consider(x.FPoint);
    }
    for (const TIntersection& x : ed.stitches().FStitchIntersections)
        consider(x.FPoint);
    // In mandala mode the guides come last, and the centre when nothing else is near.
    const TMandalaCommands& mandala = ed.mandala();
    if (mandala.isOn()) {
        for (TPointF q : mandala.guideSnapPoints())
            consider(q);
        if (!best && !mandala.FSettings.CenterChangeMode)
            consider(mandala.FSettings.Center);
    }

    // The grid only catches what nothing else did. The select tool picks shapes rather
    // than places, so it sees the grid only while it drags ends or handles.
    bool gridWanted = !In.isTool(TToolKind::Select) || In.bezierEdit().IsBezierEditing ||
                      In.gesture().isEdgeDragging();
    if (!best && v.FShowGrid && gridWanted) {
        double tick = v.gridTick();
        if (tick > 0) {
            double reach = In.gesture().isMoving() ? r / 3 : r;
            TPointF g =
                TPointF::fromDouble(std::round(p.X / tick) * tick, std::round(p.Y / tick) * tick);
            double d = std::hypot(double(g.X) - p.X, double(g.Y) - p.Y);
            if (d > 0 && d <= reach)
                best = g;
        }
    }
    return best;
}

std::vector<TPointF> TSnapper::snapCandidates(TPointF p) {
    TSV_Editor& ed = In.editor();
    const bool dragging = In.gesture().isMoving() || In.gesture().isEdgeDragging();
    const TShapeList& doc = ed.PathList;
    TSV_Path* owner = nullptr;
    TPointF nearest;
    double bestDist = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < doc.count(); ++i) {
        TSV_Path& s = ed.PathList[i];
        if (dragging && s.FSelected)
            continue;
        if (!doc.GetlayerVisible(s.FLayerID) || !ed.FPallet.isLineTypeVisible(s))
            continue;
        if (pointRectDistance(p, s.getBoundary(false)) >= bestDist)
            continue;
        bool wholeOutline = s.isType(TSV_Path::kOther) || s.isType(TSV_Path::kText);
        for (TPointF q : s.getControlPoints(true, wholeOutline, false)) {
            double d = distance(p, q);
            if (d < bestDist) {
                bestDist = d;
                nearest = q;
                owner = &s;
            }
        }
    }
    if (!owner)
        return {};
    if (!owner->isType(TSV_Path::kOther) && !owner->isType(TSV_Path::kText))
        return {nearest};
    std::vector<TPointF> all = owner->getControlPoints(true, true, false);
    const float spacing = kCandidateSpacingPx / ed.FViewState.FScale.X;
    std::vector<TPointF> out;
    for (size_t i = 0; i < all.size(); ++i) {
        bool inner = i % 2 == 1 && i + 1 < all.size();
        if (inner && distance(all[i], all[i - 1]) < spacing)
            continue;
        out.push_back(all[i]);
    }
    return out;
}

bool TSnapper::updateStickyPoint(TPointF mousePx, const TModifiers& mods) {
    TSV_Editor& ed = In.editor();
    TViewState& v = ed.FViewState;
    std::optional<TPointF> found;
    if (!mods.Ctrl) {
        // What is being dragged must not catch the mouse that drags it.
        bool skipSelected = In.gesture().isMoving() || In.gesture().isEdgeDragging();
        found =
            snapSearch(v.screenToReal(mousePx), skipSelected, false, TViewState::kSnapReachPixels);
    }
    bool changed = found.has_value() != v.FStickyExists || (found && !(*found == v.FStickyPoint));
    v.FStickyExists = found.has_value();
    if (found)
        v.FStickyPoint = *found;
    if (changed)
        ed.view().repaintCanvas();
    return changed;
}
