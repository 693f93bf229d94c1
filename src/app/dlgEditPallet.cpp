/*
 * Edits one palette entry at a time in a TLineTypeEditor (FModel): the combo picks the entry, then
 * colour, thickness, dash pattern and the printing flag are changed through the controls. A colour
 * is chosen in a saturation-value square beside a hue strip or typed as text; the R, G and B boxes
 * only show it. Each control writes into FModel, and the controls are refilled from FModel with
 * FUpdating raised so those refills are not taken as edits. run shows the dialog modally, outcome
 * turns its result into OK, Default or Cancel, and FModel.finish gets that together with the
 * palette; done first takes text still pending in the colour and thickness boxes.
 */
#include "app/dlgEditPallet.h"

#include "app/DialogControls.h"
#include "app/QtCanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using TResult = TLineTypeEditor::TResult;

// Top of QColor's HSV hue range and of its 8-bit channels.
constexpr int kMaxHue = 359;
constexpr int kMaxChannel = 255;

QSpinBox* makeChannelBox(const char* name) {
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, kMaxChannel);
    box->setReadOnly(true);
    // No arrows and no focus, so the box cannot change the colour.
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Shown only: the colour is chosen in the square or typed as text.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// Maps a pixel position from 0 to extent - 1 onto 0 to max, rounded and clamped: at 74.5 in a
// 150-pixel widget with max 255, 74.5 / 149 * 255 = 127.5 rounds to 128. An extent of 0 or 1 gives
// 0 instead of dividing by zero, and the clamp covers drags outside the widget.
int scaled(qreal at, qreal extent, int max) {
    if (extent <= 1)
        return 0;
    return std::clamp(static_cast<int>(std::lround(at / (extent - 1) * max)), 0, max);
}

} // namespace

// --- colour square and hue strip ---

TColorQuad::TColorQuad(QWidget* parent) : QWidget(parent) {
    setMinimumSize(150, 150);
    setCursor(Qt::CrossCursor);
}

// Stored as given, without clamping; only the marker and the gradient's hue change.
void TColorQuad::setHsv(int hue, int saturation, int value) {
    FHue = hue;
    FSaturation = saturation;
    FValue = value;
    update();
}

void TColorQuad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Two layers: white to the full hue across gives saturation from left to right, then
    // transparent to black downward lowers the value toward the bottom.
    QLinearGradient across(0, 0, width(), 0);
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsv(FHue, kMaxChannel, kMaxChannel));
    p.fillRect(rect(), across);
    QLinearGradient down(0, 0, 0, height());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, Qt::black);
    p.fillRect(rect(), down);
    // The marker sits at saturation along x and inverted value along y, matching how pick reads a
    // click.
    const QPointF at(qreal(FSaturation) / kMaxChannel * (width() - 1),
                     qreal(kMaxChannel - FValue) / kMaxChannel * (height() - 1));
    p.setRenderHint(QPainter::Antialiasing);
    // Black marker on bright colours and white on dark, so it stays visible.
    p.setPen(QPen(FValue > 128 ? Qt::black : Qt::white, 1.5));
    p.drawEllipse(at, 4, 4);
}

void TColorQuad::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pick(event->position());
}

// Moves keep picking only while the left button is held, so a drag follows the pointer.
void TColorQuad::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        pick(event->position());
}

void TColorQuad::pick(QPointF at) {
    FSaturation = scaled(at.x(), width(), kMaxChannel);
    // Value is inverted because the top row is the brightest.
    FValue = kMaxChannel - scaled(at.y(), height(), kMaxChannel);
    update();
    // The listener hears the new saturation and value after the marker has moved; no listener, no
    // call.
    if (OnPick)
        OnPick(FSaturation, FValue);
}

THueStrip::THueStrip(QWidget* parent) : QWidget(parent) {
    setFixedWidth(20);
    setMinimumHeight(150);
    setCursor(Qt::SizeVerCursor);
}

