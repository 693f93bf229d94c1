#pragma once

#include "model/SV_Path.h"

#include <optional>
#include <vector>

class TCanvasInput;
struct TModifiers;

// Snapping: the point of the drawing the mouse is drawn to (a shape's ends and control
// points, a curve's handles, the meeting points of shapes and of stitch lines, the extra
// points of a tool, the grid), and the sticky point the canvas shows and the tools click.
//
// The sticky search runs on every mouse move, so it asks the document's spatial index
// (TDocumentCrossings::shapesMeeting and meetingPointsNear) for what lies within the snap
// reach of the mouse instead of looking at every shape and every meeting point; what it
// finds, and which of equally near points wins, is what a look at all of them in
// document order finds.
class TSnapper {
public:
    explicit TSnapper(TCanvasInput& in) : In(in) {}

    // The nearest snap point within `pixels` of p (mm), the grid's only when nothing else
    // is in reach. `skipSelected` ignores the selection and its meeting points (what is
    // dragged must not catch the mouse that drags it); `holesOnly` looks at holes alone.
    std::optional<TPointF> snapSearch(TPointF p, bool skipSelected, bool holesOnly, float pixels);
    // The points highlighted as snap targets near p: the nearest control point of any
    // visible shape, or all of a template's or text's points spaced out.
    std::vector<TPointF> snapCandidates(TPointF p);
    // The sticky point for the mouse at `mousePx` (Ctrl hides it); true when it changed,
    // and then the canvas is repainted.
    bool updateStickyPoint(TPointF mousePx, const TModifiers& mods);

    // Every shape and meeting point instead of those the index offers: what the index
    // must agree with.
    bool FScanAll = false;

private:
    TCanvasInput& In;
};
