#pragma once

#include <QMainWindow>

class QWidget;

// The main window: the Qt shell around the editing session. It owns the widgets and
// the Qt actions and forwards every command; the behaviour lives below app/.
class TfrmSorvik : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmSorvik(QWidget* parent = nullptr);

    // Caption "Sorvik ver3.0.2", or "bag.svk - Sorvik ver3.0.2" for a project file
    // (the name without its folder).
    void updateWindowTitle(const QString& fileName);

    QWidget* canvas() const { return FCanvas; }

private:
    QWidget* FCanvas = nullptr;
};