void THueStrip::setHue(int hue) {
    // Clamped, so a hue from outside 0 to 359 cannot put the marker off the strip.
    FHue = std::clamp(hue, 0, kMaxHue);
    update();
}

void THueStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient down(0, 0, 0, height());
    // Seven stops at 0, 60, ... 360 degrees, the last clamped to 359, so the strip runs the whole
    // hue circle from red back to nearly red.
    for (int i = 0; i <= 6; ++i)
        down.setColorAt(i / 6.0,
                        QColor::fromHsv(std::min(i * 60, kMaxHue), kMaxChannel, kMaxChannel));
    p.fillRect(rect(), down);
    // Hue 0 is at the top row and 359 at the bottom, the same mapping pick uses.
    const int y = int(qreal(FHue) / kMaxHue * (height() - 1));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, y - 2, width() - 1, 4);
}

void THueStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pick(event->position().y());
}

void THueStrip::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        pick(event->position().y());
}

void THueStrip::pick(qreal y) {
    // The click's row becomes the hue through the same clamped scaling as the square.
    setHue(scaled(y, height(), kMaxHue));
    if (OnPick)
        OnPick(FHue);
}

// --- the dialog ---

TfrmEditPallet::TfrmEditPallet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEditPallet"));
    setWindowTitle(QStringLiteral("Edit Line Settings"));
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    main->addLayout(grid);

    cmbLineTypeNum = new QComboBox;
    cmbLineTypeNum->setObjectName(QStringLiteral("cmbLineTypeNum"));
    // Each item carries its entry index as data, which the combo's handler hands to the model.
    for (int i = 0; i < kLineTypeCount; ++i)
        cmbLineTypeNum->addItem(QString::fromStdString(TLineTypeEditor::entryCaption(i)), i);
    grid->addWidget(namedLabel("lblEP_LineType", "Type:"), 0, 0);
    grid->addWidget(cmbLineTypeNum, 0, 1);

    ColorQuad1 = new TColorQuad;
    ColorQuad1->setObjectName(QStringLiteral("ColorQuad1"));
    ColorPicker1 = new THueStrip;
    ColorPicker1->setObjectName(QStringLiteral("ColorPicker1"));
    ColorBox1 = new QFrame;
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ColorBox1->setFrameShape(QFrame::Box);
    ColorBox1->setMinimumSize(60, 30);
    ColorBox1->setAutoFillBackground(true);
    nbPaletteR = makeChannelBox("nbPaletteR");
    nbPaletteG = makeChannelBox("nbPaletteG");
    nbPaletteB = makeChannelBox("nbPaletteB");
    edColor = new QLineEdit;
    edColor->setObjectName(QStringLiteral("edColor"));
    edColor->setMaxLength(16);
    auto* values = new QFormLayout;
    values->addRow(ColorBox1);
    values->addRow(QStringLiteral("R"), nbPaletteR);
    values->addRow(QStringLiteral("G"), nbPaletteG);
    values->addRow(QStringLiteral("B"), nbPaletteB);
    values->addRow(edColor);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(ColorQuad1, 1);
    colorRow->addWidget(ColorPicker1);
    colorRow->addLayout(values);
    grid->addWidget(namedLabel("lblEP_Color", "Color:"), 1, 0, Qt::AlignTop);
    grid->addLayout(colorRow, 1, 1);

    nbThickness = new QLineEdit;
    nbThickness->setObjectName(QStringLiteral("nbThickness"));
    nbThickness->setMaximumWidth(90);
    auto* thicknessRow = new QHBoxLayout;
    thicknessRow->addWidget(nbThickness);
    thicknessRow->addStretch();
    grid->addWidget(namedLabel("lblEP_Thickness", "Thickness:"), 2, 0);
    grid->addLayout(thicknessRow, 2, 1);

    rbSolid = makeRadio("rbSolid", "Solid");
    rbDash = makeRadio("rbDash", "Dash");
    rbDot = makeRadio("rbDot", "Dot");
    rbDashDot = makeRadio("rbDashDot", "Dash-Dot");
    rbDashDotDot = makeRadio("rbDashDotDot", "Dash-Dot-Dot");
    auto* patterns = new QWidget; // one parent, so the buttons exclude each other
    auto* patternRow = new QHBoxLayout(patterns);
    patternRow->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(namedLabel("lblEP_Pattern", "Pattern:"), 3, 0);
    grid->addWidget(patterns, 3, 1);

    chkIgnoreInPrinting = new QCheckBox(QStringLiteral("Ignore at printing"));
    chkIgnoreInPrinting->setObjectName(QStringLiteral("chkIgnoreInPrinting"));
    grid->addWidget(chkIgnoreInPrinting, 4, 1);

    pbExample =
        new TPaintBox("pbExample", [this](QPainter& p, int w, int h) { paintExample(p, w, h); });
    pbExample->setMinimumSize(300, 220);
    main->addWidget(pbExample, 1);

    FError = makeErrorLabel();
    main->addWidget(FError);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    // Default closes the dialog with its own result code through done, which leaves it unaccepted,
    // so nothing typed is committed.
    QPushButton* reset = buttons->addButton(QStringLiteral("Default"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("btnDefault"));
    main->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] { done(kResultDefault); });

    // Choosing another entry makes it current in the model and refills every control; the guard
    // ignores the index change loadEntry itself makes.
    connect(cmbLineTypeNum, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (FUpdating)
            return;
        FModel.selectEntry(cmbLineTypeNum->itemData(item).toInt());
        loadEntry();
    });
    // A pick in the square keeps the strip's hue.
    ColorQuad1->OnPick = [this](int s, int v) {
        colorChosen(QColor::fromHsv(ColorPicker1->hue(), s, v).rgba());
    };
    // A new hue keeps the current colour's saturation and value, moves the square's gradient to
    // that hue and takes the resulting colour.
    ColorPicker1->OnPick = [this](int hue) {
        const QColor c = QColor::fromRgba(FModel.color());
        ColorQuad1->setHsv(hue, c.hsvSaturation(), c.value());
        colorChosen(QColor::fromHsv(hue, c.hsvSaturation(), c.value()).rgba());
    };
    connect(edColor, &QLineEdit::textEdited, this, [this] { colorTextEdited(); });
    // The keys TNumberBoxKeys handles commit the text, which reports an error where plain typing
    // waits.
    new TNumberBoxKeys(edColor, [this] { commitColorText(); });
    connect(nbThickness, &QLineEdit::textEdited, this, [this] { thicknessEdited(); });
    new TNumberBoxKeys(nbThickness, [this] { commitThickness(); });
    // Up and Down in the thickness box step the thickness; see eventFilter.
    nbThickness->installEventFilter(this);
    const std::pair<QRadioButton*, TDashStyle> dashes[] = {{rbSolid, TDashStyle::Solid},
                                                           {rbDash, TDashStyle::Dash},
                                                           {rbDot, TDashStyle::Dot},
                                                           {rbDashDot, TDashStyle::DashDot},
                                                           {rbDashDotDot, TDashStyle::DashDotDot}};
    for (auto [rb, dash] : dashes) {
        patternRow->addWidget(rb);
        // Only the button turning on writes the pattern; the one turning off at the same click is
        // ignored, so a click makes one change.
        connect(rb, &QRadioButton::toggled, this, [this, dash](bool on) {
            if (FUpdating || !on)
                return;
            FModel.setDash(dash);
            pbExample->update();
        });
    }
    patternRow->addStretch();
    connect(chkIgnoreInPrinting, &QCheckBox::toggled, this, [this](bool on) {
        if (FUpdating)
            return;
        FModel.setIgnoreInPrinting(on);
    });

    // A default palette gives every control a value before run replaces it.
    setPalletList(TLinePalette());
}

