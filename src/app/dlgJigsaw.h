#pragma once

#include "app/GeneratorBoxes.h"
#include "generators/Jigsaw.h"

#include <QDialog>

class QCheckBox;
class QLabel;

// The jigsaw puzzle's settings: the side of a piece (in the window's length unit), the
// number of pieces across and down, the seed that fixes the knobs, and how the outer
// edges and the cuts are drawn. The input changes only on OK.
class TfrmJigsaw : public QDialog {
public:
    explicit TfrmJigsaw(QWidget* parent = nullptr);

    // Shows the dialog modally on `input`; true on OK, with the input updated.
    bool run(TJigsawInput& input, double unitMm);

    void setModel(const TJigsawInput& input, double unitMm);
    const TJigsawInput& model() const { return FModel; }
    // A new seed: a random number below 2^31 - 1, of either sign.
    void randomizeSeed();

    void done(int result) override;

private:
    TGeneratorBoxes<TJigsawInput> FBoxes;
    TJigsawInput FModel;
    QCheckBox* FFlatEdge = nullptr;
    QCheckBox* FFlattenPath = nullptr;
    QLabel* FUnit = nullptr;
    QLabel* FError = nullptr;
};
