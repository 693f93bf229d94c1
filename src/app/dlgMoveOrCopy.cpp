#include "app/dlgMoveOrCopy.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The distances may go a metre either way.
constexpr double kLimitMm = 1000;

QHBoxLayout* boxRow(QLineEdit* edit, QLabel* unit) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(unit);
    row->addStretch();
    return row;
}

} // namespace

TfrmMoveOrCopy::TfrmMoveOrCopy(QWidget* parent)
    : QDialog(parent), nbDistanceX("nbDistanceX", -kLimitMm, kLimitMm, 3, true),
      nbDistanceY("nbDistanceY", -kLimitMm, kLimitMm, 3, true) {
    setObjectName(QStringLiteral("frmMoveOrCopy"));
    setWindowTitle(QStringLiteral("Move or copy to a set distance"));
    auto* main = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    FUnitX = new QLabel;
    FUnitY = new QLabel;
    form->addRow(namedLabel("lblMC_moveto_x", "Move to (X direction): "),
                 boxRow(nbDistanceX.edit(), FUnitX));
    form->addRow(namedLabel("lblMC_moveto_y", "Move to (Y direction): "),
                 boxRow(nbDistanceY.edit(), FUnitY));
    main->addLayout(form);
    new TNumberBoxKeys(nbDistanceX.edit(), [this] { commitBox(nbDistanceX); });
    new TNumberBoxKeys(nbDistanceY.edit(), [this] { commitBox(nbDistanceY); });

    chkCopyInsteadOfMove =
        addCheck(main, "chkCopyInsteadOfMove", "Keep the original shapes and create a copy.");
    btnMOC_reset_values = new QPushButton(QStringLiteral("Reset values"));
    btnMOC_reset_values->setObjectName(QStringLiteral("btnMOC_reset_values"));
    // The dialog's default button is OK; Enter in a box must not reset the values instead.
    btnMOC_reset_values->setAutoDefault(false);
    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(btnMOC_reset_values);
    resetRow->addStretch();
    main->addLayout(resetRow);
    connect(btnMOC_reset_values, &QPushButton::clicked, this, [this] {
        nbDistanceX.setValue(0);
        nbDistanceY.setValue(0);
        showDialogError(FError, {});
    });

    FError = makeErrorLabel();
    main->addWidget(FError);

    main->addWidget(makeOkCancel(*this, "OK"));

    setModel(FModel, FUnitMm);
}

bool TfrmMoveOrCopy::run(TValues& values, double unitMm) {
    setModel(values, unitMm);
    if (exec() != QDialog::Accepted)
        return false;
    values = FModel;
    return true;
}

void TfrmMoveOrCopy::setModel(const TValues& values, double unitMm) {
    FModel = values;
    FUnitMm = unitMm;
    const double limit = lengthLimitInUnit(kLimitMm, unitMm);
    for (TDialogNumberBox* box : {&nbDistanceX, &nbDistanceY})
        box->setLimits(-limit, limit, lengthDecimals(unitMm));
    nbDistanceX.setValue(FModel.X);
    nbDistanceY.setValue(FModel.Y);
    FUnitX->setText(lengthUnitLabel(unitMm));
    FUnitY->setText(lengthUnitLabel(unitMm));
    chkCopyInsteadOfMove->setChecked(FModel.Copy);
    showDialogError(FError, {});
}

bool TfrmMoveOrCopy::applyToModel() {
    // Text typed but not yet confirmed with Enter still counts; a box left alone keeps its
    // value unrounded.
    for (TDialogNumberBox* box : {&nbDistanceX, &nbDistanceY}) {
        if (!box->edited())
            continue;
        std::string error = box->commit();
        if (!error.empty()) {
            showDialogError(FError, error);
            box->edit()->setFocus();
            return false;
        }
    }
    FModel.X = nbDistanceX.value();
    FModel.Y = nbDistanceY.value();
    FModel.Copy = chkCopyInsteadOfMove->isChecked();
    showDialogError(FError, {});
    return true;
}

void TfrmMoveOrCopy::done(int result) {
    if (result == QDialog::Accepted && !applyToModel())
        return;
    QDialog::done(result);
}

void TfrmMoveOrCopy::commitBox(TDialogNumberBox& box) {
    showDialogError(FError, box.commit());
}
