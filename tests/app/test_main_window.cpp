#include "AppFixture.h"
#include "app/Menus.h"
#include "app/dlgHotKeys.h"
#include "app/frmSorvik.h"
#include "editor/CanvasInput.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {
// Every window of these tests lives on a private data folder and answers from a script.
struct Fixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TSorvikStartup startup() { return privateStartup(dir, prompts); }
};

bool inSomeMenu(QWidget* w, QAction* a) {
    std::function<bool(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* item : m->actions()) {
            if (item == a)
                return true;
            if (item->menu() && walk(item->menu()))
                return true;
        }
        return false;
    };
    for (QMenu* m : w->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (walk(m))
            return true;
    return false;
}
} // namespace

TEST(MainWindow, CaptionNamesTheFileWithoutItsFolder) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    EXPECT_EQ(w.windowTitle().toStdString(), "Sorvik ver3.0.2");
    w.updateWindowTitle("/home/maker/patterns/bag.svk");
    EXPECT_EQ(w.windowTitle().toStdString(), "bag.svk - Sorvik ver3.0.2");
    w.updateWindowTitle(QString());
    EXPECT_EQ(w.windowTitle().toStdString(), "Sorvik ver3.0.2");
}

TEST(MainWindow, TheSessionSetsTheCaptionThroughItsView) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.editor().view().updateWindowTitle(std::string("C:/work/wallet.svk"));
    EXPECT_EQ(w.windowTitle().toStdString(), "wallet.svk - Sorvik ver3.0.2");
}

TEST(MainWindow, HasTheDrawingAreaAndItsMenus) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    ASSERT_NE(w.canvas(), nullptr);
    // The canvas sits between its two rulers.
    EXPECT_TRUE(w.centralWidget()->isAncestorOf(w.canvas()));
    EXPECT_NE(w.findChild<QWidget*>("pbRulerX"), nullptr);
    EXPECT_NE(w.findChild<QWidget*>("pbRulerY"), nullptr);
    EXPECT_EQ(w.canvas()->objectName().toStdString(), "pbCanvas");
    QStringList names;
    for (QAction* a : w.menuBar()->actions())
        names << a->menu()->objectName();
    EXPECT_EQ(names, QStringList({"miFile", "miEdit", "miTools", "miView", "miShape", "miLayer",
                                  "miStitch", "miHelp"}));
}

TEST(MainWindow, EveryRegisteredCommandHasANamedActionInAMenu) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    for (const std::string& name : w.editor().actions().names()) {
        QAction* a = w.action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->objectName().toStdString(), name);
        EXPECT_FALSE(a->text().isEmpty()) << name;
        EXPECT_TRUE(inSomeMenu(w.menuBar(), a)) << name;
    }
    for (const char* name : {kActClose, kActResetView, kActShowHideGrid, kActBackgroundBlack,
                             kActBackgroundWhite, kActUnitMm, kActUnitInch})
        EXPECT_TRUE(inSomeMenu(w.menuBar(), w.action(name))) << name;
}

