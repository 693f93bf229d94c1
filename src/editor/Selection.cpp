// The input's forwarding members for hit testing and snapping (THitTester, TSnapper),
// selection (TSelectionModel) and the status fields (TStatusModel), and what the canvas
// draws of them.
#include "editor/CanvasInput.h"

#include "editor/HitTester.h"
#include "editor/Snapper.h"

namespace {

constexpr float kSnapMarkRadiusPx = 5;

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
