#pragma once

// Printing through the canvas painting: the look of a printed sheet and of the print
// preview, and one whole sheet (the drawing, blanked margins, tile marks and the two
// 100 mm scales) painted onto any canvas. The Qt print job (app/PrintJob.h) runs this on
// the printer's painter page by page; the preview paints its picture of the drawing with
// printPaintOptions and previewView.

#include "editor/Canvas.h"
#include "editor/PaintOptions.h"
#include "editor/View.h"
#include "output/PrintLayout.h"

#include <cstddef>

class TSV_Editor;

// The session's display switches with the look of the print settings: white paper (a line
// type printed in colour takes its white-background colour), no editing aids, line widths
// times the thickness factor, holes as dots when asked, only the selection when asked.
// Lines of a line type marked not for printing are left out, except in the preview while
// it shows them.
TPaintOptions printPaintOptions(const TPaintOptions& session, const TPrintSettings& settings,
                                bool preview);

// The view of one sheet on a device of `pxPerMm` pixels per paper millimetre (x, y) and
// `deviceSizePx` pixels, whose origin is the paper's top-left corner: the page's origin
// lands on the margin corner, at the calibrated scale.
TViewState printPageView(const TSV_Editor& ed, const TPrintLayout& layout, size_t page,
                         TPointF pxPerMm, TPointF deviceSizePx);

// The preview's view of the whole boundary on a canvas of `canvasPx` below `panelsPx` of
// panels: TPrintLayout::previewPixelsPerMm per mm, the boundary's corner at the canvas's.
TViewState previewView(const TSV_Editor& ed, const TPrintLayout& layout, TPointF canvasPx,
                       float panelsPx = 0);

// Line widths of the marks, in device pixels (times the thickness factor for the scales).
inline constexpr float kPrintScaleWidth = 3;
inline constexpr float kTileMarkWidth = 1;
inline constexpr TAlphaColor kTileMarkColor = 0xFFFF0000;

// Paints one sheet of `page` onto the canvas (sized as the device, origin at the paper's
// corner): the drawing in print mode; white over the margins while tiling or when
// shapes outside the printable area are not printed; the tile marks while tiling (red,
// 1 pixel); the page's two 100 mm scales (black, 3 pixels times the thickness factor).
void paintPrintPage(TSV_Editor& ed, const TPrintLayout& layout, size_t page, TSV_Canvas& canvas,
                    TPointF pxPerMm);