TEST(MainWindow, ShortcutsFollowTheTableAndNoKeyIsShared) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    auto key = [&](const char* name) {
        return w.action(name)->shortcut().toString().toStdString();
    };
    // The whole shortcut table; where two commands share a key, the first in the window's
    // order keeps it and the other is reached through its menu.
    const std::pair<const char*, const char*> table[] = {
        {"actSelectAll", "Ctrl+A"},
        {"actBackToSelectMode", "Ctrl+B"},
        {"actCopyToClipboard", "Ctrl+C"},
        {"actDeselectAll", "Ctrl+D"},
        {"actReversePath", "Ctrl+F"},
        {"actCreateGroup", "Ctrl+G"},
        {"actChangeStitchingHoleShape", "Ctrl+H"},
        {"actFlipHorizontally", "Ctrl+I"},
        {"actFlipVertically", "Ctrl+J"},
        {"actLineSymmetry", "Ctrl+L"},
        {"actNewProject", "Ctrl+N"},
        {"actLoadProject", "Ctrl+O"},
        {"actPrint", "Ctrl+P"},
        {"actResetView", "Ctrl+R"},
        {"actSaveProject", "Ctrl+S"},
        {"actUngroup", "Ctrl+U"},
        {"actPasteFromClipboard", "Ctrl+V"},
        {"actCutToClipboard", "Ctrl+X"},
        {"actUndo", "Ctrl+Z"},
        {"actDeleteStitchingHolesOnSelectedPaths", "Ctrl+Del"},
        {"actMoveOrCopyWithSetDistance", "Ctrl+Shift+C"},
        {"actSaveProjectAs", "Ctrl+Shift+S"},
        {"actRedo", "Ctrl+Shift+Z"},
        {"actLayer_ShowAllLayers", "Ctrl+Alt+A"},
        {"actAlignBottom", "Ctrl+Alt+B"},
        {"actLayer_ChangeName", "Ctrl+Alt+C"},
        {"actLayer_DeleteLayer", "Ctrl+Alt+D"},
        {"actLayer_DuplicateSelectedShapesOnBelowLayer", ""},
        {"actLayer_HighlightShapesOnCurrentLayer", "Ctrl+Alt+E"},
        {"actLayer_FlattenAllLayers", "Ctrl+Alt+F"},
        {"actAlignMiddleH", "Ctrl+Alt+H"},
        {"actLayer_HideOtherLayers", ""},
        {"actLayer_IgnoreLayer", "Ctrl+Alt+I"},
        {"actLayer_MoveDown", "Ctrl+Alt+J"},
        {"actAlignLeft", "Ctrl+Alt+L"},
        {"actLayer_MergeIntoBelow", "Ctrl+Alt+M"},
        {"actLayer_AddNewLayer", "Ctrl+Alt+N"},
        {"actLayer_MoveToAnotherLayer", "Ctrl+Alt+Q"},
        {"actAlignRight", "Ctrl+Alt+R"},
        {"actAlignTop", "Ctrl+Alt+T"},
        {"actLayer_MoveUp", "Ctrl+Alt+U"},
        {"actAlignMiddleV", "Ctrl+Alt+V"},
        {"actLayer_MoveSelectedShapesToTheLayerBelow", "Ctrl+Alt+Y"},
        {"actShowHideDimensionLines", "F5"},
        {"actShowHideStitchingSimulator", "F6"},
        {"actShowHidePrintAreas", "F7"},
        {"actSeparateTemplateIntoShapes", "F8"},
        {"actConvertToPath", "F9"},
        {"actConvertACopyToPath", "F10"},
        {"actClose", "Alt+F4"},
    };
    for (const auto& [name, shortcut] : table) {
        ASSERT_NE(w.action(name), nullptr) << name;
        EXPECT_EQ(key(name), shortcut) << name;
    }
    std::map<QString, QString> seen;
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->shortcut().isEmpty())
            continue;
        auto [it, fresh] = seen.emplace(a->shortcut().toString(), a->objectName());
        EXPECT_TRUE(fresh) << a->objectName().toStdString() << " and " << it->second.toStdString();
    }
}

TEST(MainWindow, CommandStatesFollowTheSession) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    EXPECT_FALSE(w.action("actDeleteSelectedShapes")->isEnabled());
    EXPECT_EQ(w.action("actUndo")->isEnabled(), w.editor().canUndo());
}

namespace {
void sendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void clickAt(QWidget* w, QPointF at) {
    sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
} // namespace

// Real Qt mouse events on the drawing area: the line tool's button, two clicks, a line.
TEST(MainWindow, TwoClicksOfTheLineToolDrawALine) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.resize(900, 700);
    w.show();
    QAction* lineTool = w.findChild<QAction*>("sbLine");
    ASSERT_NE(lineTool, nullptr);
    lineTool->trigger();
    EXPECT_EQ(w.editor().input().currentTool(), TToolKind::Line);
    QWidget* canvas = w.canvas();
    clickAt(canvas, {100, 100});
    clickAt(canvas, {300, 100});
    ASSERT_EQ(w.editor().PathList.shapes().size(), 1u);
    const TSV_Path& s = *w.editor().PathList.shapes().front();
    EXPECT_EQ(s.FShapeType, TSV_Path::kLine);
    EXPECT_NEAR(s.FEndPt.X - s.FStartPt.X, 200 / w.viewState().FScale.X, 1e-3);
    // The status bar names the new line.
    QLabel* id = w.findChild<QLabel*>("lblID");
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(id->text().contains("ID="));
    // Escape on the canvas: nothing clicked, the line selected -> deselect; then the
    // select tool and its button.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(canvas, &esc);
    QApplication::sendEvent(canvas, &esc);
    EXPECT_EQ(w.editor().input().currentTool(), TToolKind::Select);
    EXPECT_TRUE(w.findChild<QAction*>("sbSelect")->isChecked());
}

