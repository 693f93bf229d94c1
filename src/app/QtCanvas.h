#pragma once

#include "editor/Canvas.h"

#include <QColor>
#include <QFont>
#include <QPen>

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

    QPainter& FPainter;
    int FWidth;
    int FHeight;
    TState FState;
    QPen FPen;
    std::vector<TState> FSaved;
};
