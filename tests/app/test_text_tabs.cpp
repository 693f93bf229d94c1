// The Text and Dimension tabs and the font list: typing texts onto the canvas through the
// window's own controls, with real fonts laid out by Qt.
#include "AppFixture.h"
#include "app/ToolOptionTabs.h"
#include "app/dlgFontList.h"
#include "app/frmSorvik.h"
#include "editor/CanvasInput.h"
#include "editor/TextCommands.h"
#include "files/OptionsFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

struct Fixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TSorvikStartup startup() { return privateStartup(dir, prompts); }
};

template <class T> T* child(QObject& parent, const char* name) {
    T* c = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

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

void typeAndEnter(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
}

void typeKey(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

std::vector<const TSV_Path*> texts(TfrmSorvik& w) {
    std::vector<const TSV_Path*> out;
    for (const auto& s : w.editor().PathList.shapes())
        if (s->FShapeType == TSV_Path::kText)
            out.push_back(s.get());
    return out;
}

size_t steps(TfrmSorvik& w) {
    return w.editor().FHistory.undoCount();
}

// A window with the text tool chosen and one click on the canvas: a text is placed.
struct TextWindow {
    Fixture f;
    TfrmSorvik w{f.startup()};
    QLineEdit* edText = nullptr;
    TextWindow() {
        w.resize(900, 700);
        w.show();
        w.findChild<QAction*>("sbText")->trigger();
        edText = child<QLineEdit>(w, "edText");
        clickAt(w.canvas(), {200, 200});
    }
};

} // namespace

// The text tool's button shows the Text tab; a click places a text and switches the box
// on; "Card 1" and Enter add one text shape with real outlines, one undo step.
TEST(TextTab, TypingIntoTheBoxAddsATextShapeWithOutlines) {
    testApp();
    TextWindow t;
    TfrmSorvik& w = t.w;
    EXPECT_EQ(w.toolOptionTabs()->currentTab(), "tabTop_Text");
    ASSERT_EQ(w.editor().texts().state(), TTextCommands::TState::Placed);
    EXPECT_TRUE(t.edText->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "btnCancelTextEditing")->isEnabled());
    // The box took the focus the session asked for, so typing can start at once.
    EXPECT_FALSE(w.editor().texts().FBoxWantsFocus);
    EXPECT_EQ(w.focusWidget(), t.edText);
    const size_t before = steps(w);

    // Letters typed into the box are text, not the canvas's tool keys.
    typeKey(t.edText, Qt::Key_L, QStringLiteral("l"));
    EXPECT_EQ(w.editor().input().currentTool(), TToolKind::Text);

    typeAndEnter(t.edText, QStringLiteral("Card 1"));
    const std::vector<const TSV_Path*> added = texts(w);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->FText, "Card 1");
    EXPECT_FALSE(added[0]->FData.isEmpty());
    const TRectF r = added[0]->getMinMaxRect();
    EXPECT_GT(r.Right - r.Left, 0);
    EXPECT_GT(r.Bottom - r.Top, 0);
    // Enter is followed by editingFinished; the text is taken once.
    EXPECT_EQ(steps(w), before + 1);
    EXPECT_EQ(w.editor().texts().state(), TTextCommands::TState::Editing);
    EXPECT_EQ(t.edText->text().toStdString(), "Card 1");
}

// "Cancel" drops a placed text and switches the box off; nothing reaches the document.
TEST(TextTab, CancelEndsTheEntryAndSwitchesTheBoxOff) {
    testApp();
    TextWindow t;
    t.edText->setText(QStringLiteral("never confirmed"));
    child<QPushButton>(t.w, "btnCancelTextEditing")->click();
    EXPECT_EQ(t.w.editor().texts().state(), TTextCommands::TState::None);
    EXPECT_FALSE(t.edText->isEnabled());
    EXPECT_FALSE(child<QPushButton>(t.w, "btnCancelTextEditing")->isEnabled());
    EXPECT_TRUE(texts(t.w).empty());
}

