#include "app/QtCanvas.h"

#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QColor toQColor(TAlphaColor c) {
    return QColor::fromRgba(QRgb(c));
}

QRectF toQRect(const TRectF& r) {
    TRectF n = r.normalized();
    return QRectF(QPointF(n.Left, n.Top), QPointF(n.Right, n.Bottom));
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QPainterPath toQPath(const TPathData& path) {
    QPainterPath qp;
    const auto& pts = path.points();
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPathPoint& p = pts[i];
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            qp.moveTo(p.Point.X, p.Point.Y);
            break;
        case TPathPointKind::LineTo:
            qp.lineTo(p.Point.X, p.Point.Y);
            break;
        case TPathPointKind::CurveTo:
            // A cubic takes three entries; a truncated tail (a path still being built by
            // a tool) is drawn as lines so nothing reads past the end.
            if (i + 2 < pts.size() && pts[i + 1].Kind == TPathPointKind::CurveTo &&
                pts[i + 2].Kind == TPathPointKind::CurveTo) {
                qp.cubicTo(p.Point.X, p.Point.Y, pts[i + 1].Point.X, pts[i + 1].Point.Y,
                           pts[i + 2].Point.X, pts[i + 2].Point.Y);
                i += 2;
            } else {
                qp.lineTo(p.Point.X, p.Point.Y);
            }
            break;
        case TPathPointKind::Close:
            qp.closeSubpath();
            break;
        }
    }
    return qp;
}

// Decoded pictures by key, shared by every canvas (the window makes one per paint).
// Pictures are large; the cache holds at most this many megabytes of pixels and lets the
// least recently drawn ones go first.
constexpr int kPictureCacheMb = 512;

const QImage* decodedPicture(const TCanvasPicture& picture) {
    static QCache<uint64_t, QImage> cache(kPictureCacheMb);
    if (picture.isEmpty())
        return nullptr;
    if (QImage* img = cache.object(picture.Key))
        return img;
    auto img = std::make_unique<QImage>();
    const std::string& bytes = *picture.Bytes;
    if (!img->loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())) ||
        img->isNull())
        return nullptr;
    const qsizetype mb = std::max<qsizetype>(1, img->sizeInBytes() >> 20);
    QImage* raw = img.release();
    // A picture larger than the whole cache is not kept: QCache deletes it at once.
    if (!cache.insert(picture.Key, raw, mb))
        return nullptr;
    return raw;
}

} // namespace

TQtCanvas::TQtCanvas(QPainter& painter, int width, int height)
    : FPainter(painter), FWidth(width), FHeight(height) {
    FPainter.setRenderHint(QPainter::Antialiasing, true);
    FPainter.setRenderHint(QPainter::TextAntialiasing, true);
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    FState.Font = FPainter.font();
    FState.Font.setPixelSize(12);
    FPen = makePen(FState.StrokeColor, FState.Thickness, FState.Dash);
}

QPen TQtCanvas::makePen(TAlphaColor color, float thickness, TDashStyle dash) {
    QPen pen(toQColor(color));
    pen.setWidthF(thickness);
    // Flat ends and mitred corners: a line ends exactly where it was drawn to, which is
    // what a pattern maker measures against.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Dash lengths in multiples of the line width, as the line types were designed; a
    // hairline still gets whole-pixel dashes so thin dashed lines do not look solid.
    QList<qreal> pattern;
    switch (dash) {
    case TDashStyle::Dash:
        pattern = {3, 1};
        break;
    case TDashStyle::Dot:
        pattern = {1, 1};
        break;
    case TDashStyle::DashDot:
        pattern = {3, 1, 1, 1};
        break;
    case TDashStyle::DashDotDot:
        pattern = {3, 1, 1, 1, 1, 1};
        break;
    case TDashStyle::Solid:
    case TDashStyle::Custom: // no pattern is stored with a shape: drawn solid
        break;
    }
    if (!pattern.isEmpty()) {
        qreal unit = thickness > 0 && thickness < 1 ? 1 / qreal(thickness) : 1;
        for (qreal& v : pattern)
            v *= unit;
        pen.setDashPattern(pattern);
    }
    return pen;
}

void TQtCanvas::clear(TAlphaColor color) {
    FPainter.save();
    FPainter.setOpacity(1);
    FPainter.setCompositionMode(QPainter::CompositionMode_Source);
    FPainter.fillRect(QRectF(0, 0, FWidth, FHeight), toQColor(color));
    FPainter.restore();
}

void TQtCanvas::setStroke(TAlphaColor color, float thickness, TDashStyle dash) {
    FState.StrokeColor = color;
    FState.Thickness = thickness;
    FState.Dash = dash;
    FPen = makePen(color, thickness, dash);
}

void TQtCanvas::setFill(TAlphaColor color) {
    FState.FillColor = color;
}

