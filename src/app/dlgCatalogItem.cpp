#include "app/dlgCatalogItem.h"

#include "app/DialogControls.h"
#include "editor/Prompts.h"
#include "library/Catalog.h"

#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The grace around the frame's edges and the ruler's lines, in screen pixels.
constexpr double kGrabPixels = 6;
// Dragging the picture moves the view a little less than the pointer, for fine placing.
constexpr double kPanFactor = 0.8;

QPushButton* makeButton(const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    // Enter in a box must not press a button of the dialog.
    b->setAutoDefault(false);
    return b;
}

QDoubleSpinBox* makeSpin(const char* name, double min, double max, int decimals, double step,
                         double value) {
    auto* s = new QDoubleSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setDecimals(decimals);
    s->setSingleStep(step);
    s->setValue(value);
    s->setKeyboardTracking(false);
    return s;
}

// `picture` turned by `degrees` clockwise about its centre, into a picture of the turned
// size the model gives; the corners it leaves uncovered are transparent.
QImage turned(const QImage& picture, double degrees, int width, int height) {
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // A turn by a right angle maps pixel onto pixel; any other is resampled smoothly.
    if (std::fmod(std::abs(degrees), 90.0) != 0)
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(width / 2.0, height / 2.0);
    p.rotate(degrees);
    p.translate(-picture.width() / 2.0, -picture.height() / 2.0);
    p.drawImage(0, 0, picture);
    return out;
}

std::string pngBytes(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes.toStdString();
}

Qt::CursorShape cursorFor(TCatalogImagePart part) {
    using P = TCatalogImagePart;
    switch (part) {
    case P::RulerHorizontal:
        return Qt::SizeHorCursor;
    case P::RulerVertical:
        return Qt::SizeVerCursor;
    case P::TopLeft:
    case P::BottomRight:
        return Qt::SizeFDiagCursor;
    case P::TopRight:
    case P::BottomLeft:
        return Qt::SizeBDiagCursor;
    case P::Left:
    case P::Right:
        return Qt::SizeHorCursor;
    case P::Top:
    case P::Bottom:
        return Qt::SizeVerCursor;
    case P::Inside:
        return Qt::SizeAllCursor;
    case P::None:
        break;
    }
    return Qt::OpenHandCursor;
}

} // namespace

// The turned picture at the view scale, the selection's frame and the ruler over it.
class TCatalogImageView final : public QWidget {
public:
    explicit TCatalogImageView(TfrmCatalogItem& dialog) : FDlg(dialog) {
        setObjectName(QStringLiteral("pbCatalogItemImage"));
        setMouseTracking(true);
    }

    void resizeToPicture() {
        const double s = FDlg.FImage.scale();
        setFixedSize(std::max(1, int(std::lround(FDlg.FImage.rotatedWidth() * s))),
                     std::max(1, int(std::lround(FDlg.FImage.rotatedHeight() * s))));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().dark());
        const TCatalogItemImage& m = FDlg.FImage;
        if (!m.hasPicture())
            return;
        const double s = m.scale();
        p.scale(s, s);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(0, 0, FDlg.FTurned);
        p.setRenderHint(QPainter::Antialiasing);
        QPen frame(Qt::red, 2, Qt::DashLine);
        frame.setCosmetic(true);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        const TRectF& r = m.selection();
        p.drawRect(QRectF(double(r.Left), double(r.Top), double(r.Width()), double(r.Height())));
        auto ruler = [&](const TRulerLine& l, bool hot) {
            QPen pen(hot ? Qt::yellow : Qt::white, (hot ? 7 : 5) / s);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(QPointF(double(l.A.X), double(l.A.Y)),
                       QPointF(double(l.B.X), double(l.B.Y)));
        };
        ruler(m.horizontalRuler(), FHot == TCatalogImagePart::RulerHorizontal);
        ruler(m.verticalRuler(), FHot == TCatalogImagePart::RulerVertical);
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        FDragging = true;
        FPart = FDlg.FImage.beginDrag(toPicture(e->position()), tolerance());
        FPanStart = inViewport(e->position());
        FScrollStart = {FDlg.FScroll->horizontalScrollBar()->value(),
                        FDlg.FScroll->verticalScrollBar()->value()};
        if (FPart == TCatalogImagePart::None)
            setCursor(Qt::ClosedHandCursor);
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (!FDragging) {
            const TCatalogImagePart hot = FDlg.FImage.partAt(toPicture(e->position()), tolerance());
            setCursor(cursorFor(hot));
            if (hot != FHot) {
                FHot = hot;
                update();
            }
            return;
        }
        if (FPart == TCatalogImagePart::None) {
            const QPointF d = (inViewport(e->position()) - FPanStart) * kPanFactor;
            FDlg.FScroll->horizontalScrollBar()->setValue(FScrollStart.x() -
                                                          int(std::lround(d.x())));
            FDlg.FScroll->verticalScrollBar()->setValue(FScrollStart.y() - int(std::lround(d.y())));
            return;
        }
        FDlg.FImage.dragTo(toPicture(e->position()));
        if (FPart == TCatalogImagePart::RulerHorizontal ||
            FPart == TCatalogImagePart::RulerVertical)
            FDlg.dpiFromModel();
        update();
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !FDragging)
            return;
        FDragging = false;
        FDlg.FImage.endDrag();
        FPart = TCatalogImagePart::None;
        setCursor(cursorFor(FDlg.FImage.partAt(toPicture(e->position()), tolerance())));
    }

