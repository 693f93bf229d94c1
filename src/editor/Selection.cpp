// Hit testing, snapping, click and range selection, the status bar texts of a shape and
// the commands enabled by the selection.
//
// Hit testing and snapping run on every mouse move over drawings of many thousand
// shapes, so every shape is first measured against its cached bounds and only the few
// near the mouse are looked at point by point.
#include "editor/CanvasInput.h"

#include "editor/OffsetCommands.h"
#include "editor/StitchCommands.h"
#include "editor/StitchOrderCommands.h"
#include "editor/TransformCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <unordered_map>

namespace {

// Hit reach in pixels along each axis: the tolerance is the diagonal of that square.
constexpr float kWideHitPx = 7;
constexpr float kNearestHitPx = 10;
constexpr float kNarrowHitPx = 4;
// A template's or text's points closer than this to the previous one are not offered
// one by one: a text outline would otherwise light up as a blur of marks.
constexpr float kCandidateSpacingPx = 13;
constexpr float kSnapMarkRadiusPx = 5;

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

double pointRectDistance(TPointF p, const TRectF& raw) {
    TRectF r = raw.normalized();
    double dx = std::max({double(r.Left) - p.X, 0.0, double(p.X) - r.Right});
    double dy = std::max({double(r.Top) - p.Y, 0.0, double(p.Y) - r.Bottom});
    return std::hypot(dx, dy);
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

bool hasLeatherItem(const TSV_Path& s) {
    return !s.FCatalogGUID.isEmpty();
}

bool isMeasured(const TSV_Path& s) {
    return s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) ||
           s.isType(TSV_Path::kEllipse) || s.isType(TSV_Path::kArc);
}

std::string colorText(TAlphaColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(c));
    return buf;
}

std::string paletteAndColor(const TSV_Path& s) {
    return "Palette=" + std::to_string(s.FPalletIndex + 1) + "; Color=" + colorText(s.FColor) +
           "; ";
}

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

// --- hit testing ---

std::vector<TSV_Path*> TCanvasInput::hitTest(TPointF p, bool wide, bool anyLayer, bool allowInside,
                                             bool nearestOnly) {
    const TViewState& v = view();
    const float c = wide ? kWideHitPx : nearestOnly ? kNearestHitPx : kNarrowHitPx;
    const double t = double(c) * std::sqrt(2.0) / v.FScale.X;
    const TShapeList& doc = FEd.PathList;
    const bool dimensionsShown = paintOptions().ShowDimensionShapes;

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
    for (size_t i = doc.count(); i-- > 0;) {
        TSV_Path& s = FEd.PathList[i];
        if (!(FEd.FPallet.isLineTypeVisible(s) || hasLeatherItem(s)))
            continue;
        if (!doc.GetlayerVisible(s.FLayerID))
            continue;
        if (!anyLayer && !FEd.FIgnoreLayer && s.FLayerID != FEd.FActiveLayer)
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
        if (!FLastShiftState.Ctrl)
            if (auto q = snapSearch(p, false, false, TViewState::kSnapReachPixels))
                snapped = *q;
        std::erase_if(hits, [&](TSV_Path* s) {
            return s != nearest && !isSamePoint(snapped, s->FStartPt, 0) &&
                   !isSamePoint(snapped, s->FEndPt, 0);
        });
    }
    return hits;
}

// --- snapping ---

