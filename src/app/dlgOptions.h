#pragma once

#include "files/OptionsDialogModel.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// The Options dialog. It works on a TOptionsDialogModel filled from the options when the
// dialog opens; the options themselves change only on OK, so Cancel leaves them alone.
// Each control is named after the model field it shows.
class TfrmOptions : public QDialog {
public:
    explicit TfrmOptions(QWidget* parent = nullptr);

    // Shows the dialog modally. True on OK, with the options updated (unitChanged() then
    // tells whether the caller has to relabel and convert for the new unit); false on
    // Cancel, with the options untouched.
    bool run(TSV_Options& options);
    bool unitChanged() const { return FUnitChanged; }

    // The parts of run without the modal loop: fill the model and the controls from the
    // options, read the controls back into the model, look at the model.
    void setOptions(const TSV_Options& options);
    const TOptionsDialogModel& model() const { return FModel; }
    void loadFromModel();
    void applyToModel();

private:
    // One number box: which model value it shows, with how many decimals, and the text
    // last shown so an untouched box does not round what is stored.
    struct TNumberBox {
        QLineEdit* Edit;
        TOptionsDialogModel::TBox Box;
        QString Shown;
    };

    QLineEdit* addNumberBox(const char* name, TOptionsDialogModel::TBox box);
    double boxValue(TOptionsDialogModel::TBox box) const;
    int boxDecimals(TOptionsDialogModel::TBox box) const;
    void showBox(TNumberBox& nb);
    void commitBox(TNumberBox& nb);

    TOptionsDialogModel FModel;
    bool FUnitChanged = false;
    std::vector<TNumberBox> FBoxes;

    QRadioButton* rbAutoPitchAuto = nullptr;
    QRadioButton* rbAutoPitchFixed = nullptr;
    QCheckBox* chkForceFitLastPrick = nullptr;
    QCheckBox* chkUseAutoSave = nullptr;
    QCheckBox* chkIncrementalSelection = nullptr;
    QCheckBox* chkMentoriWithoutCtrl = nullptr;
    QCheckBox* chkOP_CheckForUpdates = nullptr;
    QCheckBox* chkOP_ReverseZoomDirection = nullptr;
    QCheckBox* chkOP_ReverseKeyboardPanDirection = nullptr;
    QRadioButton* rbUnitModeMetrics = nullptr;
    QRadioButton* rbUnitModeImperial = nullptr;
    QLabel* FBoxStitchUnit = nullptr;
};
