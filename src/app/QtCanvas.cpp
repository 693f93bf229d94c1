#include "app/QtCanvas.h"

#include <QCache>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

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
    FHairlineValid = false;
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
    FHairlineValid = false;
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
    // A level or upright line at most a pixel wide (the grid's lines, across the whole
    // canvas, hundreds of them) is drawn as a one-pixel line whose colour carries the
    // width: it covers the same pixels as much, and the rasteriser draws it, dashes and
    // all, without making an outline of every dash first.
    if (FState.Thickness <= 1 && (a.X == b.X || a.Y == b.Y) && onPlainRaster())
        FPainter.setPen(hairlinePen());
    FPainter.drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y));
}

bool TQtCanvas::onPlainRaster() const {
    const QPaintEngine* engine = FPainter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster &&
           FPainter.transform().type() <= QTransform::TxTranslate;
}

QPen TQtCanvas::hairlineOf(const QPen& pen, float thickness) {
    QPen hairline = pen;
    hairline.setWidthF(0); // one device pixel whatever the scale
    QColor c = hairline.color();
    c.setAlphaF(c.alphaF() * thickness);
    hairline.setColor(c);
    // The pattern was given in widths of the thin line; in widths of one pixel it is the
    // same length on the screen.
    if (hairline.style() == Qt::CustomDashLine) {
        QList<qreal> pattern = pen.dashPattern();
        for (qreal& v : pattern)
            v *= qreal(thickness);
        hairline.setDashPattern(pattern);
    }
    return hairline;
}

const QPen& TQtCanvas::hairlinePen() {
    if (!FHairlineValid) {
        FHairline = hairlineOf(FPen, FState.Thickness);
        FHairlineValid = true;
    }
    return FHairline;
}

void TQtCanvas::drawRules(const std::vector<TCanvasRule>& rules, bool vertical, float opacity) {
    if (rules.empty())
        return;
    if (!drawRulesAsStrip(rules, vertical, opacity)) {
        TSV_Canvas::drawRules(rules, vertical, opacity);
        return;
    }
    const TCanvasRule& last = rules.back();
    setStroke(last.Color, last.Thickness, last.Dash);
}

bool TQtCanvas::drawRulesAsStrip(const std::vector<TCanvasRule>& rules, bool vertical,
                                 float opacity) {
    // Every rule runs the whole canvas from the same edge, so along the rules the picture
    // repeats with the dashes' period. Drawn one by one, each long thin line keeps the
    // rasteriser busy handing its rows to helper threads; drawn once into a strip one
    // period long and laid over the canvas as a tiled brush, the grid costs about as much
    // as one fill.
    const QTransform& t = FPainter.transform();
    if (!onPlainRaster() || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return false;
    constexpr int kMaxPeriod = 64;
    int period = 1;
    std::vector<QPen> pens;
    pens.reserve(rules.size());
    for (const TCanvasRule& r : rules) {
        if (r.Thickness <= 0 || r.Thickness > 1)
            return false;
        pens.push_back(hairlineOf(makePen(r.Color, r.Thickness, r.Dash), r.Thickness));
        if (pens.back().style() != Qt::CustomDashLine)
            continue;
        qreal length = 0;
        for (qreal v : pens.back().dashPattern())
            length += v;
        const int whole = int(std::lround(length));
        if (whole <= 0 || std::abs(length - whole) > 1e-6)
            return false;
        period = std::lcm(period, whole);
        if (period > kMaxPeriod)
            return false;
    }
    // The strip: the canvas' width by one period (or the other way round). Each rule is
    // drawn from a period before the strip to a period after it, so that its ends, which
    // antialiasing softens, fall outside.
    const int across = vertical ? FWidth : FHeight;
    QImage strip(vertical ? across : period, vertical ? period : across,
                 QImage::Format_ARGB32_Premultiplied);
    if (strip.isNull())
        return false;
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing, true);
        const qreal from = -period, to = 2 * period;
        for (size_t i = 0; i < rules.size(); ++i) {
            p.setPen(pens[i]);
            const qreal pos = rules[i].Pos;
            p.drawLine(vertical ? QLineF(pos, from, pos, to) : QLineF(from, pos, to, pos));
        }
    }
    FPainter.save();
    FPainter.setOpacity(std::clamp(opacity, 0.0f, 1.0f));
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrushOrigin(0, 0);
    FPainter.fillRect(QRectF(0, 0, FWidth, FHeight), QBrush(strip));
    FPainter.restore();
    return true;
}

void TQtCanvas::strokeEllipse(const TRectF& r, float opacity) {
    if (!beginStroke(opacity))
        return;
    FPainter.drawEllipse(toQRect(r));
}

void TQtCanvas::fillEllipse(const TRectF& r, float opacity) {
    beginFill(opacity);
    const QRectF q = toQRect(r);
    if (!fillSmallCircle(q))
        FPainter.drawEllipse(q);
}

bool TQtCanvas::fillSmallCircle(const QRectF& r) {
    // Larger circles are few; the pictures stay a few pixels wide.
    constexpr double kMaxDiameterPx = 12;
    // Where a circle starts within a pixel is kept to a quarter pixel, its size to a
    // sixteenth: closer than antialiasing shows.
    constexpr double kPhases = 4, kSizeSteps = 16;
    const double d = r.width();
    if (d <= 0 || d > kMaxDiameterPx || std::abs(r.height() - d) > 1e-3)
        return false;
    if (!onPlainRaster() || FPainter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !FPainter.testRenderHint(QPainter::Antialiasing))
        return false;

    // The painter only moves (checked above): device = logical + its translation.
    const QPointF shift(FPainter.transform().dx(), FPainter.transform().dy());
    const QPointF device = r.topLeft() + shift;
    const double fx = std::floor(device.x()), fy = std::floor(device.y());
    const int phaseX = int(std::lround((device.x() - fx) * kPhases));
    const int phaseY = int(std::lround((device.y() - fy) * kPhases));
    const int size = int(std::lround(d * kSizeSteps));
    const QRgb color = FPainter.brush().color().rgba();
    const uint64_t key = (uint64_t(color) << 32) | (uint64_t(size) << 8) | (uint64_t(phaseX) << 4) |
                         uint64_t(phaseY);
    QImage& sprite = FCircleSprites[key];
    if (sprite.isNull()) {
        const double ox = phaseX / kPhases, oy = phaseY / kPhases, dd = size / kSizeSteps;
        const int side = int(std::ceil(std::max(ox, oy) + dd)) + 1;
        sprite = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(color));
        p.drawEllipse(QRectF(ox, oy, dd, dd));
    }
    // At a whole device pixel the picture is copied, not resampled; the painter's opacity
    // applies to it as to the ellipse.
    FPainter.drawImage(QPointF(fx, fy) - shift, sprite);
    return true;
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
