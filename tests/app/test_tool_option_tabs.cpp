/*
 * Each test builds a TfrmSorvik from a private startup in its own temporary folder and drives the
 * tool option tabs the way a user does: it triggers tool actions, clicks radio buttons and check
 * boxes, and types into boxes followed by Enter. It then checks that the editor session's
 * settings, the undo history, the error prompts and the options file follow. Controls are found by
 * object name, so renaming one in the window breaks the lookup here. The Fixture is declared
 * before the window in every test, so the folder and scripted prompts outlive it.
 */
#include "AppFixture.h"
#include "app/Menus.h"
#include "app/ToolOptionTabs.h"
#include "app/frmSorvik.h"
#include "editor/ActionScript.h"
#include "editor/CanvasInput.h"
#include "editor/Mandala.h"
#include "editor/OffsetCommands.h"
#include "editor/StitchCommands.h"
#include "editor/StitchOrderCommands.h"
#include "files/OptionsFile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    // The options file is looked for in the "sorvik" folder under the temporary folder; the notch
    // test writes its file here before the window starts.
    QString dataFolder() const { return dir.path() + "/sorvik"; }
    TSorvikStartup startup() { return privateStartup(dir, prompts); }
};

QLineEdit* box(TfrmSorvik& w, const char* name) {
    // Searches only inside the tool option tabs; a missing box records a non-fatal failure and
    // returns nullptr, so the test keeps running.
    QLineEdit* e = w.toolOptionTabs()->findChild<QLineEdit*>(name);
    EXPECT_NE(e, nullptr) << name;
    return e;
}

// Types the text over the box's text and presses Enter, as a user does.
void typeAndEnter(QLineEdit* edit, const QString& text) {
    // setText replaces the whole content without key events, so only the Enter press goes through
    // the box's key handling and triggers its confirmation.
    edit->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
}

} // namespace

TEST(ToolOptionTabs, SitInTheirOwnToolBarAndShowThePageOfTheChosenTool) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    QToolBar* bar = w.findChild<QToolBar*>("tbToolOptions");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isAncestorOf(w.toolOptionTabs()));
    EXPECT_EQ(w.toolOptionTabs()->objectName().toStdString(), "tabTop");
    // A fresh window starts on the Home page before any tool is chosen.
    EXPECT_EQ(w.toolOptionTabs()->currentTab(), "Home");

    const std::pair<const char*, const char*> cases[] = {
        {"sbLine", "tabTop_Line"},
        {"sbCircle", "tabTop_Ellipse"},
        {"sbRect", "tabTop_Rect"},
        {"sbArc", "tabTop_Arc"},
        {"sbStitch", "tabTop_Pricking"},
        {"sbOffset", "tabTop_Offset"},
        {"sbMentori", "tabTop_Mentori"},
        {"sbTrimming", "tabTop_Trimming"},
        {"sbCenterLine", "tabTop_CenterLine"},
        {"sbDistMarkLine", "tabTop_DistMarking"},
        {"sbSelect", "Home"},
    };
    // sbSelect comes last, so the loop ends on Home and shows the selection tool's page is Home
    // again.
    for (const auto& [button, tab] : cases) {
        QAction* tool = w.findChild<QAction*>(button);
        ASSERT_NE(tool, nullptr) << button;
        tool->trigger();
        EXPECT_EQ(w.toolOptionTabs()->currentTab(), tab) << button;
    }
}

TEST(ToolOptionTabs, EnterEvaluatesTheExpressionIntoTheSession) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    QLineEdit* len = box(w, "nbLineLength1");
    // The box evaluates arithmetic: 2*5+3 gives 13, and the box's text is replaced by the result,
    // not the expression.
    typeAndEnter(len, "2*5+3");
    EXPECT_DOUBLE_EQ(w.editor().input().toolOptions().LineLength, 13);
    EXPECT_EQ(len->text().toStdString(), "13");
    typeAndEnter(len, "2*5");
    EXPECT_DOUBLE_EQ(w.editor().input().toolOptions().LineLength, 10);
    // Neither entry may raise an error prompt.
    EXPECT_TRUE(f.prompts.shownOf("error").empty());
}

