#pragma once

#include "app/DialogControls.h"
#include "editor/TransformCommands.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// "Move or copy to a set distance": two distances in the length unit of the window and
// whether to keep the originals. It works on a copy of the session's remembered values,
// handed back only on OK; a typed number that does not read (or lies outside -1000 ..
// 1000) keeps the dialog open with the reason shown under the boxes.
class TfrmMoveOrCopy : public QDialog {
public:
    using TValues = TTransformCommands::TMoveOrCopyValues;

    explicit TfrmMoveOrCopy(QWidget* parent = nullptr);

    // Shows the dialog modally on `values`, whose distances are in units of `unitMm`
    // millimetres. True on OK, with the values updated; false on Cancel, values untouched.
    bool run(TValues& values, double unitMm);

    // The parts of run without the modal loop.
    void setModel(const TValues& values, double unitMm);
    const TValues& model() const { return FModel; }
    // Reads the controls into the model; false, with the message shown, when a box holds
    // text that gives no distance.
    bool applyToModel();

    // OK closes the dialog only when every box reads.
    void done(int result) override;

private:
    void commitBox(TDialogNumberBox& box);

    TValues FModel;
    double FUnitMm = 1;
    TDialogNumberBox nbDistanceX;
    TDialogNumberBox nbDistanceY;
    QCheckBox* chkCopyInsteadOfMove = nullptr;
    QPushButton* btnMOC_reset_values = nullptr;
    QLabel* FUnitX = nullptr;
    QLabel* FUnitY = nullptr;
    QLabel* FError = nullptr;
};
