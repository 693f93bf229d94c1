#pragma once

#include "model/SV_Path.h"

#include <vector>

class TCanvasInput;

// The distance from p to the rectangle (0 inside it).
double pointRectDistance(TPointF p, const TRectF& r);

// Which shapes lie under a point of the canvas: for a click, for the commands that pick
// a shape, for the layer of the shape under the mouse.
//
// It runs on every click and on every change of the command states, over drawings of
// many thousand shapes, so it asks the document's spatial index (the one the meeting
// points keep, TDocumentCrossings::shapesMeeting) for the shapes whose area comes
// within the hit reach of the point and looks at those alone, top-most first. A shape
// the index does not offer cannot be hit: its bounds lie further than the reach.
class THitTester {
public:
    explicit THitTester(TCanvasInput& in) : In(in) {}

    // Shapes under the point (mm), top-most first. `wide` and `nearestOnly` choose the
    // reach (7, 10 or else 4 pixels along each axis); `anyLayer` looks past the active
    // layer; `allowInside` also takes compound outlines holding the point. With
    // `nearestOnly` and several hits, only the nearest stays, and every shape that ends
    // at the snapped point (a click on a joint means them all).
    std::vector<TSV_Path*> hitTest(TPointF p, bool wide, bool anyLayer, bool allowInside,
                                   bool nearestOnly);

    // Every shape of the document instead of those the index offers: what the index must
    // agree with.
    bool FScanAll = false;

private:
    TCanvasInput& In;
};