TEST(ToolOptionTabs, ABadExpressionSaysSoAndChangesNothing) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    const size_t steps = w.editor().FHistory.undoCount();
    // "2*" and "abc" do not parse, and "-5" parses but is refused; each raises one error and
    // leaves LineLength at its starting 10.
    for (const char* typed : {"2*", "abc", "-5"}) {
        typeAndEnter(box(w, "nbLineLength1"), typed);
        EXPECT_DOUBLE_EQ(w.editor().input().toolOptions().LineLength, 10) << typed;
    }
    EXPECT_EQ(f.prompts.shownOf("error").size(), 3u);
    // A refused value adds no undo step.
    EXPECT_EQ(w.editor().FHistory.undoCount(), steps);
}

TEST(ToolOptionTabs, EnterInTheLineLengthBoxResizesTheSelectedLines) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TSV_Editor& ed = w.editor();
    // The line from (0,0) to (3,4) is 5 long; entering 10 keeps its direction and start, so the
    // end doubles to (6,8).
    TSV_Path* line = ed.input().createLine({0, 0}, {3, 4});
    const size_t steps = ed.FHistory.undoCount();
    typeAndEnter(box(w, "nbLineLength1"), "10");
    EXPECT_NEAR(line->FEndPt.X, 6, 1e-4);
    EXPECT_NEAR(line->FEndPt.Y, 8, 1e-4);
    // The resize is a single undo step.
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);
}

TEST(ToolOptionTabs, LengthBoxesSwitchUnitThroughNiceValues) {
    // Inch users get the fractions their tools are made in: 10 mm becomes 13/32 in, the
    // 3 mm offset 1/8 in, the 4 mm pitch 5/32 in; the session takes what the box shows.
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TToolOptions& o = w.editor().input().toolOptions();
    w.action(kActUnitInch)->trigger();
    EXPECT_EQ(box(w, "nbLineLength1")->text().toStdString(), "0.40625");
    EXPECT_EQ(box(w, "nbOffsetDist1")->text().toStdString(), "0.125");
    EXPECT_EQ(box(w, "nbFixedPitchLen1")->text().toStdString(), "0.15625");
    EXPECT_EQ(box(w, "nbLineAngle")->text().toStdString(), "45"); // degrees stay degrees
    // The session takes the box's value, not the old one: 13/32 in × 25.4 = 10.31875 mm rather
    // than 10.
    EXPECT_DOUBLE_EQ(o.LineLength, 13.0 / 32 * 25.4);
    // The pitch is 5/32 in × 25.4 = 3.96875 mm.
    EXPECT_DOUBLE_EQ(w.editor().stitches().FFixedPitchMm, 5.0 / 32 * 25.4);

    // The box accepts a fraction: 1/2 in is 12.7 mm.
    typeAndEnter(box(w, "nbLineLength1"), "1/2");
    EXPECT_DOUBLE_EQ(o.LineLength, 12.7);
    // Back in millimetres the values round to the millimetre sizes they came from.
    w.action(kActUnitMm)->trigger();
    // 12.7 mm shows as 13 and the 3.96875 mm pitch becomes 4, so the session takes the rounded
    // values as well.
    EXPECT_EQ(box(w, "nbLineLength1")->text().toStdString(), "13");
    EXPECT_DOUBLE_EQ(o.LineLength, 13);
    EXPECT_DOUBLE_EQ(w.editor().stitches().FFixedPitchMm, 4);
}

TEST(ToolOptionTabs, ThePitchRadioButtonsAndBoxesDriveTheStitchTool) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TStitchCommands& st = w.editor().stitches();
    TToolOptionTabs* tabs = w.toolOptionTabs();
    auto radio = [tabs](const char* name) { return tabs->findChild<QRadioButton*>(name); };
    // Auto pitch is the starting mode.
    EXPECT_TRUE(radio("rbAutoPitchAdjust")->isChecked());

    radio("rbFixedPitch")->click();
    EXPECT_EQ(st.FPitchMode, TPitchMode::Fixed);
    radio("rbAutoPitchAdjust")->click();
    EXPECT_EQ(st.FPitchMode, TPitchMode::Auto);

    // A typed count chooses the number-of-holes mode, and the radio button follows.
    typeAndEnter(box(w, "nbNumOfStitchingHoles"), "12");
    EXPECT_EQ(st.FNumOfStitchingHoles, 12);
    EXPECT_EQ(st.FPitchMode, TPitchMode::NumOfHoles);
    EXPECT_TRUE(radio("rbSetNumOfHoles")->isChecked());

    // The fixed pitch box writes the length in millimetres, as typed here in the millimetre unit.
    typeAndEnter(box(w, "nbFixedPitchLen1"), "3.85");
    EXPECT_DOUBLE_EQ(st.FFixedPitchMm, 3.85);
}

