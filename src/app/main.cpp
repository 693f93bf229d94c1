#include "app/frmSorvik.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("sorvik");
    TfrmSorvik window;
    window.show();
    return QApplication::exec();
}
