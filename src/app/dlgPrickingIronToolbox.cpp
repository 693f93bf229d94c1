#include "app/dlgPrickingIronToolbox.h"

#include "app/DialogControls.h"
#include "app/QtCanvas.h"
#include "infra/ExpressionParser.h"
#include "infra/LengthUnits.h"
#include "stitching/HoleShapes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

QLineEdit* namedEdit(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QPushButton* namedButton(const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setObjectName(QString::fromLatin1(name));
    // Enter in a box evaluates it; it must not press a button as well.
    b->setAutoDefault(false);
    return b;
}

// The outline of `hole` scaled about the origin and then moved by `offset`.
TPathData placed(const TPathData& path, double scale, TPointF offset) {
    TPathData out;
    out.reserve(path.count());
    for (const TPathPoint& p : path)
        out.append(p.Kind,
                   TPointF::fromDouble(p.Point.X * scale + offset.X, p.Point.Y * scale + offset.Y));
    return out;
}

// The value of an expression typed into a number box, nullopt when it has none.
std::optional<double> evaluateNumber(const std::string& text) {
    try {
        return TExpressionParser('.').ParseExpressionToFloat(text);
    } catch (const EExpressionError&) {
        return std::nullopt;
    }
}

TPathData holeOutline(const TPrickingIron& iron, TPointF center, bool inversed, float axis,
                      float rotation) {
    TSV_Path hole(36, 0xFFFFFFFF, 1, TDashStyle::Solid, 0);
    createStichPath(hole, center, inversed, axis, rotation, &iron);
    return hole.FData;
}

} // namespace

