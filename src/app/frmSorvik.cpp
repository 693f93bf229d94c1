#include "app/frmSorvik.h"

#include "infra/Version.h"

#include <QFileInfo>
#include <QMenuBar>
#include <QPalette>
#include <QWidget>

TfrmSorvik::TfrmSorvik(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmSorvik");
    menuBar()->setObjectName("mnuMain");
    FCanvas = new QWidget(this);
    FCanvas->setObjectName("pbCanvas");
    FCanvas->setAutoFillBackground(true);
    QPalette pal = FCanvas->palette();
    pal.setColor(QPalette::Window, Qt::white);
    FCanvas->setPalette(pal);
    setCentralWidget(FCanvas);
    resize(1200, 800);
    updateWindowTitle(QString());
}

void TfrmSorvik::updateWindowTitle(const QString& fileName) {
    QString product = QString("%1 ver%2").arg(sv::kProductName, sv::kProductVersion);
    if (fileName.isEmpty())
        setWindowTitle(product);
    else
        setWindowTitle(QFileInfo(fileName).fileName() + " - " + product);
}
