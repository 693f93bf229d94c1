#include "app/frmPreview.h"

#include "app/DialogControls.h"
#include "app/QtCanvas.h"
#include "editor/Painting.h"
#include "editor/PrintPainting.h"
#include "editor/SV_Editor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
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
    void resizeEvent(QResizeEvent*) override { FOwner.updateStatus(); }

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
    // Number boxes take expressions ("0.5*3") as every length box of the program does; a
    // value counts once Enter is pressed or the box is left.
    auto number = [&](QHBoxLayout* row, const char* label, const char* english,
                      std::unique_ptr<TDialogNumberBox>& box, const char* name, double min,
                      double max, int decimals, double value) {
        QLabel* l = namedLabel(label, english);
        l->setText(caption(FEd, label, english));
        row->addWidget(l);
        box = std::make_unique<TDialogNumberBox>(name, min, max, decimals);
        box->setValue(value);
        box->edit()->setMinimumWidth(50);
        box->edit()->setMaximumWidth(70);
        TDialogNumberBox* b = box.get();
        new TNumberBoxKeys(b->edit(), [this, b] { commitBox(*b); });
        connect(b->edit(), &QLineEdit::editingFinished, this, [this, b] { commitBox(*b); });
        row->addWidget(b->edit());
    };
    number(top, "lblPPV_LineThickness", "Thickness: x", FThickness, "nbPrintLineThickFactor",
           TPrintSettings::kMinThickness, TPrintSettings::kMaxThickness, 1,
           double(FSettings.ThicknessFactor));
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
    number(second, "lblNumTilesX", "# of horizontal tiles:", FColumns, "nbPreview_TileX", 1,
           TPrintSettings::kMaxTileColumns, 0, FSettings.TileColumns);
    number(second, "lblTilesOverlap", "Overlap length (mm):", FOverlap, "nbTileOverlapLen", 0,
           TPrintSettings::kMaxTileOverlap, 1, double(FSettings.TileOverlap));
    FColor = check(second, "chkPrintInColor", "Color Print", FEd.FOptions.FPrintInColor);
    second->addStretch();

    auto* status = new QHBoxLayout;
    FStatus = new QLabel;
    FStatus->setObjectName("lblDPI");
    status->addWidget(FStatus);
    FActiveDpi = new QLabel;
    FActiveDpi->setObjectName("lblActiveDPI");
    status->addWidget(FActiveDpi);
    status->addStretch();
    FError = makeErrorLabel();

    main->addLayout(top);
    main->addLayout(second);
    main->addLayout(status);
    main->addWidget(FError);
    FView = new TPageView(FEd, *this);
    main->addWidget(FView, 1);

    auto* buttons = new QDialogButtonBox;
    QPushButton* setup = buttons->addButton(caption(FEd, "btnPageSetup", "Page Settings"),
                                            QDialogButtonBox::ActionRole);
    setup->setObjectName("btnPageSetup");
    connect(setup, &QPushButton::clicked, this, [this] {
        if (OnPageSetup)
            OnPageSetup();
    });
    QPushButton* print =
        buttons->addButton(caption(FEd, "btnExecutePrint", "Print"), QDialogButtonBox::AcceptRole);
    print->setObjectName("btnExecutePrint");
    QPushButton* cancel = buttons->addButton(caption(FEd, "btnClosePrintPreview", "Cancel"),
                                             QDialogButtonBox::RejectRole);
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
    FSettings.TileColumns = int(std::lround(FColumns->value()));
    FSettings.TileOverlap = float(FOverlap->value());
    FEd.FOptions.FPrintInColor = FColor->isChecked();
    FEd.FOptions.FPrintRulerInside = FSettings.RulerInside;
    FLayout->settings() = FSettings;
    const std::string problem = printSettingsProblem(FSettings);
    if (problem.empty() && FSettings.Tile && !FLayout->offsetsArePixels())
        FLayout->resetTile();
    showDialogError(FError, problem);
    updateStatus();
    updateButtons();
}

void TfrmPreview::updateStatus() {
    // What one sheet covers, and how finely the preview shows it.
    const TPointF s = FLayout->printableSize();
    QString text = QString("%1 x %2 mm").arg(double(s.X), 0, 'f', 1).arg(double(s.Y), 0, 'f', 1);
    if (FView && FLayout->hasPrintableArea()) {
        const double dpi =
            FLayout->previewPixelsPerMm(TPointF(float(FView->width()), float(FView->height()))) *
            25.4;
        text += QString("; DPI=%1").arg(dpi, 0, 'f', 2);
    }
    FStatus->setText(text);
}

void TfrmPreview::setPrinterStatus(const QString& text) {
    FActiveDpi->setText(text);
}

bool TfrmPreview::commitBox(TDialogNumberBox& box) {
    if (!box.edited())
        return true;
    const std::string problem = box.commit();
    showDialogError(FError, problem);
    if (!problem.empty()) {
        box.edit()->setFocus();
        box.edit()->selectAll();
        return false;
    }
    settingsChanged();
    return true;
}

void TfrmPreview::done(int result) {
    if (result == QDialog::Accepted)
        for (TDialogNumberBox* box : {FThickness.get(), FColumns.get(), FOverlap.get()})
            if (!commitBox(*box))
                return;
    QDialog::done(result);
}

void TfrmPreview::updateButtons() {
    FRemovePage->setEnabled(FLayout->canRemovePage());
    if (FView)
        FView->update();
}
