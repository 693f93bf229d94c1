#include "app/dlgOptions.h"

#include "app/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

using TBox = TOptionsDialogModel::TBox;

// A number box with its unit written after it.
QHBoxLayout* withUnit(QLineEdit* edit, QLabel* unit) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    if (unit)
        row->addWidget(unit);
    row->addStretch();
    return row;
}

QLabel* unitLabel(const std::string& text) {
    return new QLabel(QString::fromStdString(text));
}

} // namespace

TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    auto* main = new QVBoxLayout(this);

    auto* gbPitch = makeGroup("gbOP_DefaultPitchMode", "Default Auto Stitching Mode");
    auto* pitchForm = new QFormLayout(gbPitch);
    rbAutoPitchAuto = makeRadio("rbAutoPitchAuto", "Auto Pitch");
    rbAutoPitchFixed = makeRadio("rbAutoPitchFixed", "Fixed Pitch");
    auto* pitchGroup = new QButtonGroup(this);
    pitchGroup->addButton(rbAutoPitchAuto);
    pitchGroup->addButton(rbAutoPitchFixed);
    auto* pitchRow = new QHBoxLayout;
    pitchRow->addWidget(rbAutoPitchAuto);
    pitchRow->addWidget(rbAutoPitchFixed);
    pitchRow->addStretch();
    pitchForm->addRow(QStringLiteral("Default Pitch Mode:"), pitchRow);
    chkForceFitLastPrick =
        new QCheckBox(QStringLiteral("Force fit the last stitching hole to the end"));
    chkForceFitLastPrick->setObjectName(QStringLiteral("chkForceFitLastPrick"));
    pitchForm->addRow(chkForceFitLastPrick);
    main->addWidget(gbPitch);

    auto* gbAutoPitch = makeGroup("gbOP_AutoPitchParameters", "Auto Pitch Related Parameters");
    auto* autoPitchForm = new QFormLayout(gbAutoPitch);
    const std::string pitchUnit = TOptionsDialogModel::autoPitchUnitLabel();
    autoPitchForm->addRow(
        QStringLiteral("Precision:"),
        withUnit(addNumberBox("nbOP_AutoPitchPrecision", TBox::AutoPitchPrecision),
                 unitLabel(pitchUnit)));
    autoPitchForm->addRow(
        QStringLiteral("Trial Count:"),
        withUnit(addNumberBox("nbOP_AutoPitchSteps", TBox::AutoPitchSteps), nullptr));
    autoPitchForm->addRow(
        QStringLiteral("Gap Allowance"),
        withUnit(addNumberBox("nbOP_AutoPitchGapAllowance", TBox::AutoPitchGapAllowance),
                 unitLabel(pitchUnit)));
    main->addWidget(gbAutoPitch);

    auto* gbAutoSave = makeGroup("gbOP_AutoSave", "Auto Save");
    auto* autoSaveBox = new QVBoxLayout(gbAutoSave);
    chkUseAutoSave = addCheck(autoSaveBox, "chkUseAutoSave",
                              "Save automatically when 5 seconds passed after the last edit.");
    main->addWidget(gbAutoSave);

    auto* gbEdit = makeGroup("gbOP_EditOptions", "Editing Related Options");
    auto* editBox = new QVBoxLayout(gbEdit);
    chkIncrementalSelection =
        addCheck(editBox, "chkIncrementalSelection",
                 "Do not require holding CTRL key for multiple shape selection");
    chkMentoriWithoutCtrl =
        addCheck(editBox, "chkMentoriWithoutCtrl",
                 "Allow multiple line selection without CTRL key for Beveling feature");
    main->addWidget(gbEdit);

    auto* gbUpdates = makeGroup("gbOP_Updates", "Updates");
    auto* updatesBox = new QVBoxLayout(gbUpdates);
    chkOP_CheckForUpdates = addCheck(updatesBox, "chkOP_CheckForUpdates",
                                     "Look for a newer version and catalog updates once a day");
    main->addWidget(gbUpdates);

    auto* gbPrint = makeGroup("gbOP_PrintCalibration", "Print Scale Calibration");
    auto* printForm = new QFormLayout(gbPrint);
    auto* note = new QLabel(QStringLiteral(
        "NOTE: Before calibration, please set both values to 100mm. Then print a page with "
        "\"Portrait Orientation\" and type in the actual printed length for horizontal and "
        "vertical scale below."));
    note->setObjectName(QStringLiteral("lblOP_PrintCalibrationNote"));
    note->setWordWrap(true);
    printForm->addRow(note);
    printForm->addRow(QStringLiteral("Printed horizontal scale actual length:"),
                      withUnit(addNumberBox("nbPrintCalibrationX", TBox::PrintCalibrationX),
                               new QLabel(QStringLiteral("mm."))));
    printForm->addRow(QStringLiteral("Printed vertical scale actual length:"),
                      withUnit(addNumberBox("nbPrintCalibrationY", TBox::PrintCalibrationY),
                               new QLabel(QStringLiteral("mm."))));
    main->addWidget(gbPrint);

    auto* gbBoxStitch = makeGroup("gbOP_BoxStitchHelper", "Box Stitch Helper");
    auto* boxStitchForm = new QFormLayout(gbBoxStitch);
    FBoxStitchUnit = new QLabel;
    FBoxStitchUnit->setObjectName(QStringLiteral("lblOP_BoxStitchUnit"));
    auto* lblDistance =
        new QLabel(QStringLiteral("Distance to look for the box stitch pairing line candidates:"));
    lblDistance->setWordWrap(true);
    boxStitchForm->addRow(
        lblDistance,
        withUnit(addNumberBox("nbBoxStitchDistance", TBox::BoxStitchDistance), FBoxStitchUnit));
    main->addWidget(gbBoxStitch);

    auto* gbZoom = makeGroup("gbOP_ZoomAndScroll", "Zoom and Scroll");
    auto* zoomBox = new QVBoxLayout(gbZoom);
    chkOP_ReverseZoomDirection =
        addCheck(zoomBox, "chkOP_ReverseZoomDirection", "Reverse mouse wheel zoom direction");
    chkOP_ReverseKeyboardPanDirection =
        addCheck(zoomBox, "chkOP_ReverseKeyboardPanDirection",
                 "Reverse grid area moving direction by cursor keys");
    main->addWidget(gbZoom);

    auto* gbUnit = makeGroup("gbOP_Unit", "Length Unit");
    auto* unitRow = new QHBoxLayout(gbUnit);
    rbUnitModeMetrics = makeRadio("rbUnitModeMetrics", "Metrics (mm)");
    rbUnitModeImperial = makeRadio("rbUnitModeImperial", "Imperial (Inch)");
    auto* unitGroup = new QButtonGroup(this);
    unitGroup->addButton(rbUnitModeMetrics);
    unitGroup->addButton(rbUnitModeImperial);
    unitRow->addWidget(rbUnitModeMetrics);
    unitRow->addWidget(rbUnitModeImperial);
    unitRow->addStretch();
    main->addWidget(gbUnit);

    main->addWidget(makeOkCancel(*this, "OK"));

    loadFromModel();
}