TfrmChangeStitchingHoleType::TfrmChangeStitchingHoleType(TPrickingIronToolbox& model,
                                                         TToolboxPrompts prompts, QWidget* parent)
    : QDialog(parent), FModel(model), FPrompts(std::move(prompts)) {
    setObjectName(QStringLiteral("frmChangeStitchingHoleType"));
    setWindowTitle(QStringLiteral("Pricking Iron Toolbox"));
    auto* grid = new QGridLayout(this);

    // Left: the groups and the buttons that add, delete and move them.
    auto* left = new QVBoxLayout;
    lbPrickingIronGroups = new QListWidget;
    lbPrickingIronGroups->setObjectName(QStringLiteral("lbPrickingIronGroups"));
    left->addWidget(lbPrickingIronGroups);
    auto* listButtons = new QHBoxLayout;
    btnCreateNewGroup = namedButton("btnCreateNewGroup", "Add New");
    btnDeletePrickingIronGroup = namedButton("btnDeletePrickingIronGroup", "Delete");
    btnUp = namedButton("btnUp", "△");
    btnDown = namedButton("btnDown", "▽");
    for (QPushButton* b : {btnCreateNewGroup, btnDeletePrickingIronGroup, btnUp, btnDown})
        listButtons->addWidget(b);
    left->addLayout(listButtons);
    grid->addLayout(left, 0, 0, 2, 1);

    // Middle: the properties of the selected group's iron.
    FPanel = new QWidget;
    FPanel->setObjectName(QStringLiteral("pnlPTB_Properties"));
    auto* panel = new QVBoxLayout(FPanel);
    panel->addWidget(namedLabel("lblPTB_Title", "Pricking Iron Toolbox"));
    auto* form = new QFormLayout;
    edPrickingIronName = namedEdit("edPrickingIronName");
    form->addRow(namedLabel("lblPTB_Name", "Name:"), edPrickingIronName);
    cmbStitchingHoleType = new QComboBox;
    cmbStitchingHoleType->setObjectName(QStringLiteral("cmbStitchingHoleType"));
    cmbStitchingHoleType->addItems({QStringLiteral("菱目 (Diamond Shape)"),
                                    QStringLiteral("ヨーロッパ目 (French Style)"),
                                    QStringLiteral("平目 (Flat)"), QStringLiteral("丸目 (Round)")});
    form->addRow(namedLabel("lblPTB_Kind", "Kind:"), cmbStitchingHoleType);
    const QString unit = lengthUnitLabel(FModel.FLengthUnitMm);
    auto withUnit = [](QLineEdit* edit, const QString& text) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(text));
        return row;
    };
    nbWidth1 = namedEdit("nbWidth1");
    form->addRow(namedLabel("lblPTB_Width", "Width:"), withUnit(nbWidth1, unit));
    nbHeight1 = namedEdit("nbHeight1");
    form->addRow(namedLabel("lblPTB_Height", "Height:"), withUnit(nbHeight1, unit));
    nbAngle = namedEdit("nbAngle");
    form->addRow(namedLabel("lblPTB_Rotation", "Rotation:"),
                 withUnit(nbAngle, QStringLiteral("°")));
    nbPitch1 = namedEdit("nbPitch1");
    form->addRow(namedLabel("lblPTB_Pitch", "Pitch:"), withUnit(nbPitch1, unit));
    edNumOfBlades = namedEdit("edNumOfBlades");
    form->addRow(namedLabel("lblPTB_NumBlades", "Blades:"), edNumOfBlades);
    panel->addLayout(form);
    chkShow5mm = addCheck(panel, "chkShow5mm", "Show Axis");
    chkPTB_Invert = addCheck(panel, "chkPTB_Invert", "Reverse Blade");
    btnPTB_ApplyChange = namedButton("btnPTB_ApplyChange", "Apply Changes Made");
    panel->addWidget(btnPTB_ApplyChange);
    FError = makeErrorLabel();
    panel->addWidget(FError);
    panel->addStretch();
    grid->addWidget(FPanel, 0, 1);

    // Right and below: the previews.
    pbMag = new TPaintBox(
        "pbMag", [this](QPainter& p, int w, int h) { paintPreview(p, TPreview::Magnified, w, h); });
    pbMag->setMinimumSize(160, 160);
    grid->addWidget(pbMag, 0, 2);
    pbVertical = new TPaintBox("pbVertical", [this](QPainter& p, int w, int h) {
        paintPreview(p, TPreview::Vertical, w, h);
    });
    pbVertical->setMinimumSize(40, 160);
    grid->addWidget(pbVertical, 0, 3);
    pbHorizontal = new TPaintBox("pbHorizontal", [this](QPainter& p, int w, int h) {
        paintPreview(p, TPreview::Horizontal, w, h);
    });
    pbHorizontal->setMinimumSize(240, 40);
    grid->addWidget(pbHorizontal, 1, 1, 1, 3);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Button1"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    grid->addWidget(buttons, 2, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(lbPrickingIronGroups, &QListWidget::currentRowChanged, this,
            [this] { selectionChanged(); });
    connect(btnCreateNewGroup, &QPushButton::clicked, this, [this] {
        FModel.createNewGroup();
        fillList(FModel.selectedIndex());
    });
    connect(btnDeletePrickingIronGroup, &QPushButton::clicked, this, [this] {
        if (FModel.deleteSelectedGroup(FPrompts))
            fillList(-1);
    });
    for (QPushButton* b : {btnUp, btnDown})
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The move keeps what was typed into the boxes: the group stays the same.
            if (!FModel.moveSelected(b == btnUp))
                return;
            FLoading = true;
            const int row = FModel.selectedIndex();
            const std::vector<std::string> texts = FModel.listTexts();
            for (int i = 0; i < lbPrickingIronGroups->count(); ++i)
                lbPrickingIronGroups->item(i)->setText(QString::fromStdString(texts[size_t(i)]));
            lbPrickingIronGroups->setCurrentRow(row);
            FLoading = false;
        });

    // Every edit goes to the model at once (it enables "Apply Changes Made"); the number
    // boxes on Enter or when the changes are applied, as they evaluate expressions.
    connect(edPrickingIronName, &QLineEdit::textEdited, this, [this](const QString& t) {
        FModel.setName(t.toStdString());
        updateEnabled();
        repaintPreviews();
    });
    connect(edNumOfBlades, &QLineEdit::textEdited, this, [this](const QString& t) {
        FModel.setBladesText(t.toStdString());
        updateEnabled();
    });
    connect(cmbStitchingHoleType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (FLoading)
            return;
        FModel.setKindIndex(index);
        updateEnabled();
        repaintPreviews();
    });
    for (QLineEdit* nb : {nbWidth1, nbHeight1, nbAngle, nbPitch1}) {
        new TNumberBoxKeys(nb, [this, nb] { commitNumberBox(nb); });
        // Typing already enables "Apply Changes Made"; the value counts once it is read.
        connect(nb, &QLineEdit::textEdited, this,
                [this] { btnPTB_ApplyChange->setEnabled(FModel.panelEnabled()); });
    }
    connect(chkShow5mm, &QCheckBox::toggled, this, [this](bool on) {
        FModel.FShowAxis = on;
        repaintPreviews();
    });
    connect(chkPTB_Invert, &QCheckBox::toggled, this, [this](bool on) {
        FModel.FInvert = on;
        repaintPreviews();
    });
    connect(btnPTB_ApplyChange, &QPushButton::clicked, this, [this] { applyChanges(); });

    chkShow5mm->setChecked(FModel.FShowAxis);
    chkPTB_Invert->setChecked(FModel.FInvert);
    fillList(FModel.selectedIndex());
}

