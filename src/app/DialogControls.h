#pragma once

#include "infra/NumberBox.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class TMultiLang;
class QGroupBox;
class QLayout;
class QLineEdit;
class QPainter;
class QRadioButton;

// Small helpers the dialogs share: controls carry their model's names as objectName, so
// translation and tests find them.

// Enter in a number box evaluates what was typed ("100*0.98") instead of closing the
// dialog, and a click selects the text so a new value can be typed straight over it.
class TNumberBoxKeys final : public QObject {
public:
    TNumberBoxKeys(QLineEdit* edit, std::function<void()> commit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* FEdit;
    std::function<void()> FCommit;
};

QCheckBox* addCheck(QLayout* layout, const char* name, const char* caption);
QLabel* namedLabel(const char* name, const char* caption);
// The OK (captioned `okCaption`) and Cancel buttons of a dialog, wired to accept/reject.
class QDialog;
class QDialogButtonBox;
QDialogButtonBox* makeOkCancel(QDialog& dialog, const char* okCaption = "OK");
// A number with at most `decimals` decimals and no trailing zeros: "100", "98.5".
QString trimmedNumberText(double v, int decimals);
QRadioButton* makeRadio(const char* name, const char* caption);
QGroupBox* makeGroup(const char* name, const char* caption);

// A widget painted by a function: the previews of the dialogs.
class TPaintBox final : public QWidget {
public:
    TPaintBox(const char* name, std::function<void(QPainter&, int, int)> paint);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void(QPainter&, int, int)> FPaint;
};

// One number box of a dialog and the value behind it. The box shows the value with at
// most its decimals; typed text counts once it is committed (Enter, or the dialog's OK),
// and a box left alone never rounds the value it was given.
class TDialogNumberBox {
public:
    TDialogNumberBox(const char* name, double min, double max, int decimals,
                     bool emptyReadsZero = false);
    TDialogNumberBox(const TDialogNumberBox&) = delete;
    TDialogNumberBox& operator=(const TDialogNumberBox&) = delete;

    QLineEdit* edit() const { return FEdit; }
    double value() const { return FBox.value(); }
    // Shows `v`, pulled inside the limits.
    void setValue(double v);
    void setLimits(double min, double max, int decimals);
    // True when the text differs from what the box last showed.
    bool edited() const;
    // Evaluates the typed text as an expression. Empty when it gave a value inside the
    // limits (the box then shows it); otherwise the message saying why, with the value and
    // the typed text left as they are so the user can correct it.
    std::string commit();
    // The value the typed text gives, leaving the box as it is: what a live preview shows
    // while the user types. Without a value, `error` (when given) gets the reason.
    std::optional<double> typedValue(std::string* error = nullptr) const;

private:
    void show();

    QLineEdit* FEdit;
    TNumberBoxModel FBox;
    QString FShown;
    bool FEmptyReadsZero;
};

// A line under a dialog's boxes that says what was wrong with the last typed number;
// hidden while there is nothing to say.
QLabel* makeErrorLabel();
void showDialogError(QLabel* label, const std::string& message);

// A dialog's length unit as its boxes show it: the label after a box, and the limits of
// a box whose range is given in millimetres, converted to inches the way the unit switch
// converts every length box.
QString lengthUnitLabel(double unitMm);
double lengthLimitInUnit(double limitMm, double unitMm);
int lengthDecimals(double unitMm);

// Puts a dialog's captions into the language `langId`: the dialog's title from its own
// objectName (or from `titleKey` when the table keeps the title under another name), and
// every label, button, group box and tab that carries an objectName from the table's text
// for that name. Each caption remembers its English text the first time, so a later
// switch starts from English again, as the main window's captions do.
void translateDialog(QWidget& dialog, const TMultiLang& table, const std::string& langId,
                     const char* titleKey = nullptr);