// A value confirmed in a box of the tab re-lays out the edited text, one undo step each;
// showing the session's values again (the tab's refresh) changes nothing.
TEST(TextTab, ASettingConfirmedInItsBoxReLaysOutTheEditedText) {
    testApp();
    TextWindow t;
    TfrmSorvik& w = t.w;
    typeAndEnter(t.edText, QStringLiteral("Card 1"));
    ASSERT_EQ(texts(w).size(), 1u);
    const TRectF before = texts(w)[0]->getMinMaxRect();
    const size_t stepsBefore = steps(w);

    typeAndEnter(child<QLineEdit>(w, "nbFontSize"), QStringLiteral("20"));
    ASSERT_EQ(texts(w).size(), 1u);
    const TSV_Path& text = *texts(w)[0];
    EXPECT_FLOAT_EQ(text.FFontSize, 20);
    EXPECT_FLOAT_EQ(w.editor().texts().FSettings.FontSize, 20);
    const TRectF after = text.getMinMaxRect();
    EXPECT_GT(after.Right - after.Left, 1.5f * (before.Right - before.Left));
    EXPECT_EQ(steps(w), stepsBefore + 1);

    // Rotation is normalised by the session; the box shows what it took.
    typeAndEnter(child<QLineEdit>(w, "nbTextRotation"), QStringLiteral("-180"));
    EXPECT_FLOAT_EQ(w.editor().texts().FSettings.Rotation, 180);
    EXPECT_EQ(child<QLineEdit>(w, "nbTextRotation")->text().toStdString(), "180");
    EXPECT_EQ(steps(w), stepsBefore + 2);

    // A value outside the box's limits is refused and changes nothing.
    typeAndEnter(child<QLineEdit>(w, "nbTextTracking"), QStringLiteral("0.5"));
    EXPECT_FLOAT_EQ(w.editor().texts().FSettings.Tracking, 1);
    EXPECT_EQ(steps(w), stepsBefore + 2);

    w.textEditingChanged();
    w.repaintCanvas();
    EXPECT_EQ(steps(w), stepsBefore + 2);
    EXPECT_EQ(child<QLineEdit>(w, "nbFontSize")->text().toStdString(), "20");
}

// The font box lists the window's families and a choice there re-lays out the text.
TEST(TextTab, AFamilyChosenInTheFontBoxReLaysOutTheEditedText) {
    testApp();
    TextWindow t;
    TfrmSorvik& w = t.w;
    auto* fonts = child<QComboBox>(w, "cmbFontNames");
    EXPECT_EQ(size_t(fonts->count()), w.windowValues().FFontFamilies.size());
    // Families the platform replaces still lay out; the text keeps the name chosen.
    w.toolOptionTabs()->setFontFamilies({"Family A", "Family B"});
    EXPECT_EQ(fonts->currentIndex(), -1); // the session's family is not in this list
    typeAndEnter(t.edText, QStringLiteral("Card 1"));
    const size_t before = steps(w);
    fonts->activated(1);
    EXPECT_EQ(w.editor().texts().FSettings.Family, "Family B");
    EXPECT_EQ(texts(w)[0]->FFontFamily, "Family B");
    EXPECT_FALSE(texts(w)[0]->FData.isEmpty());
    EXPECT_EQ(steps(w), before + 1);
    // Choosing it again is no change.
    fonts->activated(1);
    EXPECT_EQ(steps(w), before + 1);
}