TResult TfrmEditPallet::run(TLinePalette& palette) {
    setPalletList(palette);
    exec();
    // The outcome and the palette go to the model, which decides what of the edits reaches
    // `palette`.
    const TResult result = outcome();
    FModel.finish(result, palette);
    return result;
}

void TfrmEditPallet::setPalletList(const TLinePalette& palette) {
    FModel = TLineTypeEditor(palette);
    loadEntry();
}

TResult TfrmEditPallet::outcome() const {
    if (result() == QDialog::Accepted)
        return TResult::Ok;
    // kResultDefault is the Default button's own code; any other result that is not Accepted
    // counts as Cancel.
    return result() == kResultDefault ? TResult::Default : TResult::Cancel;
}

void TfrmEditPallet::done(int result) {
    if (result == QDialog::Accepted) {
        // Boxes holding text the model never took: take it now or say why not.
        TAlphaColor typed = 0;
        // The colour text is pending when it does not read as a colour or reads as one other than
        // the model's.
        const bool colorPending =
            !TLineTypeEditor::parseColorText(edColor->text().toStdString(), typed) ||
            typed != FModel.color();
        // A pending text that will not commit keeps the dialog open, its error shown and its box
        // focused; thickness is checked only after the colour passes.
        if (colorPending && !commitColorText())
            return;
        // Thickness text differing from the model's own form of the thickness counts as pending.
        if (nbThickness->text().toStdString() != FModel.thicknessText() && !commitThickness())
            return;
    }
    QDialog::done(result);
}

