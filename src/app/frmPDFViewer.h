#pragma once

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPdfDocument;
class QPushButton;

// The page choice of a PDF placed as tracing images: one checkable entry per page, the
// page under the current entry shown whole beside the list, "Import" enabled while at
// least one page is checked. A file of one or two pages opens with every page checked, a
// longer one with none.
class TfrmPDFViewer : public QDialog {
    Q_OBJECT
public:
    // The document must stay open while the dialog lives.
    explicit TfrmPDFViewer(QPdfDocument& doc, QWidget* parent = nullptr);

    // The checked pages, numbered from 1, in page order.
    std::vector<int> checkedPages() const;
    QListWidget* pageList() const { return FList; }
    QPushButton* importButton() const { return FImport; }
    // The page the preview shows, from 1; 0 for none.
    int previewPage() const { return FPreviewPage; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showPage(int page);
    void updateImport();

    QPdfDocument& FDoc;
    QListWidget* FList;
    QLabel* FPreview;
    QPushButton* FImport;
    int FPreviewPage = 0;
};
