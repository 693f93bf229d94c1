#include "app/frmPreview.h"

#include "app/QtCanvas.h"
#include "editor/Painting.h"
#include "editor/PrintPainting.h"
#include "editor/SV_Editor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr QRgb kPrintedPage = 0xFF0000FF; // blue outline: the page is printed
constexpr QRgb kSkippedPage = 0xFFFF0000; // red outline: it is not
constexpr qreal kPageFillOpacity = 0.2, kPageLineOpacity = 0.5, kNumberOpacity = 0.8;
constexpr int kNumberFontPx = 40;
// The preview's scale mark: an L of two arms a third of the page's smaller side long,
// with ten ticks of 8 pixels pointing inwards.
constexpr int kMarkTicks = 10;
constexpr qreal kMarkTickPx = 8;
// A press and release closer than this is a click, not a drag.
constexpr qreal kClickSlopPx = 1;

QString caption(const TSV_Editor& ed, const char* key, const char* english) {
    return QString::fromStdString(ed.text(key, english));
}

} // namespace

// The drawing and its pages, at the scale that fits the boundary (and the paper).
class TfrmPreview::TPageView : public QWidget {
public:
    TPageView(TSV_Editor& ed, TfrmPreview& owner) : FEd(ed), FOwner(owner) {
        setObjectName("pbPreview");
        setMinimumSize(480, 360);
        setMouseTracking(false);
    }

    TViewState view() const {
        return previewView(FEd, FOwner.layout(), TPointF(float(width()), float(height())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        TPrintLayout& layout = FOwner.layout();
        // An older file's pages are in the pixels of the preview that placed them; this
        // first showing turns them into millimetres where they were shown.
        if (layout.offsetsArePixels())
            layout.adoptPixelOffsets(
                layout.previewPixelsPerMm(TPointF(float(width()), float(height()))) * 25.4);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Qt::white);
        const TViewState v = view();
        {
            TQtCanvas canvas(painter, width(), height());
            const TPaintOptions opts =
                printPaintOptions(FEd.FPaintOptions, layout.settings(), true);
            paintCanvas(FEd, v, canvas, opts);
        }
        if (!layout.hasPrintableArea())
            return;
        for (size_t i = 0; i < layout.pageCount(); ++i)
            paintPage(painter, v, i);
    }

    void mousePressEvent(QMouseEvent* e) override {
        TPrintLayout& layout = FOwner.layout();
        const int page = layout.pageAt(view().screenToRealExact(pointOf(e)));
        if (page < 0)
            return;
        if (e->button() == Qt::RightButton) {
            layout.toggleTarget(size_t(page));
            update();
            return;
        }
        FPressPage = page;
        FPressAt = e->position();
        FDragPage = layout.dragTarget(size_t(page));
        FStartOffset = layout.pageOffset(FDragPage);
        FMoved = false;
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (FPressPage < 0)
            return;
        const QPointF d = e->position() - FPressAt;
        if (!FMoved && std::hypot(d.x(), d.y()) <= kClickSlopPx)
            return;
        FMoved = true;
        const TViewState v = view();
        const TPointF mm(float(d.x() / v.FScale.X), float(d.y() / v.FScale.Y));
        FOwner.layout().setPageOffset(FDragPage, FStartOffset + mm);
        update();
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (FPressPage >= 0 && !FMoved && e->button() == Qt::LeftButton) {
            FOwner.layout().cycleScalePos(size_t(FPressPage));
            update();
        }
        FPressPage = -1;
    }

private:
    static TPointF pointOf(QMouseEvent* e) {
        return TPointF(float(e->position().x()), float(e->position().y()));
    }

    void paintPage(QPainter& p, const TViewState& v, size_t i) {
        const TPrintLayout& layout = FOwner.layout();
        const TRectF r = v.realToScreen(layout.pageRect(i));
        const QRectF box(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom));
        const QColor line = QColor::fromRgba(layout.isPrinted(i) ? kPrintedPage : kSkippedPage);
        p.save();
        p.setOpacity(kPageFillOpacity);
        p.fillRect(box.normalized(), line);
        p.setOpacity(kPageLineOpacity);
        p.setPen(QPen(line, 2));
        p.drawRect(box.normalized());
        if (!layout.isPrinted(i))
            p.drawLine(box.normalized().topLeft(), box.normalized().bottomRight());
        paintScaleMark(p, box.normalized(), layout.scalePos(i));
        p.setOpacity(kNumberOpacity);
        QFont f = p.font();
        f.setPixelSize(kNumberFontPx);
        p.setFont(f);
        p.setPen(line);
        p.drawText(box.normalized(), Qt::AlignCenter, QString("#%1").arg(i + 1));
        p.restore();
    }

