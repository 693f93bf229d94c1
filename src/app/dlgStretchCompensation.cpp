#include "app/dlgStretchCompensation.h"

#include "app/DialogControls.h"
#include "infra/LengthUnits.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
using TChoice = TStretchCompensation::TChoice;

std::string notANumber(const QString& text) {
    return "\"" + text.toStdString() + "\" is not a valid number.";
}
} // namespace

TfrmLengthAdjustDialog::TfrmLengthAdjustDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLengthAdjustDialog"));
    setWindowTitle(QStringLiteral("Stretch Compensation"));
    auto* main = new QVBoxLayout(this);
    auto* title = namedLabel("lblLA_Title", "Leather Length Compensation");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    main->addWidget(title);
    auto* description = namedLabel(
        "lblLA_Description",
        "A leather sheet tend to stretch (expand) a few percent from the original length when "
        "making round form. So when you convert the curved part with this Box Stitch Helper "
        "feature, you may need to apply a strech factor(For example, if you know your 1.8mm "
        "leather sheet will expand 1.5% when you wrap it around a 90mm cylinder, specify -1.5% "
        "below.)");
    description->setWordWrap(true);
    main->addWidget(description);

    rbNoAdjustment = makeRadio("rbNoAdjustment", "No compensation necessary");
    rbUseLength = makeRadio("rbUseLength", "Specify the actual length:");
    rbUseRatio = makeRadio("rbUseRatio", "Specify the strech ratio:");
    auto* choice = new QButtonGroup(this);
    for (QRadioButton* rb : {rbNoAdjustment, rbUseLength, rbUseRatio})
        choice->addButton(rb);
    nbLength = new QLineEdit;
    nbLength->setObjectName(QStringLiteral("nbLength"));
    nbAdjustRate = new QLineEdit;
    nbAdjustRate->setObjectName(QStringLiteral("nbAdjustRate"));
    FLengthUnit = new QLabel;
    auto* grid = new QGridLayout;
    grid->addWidget(rbNoAdjustment, 0, 0, 1, 3);
    grid->addWidget(rbUseLength, 1, 0);
    grid->addWidget(nbLength, 1, 1);
    grid->addWidget(FLengthUnit, 1, 2);
    grid->addWidget(rbUseRatio, 2, 0);
    grid->addWidget(nbAdjustRate, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("%")), 2, 2);
    grid->setColumnStretch(3, 1);
    main->addLayout(grid);
    new TNumberBoxKeys(nbLength, [this] { commitLength(); });
    new TNumberBoxKeys(nbAdjustRate, [this] { commitRate(); });
    connect(choice, &QButtonGroup::buttonToggled, this, [this] { updateEnabled(); });

    FError = makeErrorLabel();
    main->addWidget(FError);
    main->addWidget(makeOkCancel(*this, "OK"));

    loadFromModel();
}

bool TfrmLengthAdjustDialog::run(TStretchCompensation& model) {
    setModel(model);
    if (exec() != QDialog::Accepted)
        return false;
    model = FModel;
    return true;
}

void TfrmLengthAdjustDialog::setModel(const TStretchCompensation& model) {
    FModel = model;
    loadFromModel();
}

void TfrmLengthAdjustDialog::loadFromModel() {
    rbNoAdjustment->setChecked(FModel.choice() == TChoice::NoAdjustment);
    rbUseLength->setChecked(FModel.choice() == TChoice::UseLength);
    rbUseRatio->setChecked(FModel.choice() == TChoice::UseRatio);
    const bool inch = FModel.unitMm() != 1;
    FLengthUnit->setText(lengthUnitLabel(FModel.unitMm()));
    FShownLength = trimmedNumberText(FModel.lengthBoxValue(), inch ? 6 : 2);
    nbLength->setText(FShownLength);
    FShownRate = trimmedNumberText(FModel.adjustRate(), 2);
    nbAdjustRate->setText(FShownRate);
    showDialogError(FError, {});
    updateEnabled();
}

void TfrmLengthAdjustDialog::updateEnabled() {
    nbLength->setEnabled(rbUseLength->isChecked());
    nbAdjustRate->setEnabled(rbUseRatio->isChecked());
}

bool TfrmLengthAdjustDialog::commitLength() {
    if (!FModel.enterLengthText(nbLength->text().trimmed().toStdString())) {
        showDialogError(FError, notANumber(nbLength->text()));
        return false;
    }
    FShownLength = trimmedNumberText(FModel.lengthBoxValue(), FModel.unitMm() != 1 ? 6 : 2);
    nbLength->setText(FShownLength);
    showDialogError(FError, {});
    return true;
}

bool TfrmLengthAdjustDialog::commitRate() {
    if (!FModel.enterRateText(nbAdjustRate->text().trimmed().toStdString())) {
        showDialogError(FError, notANumber(nbAdjustRate->text()));
        return false;
    }
    FShownRate = trimmedNumberText(FModel.adjustRate(), 2);
    nbAdjustRate->setText(FShownRate);
    showDialogError(FError, {});
    return true;
}

bool TfrmLengthAdjustDialog::applyToModel() {
    // Only the box of the chosen way counts; a disabled box's text is not looked at.
    // Either box is read before the choice changes, so a bad number changes nothing.
    if (rbUseLength->isChecked() && nbLength->text() != FShownLength && !commitLength())
        return false;
    if (rbUseRatio->isChecked() && nbAdjustRate->text() != FShownRate && !commitRate())
        return false;
    FModel.setChoice(rbUseLength->isChecked()  ? TChoice::UseLength
                     : rbUseRatio->isChecked() ? TChoice::UseRatio
                                               : TChoice::NoAdjustment);
    return true;
}

void TfrmLengthAdjustDialog::done(int result) {
    if (result == QDialog::Accepted && !applyToModel())
        return;
    QDialog::done(result);
}
