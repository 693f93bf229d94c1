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
