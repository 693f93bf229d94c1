#pragma once

#include <QApplication>

// One QApplication for the whole test program, whichever test file asks first. It is never
// destroyed: destroying it from the exit handlers runs after Qt's own globals (the input
// devices the synthetic mouse and wheel events create) are gone, and crashes there. The
// static pointer keeps it reachable, so the leak checker does not count it.
inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}