QLineEdit* TfrmOptions::addNumberBox(const char* name, TOptionsDialogModel::TBox box) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    const std::size_t index = FBoxes.size();
    FBoxes.push_back({edit, box, QString()});
    // By position, not by address: FBoxes may still move while the boxes are added.
    new TNumberBoxKeys(edit, [this, index] { commitBox(FBoxes[index]); });
    return edit;
}

double TfrmOptions::boxValue(TOptionsDialogModel::TBox box) const {
    switch (box) {
    case TBox::AutoPitchPrecision:
        return FModel.nbOP_AutoPitchPrecision;
    case TBox::AutoPitchSteps:
        return FModel.nbOP_AutoPitchSteps;
    case TBox::AutoPitchGapAllowance:
        return FModel.nbOP_AutoPitchGapAllowance;
    case TBox::PrintCalibrationX:
        return FModel.nbPrintCalibrationX;
    case TBox::PrintCalibrationY:
        return FModel.nbPrintCalibrationY;
    case TBox::BoxStitchDistance:
        return FModel.nbBoxStitchDistance;
    }
    return 0;
}

int TfrmOptions::boxDecimals(TOptionsDialogModel::TBox box) const {
    switch (box) {
    case TBox::AutoPitchPrecision:
        return TOptionsDialogModel::kAutoPitchPrecision.Decimals;
    case TBox::AutoPitchSteps:
        return TOptionsDialogModel::kAutoPitchSteps.Decimals;
    case TBox::AutoPitchGapAllowance:
        return TOptionsDialogModel::kAutoPitchGapAllowance.Decimals;
    case TBox::PrintCalibrationX:
    case TBox::PrintCalibrationY:
        return TOptionsDialogModel::kPrintCalibration.Decimals;
    case TBox::BoxStitchDistance:
        return FModel.boxStitchDistanceRange().Decimals;
    }
    return 2;
}