void TfrmChangeStitchingHoleType::fillList(int index) {
    FLoading = true;
    lbPrickingIronGroups->clear();
    for (const std::string& t : FModel.listTexts())
        lbPrickingIronGroups->addItem(QString::fromStdString(t));
    lbPrickingIronGroups->setCurrentRow(index);
    FLoading = false;
    selectionChanged();
}

void TfrmChangeStitchingHoleType::selectionChanged() {
    if (FLoading)
        return;
    FModel.selectGroup(lbPrickingIronGroups->currentRow());
    loadFromModel();
}

void TfrmChangeStitchingHoleType::loadFromModel() {
    FLoading = true;
    const TPrickingIronToolbox::TValues& v = FModel.values();
    const int lengthDecimalsShown = lengthDecimals(FModel.FLengthUnitMm);
    edPrickingIronName->setText(QString::fromStdString(v.Name));
    cmbStitchingHoleType->setCurrentIndex(v.KindIndex <= 3 ? v.KindIndex : -1);
    nbWidth1->setText(trimmedNumberText(v.Width, lengthDecimalsShown));
    nbHeight1->setText(trimmedNumberText(v.Height, lengthDecimalsShown));
    nbAngle->setText(trimmedNumberText(v.Angle, 1));
    nbPitch1->setText(trimmedNumberText(v.Pitch, lengthDecimalsShown));
    edNumOfBlades->setText(QString::fromStdString(v.BladesText));
    for (QLineEdit* nb : {nbWidth1, nbHeight1, nbAngle, nbPitch1})
        nb->setModified(false);
    FLoading = false;
    showDialogError(FError, {});
    updateEnabled();
    repaintPreviews();
}

void TfrmChangeStitchingHoleType::updateEnabled() {
    btnDeletePrickingIronGroup->setEnabled(FModel.deleteEnabled());
    FPanel->setEnabled(FModel.panelEnabled());
    btnPTB_ApplyChange->setEnabled(FModel.applyEnabled());
    const int row = FModel.selectedIndex();
    btnUp->setEnabled(row > 0);
    btnDown->setEnabled(row >= 0 && row + 1 < lbPrickingIronGroups->count());
}

void TfrmChangeStitchingHoleType::repaintPreviews() {
    for (QWidget* w : {pbMag, pbHorizontal, pbVertical})
        w->update();
}

