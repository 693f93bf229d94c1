// Click and range selection, the status bar texts of a shape and the commands enabled by
// the selection; hit testing and snapping are THitTester's and TSnapper's, reached
// through the input's forwarding members.
#include "editor/CanvasInput.h"

#include "editor/HitTester.h"
#include "editor/Snapper.h"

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

constexpr float kSnapMarkRadiusPx = 5;

bool hasLeatherItem(const TSV_Path& s) {
    return !s.FCatalogGUID.isEmpty();
}

} // namespace

// --- hit testing and snapping: THitTester and TSnapper ---

std::vector<TSV_Path*> TCanvasInput::hitTest(TPointF p, bool wide, bool anyLayer, bool allowInside,
                                             bool nearestOnly) {
    return FHitTester->hitTest(p, wide, anyLayer, allowInside, nearestOnly);
}

std::optional<TPointF> TCanvasInput::snapSearch(TPointF p, bool skipSelected, bool holesOnly,
                                                float pixels) {
    return FSnapper->snapSearch(p, skipSelected, holesOnly, pixels);
}

std::vector<TPointF> TCanvasInput::snapCandidates(TPointF p) {
    return FSnapper->snapCandidates(p);
}

bool TCanvasInput::updateStickyPoint(TPointF mousePx, const TModifiers& mods) {
    return FSnapper->updateStickyPoint(mousePx, mods);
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
    FGesture.endRangeSelect();
    paintOptions().RangeSelection.reset();
    updateSelectionInfo();
    updateCommandStates();
    FEd.view().repaintCanvas();
}

// --- status texts ---

void TCanvasInput::showShapeStatus(const TSV_Path& shape) {
    FStatus.showShape(shape);
}

// --- command states ---

void TCanvasInput::updateCommandStates() {
    FEd.commandStatesChanged();
    FEd.view().statusChanged();
}

void TCanvasInput::updateSelectionTotals() {
    FStatus.showSelectionTotals();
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