std::optional<TPointF> TCanvasInput::snapSearch(TPointF p, bool skipSelected, bool holesOnly,
                                                float pixels) {
    TViewState& v = view();
    const double r = double(pixels) / v.FScale.X;
    // While a control point is edited its curve's handles must not catch the mouse.
    const bool dragging =
        FIsShapeDragging || FIsEdgeDragging || (FIsMouseDown && FBezierEditInfo.IsBezierEditing);
    std::optional<TPointF> best;
    double bestDist = std::numeric_limits<double>::infinity();
    auto consider = [&](TPointF q) {
        double dx = double(q.X) - p.X, dy = double(q.Y) - p.Y;
        if (std::abs(dx) > r || std::abs(dy) > r)
            return; // most of a large drawing's meeting points end here
        double d = std::hypot(dx, dy);
        if (d > 0 && d <= r && d < bestDist) {
            bestDist = d;
            best = q;
        }
    };

    std::vector<TPointF> pts;
    const TShapeList& doc = FEd.PathList;
    for (size_t i = 0; i < doc.count(); ++i) {
        TSV_Path& s = FEd.PathList[i];
        if (skipSelected && s.FSelected)
            continue;
        if (s.isType(TSV_Path::kOther))
            continue;
        if (holesOnly && !s.isType(TSV_Path::kHole))
            continue;
        if (!doc.GetlayerVisible(s.FLayerID) || !FEd.FPallet.isLineTypeVisible(s))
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
    for (TPointF q : FSnapPoints)
        consider(q);
    for (const TIntersection& x : FEd.FCrossings.intersections().items()) {
        if (skipSelected &&
            ((x.FPath1 && x.FPath1->FSelected) || (x.FPath2 && x.FPath2->FSelected)))
            continue;
        consider(x.FPoint);
    }
    for (const TIntersection& x : FEd.stitches().FStitchIntersections)
        consider(x.FPoint);

    // The grid only catches what nothing else did. The select tool picks shapes rather
    // than places, so it sees the grid only while it drags ends or handles.
    bool gridWanted =
        !isTool(TToolKind::Select) || FBezierEditInfo.IsBezierEditing || FIsEdgeDragging;
    if (!best && v.FShowGrid && gridWanted) {
        double tick = v.gridTick();
        if (tick > 0) {
            double reach = FIsShapeDragging ? r / 3 : r;
            TPointF g =
                TPointF::fromDouble(std::round(p.X / tick) * tick, std::round(p.Y / tick) * tick);
            double d = std::hypot(double(g.X) - p.X, double(g.Y) - p.Y);
            if (d > 0 && d <= reach)
                best = g;
        }
    }
    return best;
}

std::vector<TPointF> TCanvasInput::snapCandidates(TPointF p) {
    const bool dragging = FIsShapeDragging || FIsEdgeDragging;
    const TShapeList& doc = FEd.PathList;
    TSV_Path* owner = nullptr;
    TPointF nearest;
    double bestDist = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < doc.count(); ++i) {
        TSV_Path& s = FEd.PathList[i];
        if (dragging && s.FSelected)
            continue;
        if (!doc.GetlayerVisible(s.FLayerID) || !FEd.FPallet.isLineTypeVisible(s))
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
    const float spacing = kCandidateSpacingPx / view().FScale.X;
    std::vector<TPointF> out;
    for (size_t i = 0; i < all.size(); ++i) {
        bool inner = i % 2 == 1 && i + 1 < all.size();
        if (inner && distance(all[i], all[i - 1]) < spacing)
            continue;
        out.push_back(all[i]);
    }
    return out;
}

bool TCanvasInput::updateStickyPoint(TPointF mousePx, const TModifiers& mods) {
    TViewState& v = view();
    std::optional<TPointF> found;
    if (!mods.Ctrl) {
        // What is being dragged must not catch the mouse that drags it.
        bool skipSelected = FIsShapeDragging || FIsEdgeDragging;
        found =
            snapSearch(v.screenToReal(mousePx), skipSelected, false, TViewState::kSnapReachPixels);
    }
    bool changed = found.has_value() != v.FStickyExists || (found && !(*found == v.FStickyPoint));
    v.FStickyExists = found.has_value();
    if (found)
        v.FStickyPoint = *found;
    if (changed)
        FEd.view().repaintCanvas();
    return changed;
}

// --- click and range selection ---

void TCanvasInput::clickSelect(TPointF mousePx, const TModifiers& mods) {
    const TPointF p = realAt(mousePx);
    TTransformCommands& tr = FEd.transforms();
    const bool nearestOnly = !mods.Ctrl && !mods.Shift;
    const bool anyLayer = mods.Alt || FTool == TToolKind::Offset;
    std::vector<TSV_Path*> hits = hitTest(p, false, anyLayer, false, nearestOnly);
    if (hits.empty())
        hits = hitTest(p, false, anyLayer || tr.FInLineSymmetryMode, true, nearestOnly);

    if (FTool == TToolKind::LeatherSimulator) {
        auto closed = [](const TSV_Path* s) { return s->fillPath(); };
        bool anyClosed = std::any_of(hits.begin(), hits.end(), [&](TSV_Path* s) {
            return closed(s) && !s->isType(TSV_Path::kOther);
        });
        if (anyClosed)
            std::erase_if(hits, [&](TSV_Path* s) { return !closed(s); });
    }

    if (hits.empty()) {
        if ((FTool == TToolKind::Select || FTool == TToolKind::LeatherSimulator) && !mods.Ctrl) {
            FEd.deselectAll();
            paintOptions().ShowIntersections = false;
        }
        updateSelectionInfo();
        return;
    }

    const TPointF clicked = clickPoint(mousePx);
    TStitchOrderCommands& order = FEd.stitchOrder();
    // Ids rather than pointers: a symmetry click or a link replaces nothing, but the hit
    // list must stay valid whatever a handler does to the document.
    std::vector<int> ids;
    for (TSV_Path* s : hits)
        ids.push_back(s->FID);
    for (int id : ids) {
        TSV_Path* s = FEd.PathList.findById(id);
        if (!s)
            continue;
        if (order.FSelectNextStitchingHoleMode) {
            if (s->isType(TSV_Path::kHole)) {
                order.selectNextStitchingHoleClick(*s);
                break;
            }
            continue;
        }
        if (tr.FInLineSymmetryMode) {
            if (s->isType(TSV_Path::kLine)) {
                tr.lineSymmetryClick(*s);
                updateSelectionInfo();
                updateCommandStates();
                FEd.view().repaintCanvas();
                return;
            }
            continue;
        }
        if (FTool == TToolKind::Offset &&
            (s->isType(TSV_Path::kOther) || s->isType(TSV_Path::kText)))
            continue;
        if (!mods.Ctrl) {
            FEd.selectShape(*s, true);
            if (FFirstSelectionId < 0)
                FFirstSelectionId = s->FID;
        } else {
            bool onLayer = s->FLayerID == FEd.FActiveLayer || mods.Alt || FEd.FIgnoreLayer;
            if (FEd.FPallet.isLineTypeVisible(*s) && onLayer)
                FEd.selectShape(*s, !s->FSelected);
        }
        s->FClickedPoint = clicked;
        s->FIsManuallyClicked = true;
        showShapeStatus(*s);
    }
    expandGroups();
    updateSelectionInfo();
    updateCommandStates();
    FEd.view().repaintCanvas();
}

void TCanvasInput::expandGroups() {
    std::set<int32_t> groups;
    for (const auto& s : FEd.PathList.shapes())
        if (s->FSelected && s->FGroupID != 0)
            groups.insert(s->FGroupID);
    bool changed = false;
    for (int32_t g : groups)
        changed = FEd.PathList.selectGroup(g, true) || changed;
    // The selection is not part of the drawing: it takes no undo step.
    if (!changed)
        return;
    updateSelectionInfo();
    FEd.view().repaintCanvas();
}

void TCanvasInput::rangeSelect(TPointF aPx, TPointF bPx, const TModifiers& mods) {
    if (!mods.Ctrl)
        FEd.deselectAll();
    const TPointF a = realAt(aPx);
    const TPointF b = realAt(bPx);
    const TRectF band = TRectF(a, b).normalized();
    const TShapeList& doc = FEd.PathList;
    for (size_t i = 0; i < doc.count(); ++i) {
        TSV_Path& s = FEd.PathList[i];
        if (!doc.GetlayerVisible(s.FLayerID))
            continue;
        if (!mods.Alt) {
            if (s.FLayerID != FEd.FActiveLayer && !FEd.FIgnoreLayer)
                continue;
            if (!FEd.FPallet.isLineTypeVisible(s) && !hasLeatherItem(s))
                continue;
        }
        if (mods.Shift && s.isType(TSV_Path::kHole))
            continue;
        // Wholly inside: a band that cuts through a shape leaves it alone.
        TRectF r = s.getBoundary(false).normalized();
        if (r.Left < band.Left || r.Right > band.Right || r.Top < band.Top ||
            r.Bottom > band.Bottom)
            continue;
        s.FSelected = true;
    }
    expandGroups();
    updateSelectionInfo();
    updateCommandStates();
    FEd.view().repaintCanvas();
}

void TCanvasInput::updateSelectionInfo() {
    FEd.selectedShapes();
    TBoundsAccumulator acc;
    for (const auto& s : FEd.PathList.shapes())
        if (s->FSelected)
            addShapeExtent(*s, acc);
    FSelectedBoundary = acc.Any ? acc.Rect : TRectF();
}

void TCanvasInput::selectConnected(TPointF mousePx) {
    std::vector<TSV_Path*> selected = FEd.selectedShapes();
    if (selected.empty()) {
        std::vector<TSV_Path*> hit = hitTest(realAt(mousePx), false, true, false, true);
        if (!hit.empty())
            FEd.setActiveLayer(hit.front()->FLayerID);
        return;
    }
    // Walk outward from the selection over the meeting points where two shapes touch
    // end to end (a crossing in the middle of either is no connection).
    const TShapeList& doc = FEd.PathList;
    std::unordered_map<const TSV_Path*, std::vector<TSV_Path*>> joined;
    for (const TIntersection& x : FEd.FCrossings.intersections().items()) {
        if (x.FIsCrossing || !x.FPath1 || !x.FPath2)
            continue;
        auto isEnd = [&](const TSV_Path* s) {
            return isSamePoint(x.FPoint, s->FStartPt, 0) || isSamePoint(x.FPoint, s->FEndPt, 0);
        };
        if (!isEnd(x.FPath1) || !isEnd(x.FPath2))
            continue;
        joined[x.FPath1].push_back(x.FPath2);
        joined[x.FPath2].push_back(x.FPath1);
    }
    std::vector<TSV_Path*> queue = selected;
    std::set<const TSV_Path*> seen(queue.begin(), queue.end());
    for (size_t i = 0; i < queue.size(); ++i) {
        auto it = joined.find(queue[i]);
        if (it == joined.end())
            continue;
        for (TSV_Path* t : it->second) {
            if (!seen.insert(t).second)
                continue;
            if (!doc.GetlayerVisible(t->FLayerID) || !FEd.FPallet.isLineTypeVisible(*t))
                continue;
            t->FSelected = true;
            queue.push_back(t);
        }
    }
    FIsRangeSelecting = false;
    paintOptions().RangeSelection.reset();
    updateSelectionInfo();
    updateCommandStates();
    FEd.view().repaintCanvas();
}

// --- status texts ---

void TCanvasInput::showShapeStatus(const TSV_Path& shape) {
    const TViewUnits units = view().units();
    // Coordinates read as plain numbers: a fraction would not line up with the others.
    TViewUnits plain = units;
    plain.InchDisplay = TInchDisplay::Decimal;
    auto coord = [&](double mm) { return formatViewLength(plain, mm, false); };
    auto len = [&](double mm) { return formatViewLength(units, mm, true); };

    int others = 0;
    for (const auto& s : FEd.PathList.shapes())
        if (s->FSelected && s.get() != &shape)
            ++others;
    FStatus.lblID = others > 0 ? "(Sel=" + std::to_string(others + 1) + ") " : std::string();
    FStatus.lblID += "ID=" + std::to_string(shape.FID) + "; ";

    const float total = shape.calcTotalLength();
    const std::string roundDist = FEd.text("rounddist", "Circumference=");
    if (shape.isType(TSV_Path::kEllipse)) {
        FStatus.lblRange.clear();
        if (std::abs(shape.FWidth - shape.FHeight) <= 0.01f)
            FStatus.lblLength = FEd.text("diameter", "Diameter=") + len(shape.FWidth);
        else
            FStatus.lblLength = "dx=" + len(shape.FWidth) + ";dy=" + len(shape.FHeight);
        FStatus.lblLength += "; " + roundDist + len(total) + " ";
    } else {
        FStatus.lblRange = "Range=(" + coord(shape.FStartPt.X) + ", " + coord(shape.FStartPt.Y) +
                           ")-(" + coord(shape.FEndPt.X) + ", " + coord(shape.FEndPt.Y) + "); ";
        if (shape.isType(TSV_Path::kArc)) {
            char sweep[32];
            std::snprintf(sweep, sizeof sweep, "%.1f", std::abs(double(shape.FSweepAngle)));
            FStatus.lblLength =
                "R=" + len(shape.FWidth) + ", " + sweep + "deg, " + roundDist + len(total) + " ";
        } else {
            FStatus.lblLength = "Length=" + len(total) + "; ";
        }
    }
    FStatus.lblRange += " " + paletteAndColor(shape);

    // Two selected lines that cross: the angle between them, each measured from the
    // crossing towards its far end.
    std::vector<TSV_Path*> sel = FEd.selectedShapes();
    if (sel.size() == 2 && sel[0]->isType(TSV_Path::kLine) && sel[1]->isType(TSV_Path::kLine)) {
        for (const TIntersection& x : FEd.FCrossings.intersections().items()) {
            bool pair = (x.FPath1 == sel[0] && x.FPath2 == sel[1]) ||
                        (x.FPath1 == sel[1] && x.FPath2 == sel[0]);
            if (!pair)
                continue;
            auto farEnd = [&](const TSV_Path* l) {
                return distance(x.FPoint, l->FStartPt) > distance(x.FPoint, l->FEndPt) ? l->FStartPt
                                                                                       : l->FEndPt;
            };
            double deg = angleBetweenVectors(farEnd(sel[0]) - x.FPoint, farEnd(sel[1]) - x.FPoint);
            char buf[48];
            std::snprintf(buf, sizeof buf, "Angle=%.2f degree, ", deg);
            FStatus.lblID = buf + FStatus.lblID;
            break;
        }
    }
    FEd.view().statusChanged();
}

// --- command states ---

void TCanvasInput::updateCommandStates() {
    FEd.commandStatesChanged();
    FEd.view().statusChanged();
}

void TCanvasInput::updateSelectionTotals() {
    std::vector<TSV_Path*> sel = FEd.selectedShapes();
    const bool any = !sel.empty();
    int measured = 0;
    double total = 0;
    for (const TSV_Path* s : sel) {
        if (!isMeasured(*s))
            continue;
        ++measured;
        total += s->calcTotalLength();
    }
    if (measured >= 2)
        FStatus.lblTotalLength =
            "Total Length=" + formatViewLength(view().units(), total, true) + "  ";
    else
        FStatus.lblTotalLength.clear();
    if (measured == 0) {
        FStatus.lblID.clear();
        FStatus.lblLength.clear();
        FStatus.lblRange.clear();
        FStatus.lblNumOfStitches.clear();
        if (any)
            FStatus.lblRange =
                "ID=" + std::to_string(sel.back()->FID) + "; " + paletteAndColor(*sel.back());
    }
}

// --- painting ---

void TCanvasInput::manualSnapPoints(TPaintContext& c) {
    if (!FIsSnapPointManuallySet)
        return;
    TPointF q = c.View.realToScreen(FEd.FRotationCenter);
    const float r = kSnapMarkRadiusPx;
    c.Canvas.setStroke(c.Colors.FHandleColor, 1, TDashStyle::Solid);
    c.Canvas.strokeEllipse(TRectF(q.X - r, q.Y - r, q.X + r, q.Y + r), 1);
    c.Canvas.drawLine({q.X - 2 * r, q.Y}, {q.X + 2 * r, q.Y}, 1);
    c.Canvas.drawLine({q.X, q.Y - 2 * r}, {q.X, q.Y + 2 * r}, 1);
}

void TCanvasInput::snapTargets(TPaintContext& c) {
    if (!c.Options.HighlightSnapTargets)
        return;
    const float r = kSnapMarkRadiusPx;
    c.Canvas.setStroke(c.Colors.FHandleColor, 1, TDashStyle::Solid);
    for (TPointF p : snapCandidates(realAt(FMousePosPx))) {
        TPointF q = c.View.realToScreen(p);
        c.Canvas.strokeEllipse(TRectF(q.X - r, q.Y - r, q.X + r, q.Y + r), 0.8f);
    }
}
