#include "app/frmSorvik.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("sorvik");
    TSorvikStartup startup;
    startup.Arguments = QApplication::arguments().mid(1);
    TfrmSorvik window(startup);
    window.show();
    return QApplication::exec();
}