void TQtCanvas::setFont(const std::string& family, float size) {
    if (!family.empty())
        FState.Font.setFamily(QString::fromStdString(family));
    // Sizes are canvas pixels, as the legend and banners are laid out in pixels.
    FState.Font.setPixelSize(std::max(1, int(std::lround(size))));
}

void TQtCanvas::save() {
    FSaved.push_back(FState);
    FPainter.save();
}

void TQtCanvas::restore() {
    // An unbalanced restore is a painter bug; ignoring it keeps the window alive.
    if (FSaved.empty())
        return;
    FState = FSaved.back();
    FSaved.pop_back();
    FPen = makePen(FState.StrokeColor, FState.Thickness, FState.Dash);
    FPainter.restore();
}

bool TQtCanvas::beginStroke(float opacity) {
    // Thickness 0 means "not drawn" (lines not for printing); Qt would draw a hairline.
    if (FState.Thickness <= 0)
        return false;
    FPainter.setOpacity(std::clamp(opacity, 0.0f, 1.0f));
    FPainter.setPen(FPen);
    FPainter.setBrush(Qt::NoBrush);
    return true;
}

void TQtCanvas::beginFill(float opacity) {
    FPainter.setOpacity(std::clamp(opacity, 0.0f, 1.0f));
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(toQColor(FState.FillColor));
}

void TQtCanvas::strokePath(const TPathData& path, float opacity) {
    if (path.isEmpty() || !beginStroke(opacity))
        return;
    FPainter.drawPath(toQPath(path));
}

void TQtCanvas::fillPath(const TPathData& path, float opacity) {
    if (path.isEmpty())
        return;
    beginFill(opacity);
    FPainter.drawPath(toQPath(path));
}

void TQtCanvas::drawLine(TPointF a, TPointF b, float opacity) {
    if (!beginStroke(opacity))
        return;
    FPainter.drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y));
}

void TQtCanvas::strokeEllipse(const TRectF& r, float opacity) {
    if (!beginStroke(opacity))
        return;
    FPainter.drawEllipse(toQRect(r));
}

void TQtCanvas::fillEllipse(const TRectF& r, float opacity) {
    beginFill(opacity);
    FPainter.drawEllipse(toQRect(r));
}

void TQtCanvas::strokeRect(const TRectF& r, float opacity) {
    if (!beginStroke(opacity))
        return;
    FPainter.drawRect(toQRect(r));
}

void TQtCanvas::fillRect(const TRectF& r, float opacity) {
    beginFill(opacity);
    FPainter.drawRect(toQRect(r));
}

void TQtCanvas::fillText(const TRectF& r, std::string_view text, bool centred, float opacity) {
    if (text.empty())
        return;
    FPainter.setOpacity(std::clamp(opacity, 0.0f, 1.0f));
    FPainter.setFont(FState.Font);
    FPainter.setPen(toQColor(FState.FillColor));
    FPainter.setBrush(Qt::NoBrush);
    // Not clipped: a label a little wider than the box the painter measured for it (font
    // hinting) must still show whole.
    int flags = Qt::AlignTop | Qt::TextDontClip | (centred ? Qt::AlignHCenter : Qt::AlignLeft);
    FPainter.drawText(toQRect(r), flags, toQString(text));
}

TPointF TQtCanvas::measureText(std::string_view text) {
    QFontMetricsF metrics(FState.Font, FPainter.device());
    QRectF box =
        metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, toQString(text));
    return {float(std::max(box.width(), metrics.horizontalAdvance(toQString(text)))),
            float(std::max(box.height(), metrics.height()))};
}

void TQtCanvas::drawPicture(const TCanvasPicture& picture, const TRectF& dest, float angleDeg,
                            TPointF pivot, float opacity) {
    const QImage* img = decodedPicture(picture);
    if (!img)
        return;
    FPainter.save();
    FPainter.setOpacity(double(opacity));
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    FPainter.translate(double(pivot.X), double(pivot.Y));
    FPainter.rotate(double(angleDeg));
    FPainter.translate(-double(pivot.X), -double(pivot.Y));
    FPainter.drawImage(toQRect(dest), *img);
    FPainter.restore();
}

void TQtCanvas::fillPathWithPicture(const TPathData& path, const TCanvasPicture& picture,
                                    TPointF tileSize, TPointF anchor, int quarterTurns,
                                    float opacity) {
    const QImage* img = decodedPicture(picture);
    if (!img || path.isEmpty() || !(tileSize.X > 0) || !(tileSize.Y > 0))
        return;
    // The brush repeats the picture as it is and its transform sizes and turns the tiles,
    // so a tile of any size costs no more memory than the picture itself.
    QBrush brush(*img);
    QTransform t;
    t.translate(double(anchor.X), double(anchor.Y));
    t.rotate(90.0 * quarterTurns);
    t.scale(double(tileSize.X) / img->width(), double(tileSize.Y) / img->height());
    brush.setTransform(t);
    FPainter.save();
    FPainter.setOpacity(double(opacity));
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(brush);
    FPainter.drawPath(toQPath(path));
    FPainter.restore();
}
