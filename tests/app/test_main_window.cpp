#include "app/frmSorvik.h"

#include <QApplication>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {
QApplication& app() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}
} // namespace

TEST(MainWindow, CaptionNamesTheFileWithoutItsFolder) {
    app();
    TfrmSorvik w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Sorvik ver3.0.2");
    w.updateWindowTitle("/home/maker/patterns/bag.svk");
    EXPECT_EQ(w.windowTitle().toStdString(), "bag.svk - Sorvik ver3.0.2");
    w.updateWindowTitle(QString());
    EXPECT_EQ(w.windowTitle().toStdString(), "Sorvik ver3.0.2");
}

TEST(MainWindow, StartsWithAnEmptyMenuBarAndADrawingArea) {
    app();
    TfrmSorvik w;
    ASSERT_NE(w.canvas(), nullptr);
    EXPECT_EQ(w.centralWidget(), w.canvas());
    EXPECT_TRUE(w.menuBar()->actions().isEmpty());
}