// The dimension tab's check boxes write the session's settings; the canvas keys switch
// the same settings and the boxes follow. "Inside" only counts with a single line.
TEST(DimensionTab, CheckBoxesAndCanvasKeysShareTheSettings) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.resize(900, 700);
    w.show();
    w.findChild<QAction*>("sbDimensionLine")->trigger();
    EXPECT_EQ(w.toolOptionTabs()->currentTab(), "tabTop_Dimension");
    TDimensionSettings& d = w.editor().texts().FDimension;
    auto* inside = child<QCheckBox>(w, "chkDms_TextInside");
    EXPECT_FALSE(inside->isEnabled());

    const struct {
        const char* Box;
        Qt::Key Key;
        const char* Letter;
        bool TDimensionSettings::*Field;
    } cases[] = {
        {"chkDms_SingleLine", Qt::Key_S, "s", &TDimensionSettings::SingleLine},
        {"chkDms_TextInside", Qt::Key_I, "i", &TDimensionSettings::TextInside},
        {"chkDms_ArrowOnly", Qt::Key_W, "w", &TDimensionSettings::ArrowOnly},
        {"chkDms_TextReverse", Qt::Key_R, "r", &TDimensionSettings::TextReverse},
    };
    for (const auto& c : cases) {
        auto* box = child<QCheckBox>(w, c.Box);
        EXPECT_FALSE(box->toolTip().isEmpty()) << c.Box;
        box->click();
        EXPECT_TRUE(d.*c.Field) << c.Box;
        typeKey(w.canvas(), c.Key, QString::fromLatin1(c.Letter));
        EXPECT_FALSE(d.*c.Field) << c.Box;
        EXPECT_FALSE(box->isChecked()) << c.Box;
        typeKey(w.canvas(), c.Key, QString::fromLatin1(c.Letter));
        EXPECT_TRUE(d.*c.Field) << c.Box;
        EXPECT_TRUE(box->isChecked()) << c.Box;
        if (c.Field == &TDimensionSettings::SingleLine) {
            EXPECT_TRUE(inside->isEnabled());
        }
    }
    typeKey(w.canvas(), Qt::Key_S, QStringLiteral("s"));
    EXPECT_FALSE(inside->isEnabled());

    auto* pallet = child<QComboBox>(w, "cmbDim_Pallet");
    EXPECT_EQ(pallet->count(), w.editor().FPallet.count());
    EXPECT_EQ(pallet->currentIndex(), d.PalletIndex);
    pallet->activated(3);
    EXPECT_EQ(d.PalletIndex, 3);
    typeAndEnter(child<QLineEdit>(w, "nbDMS_FontSize"), QStringLiteral("3.5"));
    EXPECT_FLOAT_EQ(d.FontSize, 3.5f);
    typeAndEnter(child<QLineEdit>(w, "nbDMS_Precision"), QStringLiteral("3"));
    EXPECT_EQ(d.Precision, 3);
    typeAndEnter(child<QLineEdit>(w, "nbDim_Gap1"), QStringLiteral("1.5"));
    EXPECT_FLOAT_EQ(d.GapMm, 1.5f);
}

// Shown in millimetres the labels get 2 decimal places; the unit switch to inches makes
// it 4 and back 2.
TEST(DimensionTab, PrecisionFollowsTheUnit) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    const TDimensionSettings& d = w.editor().texts().FDimension;
    EXPECT_EQ(d.Precision, 2);
    w.action("rbUnitModeImperial")->trigger();
    EXPECT_EQ(d.Precision, 4);
    EXPECT_EQ(child<QLineEdit>(w, "nbDMS_Precision")->text().toStdString(), "4");
    w.action("rbUnitModeMetrics")->trigger();
    EXPECT_EQ(d.Precision, 2);
}

// The tabs' values start from the options file and go back into it at the end.
TEST(TextTab, SettingsComeFromTheOptionsFileAndGoBackIntoIt) {
    testApp();
    Fixture f;
    const std::string path =
        (f.dir.path() + "/sorvik/" + QString::fromStdString(kOptionsFileName)).toStdString();
    {
        TfrmSorvik w(f.startup());
        TTextCommands& tx = w.editor().texts();
        EXPECT_NE(tx.FLayout, nullptr);
        // The default family, or the installed one that stands in for it, from the list.
        const std::vector<std::string> list = w.toolOptionTabs()->fontFamilies();
        EXPECT_EQ(tx.FSettings.Family, fontListChoice(w.options().FDefaultFont, list));
        EXPECT_NE(std::find(list.begin(), list.end(), tx.FSettings.Family), list.end());
        tx.FSettings.FontSize = 500; // more than the file keeps
        tx.FDimension.GapMm = 2.5f;
        tx.FDimension.FontSize = 4;
        tx.FDimension.PalletIndex = 11;
        tx.FDimension.Precision = 5;
        w.shutdown();
    }
    TSV_Options options;
    TLinePalette palette;
    TOptionsWindowValues values;
    const TOptionsReadResult read = readOptionsFile(path, options, palette, &values);
    EXPECT_TRUE(read.DamagedKeys.empty());
    EXPECT_DOUBLE_EQ(values.FTextFontSize, 100);
    EXPECT_DOUBLE_EQ(values.FDimensionGap, 2.5);
    EXPECT_DOUBLE_EQ(values.FDimensionFontSize, 4);
    EXPECT_EQ(values.FDimensionLineType, 11);
    EXPECT_EQ(values.FDimensionPrecision, 5);

    TfrmSorvik again(f.startup());
    const TTextCommands& tx = again.editor().texts();
    EXPECT_FLOAT_EQ(tx.FSettings.FontSize, 100);
    EXPECT_FLOAT_EQ(tx.FDimension.GapMm, 2.5f);
    EXPECT_EQ(tx.FDimension.PalletIndex, 11);
    EXPECT_EQ(child<QComboBox>(again, "cmbDim_Pallet")->currentIndex(), 11);
}

