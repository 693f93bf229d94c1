// Click, band and connected selection, and the groups that come whole.
#include "editor/SelectionModel.h"

#include "editor/CanvasInput.h"
#include "editor/StitchOrderCommands.h"
#include "editor/TransformCommands.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {
bool hasLeatherItem(const TSV_Path& s) {
    return !s.FCatalogGUID.isEmpty();
}
} // namespace

void TSelectionModel::clickSelect(TPointF mousePx, const TModifiers& mods) {
    const TPointF p = In.realAt(mousePx);
    TTransformCommands& tr = In.FEd.transforms();
    const bool nearestOnly = !mods.Ctrl && !mods.Shift;
    const bool anyLayer = mods.Alt || In.FTool == TToolKind::Offset;
    std::vector<TSV_Path*> hits = In.hitTest(p, false, anyLayer, false, nearestOnly);
    if (hits.empty())
        hits = In.hitTest(p, false, anyLayer || tr.FInLineSymmetryMode, true, nearestOnly);

    if (In.FTool == TToolKind::LeatherSimulator) {
        auto closed = [](const TSV_Path* s) { return s->fillPath(); };
        bool anyClosed = std::any_of(hits.begin(), hits.end(), [&](TSV_Path* s) {
            return closed(s) && !s->isType(TSV_Path::kOther);
        });
        if (anyClosed)
            std::erase_if(hits, [&](TSV_Path* s) { return !closed(s); });
    }

    if (hits.empty()) {
        if ((In.FTool == TToolKind::Select || In.FTool == TToolKind::LeatherSimulator) &&
            !mods.Ctrl) {
            In.FEd.deselectAll();
            In.paintOptions().ShowIntersections = false;
        }
        updateBounds();
        return;
    }

    const TPointF clicked = In.clickPoint(mousePx);
    TStitchOrderCommands& order = In.FEd.stitchOrder();
    // Ids rather than pointers: a symmetry click or a link replaces nothing, but the hit
    // list must stay valid whatever a handler does to the document.
    std::vector<int> ids;
    for (TSV_Path* s : hits)
        ids.push_back(s->FID);
    for (int id : ids) {
        TSV_Path* s = In.FEd.PathList.findById(id);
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
                updateBounds();
                In.updateCommandStates();
                In.FEd.view().repaintCanvas();
                return;
            }
            continue;
        }
        if (In.FTool == TToolKind::Offset &&
            (s->isType(TSV_Path::kOther) || s->isType(TSV_Path::kText)))
            continue;
        if (!mods.Ctrl) {
            In.FEd.selectShape(*s, true);
        } else {
            bool onLayer = s->FLayerID == In.FEd.FActiveLayer || mods.Alt || In.FEd.FIgnoreLayer;
            if (In.FEd.FPallet.isLineTypeVisible(*s) && onLayer)
                In.FEd.selectShape(*s, !s->FSelected);
        }
        s->FClickedPoint = clicked;
        s->FIsManuallyClicked = true;
        In.showShapeStatus(*s);
    }
    expandGroups();
    updateBounds();
    In.updateCommandStates();
    In.FEd.view().repaintCanvas();
}

void TSelectionModel::expandGroups() {
    std::set<int32_t> groups;
    for (const auto& s : In.FEd.PathList.shapes())
        if (s->FSelected && s->FGroupID != 0)
            groups.insert(s->FGroupID);
    bool changed = false;
    for (int32_t g : groups)
        changed = In.FEd.PathList.selectGroup(g, true) || changed;
    // The selection is not part of the drawing: it takes no undo step.
    if (!changed)
        return;
    updateBounds();
    In.FEd.view().repaintCanvas();
}

void TSelectionModel::rangeSelect(TPointF aPx, TPointF bPx, const TModifiers& mods) {
    if (!mods.Ctrl)
        In.FEd.deselectAll();
    const TPointF a = In.realAt(aPx);
    const TPointF b = In.realAt(bPx);
    const TRectF band = TRectF(a, b).normalized();
    const TShapeList& doc = In.FEd.PathList;
    for (size_t i = 0; i < doc.count(); ++i) {
        TSV_Path& s = In.FEd.PathList[i];
        if (!doc.GetlayerVisible(s.FLayerID))
            continue;
        if (!mods.Alt) {
            if (s.FLayerID != In.FEd.FActiveLayer && !In.FEd.FIgnoreLayer)
                continue;
            if (!In.FEd.FPallet.isLineTypeVisible(s) && !hasLeatherItem(s))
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
    updateBounds();
    In.updateCommandStates();
    In.FEd.view().repaintCanvas();
}

void TSelectionModel::updateBounds() {
    In.FEd.selectedShapes();
    TBoundsAccumulator acc;
    for (const auto& s : In.FEd.PathList.shapes())
        if (s->FSelected)
            addShapeExtent(*s, acc);
    FBounds = acc.Any ? acc.Rect : TRectF();
}

void TSelectionModel::selectConnected(TPointF mousePx) {
    std::vector<TSV_Path*> selected = In.FEd.selectedShapes();
    if (selected.empty()) {
        std::vector<TSV_Path*> hit = In.hitTest(In.realAt(mousePx), false, true, false, true);
        if (!hit.empty())
            In.FEd.setActiveLayer(hit.front()->FLayerID);
        return;
    }
    // Walk outward from the selection over the meeting points where two shapes touch
    // end to end (a crossing in the middle of either is no connection).
    const TShapeList& doc = In.FEd.PathList;
    std::unordered_map<const TSV_Path*, std::vector<TSV_Path*>> joined;
    for (const TIntersection& x : In.FEd.FCrossings.intersections().items()) {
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
            if (!doc.GetlayerVisible(t->FLayerID) || !In.FEd.FPallet.isLineTypeVisible(*t))
                continue;
            t->FSelected = true;
            queue.push_back(t);
        }
    }
    In.FGesture.endRangeSelect();
    In.paintOptions().RangeSelection.reset();
    updateBounds();
    In.updateCommandStates();
    In.FEd.view().repaintCanvas();
}
