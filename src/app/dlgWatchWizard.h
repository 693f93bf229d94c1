#pragma once

#include "app/GeneratorBoxes.h"
#include "generators/WatchBand.h"
#include "infra/LengthUnits.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The watch band wizard: the watch and the wrist in, the strap's total length out. "Calculate"
// writes the total length under the boxes; "Create" (open once Calculate has run in this
// showing) hands the boxes' values back, and the strap is drawn from them.
class TfrmWatchWizard : public QDialog {
public:
    explicit TfrmWatchWizard(QWidget* parent = nullptr);

    // Shows the dialog modally on `input`; true on "Create", with the input updated.
    bool run(TWatchBandInput& input, double unitMm);

    void setModel(const TWatchBandInput& input, double unitMm);
    const TWatchBandInput& model() const { return FModel; }
    // How the total length is written (the window's own format); by default the plain
    // format of the unit the dialog was given.
    void setLengthFormat(const TLengthFormatSettings& format) { FFormat.set(format); }
    // Reads the boxes and adds the total length to the memo; false, with the reason
    // shown, when a box gives no value.
    bool calculate();

    void done(int result) override;

private:
    TGeneratorBoxes<TWatchBandInput> FBoxes;
    TWatchBandInput FModel;
    TGeneratorLengthFormat FFormat;
    std::vector<QLabel*> FUnitLabels;
    QPlainTextEdit* FMemo = nullptr;
    QPushButton* FCreate = nullptr;
    QLabel* FError = nullptr;
};
