#include "AppFixture.h"
#include "app/frmPreview.h"
#include "app/frmSorvik.h"
#include "editor/PrintPainting.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>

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