// The font list: the preview box offers the list's non-blank lines as they are typed.
TEST(FontList, ThePreviewOffersTheListsLines) {
    testApp();
    TfrmFontList dlg({"Alpha", "Beta"}, "en");
    auto* memo = child<QPlainTextEdit>(dlg, "memoFontList");
    auto* preview = child<QComboBox>(dlg, "cmbFontList");
    auto* sample = child<QPlainTextEdit>(dlg, "memoPreviewText");
    EXPECT_EQ(memo->toPlainText().toStdString(), "Alpha\nBeta");
    ASSERT_EQ(preview->count(), 2);
    EXPECT_EQ(preview->currentIndex(), 0);
    EXPECT_TRUE(sample->toPlainText().startsWith("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"));
    EXPECT_FALSE(sample->toPlainText().contains(QStringLiteral("日本語")));
    EXPECT_TRUE(TfrmFontList::sampleText("ja").contains(QStringLiteral("日本語")));

    memo->setPlainText(QStringLiteral("  Serif \n\n   \nSans\n"));
    ASSERT_EQ(preview->count(), 2);
    EXPECT_EQ(preview->itemText(0).toStdString(), "Serif");
    EXPECT_EQ(preview->itemText(1).toStdString(), "Sans");
    EXPECT_EQ(preview->currentIndex(), 0);
    EXPECT_EQ(dlg.families(), (std::vector<std::string>{"Serif", "Sans"}));
    EXPECT_EQ(sample->palette().color(QPalette::Text), QColor(Qt::black));

    memo->setPlainText(QString());
    EXPECT_EQ(preview->count(), 0);
    EXPECT_EQ(sample->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
}

// "Edit Available Font List" from the Tools menu: OK replaces the Text tab's font box and
// the list the options file keeps; Cancel changes nothing.
TEST(FontList, OkReplacesTheFontBoxAndTheKeptList) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    QAction* edit = w.action("actEditFontList");
    ASSERT_NE(edit, nullptr);
    auto* fonts = child<QComboBox>(w, "cmbFontNames");
    const int countBefore = fonts->count();

    auto answer = [](const char* button, const QString& list) {
        QTimer::singleShot(0, [button, list] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->objectName().toStdString(), "frmFontList");
            child<QPlainTextEdit>(*dlg, "memoFontList")->setPlainText(list);
            child<QPushButton>(*dlg, button)->click();
        });
    };
    answer("btnFontListCancel", QStringLiteral("Nothing"));
    edit->trigger();
    EXPECT_EQ(fonts->count(), countBefore);

    answer("btnFontListOK", QStringLiteral("Zeta Sans\n\n  Alpha Serif  \n"));
    edit->trigger();
    ASSERT_EQ(fonts->count(), 2);
    EXPECT_EQ(fonts->itemText(0).toStdString(), "Zeta Sans");
    EXPECT_EQ(fonts->itemText(1).toStdString(), "Alpha Serif");
    EXPECT_EQ(fonts->currentIndex(), 0);
    EXPECT_EQ(w.editor().texts().FSettings.Family, "Zeta Sans");
    EXPECT_EQ(w.windowValues().FFontFamilies,
              (std::vector<std::string>{"Zeta Sans", "Alpha Serif"}));
}
