// Placeholder: selection, hit testing and snapping come next.
#include "editor/CanvasInput.h"

std::vector<TSV_Path*> TCanvasInput::hitTest(TPointF, bool, bool, bool, bool) {
    return {};
}
std::optional<TPointF> TCanvasInput::snapSearch(TPointF, bool, bool, float) {
    return std::nullopt;
}
std::vector<TPointF> TCanvasInput::snapCandidates(TPointF) {
    return {};
}
bool TCanvasInput::updateStickyPoint(TPointF, const TModifiers&) {
    return false;
}
void TCanvasInput::clickSelect(TPointF, const TModifiers&) {}
void TCanvasInput::rangeSelect(TPointF, TPointF, const TModifiers&) {}
void TCanvasInput::updateSelectionInfo() {}
void TCanvasInput::expandGroups() {}
void TCanvasInput::showShapeStatus(const TSV_Path&) {}
void TCanvasInput::updateCommandStates() {}
void TCanvasInput::selectConnected(TPointF) {}
void TCanvasInput::manualSnapPoints(TPaintContext&) {}
void TCanvasInput::snapTargets(TPaintContext&) {}
