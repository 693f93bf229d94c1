#pragma once

#include <QString>

class QWidget;

// The busy overlay: a dark veil over a window that swallows the mouse, with a panel in the
// middle holding a busy indicator and a line of text. One overlay exists at a time; it is
// rebuilt when another window asks for it. `progress` (0..1) turns the indicator into a bar.
class TLaunchHUD {
public:
    static void Show(QWidget* AOwner, const QString& Msg);
    static void Hide();
    static bool IsShown();
    // Below 0: the indicator spins; 0..1: the share done.
    static void setProgress(double fraction);
    // The overlay's panel, for tests.
    static QWidget* overlay();
};
