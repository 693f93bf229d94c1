#include "app/dlgWatchWizard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWatchWizard::TfrmWatchWizard(QWidget* parent) : QDialog(parent), FBoxes(watchBandParameters()) {
    setObjectName(QStringLiteral("frmWatchWizard"));
    setWindowTitle(QStringLiteral("Watch Band Wizard"));
    auto* main = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    main->addLayout(form);
    struct TRow {
        const char* Box;
        const char* Param;
        const char* Label;
        const char* Caption;
    };
    const TRow rows[] = {
        {"nbWatchLength1", "WatchLength", "lblWB_WatchLen", "Watch Case Length:"},
        {"nbBandWidthWatch1", "LugWidth", "lblWB_LugInnerWidth", "Lug Width:"},
        {"nbBandWidthBucke1", "BuckleWidth", "lblWB_BuckleInnerWidth", "Buckle Inner Width:"},
        {"nbBackleLen1", "BuckleLength", "lblWB_BuckleInnerLen", "Buckle Inner Length:"},
        {"nbWristLength1", "WristLength", "lblWB_WristCircumference", "Wrist Circumference:"},
    };
    for (const TRow& r : rows) {
        TDialogNumberBox& box = FBoxes.add(r.Box, r.Param);
        auto* row = new QHBoxLayout;
        row->addWidget(box.edit());
        auto* unit = new QLabel;
        FUnitLabels.push_back(unit);
        row->addWidget(unit);
        form->addRow(namedLabel(r.Label, r.Caption), row);
        TDialogNumberBox* target = &box;
        new TNumberBoxKeys(box.edit(),
                           [this, target] { showDialogError(FError, target->commit()); });
    }

    FMemo = new QPlainTextEdit;
    FMemo->setObjectName(QStringLiteral("Memo1"));
    FMemo->setReadOnly(true);
    FMemo->setMinimumHeight(80);
    main->addWidget(FMemo);
    FError = makeErrorLabel();
    main->addWidget(FError);

    auto* buttons = new QHBoxLayout;
    auto* calc = new QPushButton(QStringLiteral("Calculate"));
    calc->setObjectName(QStringLiteral("btnWB_Calc"));
    FCreate = new QPushButton(QStringLiteral("Create"));
    FCreate->setObjectName(QStringLiteral("btnWB_Create"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnWB_Close"));
    for (QPushButton* b : {calc, FCreate, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    connect(calc, &QPushButton::clicked, this, [this] { calculate(); });
    connect(FCreate, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    setModel(FModel, 1);
}

bool TfrmWatchWizard::run(TWatchBandInput& input, double unitMm) {
    return runGeneratorDialog(*this, input, unitMm);
}

void TfrmWatchWizard::setModel(const TWatchBandInput& input, double unitMm) {
    FModel = input;
    FFormat.follow(unitMm);
    FBoxes.show(input, unitMm);
    for (QLabel* unit : FUnitLabels)
        unit->setText(lengthUnitLabel(unitMm));
    // Each showing asks for its own calculation before the strap can be drawn.
    FCreate->setEnabled(false);
    showDialogError(FError, {});
}

bool TfrmWatchWizard::calculate() {
    const std::string error = FBoxes.commitAll();
    showDialogError(FError, error);
    if (!error.empty())
        return false;
    const TWatchBandSizes sizes = calculateWatchBand(FBoxes.typedInput());
    FMemo->appendPlainText(
        QStringLiteral("Total len = ") +
        QString::fromStdString(formatLength(FFormat.format(), true, true, sizes.TotalLength)));
    FCreate->setEnabled(true);
    return true;
}

void TfrmWatchWizard::done(int result) {
    if (result == QDialog::Accepted) {
        if (!FCreate->isEnabled())
            return;
        const std::string error = FBoxes.commitAll();
        showDialogError(FError, error);
        if (!error.empty())
            return;
        FModel = FBoxes.typedInput();
    }
    QDialog::done(result);
}
