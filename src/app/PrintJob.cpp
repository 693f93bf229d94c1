#include "app/PrintJob.h"

#include "app/QtCanvas.h"
#include "editor/PrintPainting.h"
#include "editor/SV_Editor.h"
#include "infra/LengthUnits.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

void setUpPrinter(QPrinter& printer, const TPaperSetup& paper) {
    // Sizes are named portrait; the orientation turns the sheet.
    const qreal shortSide = std::min(paper.Width, paper.Height);
    const qreal longSide = std::max(paper.Width, paper.Height);
    // Exactly the size asked for: a standard size's rounded points would put the sheet's
    // far edge a few hundredths of a millimetre off.
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    const QPageLayout layout(size,
                             paper.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setPageLayout(layout);
    printer.setFullPage(true);
    printer.setResolution(kPrintDpi);
}

QString printerStatusText(const QPrinter& printer) {
    const QList<int> supported = printer.supportedResolutions();
    const int resolution = printer.resolution();
    const qsizetype active = std::max<qsizetype>(0, supported.indexOf(resolution));
    const qsizetype last = std::max<qsizetype>(0, supported.size() - 1);
    const QRect sheet = printer.pageLayout().fullRectPixels(resolution);
    return QString("Active DPI[%1 of %2]=%3, %4; Printer=[%5, %6]")
        .arg(active)
        .arg(last)
        .arg(double(printer.logicalDpiX()), 0, 'f', 2)
        .arg(double(printer.logicalDpiY()), 0, 'f', 2)
        .arg(sheet.width())
        .arg(sheet.height());
}

int printPages(TSV_Editor& ed, const TPrintLayout& layout, QPrinter& printer) {
    const std::vector<size_t> pages = layout.printedPages();
    if (pages.empty())
        throw TPrintJobError("No print page is marked to print.");
    QPainter painter;
    if (!painter.begin(&printer))
        throw TPrintJobError("The printer cannot be printed on.");
    // Device pixels per paper millimetre: the printer's resolution, which may differ
    // across and down.
    const TPointF pxPerMm =
        TPointF::fromDouble(printer.logicalDpiX() / kMmPerInch, printer.logicalDpiY() / kMmPerInch);
    const int width = printer.width(), height = printer.height();
    bool first = true;
    for (size_t page : pages) {
        if (!first && !printer.newPage()) {
            painter.end();
            throw TPrintJobError("The printer refused another sheet.");
        }
        first = false;
        TQtCanvas canvas(painter, width, height);
        paintPrintPage(ed, layout, page, canvas, pxPerMm);
    }
    if (!painter.end())
        throw TPrintJobError("The print could not be finished.");
    return int(pages.size());
}

namespace {
// Flushes a finished file to the disk before it is renamed over the target.
bool syncFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}
} // namespace

int printToPdf(TSV_Editor& ed, const TPrintLayout& layout, const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw TPrintJobError("\"" + path + "\" cannot be written: no folder \"" + folder.string() +
                             "\".");
    std::random_device rd;
    std::string tmpName = ".";
    tmpName += target.filename().string();
    tmpName += ".tmp";
    tmpName += std::to_string(rd() % 1000000u);
    const fs::path tmp = folder / tmpName;

    if (layout.printedPages().empty())
        throw TPrintJobError("No print page is marked to print.");
    int sheets = 0;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(tmp.string()));
        printer.setCreator("Sorvik");
        setUpPrinter(printer, layout.settings().Paper);
        try {
            sheets = printPages(ed, layout, printer);
        } catch (const TPrintJobError& e) {
            fs::remove(tmp, ec);
            throw TPrintJobError("\"" + path + "\" cannot be written: " + e.what());
        }
        if (printer.printerState() == QPrinter::Error) {
            fs::remove(tmp, ec);
            throw TPrintJobError("\"" + path + "\" cannot be written.");
        }
    }
    if (!syncFile(tmp)) {
        const std::string reason = std::strerror(errno);
        fs::remove(tmp, ec);
        throw TPrintJobError("\"" + path + "\" cannot be written: " + reason);
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        const std::string reason = ec.message();
        fs::remove(tmp, ec);
        throw TPrintJobError("\"" + path + "\" cannot be replaced: " + reason);
    }
    return sheets;
}