// The stitch simulator's boxes on the stitch tool's page: they switch the session's
// display, and follow it when F6 or the "=" key switch it instead.
TEST(ToolOptionTabs, TheStitchSimulatorBoxesFollowAndDriveTheDisplay) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TStitchOrderCommands& so = w.editor().stitchOrder();
    QWidget* page = w.toolOptionTabs()->findChild<QWidget*>("tabTop_Pricking");
    ASSERT_NE(page, nullptr);
    struct Box {
        const char* name;
        const char* caption;
        bool checked; // at start: the display off, both halves of the thread on
        bool TStitchOrderCommands::*field;
    };
    const Box boxes[] = {
        {"chkShowStitchPattern", "Show Stitches", false, &TStitchOrderCommands::FShowStitchPattern},
        {"chkShowEvenStitches", "Even", true, &TStitchOrderCommands::FShowEvenStitches},
        {"chkShowOddStitches", "Odd", true, &TStitchOrderCommands::FShowOddStitches},
    };
    // Each box is clicked twice, so it ends in its starting state and the key checks below start
    // from the same point.
    for (const Box& b : boxes) {
        auto* c = page->findChild<QCheckBox*>(b.name);
        ASSERT_NE(c, nullptr) << b.name;
        EXPECT_EQ(c->text().toStdString(), b.caption);
        EXPECT_EQ(c->isChecked(), b.checked) << b.name;
        c->click();
        EXPECT_EQ(so.*b.field, !b.checked) << b.name;
        EXPECT_EQ(c->isChecked(), !b.checked) << b.name;
        c->click();
        EXPECT_EQ(so.*b.field, b.checked) << b.name;
    }
    const size_t steps = w.editor().FHistory.undoCount();

    auto checked = [page](const char* name) {
        return page->findChild<QCheckBox*>(name)->isChecked();
    };
    // The display must be on before "=" is tried, because the key acts only while it is shown.
    w.action("actShowHideStitchingSimulator")->trigger();
    EXPECT_TRUE(so.FShowStitchPattern);
    EXPECT_TRUE(checked("chkShowStitchPattern"));
    // "=" on the canvas while the display is on: odd stitches only.
    runActionScript(w.editor(), f.prompts, "key:=");
    EXPECT_FALSE(checked("chkShowEvenStitches"));
    EXPECT_TRUE(checked("chkShowOddStitches"));
    EXPECT_EQ(w.editor().FHistory.undoCount(), steps) << "switching the display is no edit";
}

TEST(ToolOptionTabs, TheNotchDepthComesFromTheOptionsAndGoesBackAtShutdown) {
    testApp();
    Fixture f;
    // The data folder does not exist yet; it must be created before the file can be written into
    // it.
    ASSERT_TRUE(QDir().mkpath(f.dataFolder()));
    const QString ini = f.dataFolder() + "/sv_options.ini";
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file holds only the notch section; the other options take their defaults.
        file.write("[Notch]\nNotchDepth=3.5\n");
    }
    {
        TfrmSorvik w(f.startup());
        EXPECT_FLOAT_EQ(w.editor().FOptions.FNotchDepth, 3.5f);
        EXPECT_EQ(box(w, "nbNotchDepth1")->text().toStdString(), "3.5");
        // The window leaves this scope without an explicit shutdown call, and the test expects
        // 4.25 in the file afterwards, so the value is written when the window ends.
        typeAndEnter(box(w, "nbNotchDepth1"), "4.25");
    }
    TSV_Options o;
    TLinePalette palette;
    // Read back with a fresh options object, so 4.25 can only come from the file.
    readOptionsFile(ini.toStdString(), o, palette);
    EXPECT_FLOAT_EQ(o.FNotchDepth, 4.25f);
}