void TfrmEditPallet::loadEntry() {
    FUpdating = true;
    // Every setter below fires its change signal; FUpdating keeps those handlers from writing back
    // into the model.
    cmbLineTypeNum->setCurrentIndex(FModel.currentIndex());
    showColorInChooser();
    nbThickness->setText(QString::fromStdString(FModel.thicknessText()));
    switch (FModel.shownDash()) {
    case TDashStyle::Solid:
        rbSolid->setChecked(true);
        break;
    case TDashStyle::Dash:
        rbDash->setChecked(true);
        break;
    case TDashStyle::Dot:
        rbDot->setChecked(true);
        break;
    case TDashStyle::DashDot:
        rbDashDot->setChecked(true);
        break;
    // DashDotDot, and any style not listed above, checks the last button.
    default:
        rbDashDotDot->setChecked(true);
        break;
    }
    chkIgnoreInPrinting->setChecked(FModel.ignoreInPrinting());
    updateColorValues(true);
    // An error left from the previous entry is cleared.
    showError({});
    FUpdating = false;
    // Repainted after the flag drops, with the new entry's stroke.
    pbExample->update();
}

void TfrmEditPallet::updateColorValues(bool updateColorText) {
    // The flag is restored rather than cleared, so a call inside loadEntry leaves loadEntry's
    // guard raised.
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    nbPaletteR->setValue(FModel.red());
    nbPaletteG->setValue(FModel.green());
    nbPaletteB->setValue(FModel.blue());
    // While the user types a colour the text is not replaced, so the cursor and half-typed text
    // survive.
    if (updateColorText)
        edColor->setText(QString::fromStdString(FModel.colorText()));
    QPalette pal = ColorBox1->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(FModel.color()));
    ColorBox1->setPalette(pal);
    FUpdating = wasUpdating;
}

void TfrmEditPallet::showColorInChooser() {
    const QColor c = QColor::fromRgba(FModel.color());
    // A grey has no hue of its own; the strip then keeps the hue it shows.
    const int hue = c.hsvHue() < 0 ? ColorPicker1->hue() : c.hsvHue();
    ColorPicker1->setHue(hue);
    ColorQuad1->setHsv(hue, c.hsvSaturation(), c.value());
}

void TfrmEditPallet::colorChosen(TAlphaColor color) {
    // Refills of the square and strip while updating are not picks.
    if (FUpdating)
        return;
    FModel.setColor(color);
    updateColorValues(true);
    showError({});
    pbExample->update();
}

