// Printing from the window: the preview over the drawing, then the system's print dialog
// (which also prints to a PDF file), or straight into a PDF file for Export As PDF.
#include "app/PrintJob.h"
#include "app/frmPreview.h"
#include "app/frmSorvik.h"
#include "editor/CanvasInput.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>

namespace {

TPaperSetup paperOf(const QPrinter& printer) {
    const QPageLayout pl = printer.pageLayout();
    const QRectF full = pl.fullRect(QPageLayout::Millimeter);
    const QMarginsF m = pl.margins(QPageLayout::Millimeter);
    TPaperSetup paper;
    paper.Width = float(full.width());
    paper.Height = float(full.height());
    paper.Margins = {float(m.left()), float(m.top()), float(m.right()), float(m.bottom())};
    return paper;
}

} // namespace

void TfrmSorvik::printDrawing(bool toPdf) {
    if (FEd->PathList.isEmpty()) {
        FEd->showError("Nothing2Print", "There is nothing to print.");
        return;
    }
    if (toPdf)
        FEd->showInformation("NoPDFExport",
                             "A PDF is made by printing: arrange the pages in the print preview, "
                             "then Print writes them into a PDF file at true scale.");
    else
        FEd->showInformation(
            "MSPrint2PDF",
            "100mm scales will be printed at the right bottom corner for both vertical and "
            "horizontal direction. Please measure the actual length of those scales. If they "
            "are not exactly 100mm, please set the Print Scale Calibration parameter in the "
            "option settings from [Edit]->[Settings...].");
    FEd->input().selectTool(TToolKind::Select);
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrintSettings.Calibration = options().FPrintCalibration;
    FPrintSettings.RulerInside = options().FPrintRulerInside;

    TfrmPreview dlg(*FEd, FPrintSettings, this);
    auto showPrinter = [this, &dlg] {
        setUpPrinter(*FPrinter, FPrintSettings.Paper);
        dlg.setPrinterStatus(printerStatusText(*FPrinter));
    };
    showPrinter();
    dlg.OnPageSetup = [this, &dlg, showPrinter] {
        setUpPrinter(*FPrinter, FPrintSettings.Paper);
        QPageSetupDialog setup(FPrinter.get(), &dlg);
        if (setup.exec() == QDialog::Accepted) {
            // The printer's own margins are the layout's business: keep the user's.
            TPaperSetup paper = paperOf(*FPrinter);
            if (paper.Margins.Left == 0 && paper.Margins.Top == 0 && paper.Margins.Right == 0 &&
                paper.Margins.Bottom == 0)
                paper.Margins = FPrintSettings.Paper.Margins;
            dlg.applyPaper(paper);
            showPrinter();
        }
    };
    const bool print = dlg.exec() == QDialog::Accepted;
    // The pages stay in the document, and the canvas shows them (F7).
    FEd->FPaintOptions.IsPrintAreaAvailable = true;
    showPrintAreas();
    FEd->commandStatesChanged();
    updateWindowTitle(QString::fromStdString(FEd->FFilename));
    repaintCanvas();
    if (!print)
        return;
    TPrintLayout& layout = dlg.layout();
    try {
        int sheets = 0;
        if (toPdf) {
            std::string suggested;
            if (!FEd->FFilename.empty())
                suggested = QFileInfo(QString::fromStdString(FEd->FFilename))
                                .completeBaseName()
                                .toStdString() +
                            ".pdf";
            std::optional<std::string> path = FEd->prompts().saveFileName(
                "PDF|*.pdf", "pdf", suggested, FEd->text("PDFExport", "PDF Export"));
            if (!path)
                return;
            TBusyScope busy(FEd->prompts());
            sheets = printToPdf(*FEd, layout, *path);
        } else {
            setUpPrinter(*FPrinter, FPrintSettings.Paper);
            QPrintDialog pd(FPrinter.get(), this);
            if (pd.exec() != QDialog::Accepted)
                return;
            TBusyScope busy(FEd->prompts());
            sheets = printPages(*FEd, layout, *FPrinter);
        }
        statusBar()->showMessage(tr("%n sheet(s) printed", nullptr, sheets), 5000);
    } catch (const std::exception& e) {
        FEd->prompts().showError("", e.what());
    }
}

void TfrmSorvik::showPrintAreas() {
    // The pages as the canvas shows them: only once they are in millimetres.
    TPrintLayout layout(FEd->PathList, FPrintSettings);
    if (layout.offsetsArePixels() || !layout.hasPrintableArea())
        FEd->FPaintOptions.PrintAreaRects.clear();
    else
        FEd->FPaintOptions.PrintAreaRects = layout.pageRects();
}
