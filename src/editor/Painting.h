#pragma once

#include "editor/Canvas.h"
#include "editor/PaintOptions.h"
#include "editor/SV_Editor.h"
#include "editor/View.h"

#include <optional>
#include <vector>

// The canvas painting: background, grid, print areas, the document's shapes in their line
// types, meeting points, marks, the stitch simulator, banners and the scale legend, in
// that fixed order, over an abstract canvas. The same code renders printing and print
// preview with their own look (white, no grid, no handles, no banners).

// The colours of one background.
struct TStrokeDefs {
    TAlphaColor RulerColor;
    TAlphaColor RulerTextColor;
    TAlphaColor SelectionColor;
    float SelectionThickness;
    float DotRadius;
    float RulerThickness;
    TAlphaColor RulerPathColor;
    TAlphaColor OffsetTempColor;
};

struct TColorSet {
    TAlphaColor CanvasColor;
    TAlphaColor FHandleColor;
    TAlphaColor FColor_Drawing;
    TAlphaColor FColor_Centerline;
    TAlphaColor FColor_StitchingHole;
    TAlphaColor FMandalaSectionColor;
    TAlphaColor FMandalaSectionColor2;
    TStrokeDefs FStrokeDefs;
    TAlphaColor GridColor; // grid lines and ruler ticks
    TAlphaColor RulerBackground;
};

// `whiteBackground` is the options' colour for the white mode.
TColorSet colorSetFor(bool blackBackground, const TLinePalette& palette,
                      TAlphaColor whiteBackground = kDefaultWhiteBackground);

class TPaintContext;

// The steps whose data lives in parts of the program not built into the painter (tools, mandala,
// offset and trim previews, snapping). Each draws nothing until its owner overrides it.
class TPaintHooks {
public:
    virtual ~TPaintHooks() = default;
    virtual void tileMarks(TPaintContext&) {}        // 5, tile printing
    virtual void mandalaGuides(TPaintContext&) {}    // 8
    virtual void manualSnapPoints(TPaintContext&) {} // 10
    virtual void stitchingPreview(TPaintContext&) {} // 11
    virtual void toolPreviews(TPaintContext&) {}     // 14
    virtual void offsetPreview(TPaintContext&) {}    // 17
    virtual void textPlacement(TPaintContext&) {}    // 18
    virtual void snapTargets(TPaintContext&) {}      // 22
    virtual void notchPreview(TPaintContext&) {}     // 23
    // Inside drawing one shape: the leather picture of a closed shape, the template look
    // of an "OTHER" shape, the offset support of a Bezier, the sweep label of an arc.
    virtual void shapeExtras(TPaintContext&, const TSV_Path&) {}
};

// What the steps share while one paint runs.
class TPaintContext {
public:
    TSV_Editor& Ed;
    const TViewState& View;
    TSV_Canvas& Canvas;
    const TPaintOptions& Options;
    TColorSet Colors;
    TRectF VisibleRect; // mm
    bool Printing() const { return Options.IsPrinting || Options.IsPrintPreviewing; }
};

// The paint handler. It changes only bookkeeping of the document: shapes without an id get
// one, and shapes cache their bounds.
void paintCanvas(TSV_Editor& ed, const TViewState& view, TSV_Canvas& canvas,
                 const TPaintOptions& opts);

// 1.0 when printing, with the layer highlight off, in layer-ignore mode or on the active
// layer; else 0.5.
float layerOpacity(const TSV_Editor& ed, const TPaintOptions& opts, const TSV_Path& shape);
// Stroke width in pixels of a line type thickness at a scale: widens by half a pixel per
// tenfold zoom, so thin lines stay visible zoomed out and do not bloat zoomed in.
float screenThickness(float thickness, float scale);
// An arrowhead at `tip` pointing away from `towards`: two strokes of `lengthPx` at 30
// degrees either side of the line, in the canvas's current stroke. Nothing for a line of
// no length.
void strokeArrowHead(TSV_Canvas& canvas, TPointF tip, TPointF towards, float lengthPx,
                     float opacity);
