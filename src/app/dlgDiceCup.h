#pragma once

#include "app/GeneratorBoxes.h"
#include "generators/DiceCup.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QFormLayout;
class QLabel;
class QPainter;
class QPushButton;
class TPaintBox;

// The dice cup designer: the cup's inner diameters and height, the side leather's
// thickness and the offsets of every stitching line, with a figure beside the boxes that
// shows what each letter measures. An input that makes no cup says why under the boxes,
// and OK waits until it does. Lengths show in the window's length unit and go back in
// millimetres, only on OK.
class TfrmDiceCup : public QDialog {
public:
    explicit TfrmDiceCup(QWidget* parent = nullptr);

    // Shows the dialog modally on `input`; true on OK, with the input updated.
    bool run(TDiceCupInput& input, double unitMm);

    void setModel(const TDiceCupInput& input, double unitMm);
    const TDiceCupInput& model() const { return FModel; }

    // The input as the controls hold it now, typed text included; a box whose text gives
    // no value counts with its last value and puts its reason into `error`.
    TDiceCupInput currentInput(std::string* error = nullptr) const;
    // Why the current input makes no cup; empty when it makes one.
    const std::string& problem() const { return FProblem; }

    void done(int result) override;

private:
    void addRow(QFormLayout* form, const char* box, const std::string& param, const char* labelName,
                const char* caption);
    void controlsChanged();
    void paintFigure(QPainter& p, int w, int h) const;

    TGeneratorBoxes<TDiceCupInput> FBoxes;
    TDiceCupInput FModel;
    double FUnitMm = 1;
    // The unit label of each length box; the percent box keeps its "%".
    std::vector<QLabel*> FUnitLabels;
    QCheckBox* FStitchTopRim = nullptr;
    TDialogNumberBox* FUpperOffset = nullptr;
    TPaintBox* FFigure = nullptr;
    QPushButton* FOk = nullptr;
    QLabel* FError = nullptr;
    std::string FProblem;
    bool FLoading = false;
};
