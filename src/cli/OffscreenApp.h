#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

namespace sv::cli {

// Text layout and printing need a GUI application; sorvik-cli has none and may run where
// there is no display, so the commands that paint bring up an off-screen one for their
// own duration. Inside a program that already has one (the tests' host, the window) that
// one is used.
class TOffscreenApp {
public:
    TOffscreenApp() {
        if (QCoreApplication::instance())
            return;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        FApp = std::make_unique<QGuiApplication>(FArgc, FArgv);
    }

private:
    int FArgc = 1;
    char FName[11] = "sorvik-cli";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<QGuiApplication> FApp;
};

} // namespace sv::cli
