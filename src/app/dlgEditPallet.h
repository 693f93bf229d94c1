#pragma once

#include "document/LineTypeEditor.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QRadioButton;
class QSpinBox;

// The colour square of the line-type editor: saturation across, value downwards, for the
// hue of the strip beside it. It reports only what the mouse chose; showing a colour that
// came from elsewhere never calls back.
class TColorQuad : public QWidget {
public:
    explicit TColorQuad(QWidget* parent = nullptr);
    void setHsv(int hue, int saturation, int value);
    std::function<void(int saturation, int value)> OnPick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(QPointF at);
    int FHue = 0, FSaturation = 0, FValue = 255;
};

// The hue strip beside the square, red at the top through the spectrum back to red.
class THueStrip : public QWidget {
public:
    explicit THueStrip(QWidget* parent = nullptr);
    int hue() const { return FHue; }
    void setHue(int hue);
    std::function<void(int hue)> OnPick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pick(qreal y);
    int FHue = 0;
};

// "Edit Line Settings": the 40 line types one at a time, bound to a TLineTypeEditor that
// holds the dialog's own copies. Each control writes only its own value into the model;
// the R, G, B boxes, the colour text, the colour box and the preview follow the model.
// Controls carry the names the translation table knows them by (objectName).
class TfrmEditPallet : public QDialog {
public:
    // The dialog result of the "Default" button (OK and Cancel give QDialog's own).
    static constexpr int kResultDefault = static_cast<int>(TLineTypeEditor::TResult::Default);

    explicit TfrmEditPallet(QWidget* parent = nullptr);

    // Shows the dialog modally on copies of `palette`'s line types, starting at its
    // current one, and applies how it was left (see TLineTypeEditor::finish).
    TLineTypeEditor::TResult run(TLinePalette& palette);

    // The parts of run without the modal loop.
    void setPalletList(const TLinePalette& palette);
    const TLineTypeEditor& model() const { return FModel; }
    TLineTypeEditor::TResult outcome() const;

    // OK is refused, with the reason shown, while the colour or thickness box holds text
    // that cannot be taken; the edits are then still there to correct.
    void done(int result) override;

    // The preview as pbExample paints it, on any device of the given size.
    void paintExample(QPainter& painter, int width, int height) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the chosen entry in every control, without writing anything back.
    void loadEntry();
    // The boxes that only show the colour: R, G, B, the colour box and, unless the user is
    // typing there, the colour text.
    void updateColorValues(bool updateColorText);
    void showColorInChooser();
    void colorChosen(TAlphaColor color);
    void colorTextEdited();
    bool commitColorText();
    void thicknessEdited();
    bool commitThickness();
    void showError(const std::string& message);

    TLineTypeEditor FModel;
    // Set while the controls are being filled, so their change signals write nothing back.
    bool FUpdating = false;

    QComboBox* cmbLineTypeNum = nullptr;
    TColorQuad* ColorQuad1 = nullptr;
    THueStrip* ColorPicker1 = nullptr;
    QFrame* ColorBox1 = nullptr;
    QSpinBox* nbPaletteR = nullptr;
    QSpinBox* nbPaletteG = nullptr;
    QSpinBox* nbPaletteB = nullptr;
    QLineEdit* edColor = nullptr;
    QLineEdit* nbThickness = nullptr;
    QRadioButton* rbSolid = nullptr;
    QRadioButton* rbDash = nullptr;
    QRadioButton* rbDot = nullptr;
    QRadioButton* rbDashDot = nullptr;
    QRadioButton* rbDashDotDot = nullptr;
    QCheckBox* chkIgnoreInPrinting = nullptr;
    QWidget* pbExample = nullptr;
    QLabel* FError = nullptr;
};
