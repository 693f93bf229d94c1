#include "app/frmPDFViewer.h"

#include "editor/TracingCommands.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPdfDocument>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TfrmPDFViewer::TfrmPDFViewer(QPdfDocument& doc, QWidget* parent)
    : QDialog(parent), FDoc(doc), FList(new QListWidget), FPreview(new QLabel),
      FImport(new QPushButton(QStringLiteral("Import"))) {
    setObjectName(QStringLiteral("frmPDFViewer"));
    setWindowTitle(QStringLiteral("PDF"));
    resize(720, 600);
    FList->setObjectName(QStringLiteral("ListBox1"));
    FList->setFixedWidth(137);
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setMinimumSize(200, 200);
    FImport->setObjectName(QStringLiteral("btnLS_Import"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("btnPDFViewer_cancel"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(FImport);
    bar->addStretch(1);
    bar->addWidget(cancel);
    auto* body = new QHBoxLayout;
    body->addWidget(FList);
    body->addWidget(FPreview, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(bar);
    all->addLayout(body, 1);

    const int count = doc.pageCount();
    const bool checked = pdfPageCheckedByDefault(count);
    for (int n = 1; n <= count; ++n) {
        auto* item = new QListWidgetItem(QStringLiteral("Page %1").arg(n), FList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    connect(FList, &QListWidget::itemChanged, this, [this] { updateImport(); });
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) { showPage(row + 1); });
    connect(FImport, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateImport();
    if (count > 0)
        FList->setCurrentRow(0);
}

std::vector<int> TfrmPDFViewer::checkedPages() const {
    std::vector<int> pages;
    for (int i = 0; i < FList->count(); ++i)
        if (FList->item(i)->checkState() == Qt::Checked)
            pages.push_back(i + 1);
    return pages;
}

void TfrmPDFViewer::updateImport() {
    FImport->setEnabled(!checkedPages().empty());
}

// The page whole, as large as the preview allows, its proportions kept.
void TfrmPDFViewer::showPage(int page) {
    FPreviewPage = page;
    if (page < 1 || page > FDoc.pageCount()) {
        FPreview->clear();
        return;
    }
    const QSizeF pt = FDoc.pagePointSize(page - 1);
    const QSize area = FPreview->size();
    if (pt.isEmpty() || area.isEmpty())
        return;
    const double c = std::min(area.width() / pt.width(), area.height() / pt.height());
    const QSize px(std::max(1, int(std::lround(pt.width() * c))),
                   std::max(1, int(std::lround(pt.height() * c))));
    FPreview->setPixmap(QPixmap::fromImage(FDoc.render(page - 1, px)));
}

void TfrmPDFViewer::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    showPage(FPreviewPage);
}
