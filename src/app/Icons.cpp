// The icons of the tool column and the main tool bar, drawn from the program's SVG files
// in the colours of the window's palette.
#include "app/Icons.h"

#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <map>
#include <memory>

QString commandIconFile(const std::string& actionName) {
    // The tools of the left column and the commands of the main tool bar. Menus show the
    // same icons beside these commands.
    static const std::map<std::string, const char*> files = {
        {"sbSelect", "select"},
        {"sbDot", "dot"},
        {"sbLine", "line"},
        {"sbBezier", "bezier"},
        {"sbCircle", "ellipse"},
        {"sbRect", "rectangle"},
        {"sbArc", "arc"},
        {"sbCenterLine", "centerline"},
        {"sbDistMarkLine", "distmark"},
        {"sbStitch", "stitch"},
        {"sbOffset", "offset"},
        {"sbMentori", "roundcorner"},
        {"sbTrimming", "notch"},
        {"sbText", "text"},
        {"sbDimensionLine", "dimension"},
        {"sbMandala", "mandala"},
        {"sbBackdrop", "trace"},
        {"sbLeatherSimulator", "leather"},
        {"actNewProject", "new"},
        {"actLoadProject", "open"},
        {"actSaveProject", "save"},
        {"actUndo", "undo"},
        {"actRedo", "redo"},
        {"actCopyToClipboard", "copy"},
        {"actCutToClipboard", "cut"},
        {"actPasteFromClipboard", "paste"},
        {"actResetView", "viewall"},
        {"actShowHideGrid", "grid"},
        {"actExportAsSVG", "exportsvg"},
        {"actExportAsDXF", "exportdxf"},
        {"btnOpenRepository", "repository"},
    };
    auto it = files.find(actionName);
    if (it == files.end())
        return QString();
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(it->second));
}

TIconColours iconColours(const QPalette& palette) {
    return {palette.color(QPalette::Active, QPalette::ButtonText),
            palette.color(QPalette::Disabled, QPalette::ButtonText),
            palette.color(QPalette::Active, QPalette::HighlightedText)};
}

namespace {

// One drawing in one colour. The colour goes into the SVG text as an opaque RGB value
// (`currentColor` has no colour of its own outside a document that sets one); its alpha
// becomes the painter's opacity.
struct TColouredDrawing {
    std::unique_ptr<QSvgRenderer> Renderer;
    qreal Opacity = 1;

    TColouredDrawing(const QByteArray& svg, const QColor& colour) {
        QByteArray text = svg;
        text.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
        Renderer = std::make_unique<QSvgRenderer>(text);
        Opacity = colour.alphaF();
    }
};

struct TDrawings {
    // Indexed by QIcon::Mode: Normal, Disabled, Active, Selected.
    std::array<std::shared_ptr<TColouredDrawing>, 4> ByMode;
};

class TColouredIconEngine : public QIconEngine {
public:
    explicit TColouredIconEngine(std::shared_ptr<TDrawings> drawings)
        : FDrawings(std::move(drawings)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        TColouredDrawing& d = *FDrawings->ByMode[size_t(mode)];
        // The drawings are square: centred in the largest square that fits, never stretched.
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        const QRectF square(rect.x() + (rect.width() - side) / 2.0,
                            rect.y() + (rect.height() - side) / 2.0, side, side);
        painter->save();
        painter->setOpacity(painter->opacity() * d.Opacity);
        d.Renderer->render(painter, square);
        painter->restore();
    }

    // Asked for the device pixels of a high-density screen, this is called with that size:
    // the drawing is rendered there, not scaled up from a smaller picture.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (size.isEmpty())
            return QPixmap();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            paint(&p, QRect(QPoint(0, 0), size), mode, state);
        }
        return QPixmap::fromImage(std::move(image));
    }

    QIconEngine* clone() const override { return new TColouredIconEngine(FDrawings); }
    QString key() const override { return QStringLiteral("SorvikColouredSvg"); }

private:
    std::shared_ptr<TDrawings> FDrawings;
};

} // namespace

QIcon colouredIcon(const QString& file, const TIconColours& colours) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QIcon();
    const QByteArray svg = f.readAll();
    auto drawings = std::make_shared<TDrawings>();
    auto& byMode = drawings->ByMode;
    byMode[size_t(QIcon::Normal)] = std::make_shared<TColouredDrawing>(svg, colours.Normal);
    byMode[size_t(QIcon::Active)] = byMode[size_t(QIcon::Normal)];
    byMode[size_t(QIcon::Disabled)] = std::make_shared<TColouredDrawing>(svg, colours.Disabled);
    byMode[size_t(QIcon::Selected)] = std::make_shared<TColouredDrawing>(svg, colours.Selected);
    if (!byMode[size_t(QIcon::Normal)]->Renderer->isValid())
        return QIcon();
    return QIcon(new TColouredIconEngine(std::move(drawings)));
}
