#pragma once

#include <QObject>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLayout;
class QLineEdit;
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
QRadioButton* makeRadio(const char* name, const char* caption);
QGroupBox* makeGroup(const char* name, const char* caption);