private:
    TPointF toPicture(QPointF widgetPos) const {
        const double s = FDlg.FImage.scale();
        return TPointF::fromDouble(widgetPos.x() / s, widgetPos.y() / s);
    }
    // The pointer in the scroll area's viewport, which stays put while this widget scrolls
    // under it.
    QPointF inViewport(QPointF widgetPos) const { return widgetPos + QPointF(pos()); }
    float tolerance() const { return float(kGrabPixels / FDlg.FImage.scale()); }

    TfrmCatalogItem& FDlg;
    TCatalogImagePart FHot = TCatalogImagePart::None;
    TCatalogImagePart FPart = TCatalogImagePart::None;
    bool FDragging = false;
    QPointF FPanStart;
    QPoint FScrollStart;
};

TfrmCatalogItem::TfrmCatalogItem(TSV_Prompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmCatalogItem"));
    setWindowTitle(QStringLiteral("Catalog Item"));
    auto* main = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    main->addLayout(columns, 1);

    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    auto* form = new QFormLayout;
    left->addLayout(form);
    left->addStretch(1);
    FName = new QLineEdit;
    FName->setObjectName(QStringLiteral("edtCatalogItemName"));
    FURL = new QLineEdit;
    FURL->setObjectName(QStringLiteral("edtCatalogItemURL"));
    FMemo = new QPlainTextEdit;
    FMemo->setObjectName(QStringLiteral("memCatalogItemMemo"));
    FMemo->setMaximumHeight(80);
    FCategory = new QComboBox;
    FCategory->setObjectName(QStringLiteral("cmbCatalogItemCategory"));
    FCategory->addItem(QStringLiteral("Leather"));
    FPrice = makeSpin("nbCatalogItemUnitPrice", 0, 100000000000.0, 2, 1, 0);
    FUnit = new QLineEdit;
    FUnit->setObjectName(QStringLiteral("edtCatalogItemUnit"));
    FUnit->setPlaceholderText(QStringLiteral("Unit"));
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(FPrice, 1);
    priceRow->addWidget(FUnit, 1);
    auto* import = makeButton("btnCatalogItemImportImage", "Import...");
    FDpi = makeSpin("nbCatalogItemImageDPI", TCatalogItemImage::kMinDpi, TCatalogItemImage::kMaxDpi,
                    2, 10, TCatalogItemImage::kDefaultDpi);
    FScale = makeSpin("nbCI_Scale", TCatalogItemImage::kMinScale, TCatalogItemImage::kMaxScale, 2,
                      0.1, 1);
    FRotation = makeSpin("nbCI_Rotation", TCatalogItemImage::kMinRotation,
                         TCatalogItemImage::kMaxRotation, 1, 1, 0);
    FRuler = makeSpin("nbCI_RulerLength", TCatalogItemImage::kMinRulerMm,
                      TCatalogItemImage::kMaxRulerMm, 1, 1, TCatalogItemImage::kDefaultRulerMm);

    form->addRow(namedLabel("lblCatalogItemName", "Item Name:"), FName);
    form->addRow(namedLabel("lblCatalogItemURL", "URL:"), FURL);
    form->addRow(namedLabel("lblCatalogItemMemo", "Memo:"), FMemo);
    form->addRow(namedLabel("lblCatalogItemCategory", "Category:"), FCategory);
    form->addRow(namedLabel("lblCatalogItemUnitPrice", "Unit Price:"), priceRow);
    form->addRow(namedLabel("lblImage", "Image:"), import);
    form->addRow(namedLabel("lblCatalogItemImageDPI", "Image DPI:"), FDpi);
    form->addRow(namedLabel("lblCI_Scale", "Scale:"), FScale);
    form->addRow(namedLabel("lblCI_Rotation", "Image Rotation:"), FRotation);
    form->addRow(namedLabel("lblCI_RulerLength", "Ruler Length (mm):"), FRuler);

    auto* area = makeGroup("lblCI_AreaSelection", "Area Selection");
    auto* areaButtons = new QVBoxLayout(area);
    auto* squareButton = makeButton("btnCatalogItemSquare", "Square");
    auto* maxButton = makeButton("btnCatalogItemMax", "Maximize");
    auto* resetButton = makeButton("btnCatalogItemReset", "Reset");
    auto* viewButton = makeButton("btnBringToView", "Bring To View");
    for (QPushButton* b : {squareButton, maxButton, resetButton, viewButton})
        areaButtons->addWidget(b);
    form->addRow(area);

    FScroll = new QScrollArea;
    FScroll->setObjectName(QStringLiteral("sbCatalogItemImage"));
    FScroll->setMinimumSize(520, 420);
    FScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FView = new TCatalogImageView(*this);
    FScroll->setWidget(FView);
    columns->addWidget(FScroll, 1);

    main->addWidget(makeOkCancel(*this));

    connect(import, &QPushButton::clicked, this, [this] { importPicture(); });
    auto selectionButton = [this](QPushButton* b, auto work) {
        connect(b, &QPushButton::clicked, this, [this, work] {
            work();
            FView->update();
        });
    };
    selectionButton(squareButton, [this] { FImage.square(); });
    selectionButton(maxButton, [this] { FImage.maximize(); });
    selectionButton(resetButton, [this] { FImage.reset(visiblePart()); });
    selectionButton(viewButton, [this] { FImage.bringToView(visiblePart()); });
    connect(FDpi, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        FImage.setDpi(v);
        FView->update();
    });
    connect(FRuler, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        FImage.setRulerLength(v);
        FView->update();
    });
    connect(FScale, &QDoubleSpinBox::valueChanged, this, [this](double v) { scaleChanged(v); });
    connect(FRotation, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { rotationChanged(v); });
    FView->resizeToPicture();
}

