#pragma once

#include "infra/Picture.h"
#include "model/PathData.h"
#include "model/SV_Path.h"

#include <string>
#include <string_view>
#include <vector>

// The drawing surface the painter talks to, in canvas pixels (x right, y down). The
// window implements it over its paint device; tests record the calls. Keeping the painter
// on this small interface lets the painting order and every colour be checked without a
// window, and lets printing render through the same code onto another device.
//
// Style is state: a stroke (colour, thickness, dash), a fill colour and a font stay set
// until changed, and save/restore bracket a temporary change. Opacity is passed with each
// drawing call, because almost every call of the painter has its own (layer highlight,
// handles, grid), and a stateful opacity would need a save/restore around each of them.
using TCanvasPicture = TEncodedPicture;

// A line across the whole canvas at `Pos` pixels, with its own stroke (a grid line).
struct TCanvasRule {
    float Pos = 0;
    TAlphaColor Color = 0xFF000000;
    float Thickness = 1;
    TDashStyle Dash = TDashStyle::Solid;
};

class TSV_Canvas {
public:
    virtual ~TSV_Canvas() = default;

    // Size of the drawing area in pixels.
    virtual float width() const = 0;
    virtual float height() const = 0;

    virtual void clear(TAlphaColor color) = 0;

    virtual void setStroke(TAlphaColor color, float thickness, TDashStyle dash) = 0;
    virtual void setFill(TAlphaColor color) = 0;
    virtual void setFont(const std::string& family, float size) = 0;
    virtual void save() = 0;
    virtual void restore() = 0;

    // Paths hold pixel coordinates: the painter maps a shape's millimetre outline into one
    // reusable path, so no path is allocated per shape and frame.
    virtual void strokePath(const TPathData& path, float opacity) = 0;
    virtual void fillPath(const TPathData& path, float opacity) = 0;
    virtual void drawLine(TPointF a, TPointF b, float opacity) = 0;
    virtual void strokeEllipse(const TRectF& r, float opacity) = 0;
    virtual void fillEllipse(const TRectF& r, float opacity) = 0;
    virtual void strokeRect(const TRectF& r, float opacity) = 0;
    virtual void fillRect(const TRectF& r, float opacity) = 0;
    // Text in the fill colour with the current font, laid out in `r`; centred
    // horizontally when asked, else from its left edge.
    virtual void fillText(const TRectF& r, std::string_view text, bool centred, float opacity) = 0;
    // Width and height of the text in the current font.
    virtual TPointF measureText(std::string_view text) = 0;

    // Pictures (tracing images, leather photographs) come as encoded bytes with a key;
    // the canvas decodes each key once and keeps the pixels while it is in use.
    //
    // The whole picture stretched over `dest` (pixels, unturned), then turned by
    // `angleDeg` (clockwise on screen) about `pivot` (pixels).
    virtual void drawPicture(const TCanvasPicture& picture, const TRectF& dest, float angleDeg,
                             TPointF pivot, float opacity) = 0;
    // The outline filled with the picture repeated: one tile is `tileSize` pixels (the
    // picture stretched to it before turning), the first tile's corner lies at `anchor`,
    // and the tiles are turned clockwise by `quarterTurns` x 90 degrees about it.
    virtual void fillPathWithPicture(const TPathData& path, const TCanvasPicture& picture,
                                     TPointF tileSize, TPointF anchor, int quarterTurns,
                                     float opacity) = 0;

    // Upright (or level) lines from edge to edge, in order, each with its stroke, which
    // stays set as after setStroke. The grid is hundreds of them; a canvas may draw them
    // in one go.
    virtual void drawRules(const std::vector<TCanvasRule>& rules, bool vertical, float opacity) {
        for (const TCanvasRule& r : rules) {
            setStroke(r.Color, r.Thickness, r.Dash);
            if (vertical)
                drawLine({r.Pos, 0}, {r.Pos, height()}, opacity);
            else
                drawLine({0, r.Pos}, {width(), r.Pos}, opacity);
        }
    }
};
