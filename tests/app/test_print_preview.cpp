#include "AppFixture.h"
#include "app/PrintJob.h"
#include "app/frmPreview.h"
#include "app/frmSorvik.h"
#include "editor/PrintPainting.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>

namespace {

struct Fixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TSorvikStartup startup() { return privateStartup(dir, prompts); }
};

void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// The preview's pages: added and removed with the buttons, switched off with a right
// click, their scales moved by a click, dragged by the mouse; all of it in the document.
TEST(PrintPreview, PagesAreEditedWithButtonsAndMouse) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TSV_Editor& ed = w.editor();
    ed.PathList.clearAll();
    auto l = ed.newShape();
    l->drawLinePath({0, 0}, {500, 100});
    ed.addShape(l, ed.FActiveLayer);
    TPrintSettings settings;
    TfrmPreview dlg(ed, settings, &w);
    dlg.resize(1000, 760);
    dlg.show();
    TPrintLayout& layout = dlg.layout();
    ASSERT_EQ(layout.pageCount(), 1u);

    dlg.findChild<QPushButton*>("btnAddPage")->click();
    EXPECT_EQ(ed.PathList.FPrintOffset.size(), 2u);
    EXPECT_TRUE(dlg.findChild<QPushButton*>("btnRemovePage")->isEnabled());

    QWidget* view = dlg.findChild<QWidget*>("pbPreview");
    ASSERT_NE(view, nullptr);
    auto centreOf = [&](size_t page) {
        const TRectF r =
            previewView(ed, layout, TPointF(float(view->width()), float(view->height())))
                .realToScreen(layout.pageRect(page));
        return QPointF((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    // Right click: page 2 is not printed.
    const QPointF second = centreOf(1);
    mouse(view, QEvent::MouseButtonPress, second, Qt::RightButton);
    mouse(view, QEvent::MouseButtonRelease, second, Qt::RightButton);
    EXPECT_FALSE(layout.isPrinted(1));
    // A click: page 1's scales go to the next corner.
    const int before = layout.scalePos(0);
    const QPointF first = centreOf(0);
    mouse(view, QEvent::MouseButtonPress, first, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, first, Qt::LeftButton);
    EXPECT_NE(layout.scalePos(0), before);
    // A drag moves page 1 by the mouse's way in millimetres.
    const TPointF start = layout.pageOffset(0);
    mouse(view, QEvent::MouseButtonPress, first, Qt::LeftButton);
    mouse(view, QEvent::MouseMove, first + QPointF(40, 0), Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, first + QPointF(40, 0), Qt::LeftButton);
    EXPECT_GT(layout.pageOffset(0).X, start.X);
    EXPECT_FLOAT_EQ(layout.pageOffset(0).Y, start.Y);

    dlg.findChild<QPushButton*>("btnRemovePage")->click();
    EXPECT_EQ(layout.pageCount(), 1u);
    EXPECT_FALSE(dlg.findChild<QPushButton*>("btnRemovePage")->isEnabled());
}

TEST(PrintPreview, PrintAndExportAsPdfAreInTheFileMenuWithCtrlP) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    ASSERT_NE(w.action("actPrint"), nullptr);
    EXPECT_EQ(w.action("actPrint")->shortcut().toString().toStdString(), "Ctrl+P");
    ASSERT_NE(w.action("actExportAsPDF"), nullptr);
    // An empty drawing has nothing to print, and says so before any dialog.
    w.editor().PathList.clearAll();
    w.action("actPrint")->trigger();
    ASSERT_FALSE(f.prompts.shownOf("error").empty());
    EXPECT_EQ(f.prompts.shownOf("error").back().Key, "Nothing2Print");
}

// The preview's number boxes take expressions; a box that does not evaluate keeps the
// dialog open on Print with the reason shown, and the settings as they were.
TEST(PrintPreview, NumberBoxesEvaluateWhatIsTypedAndRefuseNonsense) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TSV_Editor& ed = w.editor();
    TPrintSettings settings;
    TfrmPreview dlg(ed, settings, &w);
    dlg.show();
    auto type = [&](const char* name, const char* text) {
        auto* edit = dlg.findChild<QLineEdit*>(name);
        EXPECT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
    };
    type("nbPrintLineThickFactor", "0.5*3");
    type("nbTileOverlapLen", "20/4");
    type("nbPreview_TileX", "1+2");
    EXPECT_FLOAT_EQ(settings.ThicknessFactor, 1.5f);
    EXPECT_FLOAT_EQ(settings.TileOverlap, 5.f);
    EXPECT_EQ(settings.TileColumns, 3);
    EXPECT_TRUE(dlg.isVisible()); // Enter evaluated, it did not close the dialog

    auto* columns = dlg.findChild<QLineEdit*>("nbPreview_TileX");
    columns->setText("3+");
    dlg.findChild<QPushButton*>("btnExecutePrint")->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(settings.TileColumns, 3);
    auto* error = dlg.findChild<QLabel*>("lblInputError");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisibleTo(&dlg));
    EXPECT_FALSE(error->text().isEmpty());
    columns->setText("25"); // beyond the 20 columns a tiling may have
    dlg.findChild<QPushButton*>("btnExecutePrint")->click();
    EXPECT_TRUE(dlg.isVisible());
    columns->setText("2");
    dlg.findChild<QPushButton*>("btnExecutePrint")->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(settings.TileColumns, 2);
}

// The status line names the printer's resolution and sheet in device pixels.
TEST(PrintPreview, PrinterStatusNamesResolutionAndSheet) {
    testApp();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    TPaperSetup paper; // A4 landscape
    setUpPrinter(printer, paper);
    const QString text = printerStatusText(printer);
    EXPECT_TRUE(text.startsWith("Active DPI[")) << text.toStdString();
    // A4 landscape at 300 dpi: 297 x 210 mm are 3508 x 2480 pixels, give or take the
    // rounding of the page's points.
    const QRegularExpression sheet(R"(=300\.00, 300\.00; Printer=\[(3507|3508), (2479|2480)\]$)");
    EXPECT_TRUE(sheet.match(text).hasMatch()) << text.toStdString();
}