bool TfrmChangeStitchingHoleType::commitNumberBox(QLineEdit* edit) {
    if (!FModel.panelEnabled())
        return true;
    std::optional<double> v = evaluateNumber(edit->text().trimmed().toStdString());
    if (!v) {
        showDialogError(FError, "\"" + edit->text().toStdString() + "\" is not a valid number.");
        edit->setFocus();
        return false;
    }
    if (edit == nbWidth1)
        FModel.setWidth(*v);
    else if (edit == nbHeight1)
        FModel.setHeight(*v);
    else if (edit == nbAngle)
        FModel.setAngle(*v);
    else
        FModel.setPitch(*v);
    // The box shows the value the model kept (pulled inside the range).
    const TPrickingIronToolbox::TValues& values = FModel.values();
    const int decimals = lengthDecimals(FModel.FLengthUnitMm);
    if (edit == nbWidth1)
        edit->setText(trimmedNumberText(values.Width, decimals));
    else if (edit == nbHeight1)
        edit->setText(trimmedNumberText(values.Height, decimals));
    else if (edit == nbAngle)
        edit->setText(trimmedNumberText(values.Angle, 1));
    else
        edit->setText(trimmedNumberText(values.Pitch, decimals));
    edit->setModified(false);
    showDialogError(FError, {});
    updateEnabled();
    repaintPreviews();
    return true;
}

bool TfrmChangeStitchingHoleType::commitNumberBoxes() {
    for (QLineEdit* nb : {nbWidth1, nbHeight1, nbAngle, nbPitch1})
        if (nb->isModified() && !commitNumberBox(nb))
            return false;
    return true;
}

void TfrmChangeStitchingHoleType::applyChanges() {
    if (!commitNumberBoxes())
        return;
    if (!FModel.applyChanges(FPrompts))
        return;
    const int row = FModel.selectedIndex();
    if (QListWidgetItem* item = lbPrickingIronGroups->item(row))
        item->setText(QString::fromStdString(FModel.listTexts()[size_t(row)]));
    updateEnabled();
}

void TfrmChangeStitchingHoleType::done(int result) {
    if (result == QDialog::Accepted) {
        // Numbers typed but not confirmed are pending edits like any other.
        if (!commitNumberBoxes())
            return;
        if (!FModel.ok(FPrompts)) {
            updateEnabled();
            return;
        }
        // "No" to applying the pending edits closes the dialog as a Cancel.
        QDialog::done(FModel.result().ClosedWithOk ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    FModel.cancel();
    QDialog::done(result);
}

void TfrmChangeStitchingHoleType::paintPreview(QPainter& painter, TPreview which, int width,
                                               int height) const {
    TQtCanvas canvas(painter, width, height);
    canvas.clear(0xFF000000);
    std::optional<TPrickingIron> iron = FModel.previewIron();
    if (!iron)
        return;
    canvas.setStroke(0xFFFFFFFF, 1, TDashStyle::Solid);
    const bool inv = FModel.FInvert;
    const double size = std::max(iron->FWidth, iron->FHeight);
    switch (which) {
    case TPreview::Magnified: {
        const float axis = FModel.FShowAxis ? 3.0f : 0.0f;
        const double extent = std::max(size, double(axis));
        if (!(extent > 0))
            return;
        const double scale = width * 0.95 / extent;
        canvas.strokePath(placed(holeOutline(*iron, {0, 0}, inv, axis, 0), scale,
                                 TPointF::fromDouble(width / 2.0, height / 2.0)),
                          1);
        break;
    }
    case TPreview::Horizontal: {
        if (!(size > 0) || !(iron->FPitch > 0))
            return;
        const double scale = height * 0.8 / size;
        const TPointF offset = TPointF::fromDouble(height / 2.0, height / 2.0);
        for (double x = iron->FWidth; x * scale < width; x += iron->FPitch)
            canvas.strokePath(
                placed(holeOutline(*iron, TPointF::fromDouble(x, 0), inv, 0, -90), scale, offset),
                1);
        break;
    }
    case TPreview::Vertical: {
        if (!(size > 0) || !(iron->FPitch > 0))
            return;
        const double scale = width * 0.8 / size;
        const TPointF offset = TPointF::fromDouble(width / 2.0, 0);
        for (double y = size; y * scale < height; y += iron->FPitch)
            canvas.strokePath(
                placed(holeOutline(*iron, TPointF::fromDouble(0, y), inv, 0, 0), scale, offset), 1);
        break;
    }
    }
}