// After a click on a side-bar control the canvas's keys still work; typed into a number
// box they stay there.
TEST(MainWindow, CanvasKeysWorkWhenTheFocusLeftTheCanvas) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.resize(900, 700);
    w.show();
    auto typeL = [](QWidget* target) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, QStringLiteral("l"));
        QApplication::sendEvent(target, &press);
    };
    QRadioButton* radio = nullptr;
    for (QRadioButton* r : w.findChildren<QRadioButton*>())
        if (r->isVisibleTo(&w)) {
            radio = r;
            break;
        }
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(w.editor().input().currentTool(), TToolKind::Select);
    typeL(radio);
    EXPECT_EQ(w.editor().input().currentTool(), TToolKind::Line);

    w.editor().input().selectTool(TToolKind::Select);
    // A box the user can type in (a disabled one never has the focus).
    QLineEdit* box = nullptr;
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        if (e->isEnabled()) {
            box = e;
            break;
        }
    ASSERT_NE(box, nullptr);
    typeL(box);
    EXPECT_EQ(w.editor().input().currentTool(), TToolKind::Select);
}

// Help > Hot Keys lists every key of the command table with its command.
TEST(MainWindow, HotKeyListShowsEveryKey) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TfrmHotKeys dlg(w.editor(), &w);
    auto* table = dlg.findChild<QTableWidget*>("tblHotKeys");
    ASSERT_NE(table, nullptr);
    QStringList keys;
    for (int i = 0; i < table->rowCount(); ++i)
        keys << table->item(i, 0)->text();
    for (const char* k : {"Ctrl+Z", "Ctrl+B", "F5", "F7", "L", "Ctrl+Shift+]", "Ctrl+Arrow"})
        EXPECT_TRUE(keys.contains(k)) << k;
    for (int i = 0; i < table->rowCount(); ++i)
        EXPECT_FALSE(table->item(i, 1)->text().isEmpty()) << i;
}

// The demo opens at every start until the user unticks the box beside it; the File menu
// opens it on demand.
TEST(MainWindow, DemoAtStartupBoxAndMenuCommand) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    auto* box = w.findChild<QCheckBox*>("chkOpenDemoAtStartup");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisibleTo(&w));
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    EXPECT_FALSE(w.editor().FOptions.FLoadDemoProjectAtStartup);
    QAction* open = w.findChild<QAction*>("actOpenDemoProject");
    ASSERT_NE(open, nullptr);
    open->trigger();
    EXPECT_GT(w.editor().PathList.count(), 0u);
    EXPECT_TRUE(box->isVisibleTo(&w)); // beside the demo, to switch it back on
}

// An imported language reaches the side bar's buttons and boxes; a key the language lacks
// shows English, never the key's name; back in English everything is English again.
TEST(MainWindow, SideBarTextsFollowTheLanguage) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TMultiLang& ml = w.editor().FMultiLang;
    ml.setText("xq", "two-letter-codes", "xq");
    ml.setText("xq", "LanguageName", "Français (test)"); // a language the table lacks
    ml.setText("xq", "btnEditPalette", "Modifier la palette");
    ml.setText("xq", "chkPinSideBar", "Épingler");
    auto* edit = w.findChild<QPushButton*>("btnEditPalette");
    auto* pin = w.findChild<QCheckBox*>("chkPinSideBar");
    auto* black = w.findChild<QRadioButton*>("rbBlackBG");
    ASSERT_TRUE(edit && pin && black);
    const QString blackEnglish = black->text();
    w.applyLanguage("xq");
    EXPECT_EQ(edit->text().toStdString(), "Modifier la palette");
    EXPECT_EQ(pin->text().toStdString(), "Épingler");
    EXPECT_EQ(black->text(), blackEnglish); // not in the French table
    w.applyLanguage("en");
    EXPECT_EQ(edit->text().toStdString(), "Edit Palette");
    EXPECT_EQ(pin->text().toStdString(), "Pin Sidebar");
}

