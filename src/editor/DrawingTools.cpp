// Placeholder: the drawing tools come next.
#include "editor/CanvasInput.h"

std::unique_ptr<TTool> makeTool(TToolKind, TCanvasInput&) {
    return nullptr;
}
TSV_Path* TCanvasInput::createLine(TPointF, TPointF, bool) {
    return nullptr;
}
TSV_Path* TCanvasInput::createDot(TPointF) {
    return nullptr;
}
TSV_Path* TCanvasInput::createBezier(TPointF, TPointF, TPointF, TPointF, bool) {
    return nullptr;
}
TSV_Path* TCanvasInput::createEllipse(TPointF, float, float) {
    return nullptr;
}
TSV_Path* TCanvasInput::createArc(TPointF, float, TPointF, TPointF, float) {
    return nullptr;
}
void TCanvasInput::addTangentSnapPoints(TPointF) {}
