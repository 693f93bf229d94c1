#pragma once

#include "app/GeneratorBoxes.h"
#include "generators/BoxJoint.h"
#include "infra/LengthUnits.h"

#include <QDialog>

#include <array>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class TMultiLang;
class TPaintBox;

// The box joint maker: the box's sizes, board thicknesses and lid, with the net drawn live
// beside them as the laser will cut it. Every change redraws the net; an input that makes
// no box shows why instead, and "Make Pattern" waits until it does. Lengths show in the
// window's length unit and go back in millimetres, only on "Make Pattern".
class TfrmBoxJoint : public QDialog {
public:
    explicit TfrmBoxJoint(QWidget* parent = nullptr);

    // Shows the dialog modally on `input`; true on "Make Pattern", with the input updated.
    bool run(TBoxJointInput& input, double unitMm);

    void setModel(const TBoxJointInput& input, double unitMm);
    const TBoxJointInput& model() const { return FModel; }
    // How the preview writes lengths (the window's own format); by default the plain
    // format of the unit the dialog was given.
    void setLengthFormat(const TLengthFormatSettings& format) { FFormat.set(format); }
    // The captions in `langId`, the preview's words included.
    void translate(const TMultiLang& table, const std::string& langId);

    // The input as the controls hold it now, typed text included; a box whose text gives
    // no value counts with its last value and puts its reason into `error`.
    TBoxJointInput currentInput(std::string* error = nullptr) const;
    // Why the current input makes no box; empty when it makes one.
    const std::string& problem() const { return FProblem; }
    // The preview's first line: the inner dimensions.
    QString innerDimensionText() const;

    void done(int result) override;

private:
    // Returns the row's caption.
    QLabel* addLengthRow(class QFormLayout* form, const char* box, const std::string& param,
                         const char* labelName, const char* caption, int mmDecimals = 3);
    void wireBox(TDialogNumberBox& box);
    void controlsChanged();
    void updateEnabled();
    void paintPreview(QPainter& p, int w, int h);

    TGeneratorBoxes<TBoxJointInput> FBoxes;
    TBoxJointInput FModel;
    double FUnitMm = 1;
    TGeneratorLengthFormat FFormat;
    QString FInnerDimCaption = QStringLiteral("Inner Dimension:");

    std::array<TDialogNumberBox*, 6> FThickness{};
    std::array<QLabel*, 6> FPanelLabels{};
    std::vector<QLabel*> FUnitLabels;
    QCheckBox* FSameThickness = nullptr;
    QRadioButton* FClosed = nullptr;
    QRadioButton* FOpen = nullptr;
    QRadioButton* FNoLid = nullptr;
    QRadioButton* FWithLid = nullptr;
    QRadioButton* FSliding = nullptr;
    TDialogNumberBox* FGrooveOffset = nullptr;
    TDialogNumberBox* FGrooveDepth = nullptr;
    TPaintBox* FPreview = nullptr;
    QPushButton* FMakePattern = nullptr;
    QLabel* FError = nullptr;

    // What the preview draws: the net of the current input, or the reason there is none.
    TBoxJointPattern FPattern;
    std::string FProblem;
    bool FLoading = false;
};
