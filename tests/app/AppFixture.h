#pragma once

#include "app/frmSorvik.h"

#include <QApplication>
#include <QTemporaryDir>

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

// A window's start that touches nothing of the user's: a private data folder inside
// `dir`, scripted answers, no demo, and a platform language the table lacks (English).
inline TSorvikStartup privateStartup(const QTemporaryDir& dir, TSV_Prompts& prompts,
                                     QStringList args = {}) {
    TSorvikStartup s;
    s.DataFolder = dir.path() + "/sorvik";
    s.Prompts = &prompts;
    s.AllowDemoProject = false;
    s.AllowUpdateCheck = false;
    s.PlatformLanguage = "xx";
    s.Arguments = std::move(args);
    return s;
}