// Ctrl+] and Ctrl+[ scale the selection by 1 %, with Shift by 5 %; with Shift the keys
// arrive as braces.
TEST(MainWindow, BracketKeysScaleWithAndWithoutShift) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.resize(900, 700);
    w.show();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        float length;
    } cases[] = {
        {Qt::Key_BracketRight, Qt::ControlModifier, 101},
        {Qt::Key_BraceRight, Qt::ControlModifier | Qt::ShiftModifier, 105},
        {Qt::Key_BracketLeft, Qt::ControlModifier, 99},
        {Qt::Key_BraceLeft, Qt::ControlModifier | Qt::ShiftModifier, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        w.editor().PathList.clearAll();
        auto l = w.editor().newShape();
        l->drawLinePath({0, 0}, {100, 0});
        TSV_Path& line = w.editor().addShape(l, w.editor().FActiveLayer);
        line.FSelected = true;
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
        QApplication::sendEvent(w.canvas(), &press);
        EXPECT_NEAR(distance(line.FStartPt, line.FEndPt), c.length, 1e-3);
    }
}

// The side bar: a swatch press makes its line type current; the layer list has a row per
// layer and the "+" button adds one.
TEST(MainWindow, SideBarSwatchesAndLayers) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    QWidget* swatch = w.findChild<QWidget*>("pbPallet04");
    ASSERT_NE(swatch, nullptr);
    sendMouse(swatch, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(w.editor().FPallet.currentLineTypeIndex(), 4);
    auto* list = w.findChild<QListWidget*>("lbLayers");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 1);
    w.findChild<QToolButton*>("btnAddLayer")->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(w.editor().PathList.Layers().size(), 2u);
}

// An unpinned side bar gives way to a call-out; pointing at the call-out brings it back,
// and the choice is kept in the options.
TEST(MainWindow, UnpinnedSideBarHidesBehindACallout) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    auto* pin = w.findChild<QCheckBox*>("chkPinSideBar");
    auto* side = w.findChild<QDockWidget*>("pnlRight2");
    auto* callout = w.findChild<QToolButton*>("pnlCallout");
    ASSERT_TRUE(pin && side && callout);
    EXPECT_TRUE(side->isVisible());
    pin->setChecked(false);
    EXPECT_FALSE(w.options().FPinSideBar);
    EXPECT_FALSE(side->isVisible());
    EXPECT_TRUE(callout->isVisible());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(callout, &enter);
    EXPECT_TRUE(side->isVisible());
    EXPECT_FALSE(callout->isVisible());
    // Back on the canvas, it hides again.
    sendMouse(w.canvas(), QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(side->isVisible());
}

// Up to 1080 pixels high the irons and the side bar stand side by side; taller, stacked.
TEST(MainWindow, SideBarColumnFollowsTheWindowHeight) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    w.findChild<QAction*>("sbStitch")->trigger();
    auto* irons = w.findChild<QDockWidget*>("dockPrickingIrons");
    auto* side = w.findChild<QDockWidget*>("pnlRight2");
    ASSERT_TRUE(irons && side && irons->isVisible());
    for (int h : {1080, 1081}) {
        w.resize(1400, h);
        QApplication::processEvents();
        bool sideBySide = irons->geometry().left() != side->geometry().left();
        EXPECT_EQ(sideBySide, h <= 1080) << h;
    }
    // Leaving the stitch tool puts the irons away.
    w.findChild<QAction*>("sbSelect")->trigger();
    EXPECT_FALSE(irons->isVisible());
}
