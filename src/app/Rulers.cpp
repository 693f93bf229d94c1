#include "app/Rulers.h"

#include "app/QtCanvas.h"
#include "editor/CanvasInput.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr float kTickOpacity = 0.4f;
constexpr float kBarOpacity = 0.6f;
constexpr TAlphaColor kBarColor = 0xFF0000FF;
constexpr TAlphaColor kMarkerColor = 0xFFFFFF00;
constexpr int kLabelPixelSize = 15;
} // namespace

TRulerWidget::TRulerWidget(TSV_Editor& ed, bool horizontal, QWidget* parent)
    : QWidget(parent), FEd(ed), FHorizontal(horizontal) {
    setObjectName(horizontal ? "pbRulerX" : "pbRulerY");
    if (horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRulerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TColorSet colors =
        colorSetFor(FEd.FPaintOptions.BlackBackground, FEd.FPallet, FEd.FOptions.FWhiteBGColor);
    p.fillRect(rect(), QColor::fromRgba(colors.RulerBackground));
    QFont font = p.font();
    font.setPixelSize(kLabelPixelSize);
    p.setFont(font);
    QFontMetricsF fm(font);

    TCanvasInput& in = FEd.input();
    const TViewState& view = FEd.FViewState;
    TRulerInput ri;
    ri.Horizontal = FHorizontal;
    ri.Thickness = kThickness;
    if (!in.clickedPoints().empty())
        ri.FirstClickedPoint = in.clickedPoints().front();
    if (FEd.FSelectionCount > 0)
        ri.SelectionBounds = in.selection().bounds();
    ri.MousePos = view.FLastMousePos;
    TRulerData d = view.rulerData(ri, [&fm](std::string_view text) {
        return float(fm.horizontalAdvance(QString::fromUtf8(text.data(), int(text.size()))));
    });

    const float t = kThickness;
    // Positions along the ruler are canvas pixels; the canvas-side edge is the bottom of the
    // horizontal ruler and the right edge of the vertical one.
    auto across = [&](float along, float fromCanvas) {
        return FHorizontal ? QPointF(along, t - fromCanvas) : QPointF(t - fromCanvas, along);
    };
    if (d.SelectionBar) {
        QColor bar = QColor::fromRgba(kBarColor);
        bar.setAlphaF(kBarOpacity);
        QPointF a = across(d.SelectionBar->first, 10), b = across(d.SelectionBar->second, 1);
        p.fillRect(QRectF(a, b).normalized(), bar);
    }
    QColor tickColor = QColor::fromRgba(colors.GridColor);
    tickColor.setAlphaF(kTickOpacity);
    p.setPen(QPen(tickColor, 1));
    for (const TRulerTick& tick : d.Ticks)
        p.drawLine(across(tick.Pos, 0), across(tick.Pos, tick.Length));

    p.setPen(QColor::fromRgba(colors.FStrokeDefs.RulerTextColor));
    for (const TRulerLabel& label : d.Labels) {
        QString text = QString::fromStdString(label.Text);
        double w = fm.horizontalAdvance(text);
        if (FHorizontal) {
            p.drawText(QPointF(label.Pos - w / 2, fm.ascent()), text);
        } else {
            // Reading upwards, at the outer edge.
            p.save();
            p.translate(fm.ascent(), label.Pos + w / 2);
            p.rotate(-90);
            p.drawText(QPointF(0, 0), text);
            p.restore();
        }
    }
    p.setPen(QPen(QColor::fromRgba(kMarkerColor), 2));
    p.drawLine(across(d.MarkerPos, 0), across(d.MarkerPos, t));
}