void TfrmOptions::showBox(TNumberBox& nb) {
    nb.Shown = QString::number(boxValue(nb.Box), 'f', boxDecimals(nb.Box));
    nb.Edit->setText(nb.Shown);
}

void TfrmOptions::commitBox(TNumberBox& nb) {
    // Text that does not evaluate leaves the value as it was; the box then shows it again.
    FModel.setBoxText(nb.Box, nb.Edit->text().toStdString());
    showBox(nb);
}

bool TfrmOptions::run(TSV_Options& options) {
    setOptions(options);
    FUnitChanged = false;
    if (exec() != QDialog::Accepted)
        return false;
    applyToModel();
    FUnitChanged = FModel.storeTo(options);
    return true;
}

void TfrmOptions::setOptions(const TSV_Options& options) {
    FModel.loadFrom(options);
    loadFromModel();
}

void TfrmOptions::loadFromModel() {
    rbAutoPitchFixed->setChecked(FModel.rbAutoPitchFixed);
    rbAutoPitchAuto->setChecked(FModel.rbAutoPitchAuto());
    chkForceFitLastPrick->setChecked(FModel.chkForceFitLastPrick);
    for (TNumberBox& nb : FBoxes)
        showBox(nb);
    FBoxStitchUnit->setText(QString::fromStdString(FModel.boxStitchDistanceUnitLabel()));
    chkUseAutoSave->setChecked(FModel.chkUseAutoSave);
    chkIncrementalSelection->setChecked(FModel.chkIncrementalSelection);
    chkMentoriWithoutCtrl->setChecked(FModel.chkMentoriWithoutCtrl);
    chkOP_CheckForUpdates->setChecked(FModel.chkOP_CheckForUpdates);
    chkOP_ReverseZoomDirection->setChecked(FModel.chkOP_ReverseZoomDirection);
    chkOP_ReverseKeyboardPanDirection->setChecked(FModel.chkOP_ReverseKeyboardPanDirection);
    rbUnitModeImperial->setChecked(FModel.rbUnitModeImperial);
    rbUnitModeMetrics->setChecked(FModel.rbUnitModeMetrics());
}

void TfrmOptions::applyToModel() {
    FModel.rbAutoPitchFixed = rbAutoPitchFixed->isChecked();
    FModel.chkForceFitLastPrick = chkForceFitLastPrick->isChecked();
    // Text typed but not yet confirmed with Enter still counts when the dialog closes;
    // a box left alone keeps its value unrounded.
    for (TNumberBox& nb : FBoxes)
        if (nb.Edit->text() != nb.Shown)
            commitBox(nb);
    FModel.chkUseAutoSave = chkUseAutoSave->isChecked();
    FModel.chkIncrementalSelection = chkIncrementalSelection->isChecked();
    FModel.chkMentoriWithoutCtrl = chkMentoriWithoutCtrl->isChecked();
    FModel.chkOP_CheckForUpdates = chkOP_CheckForUpdates->isChecked();
    FModel.chkOP_ReverseZoomDirection = chkOP_ReverseZoomDirection->isChecked();
    FModel.chkOP_ReverseKeyboardPanDirection = chkOP_ReverseKeyboardPanDirection->isChecked();
    FModel.rbUnitModeImperial = rbUnitModeImperial->isChecked();
}
