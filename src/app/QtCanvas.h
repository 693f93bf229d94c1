#pragma once

#include "editor/Canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>

#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;
class QPainterPath;

// The canvas over a QPainter: the window paints its drawing area through it, and
// sorvik-cli renders pictures through it, so both show exactly the same thing. The painter
// and its device belong to the caller and must outlive this object; `width` and `height`
// are the size of the area being painted, in pixels.
class TQtCanvas : public TSV_Canvas {
public:
    TQtCanvas(QPainter& painter, int width, int height);

    float width() const override { return float(FWidth); }
    float height() const override { return float(FHeight); }

    void clear(TAlphaColor color) override;
    void setStroke(TAlphaColor color, float thickness, TDashStyle dash) override;
    void setFill(TAlphaColor color) override;
    void setFont(const std::string& family, float size) override;
    void save() override;
    void restore() override;

    void strokePath(const TPathData& path, float opacity) override;
    void fillPath(const TPathData& path, float opacity) override;
    void drawLine(TPointF a, TPointF b, float opacity) override;
    void strokeEllipse(const TRectF& r, float opacity) override;
    void fillEllipse(const TRectF& r, float opacity) override;
    void strokeRect(const TRectF& r, float opacity) override;
    void fillRect(const TRectF& r, float opacity) override;
    void fillText(const TRectF& r, std::string_view text, bool centred, float opacity) override;
    TPointF measureText(std::string_view text) override;
    void drawPicture(const TCanvasPicture& picture, const TRectF& dest, float angleDeg,
                     TPointF pivot, float opacity) override;
    void fillPathWithPicture(const TPathData& path, const TCanvasPicture& picture, TPointF tileSize,
                             TPointF anchor, int quarterTurns, float opacity) override;
    void drawRules(const std::vector<TCanvasRule>& rules, bool vertical, float opacity) override;

    // The pen a stroke of this colour, thickness and dash is drawn with; public so the
    // dash patterns can be checked without looking at pixels.
    static QPen makePen(TAlphaColor color, float thickness, TDashStyle dash);

private:
    struct TState {
        TAlphaColor StrokeColor = 0xFF000000;
        float Thickness = 1;
        TDashStyle Dash = TDashStyle::Solid;
        TAlphaColor FillColor = 0xFF000000;
        QFont Font;
    };

    // Stroke calls draw with the pen only, fill calls with the brush only, so a stroke
    // never fills a closed outline and a fill never gets an outline.
    bool beginStroke(float opacity);
    void beginFill(float opacity);

    // A small filled circle drawn as a picture of it made once per frame: a large
    // drawing has a centre dot on every hole, and the rasteriser's set-up for each tiny
    // ellipse costs far more than copying its few pixels. False when the circle cannot be
    // drawn so (too large, not on a plain raster picture, turned or scaled painter).
    bool fillSmallCircle(const QRectF& r);
    // Whether the painter draws on a raster picture without turning or scaling.
    bool onPlainRaster() const;
    // The pen of a thin level or upright line: one pixel wide, the colour's strength
    // times the thickness, the same dashes on the screen.
    const QPen& hairlinePen();
    static QPen hairlineOf(const QPen& pen, float thickness);
    // drawRules on a raster picture: the rules drawn once into a strip one dash period
    // long, and the strip repeated over the canvas. False when they cannot be drawn so.
    bool drawRulesAsStrip(const std::vector<TCanvasRule>& rules, bool vertical, float opacity);

    QPainter& FPainter;
    int FWidth;
    int FHeight;
    TState FState;
    QPen FPen;
    QPen FHairline;
    bool FHairlineValid = false;
    std::vector<TState> FSaved;
    // The circles' pictures by colour, diameter and where the circle starts within its
    // first pixel.
    std::unordered_map<uint64_t, QImage> FCircleSprites;
};
