/*
 * Implements the jigsaw settings dialog: number boxes made by TGeneratorBoxes from
 * jigsawParameters, two check boxes and an error label. setModel fills them from an input and a
 * length unit. done on OK commits every box, and only when none reports an error does it rebuild
 * FModel from the typed values and the check boxes. run leaves the modal loop to
 * runGeneratorDialog.
 */
#include "app/dlgJigsaw.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

TfrmJigsaw::TfrmJigsaw(QWidget* parent) : QDialog(parent), FBoxes(jigsawParameters()) {
    setObjectName(QStringLiteral("frmJigsaw"));
    setWindowTitle(QStringLiteral("JigSaw Puzzle Piece Settings"));
    auto* main = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    main->addLayout(form);

    TDialogNumberBox& length = FBoxes.add("nbJIGSAW_PieceLen1", "PieceLength");
    FUnit = new QLabel;
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(length.edit());
    lengthRow->addWidget(FUnit);
    form->addRow(namedLabel("lblJIGSAW_Piece_Len", "Piece Size:"), lengthRow);
    form->addRow(namedLabel("lblJIGSAW_Num_x", "Columns:"),
                 FBoxes.add("nbJIGSAW_NumPiecesX", "PiecesX").edit());
    form->addRow(namedLabel("lblJIGSAW_Num_y", "Rows:"),
                 FBoxes.add("nbJIGSAW_NumPiecesY", "PiecesY").edit());
    auto* seedRow = new QHBoxLayout;
    seedRow->addWidget(FBoxes.add("nbJIGSAW_RandomSeed", "Seed").edit());
    auto* random = new QPushButton(QStringLiteral("Randomize Seed"));
    random->setObjectName(QStringLiteral("btnJIGSAW_Random"));
    random->setAutoDefault(false);
    seedRow->addWidget(random);
    form->addRow(namedLabel("lblJIGSAW_Seed", "Seed:"), seedRow);
    connect(random, &QPushButton::clicked, this, [this] { randomizeSeed(); });

    FFlatEdge = addCheck(main, "chkJIGSAW_FlatEdge", "Make the edges straight.");
    FFlattenPath = addCheck(main, "chkJIGSAW_FlattenPath",
                            "Draw pieces as vector paths instead of Bezier curves.");

    for (auto& b : FBoxes.bindings()) {
        TDialogNumberBox* target = b.Box.get();
        // Each box commits on its own and reports into FError; the handler reads FError only when
        // it runs, so creating the label after this loop is enough.
        new TNumberBoxKeys(target->edit(),
                           [this, target] { showDialogError(FError, target->commit()); });
    }
    FError = makeErrorLabel();
    main->addWidget(FError);
    main->addWidget(makeOkCancel(*this, "OK"));
    // Fills the controls from a default-constructed input with a unit of 1, so a dialog used
    // without run or setModel still shows consistent values.
    setModel(FModel, 1);
}

bool TfrmJigsaw::run(TJigsawInput& input, double unitMm) {
    return runGeneratorDialog(*this, input, unitMm);
}

void TfrmJigsaw::setModel(const TJigsawInput& input, double unitMm) {
    FModel = input;
    FBoxes.show(input, unitMm);
    FUnit->setText(lengthUnitLabel(unitMm));
    FFlatEdge->setChecked(input.FlatEdge);
    FFlattenPath->setChecked(input.FlattenPath);
    showDialogError(FError, {});
}

void TfrmJigsaw::randomizeSeed() {
    QRandomGenerator& random = *QRandomGenerator::global();
    // bounded(2147483647u) gives 0 to 2147483646, and bounded(2u) gives 0 or 1 to pick the sign.
    const double a = double(random.bounded(2147483647u));
    for (auto& b : FBoxes.bindings())
        if (b.Param->Name == "Seed")
            b.Box->setValue(random.bounded(2u) ? -a : a);
}

void TfrmJigsaw::done(int result) {
    if (result == QDialog::Accepted) {
        // An empty message means every box took its text. Otherwise done returns without closing,
        // so the edits stay there to correct; Cancel skips all of this and leaves FModel as it
        // was.
        const std::string error = FBoxes.commitAll();
        showDialogError(FError, error);
        if (!error.empty())
            return;
        // The whole model is replaced by the typed values and then the two check boxes, so nothing
        // from setModel survives apart from what the controls show.
        FModel = FBoxes.typedInput();
        FModel.FlatEdge = FFlatEdge->isChecked();
        FModel.FlattenPath = FFlattenPath->isChecked();
    }
    QDialog::done(result);
}
