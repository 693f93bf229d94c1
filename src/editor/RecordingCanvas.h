#pragma once

#include "editor/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// A canvas that draws nothing and remembers every drawing call with the style in force,
// so tests can check what was painted, in which order and how.
enum class TCanvasOp {
    Clear,
    StrokePath,
    FillPath,
    Line,
    StrokeEllipse,
    FillEllipse,
    StrokeRect,
    FillRect,
    Text,
    Picture,    // drawPicture
    PictureFill // fillPathWithPicture
};

struct TCanvasCall {
    TCanvasOp Op = TCanvasOp::Clear;
    TAlphaColor StrokeColor = 0;
    float Thickness = 0;
    TDashStyle Dash = TDashStyle::Solid;
    TAlphaColor FillColor = 0;
    float FontSize = 0;
    float Opacity = 1;
    // Path points, the two ends of a line, or the two corners of a rectangle/ellipse.
    std::vector<TPointF> Points;
    TRectF Rect;
    std::string Text;
    bool Centred = false;
    // Pictures: the picture's key; drawPicture's angle and pivot; the fill's tile size,
    // anchor and quarter turns.
    uint64_t PictureKey = 0;
    float Angle = 0;
    TPointF Pivot;
    TPointF TileSize;
    TPointF Anchor;
    int QuarterTurns = 0;

    // The colour the call paints with: the fill colour for fills and text, else the stroke.
    TAlphaColor color() const;
};

class TRecordingCanvas : public TSV_Canvas {
public:
    TRecordingCanvas(float width, float height) : FWidth(width), FHeight(height) {}

    float width() const override { return FWidth; }
    float height() const override { return FHeight; }
    void clear(TAlphaColor color) override;
    void setStroke(TAlphaColor color, float thickness, TDashStyle dash) override;
    void setFill(TAlphaColor color) override { FState.FillColor = color; }
    void setFont(const std::string& family, float size) override;
    void save() override { FSaved.push_back(FState); }
    void restore() override;
    void strokePath(const TPathData& path, float opacity) override;
    void fillPath(const TPathData& path, float opacity) override;
    void drawLine(TPointF a, TPointF b, float opacity) override;
    void strokeEllipse(const TRectF& r, float opacity) override;
    void fillEllipse(const TRectF& r, float opacity) override;
    void strokeRect(const TRectF& r, float opacity) override;
    void fillRect(const TRectF& r, float opacity) override;
    void fillText(const TRectF& r, std::string_view text, bool centred, float opacity) override;
    // Fixed metrics, so layouts are reproducible: 0.6 of the size per character, 1.2 of
    // the size high.
    TPointF measureText(std::string_view text) override;
    void drawPicture(const TCanvasPicture& picture, const TRectF& dest, float angleDeg,
                     TPointF pivot, float opacity) override;
    void fillPathWithPicture(const TPathData& path, const TCanvasPicture& picture, TPointF tileSize,
                             TPointF anchor, int quarterTurns, float opacity) override;

    std::vector<TCanvasCall> FCalls;
    std::string FFontFamily;

private:
    struct TState {
        TAlphaColor StrokeColor = 0xFF000000;
        float Thickness = 1;
        TDashStyle Dash = TDashStyle::Solid;
        TAlphaColor FillColor = 0xFF000000;
        float FontSize = 12;
    };
    TCanvasCall& record(TCanvasOp op, float opacity);
    void recordRect(TCanvasOp op, const TRectF& r, float opacity);

    float FWidth;
    float FHeight;
    TState FState;
    std::vector<TState> FSaved;
};