void TfrmCatalogItem::setItem(const TSV_Catalog& item) {
    FName->setText(qs(item.FName));
    FURL->setText(qs(item.FURL));
    FMemo->setPlainText(qs(item.FMemo));
    FCategory->setCurrentIndex(0);
    FPrice->setValue(double(item.FUnitPrice));
    FUnit->setText(qs(item.FUnitStr));
    FDpi->setValue(item.FImageDPI > 0 ? double(item.FImageDPI) : TSV_Catalog::kDefaultDpi);
    QImage texture;
    if (item.hasTexture())
        texture.loadFromData(reinterpret_cast<const uchar*>(item.png().data()),
                             int(item.png().size()));
    // The texture is shown as it was cut: unturned, and all of it chosen.
    FRotation->setValue(0);
    FLoaded = texture;
    FImage.setPicture(texture.width(), texture.height());
    pictureChanged();
}

void TfrmCatalogItem::writeTo(TSV_Catalog& item) const {
    item.FName = FName->text().trimmed().toStdString();
    item.FURL = FURL->text().toStdString();
    item.FMemo = FMemo->toPlainText().toStdString();
    item.FCategory = FCategory->currentText().toStdString();
    item.FUnitPrice = float(FPrice->value());
    item.FUnitStr = FUnit->text().toStdString();
    item.FImageDPI = float(FDpi->value());
    if (!FImage.hasPicture())
        return;
    const TPixelRect r = FImage.textureRect();
    item.setTexture(pngBytes(FTurned.copy(QRect(r.Left, r.Top, r.Width, r.Height))));
}

bool TfrmCatalogItem::run(TSV_Catalog& item) {
    setItem(item);
    if (exec() != QDialog::Accepted)
        return false;
    writeTo(item);
    return true;
}

void TfrmCatalogItem::setPicture(const QImage& picture) {
    FLoaded = picture;
    FImage.setPicture(picture.width(), picture.height());
    pictureChanged();
    FImage.reset(visiblePart());
    FView->update();
}

void TfrmCatalogItem::importPicture() {
    const std::optional<std::string> file =
        FPrompts.openFileName("Image Files|*.png;*.jpg;*.jpeg", "", "");
    if (!file || file->empty())
        return;
    const QImage picture(QString::fromStdString(*file));
    if (picture.isNull()) {
        FPrompts.showError("", "The picture could not be read: " + *file);
        return;
    }
    setPicture(picture);
}

void TfrmCatalogItem::setSelection(TRectF r) {
    FImage.setSelection(r);
    FView->update();
}

TRectF TfrmCatalogItem::visiblePart() const {
    const double s = FImage.scale();
    const QSize viewport = FScroll->viewport()->size();
    const double left = FScroll->horizontalScrollBar()->value() / s;
    const double top = FScroll->verticalScrollBar()->value() / s;
    return TRectF(TPointF::fromDouble(left, top),
                  TPointF::fromDouble(left + viewport.width() / s, top + viewport.height() / s));
}

void TfrmCatalogItem::accept() {
    if (FName->text().trimmed().isEmpty())
        FPrompts.showError("", "Please input the name.");
    else if (!FImage.hasPicture())
        FPrompts.showError("", "Leather image is not loaded yet.");
    else
        QDialog::accept();
}

void TfrmCatalogItem::rotationChanged(double degrees) {
    FImage.setRotation(degrees);
    pictureChanged();
}

void TfrmCatalogItem::scaleChanged(double scale) {
    FImage.setScale(scale);
    FView->resizeToPicture();
}

void TfrmCatalogItem::dpiFromModel() {
    FDpi->setValue(FImage.dpi());
}

void TfrmCatalogItem::pictureChanged() {
    FTurned = FImage.hasPicture() ? turned(FLoaded, FImage.rotation(), FImage.rotatedWidth(),
                                           FImage.rotatedHeight())
                                  : QImage();
    FView->resizeToPicture();
}
