#pragma once

#include "stitching/BoxStitch.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QRadioButton;

// "Stretch Compensation", asked by the box-stitch helper before it unrolls an outline:
// no compensation, the actual length the leather piece should have, or a stretch ratio in
// percent. The window keeps one instance for its whole run, and the session keeps the
// model, so the choice and the values carry over from one use to the next. The dialog
// edits a copy of the model and hands it back only on OK. Values outside a box's limits
// are pulled inside, as the model does; text that is no number keeps the dialog open with
// the reason shown.
class TfrmLengthAdjustDialog : public QDialog {
public:
    explicit TfrmLengthAdjustDialog(QWidget* parent = nullptr);

    // Shows the dialog modally on `model`; true on OK with the model updated.
    bool run(TStretchCompensation& model);

    void setModel(const TStretchCompensation& model);
    const TStretchCompensation& model() const { return FModel; }
    bool applyToModel();
    void done(int result) override;

private:
    void loadFromModel();
    void updateEnabled();
    // Enter or OK in a box: false, with the message shown, when the text is no number.
    bool commitLength();
    bool commitRate();

    TStretchCompensation FModel;
    QRadioButton* rbNoAdjustment = nullptr;
    QRadioButton* rbUseLength = nullptr;
    QRadioButton* rbUseRatio = nullptr;
    QLineEdit* nbLength = nullptr;
    QLineEdit* nbAdjustRate = nullptr;
    QLabel* FLengthUnit = nullptr;
    QLabel* FError = nullptr;
    // The texts as last shown: an untouched box must not round the stored value.
    QString FShownLength, FShownRate;
};
