#include "editor/RecordingCanvas.h"

TAlphaColor TCanvasCall::color() const {
    switch (Op) {
    case TCanvasOp::FillPath:
    case TCanvasOp::FillEllipse:
    case TCanvasOp::FillRect:
    case TCanvasOp::Text:
    case TCanvasOp::Clear:
        return FillColor;
    default:
        return StrokeColor;
    }
}

TCanvasCall& TRecordingCanvas::record(TCanvasOp op, float opacity) {
    TCanvasCall c;
    c.Op = op;
    c.StrokeColor = FState.StrokeColor;
    c.Thickness = FState.Thickness;
    c.Dash = FState.Dash;
    c.FillColor = FState.FillColor;
    c.FontSize = FState.FontSize;
    c.Opacity = opacity;
    FCalls.push_back(std::move(c));
    return FCalls.back();
}

void TRecordingCanvas::recordRect(TCanvasOp op, const TRectF& r, float opacity) {
    TCanvasCall& c = record(op, opacity);
    c.Rect = r;
    c.Points = {r.TopLeft(), r.BottomRight()};
}

void TRecordingCanvas::clear(TAlphaColor color) {
    TCanvasCall& c = record(TCanvasOp::Clear, 1);
    c.FillColor = color;
}

void TRecordingCanvas::setStroke(TAlphaColor color, float thickness, TDashStyle dash) {
    FState.StrokeColor = color;
    FState.Thickness = thickness;
    FState.Dash = dash;
}

void TRecordingCanvas::setFont(const std::string& family, float size) {
    FFontFamily = family;
    FState.FontSize = size;
}

void TRecordingCanvas::restore() {
    // An unbalanced restore is a painter bug; keep the state rather than crash a test run.
    if (FSaved.empty())
        return;
    FState = FSaved.back();
    FSaved.pop_back();
}

void TRecordingCanvas::strokePath(const TPathData& path, float opacity) {
    TCanvasCall& c = record(TCanvasOp::StrokePath, opacity);
    for (const TPathPoint& p : path)
        c.Points.push_back(p.Point);
}

void TRecordingCanvas::fillPath(const TPathData& path, float opacity) {
    TCanvasCall& c = record(TCanvasOp::FillPath, opacity);
    for (const TPathPoint& p : path)
        c.Points.push_back(p.Point);
}

void TRecordingCanvas::drawLine(TPointF a, TPointF b, float opacity) {
    TCanvasCall& c = record(TCanvasOp::Line, opacity);
    c.Points = {a, b};
}

void TRecordingCanvas::strokeEllipse(const TRectF& r, float opacity) {
    recordRect(TCanvasOp::StrokeEllipse, r, opacity);
}

void TRecordingCanvas::fillEllipse(const TRectF& r, float opacity) {
    recordRect(TCanvasOp::FillEllipse, r, opacity);
}

void TRecordingCanvas::strokeRect(const TRectF& r, float opacity) {
    recordRect(TCanvasOp::StrokeRect, r, opacity);
}

void TRecordingCanvas::fillRect(const TRectF& r, float opacity) {
    recordRect(TCanvasOp::FillRect, r, opacity);
}

void TRecordingCanvas::fillText(const TRectF& r, std::string_view text, bool centred,
                                float opacity) {
    recordRect(TCanvasOp::Text, r, opacity);
    FCalls.back().Text = std::string(text);
    FCalls.back().Centred = centred;
}

TPointF TRecordingCanvas::measureText(std::string_view text) {
    return {0.6f * FState.FontSize * float(text.size()), 1.2f * FState.FontSize};
}

void TRecordingCanvas::drawPicture(const TCanvasPicture& picture, const TRectF& dest,
                                   float angleDeg, TPointF pivot, float opacity) {
    recordRect(TCanvasOp::Picture, dest, opacity);
    TCanvasCall& c = FCalls.back();
    c.PictureKey = picture.Key;
    c.Angle = angleDeg;
    c.Pivot = pivot;
}

void TRecordingCanvas::fillPathWithPicture(const TPathData& path, const TCanvasPicture& picture,
                                           TPointF tileSize, TPointF anchor, int quarterTurns,
                                           float opacity) {
    TCanvasCall& c = record(TCanvasOp::PictureFill, opacity);
    for (const TPathPoint& e : path)
        c.Points.push_back(e.Point);
    c.PictureKey = picture.Key;
    c.TileSize = tileSize;
    c.Anchor = anchor;
    c.QuarterTurns = quarterTurns;
}
