#include "app/dlgShapeSize.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using TTab = TTransformCommands::TShapeSizeValues::TTab;

// Limits in millimetres (lengths) or degrees (angles).
constexpr double kLineMin = 0.01, kLineMax = 100000;
constexpr double kDiameterMin = 0.1, kDiameterMax = 1000;
constexpr double kRadiusMin = 0.01, kRadiusMax = 100000;
constexpr double kAngleLimit = 360;
constexpr int kAngleDecimals = 3;

int pageOf(TTab tab) {
    return int(tab);
}
} // namespace

TfrmChangeShapeSize::TfrmChangeShapeSize(QWidget* parent)
    : QDialog(parent), nbLineLength("nbLineLength", kLineMin, kLineMax, 3),
      nbEllipseXlen("nbEllipseXlen", kDiameterMin, kDiameterMax, 3),
      nbArcAngle("nbArcAngle", -kAngleLimit, kAngleLimit, kAngleDecimals),
      nbArcRadius("nbArcRadius", kRadiusMin, kRadiusMax, 3),
      nbLineAngle("nbLineAngle", -kAngleLimit, kAngleLimit, kAngleDecimals) {
    setObjectName(QStringLiteral("frmChangeShapeSize"));
    setWindowTitle(QStringLiteral("Specify the size of the selected shape(s) by number"));
    auto* main = new QVBoxLayout(this);
    FTabs = new QTabWidget;
    FTabs->setObjectName(QStringLiteral("pcShapeSize"));
    main->addWidget(FTabs);

    // In the order of TTab, so a tab's index is its value.
    QWidget* line = addPage("LineLength", "Line");
    addBox(line, "lblLineLength", "Length:", nbLineLength, new QLabel);
    QWidget* ellipse = addPage("ellipse", "Circle");
    addBox(ellipse, "lblEllipseXlen", "Diameter:", nbEllipseXlen, new QLabel);
    QWidget* arc = addPage("arc", "Arc");
    addBox(arc, "lblArcAngle", "Angle:", nbArcAngle, nullptr);
    addBox(arc, "lblArcRadius", "Radius:", nbArcRadius, new QLabel);
    QWidget* angle = addPage("LineAngle", "Angle");
    addBox(angle, "lblLineAngle", "Angle:", nbLineAngle, nullptr);

    FError = makeErrorLabel();
    main->addWidget(FError);
    main->addWidget(makeOkCancel(*this, "OK"));

    setModel(FModel, FUnitMm);
}

QWidget* TfrmChangeShapeSize::addPage(const char* name, const char* caption) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    new QFormLayout(page);
    FTabs->addTab(page, QString::fromUtf8(caption));
    return page;
}

void TfrmChangeShapeSize::addBox(QWidget* page, const char* labelName, const char* label,
                                 TDialogNumberBox& box, QLabel* unit) {
    auto* caption = new QLabel(QString::fromUtf8(label));
    caption->setObjectName(QString::fromLatin1(labelName));
    auto* row = new QHBoxLayout;
    row->addWidget(box.edit());
    if (unit) {
        row->addWidget(unit);
        FUnitLabels.push_back(unit);
    } else {
        row->addWidget(new QLabel(QStringLiteral("°")));
    }
    row->addStretch();
    static_cast<QFormLayout*>(page->layout())->addRow(caption, row);
    TDialogNumberBox* target = &box;
    new TNumberBoxKeys(box.edit(), [this, target] { showDialogError(FError, target->commit()); });
}

std::vector<TfrmChangeShapeSize::TBinding> TfrmChangeShapeSize::bindings() {
    switch (FModel.Tab) {
    case TTab::LineLength:
        return {{&nbLineLength, &FModel.LengthMm, true}};
    case TTab::Ellipse:
        return {{&nbEllipseXlen, &FModel.DiameterMm, true}};
    case TTab::Arc:
        return {{&nbArcAngle, &FModel.SweepDeg, false}, {&nbArcRadius, &FModel.RadiusMm, true}};
    case TTab::LineAngle:
        return {{&nbLineAngle, &FModel.AngleDeg, false}};
    }
    return {};
}

bool TfrmChangeShapeSize::run(TValues& values, double unitMm) {
    setModel(values, unitMm);
    if (exec() != QDialog::Accepted)
        return false;
    values = FModel;
    return true;
}

void TfrmChangeShapeSize::setModel(const TValues& values, double unitMm) {
    FModel = values;
    FUnitMm = unitMm;
    const int decimals = lengthDecimals(unitMm);
    nbLineLength.setLimits(lengthLimitInUnit(kLineMin, unitMm), lengthLimitInUnit(kLineMax, unitMm),
                           decimals);
    nbEllipseXlen.setLimits(lengthLimitInUnit(kDiameterMin, unitMm),
                            lengthLimitInUnit(kDiameterMax, unitMm), decimals);
    nbArcRadius.setLimits(lengthLimitInUnit(kRadiusMin, unitMm),
                          lengthLimitInUnit(kRadiusMax, unitMm), decimals);
    for (QLabel* unit : FUnitLabels)
        unit->setText(lengthUnitLabel(unitMm));
    for (const TBinding& b : bindings())
        b.Box->setValue(b.Length ? *b.Value / unitMm : *b.Value);
    for (int i = 0; i < FTabs->count(); ++i)
        FTabs->setTabVisible(i, i == pageOf(FModel.Tab));
    FTabs->setCurrentIndex(pageOf(FModel.Tab));
    // The first box of the tab takes the focus with its text selected, so a new value can
    // be typed straight away.
    QLineEdit* first = bindings().front().Box->edit();
    first->setFocus();
    first->selectAll();
    showDialogError(FError, {});
}

bool TfrmChangeShapeSize::applyToModel() {
    std::vector<TBinding> boxes = bindings();
    // Everything is read before anything is stored: a bad second box leaves the model as
    // it was.
    for (const TBinding& b : boxes) {
        if (!b.Box->edited())
            continue;
        std::string error = b.Box->commit();
        if (!error.empty()) {
            showDialogError(FError, error);
            b.Box->edit()->setFocus();
            return false;
        }
    }
    for (const TBinding& b : boxes) {
        // A box never touched gives back the exact value: converting to the unit and back
        // could move it by a rounding step and count as a change.
        const double shown = b.Length ? *b.Value / FUnitMm : *b.Value;
        if (b.Box->value() != shown)
            *b.Value = b.Length ? b.Box->value() * FUnitMm : b.Box->value();
    }
    showDialogError(FError, {});
    return true;
}

void TfrmChangeShapeSize::done(int result) {
    if (result == QDialog::Accepted && !applyToModel())
        return;
    QDialog::done(result);
}
