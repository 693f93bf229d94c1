// The input's forwarding members for hit testing and snapping (THitTester, TSnapper),
// selection (TSelectionModel) and the status fields (TStatusModel), and what the canvas
// draws of them.
#include "editor/CanvasInput.h"

#include "editor/HitTester.h"
#include "editor/Snapper.h"

#include <algorithm>
#include <iterator>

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

// --- click and range selection: TSelectionModel ---

void TCanvasInput::clickSelect(TPointF mousePx, const TModifiers& mods) {
    FSelection.clickSelect(mousePx, mods);
}

void TCanvasInput::rangeSelect(TPointF aPx, TPointF bPx, const TModifiers& mods) {
    FSelection.rangeSelect(aPx, bPx, mods);
}

void TCanvasInput::updateSelectionInfo() {
    FSelection.updateBounds();
}

void TCanvasInput::expandGroups() {
    FSelection.expandGroups();
}

void TCanvasInput::selectConnected(TPointF mousePx) {
    FSelection.selectConnected(mousePx);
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

void TCanvasInput::updateSelectionTotals(const std::vector<TSV_Path*>& selected) {
    FStatus.showSelectionTotals(selected);
}

// --- painting ---

void TCanvasInput::manualSnapPoints(TPaintContext& c) {
    if (!FIsSnapPointManuallySet)
        return;
    // A filled blue dot in a red ring: the point the user pinned, distinct from anything
    // drawn.
    constexpr TAlphaColor kDot = 0xFF0000FF, kRing = 0xFFFF0000;
    constexpr float kDotRadiusPx = 3, kRingRadiusPx = 4, kRingThickness = 2;
    const TPointF q = c.View.realToScreen(FEd.FRotationCenter);
    c.Canvas.setFill(kDot);
    c.Canvas.fillEllipse(
        TRectF(q.X - kDotRadiusPx, q.Y - kDotRadiusPx, q.X + kDotRadiusPx, q.Y + kDotRadiusPx), 1);
    c.Canvas.setStroke(kRing, kRingThickness, TDashStyle::Solid);
    c.Canvas.strokeEllipse(
        TRectF(q.X - kRingRadiusPx, q.Y - kRingRadiusPx, q.X + kRingRadiusPx, q.Y + kRingRadiusPx),
        1);
}

void TCanvasInput::snapTargets(TPaintContext& c) {
    // Drawing tools whose next click lands on a snap target.
    constexpr TToolKind kPointTools[] = {
        TToolKind::Line, TToolKind::Dot, TToolKind::Bezier,        TToolKind::Circle,
        TToolKind::Rect, TToolKind::Arc, TToolKind::DimensionLine, TToolKind::CenterLine};
    constexpr float kDragRingRadiusPx = 10, kDragRingThickness = 3;
    constexpr float kTargetRadiusPx = 7, kTargetThickness = 2;
    constexpr float kTargetReachPx = 150;
    constexpr TAlphaColor kDragRing = 0xFF0000FF;
    constexpr TAlphaColor kCurrentOnBlack = 0xFFFFFF00, kCurrentOnWhite = 0xFFFFA500;
    constexpr TAlphaColor kOther = 0xFF008000;

    const TViewState& v = view();
    const bool pointTool =
        std::find(std::begin(kPointTools), std::end(kPointTools), FTool) != std::end(kPointTools);
    const bool edgeDrag = FGesture.isEdgeDragging();
    const bool drawing =
        !Clicked_Points.empty() || v.FShowRuler || (pointTool && !FGesture.isMoving());
    if (!edgeDrag && !drawing && !FEd.FIsRotationCenterSpecified)
        return;
    // The point the next click or the drag would take.
    const TPointF snappedMouse = v.FStickyExists ? v.FStickyPoint : realAt(FMousePosPx);
    const TPointF current = edgeDrag ? snappedMouse : drawing ? snappedMouse : FEd.FRotationCenter;
    const TPointF q = c.View.realToScreen(current);
    if (FGesture.isMoving()) {
        c.Canvas.setStroke(kDragRing, kDragRingThickness, TDashStyle::Solid);
        c.Canvas.strokeEllipse(TRectF(q.X - kDragRingRadiusPx, q.Y - kDragRingRadiusPx,
                                      q.X + kDragRingRadiusPx, q.Y + kDragRingRadiusPx),
                               1);
    }
    if (!c.Options.HighlightSnapTargets || c.Options.CtrlHeld)
        return;
    const std::vector<TPointF> targets = snapCandidates(current);
    const bool near = std::any_of(targets.begin(), targets.end(), [&](TPointF t) {
        return distance(c.View.realToScreen(t), q) <= kTargetReachPx;
    });
    if (!near)
        return;
    for (TPointF t : targets) {
        const TPointF p = c.View.realToScreen(t);
        const bool isCurrent = fuzzyEqual(t, current);
        c.Canvas.setStroke(
            isCurrent ? (c.Options.BlackBackground ? kCurrentOnBlack : kCurrentOnWhite) : kOther,
            kTargetThickness, TDashStyle::Solid);
        c.Canvas.strokeEllipse(TRectF(p.X - kTargetRadiusPx, p.Y - kTargetRadiusPx,
                                      p.X + kTargetRadiusPx, p.Y + kTargetRadiusPx),
                               1);
    }
}