void TfrmEditPallet::colorTextEdited() {
    if (FUpdating)
        return;
    // While typing, a complete colour is taken at once and a half-typed one waits; the
    // text itself is left as the user types it.
    TAlphaColor typed = 0;
    if (!TLineTypeEditor::parseColorText(edColor->text().toStdString(), typed) ||
        typed == FModel.color())
        return;
    FModel.setColor(typed);
    showColorInChooser();
    updateColorValues(false);
    showError({});
    pbExample->update();
}

bool TfrmEditPallet::commitColorText() {
    // The model reads the text and answers with an error message, empty when the colour was taken.
    const std::string error = FModel.enterColorText(edColor->text().toStdString());
    if (!error.empty()) {
        showError(error);
        edColor->setFocus();
        return false;
    }
    showColorInChooser();
    // On success the text is rewritten in the model's form of the colour.
    updateColorValues(true);
    showError({});
    pbExample->update();
    return true;
}

void TfrmEditPallet::thicknessEdited() {
    if (FUpdating)
        return;
    // The preview follows while typing as long as the text is a thickness; anything else
    // waits for Enter or OK, which say what is wrong.
    if (FModel.enterThicknessText(nbThickness->text().trimmed().toStdString()).empty())
        pbExample->update();
}

bool TfrmEditPallet::commitThickness() {
    const std::string error =
        FModel.enterThicknessText(nbThickness->text().trimmed().toStdString());
    if (!error.empty()) {
        showError(error);
        nbThickness->setFocus();
        return false;
    }
    // The box gets the model's form of the thickness, so later comparisons in done find nothing
    // pending.
    nbThickness->setText(QString::fromStdString(FModel.thicknessText()));
    showError({});
    pbExample->update();
    return true;
}

bool TfrmEditPallet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nbThickness && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Up adds one step and Down takes one through the model, and the box shows the result.
            FModel.stepThickness(key == Qt::Key_Up ? 1 : -1);
            nbThickness->setText(QString::fromStdString(FModel.thicknessText()));
            showError({});
            pbExample->update();
            // Consumed, so the line edit does not also act on the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEditPallet::showError(const std::string& message) {
    showDialogError(FError, message);
}

void TfrmEditPallet::paintExample(QPainter& painter, int width, int height) const {
    // Black whatever the canvas background: the preview is about the stroke, and a black
    // ground keeps every default colour visible.
    painter.fillRect(0, 0, width, height, Qt::black);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The pen is built from the entry's colour, thickness and dash exactly as the canvas builds
    // it.
    painter.setPen(TQtCanvas::makePen(FModel.color(), FModel.thickness(), FModel.dash()));
    const qreal w = width, h = height;
    // A top line, a triangle from the top centre to the bottom corners, and a circle below the
    // centre show the stroke straight, slanted and curved.
    painter.drawLine(QPointF(5, 5), QPointF(w - 5, 5));
    painter.drawLine(QPointF(w / 2, 10), QPointF(w - 5, h - 5));
    painter.drawLine(QPointF(w - 5, h - 5), QPointF(5, h - 5));
    painter.drawLine(QPointF(5, h - 5), QPointF(w / 2, 10));
    painter.drawEllipse(QPointF(w / 2, h / 2 + 30), 50, 50);
    // Fifteen rows 10 apart, each 6 shorter than the one before: 90 long at the top down to 6 at
    // the bottom, showing how the pattern looks on short lines.
    for (int i = 0; i < 15; ++i)
        painter.drawLine(QPointF(5, 15 + 10 * i), QPointF(95 - 6 * i, 15 + 10 * i));
    QPainterPath curve(QPointF(130, 20));
    curve.cubicTo(QPointF(280, 80), QPointF(160, 180), QPointF(220, 200));
    painter.drawPath(curve);
}