    static void paintScaleMark(QPainter& p, const QRectF& box, int pos) {
        if (pos < 0 || pos >= kScaleNone)
            return;
        const qreal arm = std::min(box.width(), box.height()) / 3;
        const bool right = pos == 0 || pos == 3, bottom = pos == 0 || pos == 1;
        const QPointF corner(right ? box.right() : box.left(), bottom ? box.bottom() : box.top());
        const qreal h = right ? -1 : 1, vdir = bottom ? -1 : 1;
        p.setOpacity(1);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(corner, corner + QPointF(h * arm, 0));
        p.drawLine(corner, corner + QPointF(0, vdir * arm));
        for (int k = 1; k <= kMarkTicks; ++k) {
            const qreal t = arm * k / kMarkTicks;
            p.drawLine(corner + QPointF(h * t, 0), corner + QPointF(h * t, vdir * kMarkTickPx));
            p.drawLine(corner + QPointF(0, vdir * t), corner + QPointF(h * kMarkTickPx, vdir * t));
        }
    }

    TSV_Editor& FEd;
    TfrmPreview& FOwner;
    int FPressPage = -1;
    size_t FDragPage = 0;
    QPointF FPressAt;
    TPointF FStartOffset;
    bool FMoved = false;
};

TfrmPreview::TfrmPreview(TSV_Editor& ed, TPrintSettings& settings, QWidget* parent)
    : QDialog(parent), FEd(ed), FSettings(settings),
      FLayout(std::make_unique<TPrintLayout>(ed.PathList, settings)) {
    setObjectName("frmPreview");
    setWindowTitle(caption(ed, "frmPreview", "Print Preview"));
    buildControls();
    resize(1000, 760);
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::buildControls() {
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    auto check = [&](QHBoxLayout* row, const char* name, const char* english, bool value) {
        auto* c = new QCheckBox(caption(FEd, name, english));
        c->setObjectName(name);
        c->setChecked(value);
        connect(c, &QCheckBox::toggled, this, [this] { settingsChanged(); });
        row->addWidget(c);
        return c;
    };
    auto button = [&](QHBoxLayout* row, const char* name, const char* english) {
        auto* b = new QPushButton(caption(FEd, name, english));
        b->setObjectName(name);
        row->addWidget(b);
        return b;
    };

    FHolesAsDots = check(top, "chkPrintStitchingHoleAsDot", "Print stitching holes as dots",
                         FSettings.HolesAsDots);
    top->addWidget(new QLabel(caption(FEd, "lblPPV_LineThickness", "Thickness: x")));
    FThickness = new QDoubleSpinBox;
    FThickness->setObjectName("nbPrintLineThickFactor");
    FThickness->setRange(TPrintSettings::kMinThickness, TPrintSettings::kMaxThickness);
    FThickness->setDecimals(1);
    FThickness->setSingleStep(0.1);
    FThickness->setValue(FSettings.ThicknessFactor);
    connect(FThickness, &QDoubleSpinBox::valueChanged, this, [this] { settingsChanged(); });
    top->addWidget(FThickness);
    FShowNotForPrint =
        check(top, "chkShowNotForPrintLines", "Show shapes to be ignored at printing",
              FSettings.ShowNotForPrintLines);
    FRulerInside =
        check(top, "chkPreview_RulerInside", "Print ruler inside", FEd.FOptions.FPrintRulerInside);
    FPrintOutside = check(top, "chkPrintIntoMergin", "Print shapes outside the print area",
                          FSettings.PrintOutsideArea);
    FSelectedOnly = check(top, "chkPrintSelectedShapesOnly", "Print selected shapes only",
                          FSettings.SelectedOnly);
    top->addStretch();

    QPushButton* addPage = button(second, "btnAddPage", "Page +");
    FRemovePage = button(second, "btnRemovePage", "Page -");
    connect(addPage, &QPushButton::clicked, this, [this] {
        FLayout->addPage();
        updateButtons();
    });
    connect(FRemovePage, &QPushButton::clicked, this, [this] {
        FLayout->removePage();
        updateButtons();
    });
    FTile = check(second, "chkTilePrint", "Tile Print", FSettings.Tile);
    second->addWidget(new QLabel(caption(FEd, "lblNumTilesX", "# of horizontal tiles:")));
    FColumns = new QSpinBox;
    FColumns->setObjectName("nbPreview_TileX");
    FColumns->setRange(1, TPrintSettings::kMaxTileColumns);
    FColumns->setValue(FSettings.TileColumns);
    connect(FColumns, &QSpinBox::valueChanged, this, [this] { settingsChanged(); });
    second->addWidget(FColumns);
    second->addWidget(new QLabel(caption(FEd, "lblTilesOverlap", "Overlap length (mm):")));
    FOverlap = new QDoubleSpinBox;
    FOverlap->setObjectName("nbTileOverlapLen");
    FOverlap->setRange(0, TPrintSettings::kMaxTileOverlap);
    FOverlap->setDecimals(1);
    FOverlap->setValue(FSettings.TileOverlap);
    connect(FOverlap, &QDoubleSpinBox::valueChanged, this, [this] { settingsChanged(); });
    second->addWidget(FOverlap);
    FColor = check(second, "chkPrintInColor", "Color Print", FEd.FOptions.FPrintInColor);
    second->addStretch();
    FStatus = new QLabel;
    FStatus->setObjectName("lblDPI");
    second->addWidget(FStatus);

    main->addLayout(top);
    main->addLayout(second);
    FView = new TPageView(FEd, *this);
    main->addWidget(FView, 1);

    auto* buttons = new QDialogButtonBox;
    QPushButton* setup =
        buttons->addButton(caption(FEd, "btnPageSetup", "Page Settings"), QDialogButtonBox::ActionRole);
    setup->setObjectName("btnPageSetup");
    connect(setup, &QPushButton::clicked, this, [this] {
        if (OnPageSetup)
            OnPageSetup();
    });
    QPushButton* print =
        buttons->addButton(caption(FEd, "btnExecutePrint", "Print"), QDialogButtonBox::AcceptRole);
    print->setObjectName("btnExecutePrint");
    QPushButton* cancel =
        buttons->addButton(caption(FEd, "btnClosePrintPreview", "Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("btnClosePrintPreview");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    main->addWidget(buttons);
    settingsChanged();
}

void TfrmPreview::applyPaper(const TPaperSetup& paper) {
    FSettings.Paper = paper;
    settingsChanged();
}

void TfrmPreview::settingsChanged() {
    FSettings.HolesAsDots = FHolesAsDots->isChecked();
    FSettings.ThicknessFactor = float(FThickness->value());
    FSettings.ShowNotForPrintLines = FShowNotForPrint->isChecked();
    FSettings.RulerInside = FRulerInside->isChecked();
    FSettings.SelectedOnly = FSelectedOnly->isChecked();
    FSettings.Tile = FTile->isChecked();
    // Tiled sheets are blanked at their margins so the marks line up.
    FPrintOutside->setEnabled(!FSettings.Tile);
    if (FSettings.Tile)
        FPrintOutside->setChecked(false);
    FSettings.PrintOutsideArea = FPrintOutside->isChecked();
    FSettings.TileColumns = FColumns->value();
    FSettings.TileOverlap = float(FOverlap->value());
    FEd.FOptions.FPrintInColor = FColor->isChecked();
    FEd.FOptions.FPrintRulerInside = FSettings.RulerInside;
    FLayout->settings() = FSettings;
    const std::string problem = printSettingsProblem(FSettings);
    if (problem.empty() && FSettings.Tile && !FLayout->offsetsArePixels())
        FLayout->resetTile();
    const TPointF s = FLayout->printableSize();
    FStatus->setText(
        problem.empty()
            ? QString("%1 x %2 mm").arg(double(s.X), 0, 'f', 1).arg(double(s.Y), 0, 'f', 1)
            : QString::fromStdString(problem));
    updateButtons();
}

void TfrmPreview::updateButtons() {
    FRemovePage->setEnabled(FLayout->canRemovePage());
    if (FView)
        FView->update();
}
