#pragma once

// Printing on a printer or into a PDF file, through Qt Print Support. Each printed page
// is painted by the session's own canvas painting (editor/PrintPainting.h) on the
// printer's painter, so lines stay lines in a PDF. Built into the library sorvik_qtprint,
// which the window and sorvik-cli both link.
//
// The window: set the printer up with setUpPrinter (or let the print dialog change it
// afterwards), then printPages. sorvik-cli print: printToPdf.

#include "output/PrintLayout.h"

#include <stdexcept>
#include <string>

class QPrinter;
class QString;
class TSV_Editor;

// A print that could not be made; what() says why. Nothing was written then.
class TPrintJobError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The resolution pages are painted at: line widths are device pixels, so this fixes how
// thick a line prints (a 1.5 line 0.13 mm).
inline constexpr int kPrintDpi = 300;

// Sets the printer's page to the paper of the layout (size and orientation; the margins
// are the layout's own business, so the printer's are zero and its origin is the
// paper's corner) and asks for kPrintDpi (a printer that offers no such resolution
// keeps the one it has).
void setUpPrinter(QPrinter& printer, const TPaperSetup& paper);

// The printer's resolution as the preview reports it: "Active DPI[i of n]=x, y;
// Printer=[w, h]", i the index of the resolution in use among the printer's supported
// ones (counted from 0, n the last index), x and y its dots per inch across and down, w
// and h the sheet in device pixels.
QString printerStatusText(const QPrinter& printer);

// Prints the pages marked to print, in page order, one sheet each, on a printer set up
// by setUpPrinter. The drawing is the session's document, which must be the layout's,
// with its offsets in millimetres. Returns the number of sheets. Throws TPrintJobError
// when no page is marked to print or the printer cannot be painted on.
int printPages(TSV_Editor& ed, const TPrintLayout& layout, QPrinter& printer);

// The same into a PDF file at `path`: written under a temporary name in the same folder
// and renamed over `path` only when complete, so a failed print leaves no file (and an
// existing one as it was). Needs a QGuiApplication. Returns the number of sheets; throws
// TPrintJobError.
int printToPdf(TSV_Editor& ed, const TPrintLayout& layout, const std::string& path);
