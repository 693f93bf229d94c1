// Placeholder: the key handler comes next.
#include "editor/CanvasInput.h"

bool TCanvasInput::keyDown(const TKeyEvent&) {
    return false;
}
void TCanvasInput::keyUp(const TKeyEvent&) {}
void TCanvasInput::paletteSwatchPressed(int, const TModifiers&) {}
void TCanvasInput::actClearAllExecute() {}
bool TCanvasInput::passRepeatGuard(const std::string&) {
    return true;
}