// The Mandala tab: the mode switch, the boxes and the buttons write the session's mandala
// settings, and the controls follow the session when it changes them (Q, selecting a
// member).
TEST(MandalaTab, ControlsDriveAndFollowTheMandalaSettings) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TMandalaCommands& m = w.editor().mandala();
    TToolOptionTabs* tabs = w.toolOptionTabs();
    auto check = [tabs](const char* name) {
        auto* c = tabs->findChild<QCheckBox*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    };

    // Choosing the tool switches the mandala mode on as well as showing its page.
    w.action("sbMandala")->trigger();
    EXPECT_EQ(tabs->currentTab(), "tabTop_Mandara");
    ASSERT_TRUE(m.isOn());
    QCheckBox* sw = check("swMandalaMode");
    EXPECT_TRUE(sw->isChecked());
    sw->click();
    EXPECT_FALSE(m.isOn());
    sw->click();
    EXPECT_TRUE(m.isOn());

    typeAndEnter(box(w, "nbMandala_NumSections"), "12");
    EXPECT_EQ(m.FSettings.Sections, 12);
    // Refused because it is above 36; this is the only error expected below, since -30 is a valid
    // rotation.
    typeAndEnter(box(w, "nbMandala_NumSections"), "40"); // beyond 36: refused
    EXPECT_EQ(m.FSettings.Sections, 12);
    typeAndEnter(box(w, "nbMandala_Rotation"), "-30");
    EXPECT_FLOAT_EQ(m.FSettings.Rotation, -30);
    EXPECT_EQ(f.prompts.shownOf("error").size(), 1u);

    // Typed as a user types: the guides follow the text.
    QLineEdit* circles = box(w, "edMandala_circle_template");
    circles->setFocus();
    circles->selectAll();
    // Sent key by key with no Enter, so the template and guides must update while the user types,
    // not only on confirmation.
    for (QChar ch : QStringLiteral("5, 10")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(circles, &key);
    }
    EXPECT_EQ(m.FSettings.CircleTemplate, "5, 10");
    // With relative diameters each value adds to the previous one: 5 and 5+10 give 5 and 15.
    EXPECT_EQ(m.FGuides, (std::vector<double>{5, 15}));
    typeAndEnter(box(w, "nbMandala_circle_factor"), "2");
    // A factor of 2 doubles both guides, giving 10 and 30.
    EXPECT_EQ(m.FGuides, (std::vector<double>{10, 30}));
    check("chkMandala_RelativeDiameter")->click();
    EXPECT_FALSE(m.FSettings.RelativeDiameter);
    // With relative diameters off each value only takes the factor: 5×2 and 10×2 give 10 and 20.
    EXPECT_EQ(m.FGuides, (std::vector<double>{10, 20}));

    check("chkMandala_NoIntersectionCalc")->click();
    EXPECT_TRUE(m.FSettings.SkipIntersections);
    tabs->findChild<QPushButton*>("btnSetNewMandalaCenter")->click();
    EXPECT_TRUE(m.FSettings.CenterChangeMode);

    // The session changes the count (a member selected): the box shows it on the repaint.
    m.FSettings.Sections = 8;
    w.editor().view().repaintCanvas();
    EXPECT_EQ(box(w, "nbMandala_NumSections")->text().toStdString(), "8");
    // Q switches the mode off, and the switch follows.
    w.action("sbMandala")->trigger();
    EXPECT_FALSE(m.isOn());
    EXPECT_FALSE(sw->isChecked());
}

TEST(MandalaTab, TheToolsMenuOffersTheMandalaToolAndTheMirror) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    QMenu* tools = w.findChild<QMenu*>("miTools");
    ASSERT_NE(tools, nullptr);
    QStringList names;
    // Collects object names so the menu can be checked for the actions it holds, whatever their
    // captions say.
    for (QAction* a : tools->actions())
        names << a->objectName();
    EXPECT_TRUE(names.contains("sbMandala"));
    ASSERT_TRUE(names.contains("actMirrorMandalaItem"));
    EXPECT_EQ(w.action("actMirrorMandalaItem")->shortcut(), QKeySequence("Ctrl+Y"));
}
