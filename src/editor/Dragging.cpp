// Placeholder: moving and dragging come next.
#include "editor/CanvasInput.h"

bool TCanvasInput::tryStartEdgeDrag(TPointF, const TModifiers&) {
    return false;
}
bool TCanvasInput::tryStartMove(TPointF, const TModifiers&) {
    return false;
}
void TCanvasInput::moveSelectionTo(TPointF, const TModifiers&) {}
bool TCanvasInput::endMove(TPointF, const TModifiers&) {
    return false;
}
void TCanvasInput::edgeDragTo(TPointF, const TModifiers&) {}
void TCanvasInput::endEdgeDrag(TPointF, const TModifiers&) {}
void TCanvasInput::cancelEdgeDrag() {}
TBezierEditingInfo TCanvasInput::bezierControlPointAt(TPointF) {
    return {};
}
void TCanvasInput::endBezierEdit(TPointF, const TModifiers&) {}
void TCanvasInput::makeOpponentFlat() {}
void TCanvasInput::makeOpponentSameLength() {}
void TCanvasInput::makeOpponentSymmetric() {}
void TCanvasInput::setManualSnapPoint() {}
void TCanvasInput::paintDragging(TPaintContext&) {}
