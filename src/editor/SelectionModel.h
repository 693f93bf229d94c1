#pragma once

#include "editor/View.h"
#include "model/Geometry.h"

class TCanvasInput;

// Which shapes a click, a rubber band or a double click selects: the top-most shape under
// the mouse (Ctrl toggles, Shift adds), every shape wholly inside the band, every shape
// joined end to end with the selection; a group always comes whole. Selecting is not an
// edit of the drawing: it takes no undo step and leaves the saved state alone. The model
// keeps the bounds of the selection for the rulers and the handles.
class TSelectionModel {
public:
    explicit TSelectionModel(TCanvasInput& in) : In(in) {}

    // A left click (canvas pixels) that made no shape.
    void clickSelect(TPointF mousePx, const TModifiers& mods);
    // The rubber band from a to b (pixels).
    void rangeSelect(TPointF aPx, TPointF bPx, const TModifiers& mods);
    // Members of a group with one member selected are selected too.
    void expandGroups();
    // Every shape connected end to end with the selection; with nothing selected the
    // layer of the shape under the mouse becomes active.
    void selectConnected(TPointF mousePx);
    // The selection changed some other way: the bounds follow.
    void updateBounds();
    const TRectF& bounds() const { return FBounds; }

private:
    TCanvasInput& In;
    TRectF FBounds;
};
