#include "AppFixture.h"
#include "app/frmSorvik.h"
#include "editor/AutoSave.h"
#include "editor/StitchCommands.h"
#include "files/PrickingIronsFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
const QString kData = QStringLiteral(SORVIK_TEST_DATA_DIR);

struct Fixture {
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    QString dataFolder() const { return dir.path() + "/sorvik"; }
    TSorvikStartup startup(QStringList args = {}) {
        return privateStartup(dir, prompts, std::move(args));
    }
    void putOptions(const QString& fixture) {
        QDir().mkpath(dataFolder());
        ASSERT_TRUE(QFile::copy(kData + "/options/" + fixture, dataFolder() + "/sv_options.ini"));
    }
    // Work a crashed run left in the data folder.
    QString leaveRecoveryFile() {
        QDir().mkpath(dataFolder());
        QString to = dataFolder() + "/autosave_77.tmp";
        EXPECT_TRUE(QFile::copy(kData + "/project/older_2_0_8.svk", to));
        return to;
    }
    // A copy of a project in the private folder, so saving can never touch the fixture.
    QString project(const QString& fixture) {
        QString to = dir.path() + "/" + QFileInfo(fixture).fileName();
        EXPECT_TRUE(QFile::copy(kData + "/project/" + fixture, to));
        return to;
    }
};
} // namespace

TEST(StartUp, AnEmptyDataFolderGetsItsFoldersAndTheBuiltInDefaults) {
    testApp();
    Fixture f;
    {
        TfrmSorvik w(f.startup());
        EXPECT_TRUE(QFileInfo(f.dataFolder()).isDir());
        EXPECT_TRUE(QFileInfo(f.dataFolder() + "/repository").isDir());
        EXPECT_TRUE(QFileInfo(f.dataFolder() + "/catalogs").isDir());
        EXPECT_EQ(w.dataFolder(), f.dataFolder());
        EXPECT_EQ(w.editor().FDataFolder, f.dataFolder().toStdString());
        EXPECT_EQ(w.ironGroupsRead(), 0u);
        EXPECT_EQ(w.editor().FPrickingIronGroups.count(), 20u);
        EXPECT_EQ(w.editor().FPallet.count(), 40);
        EXPECT_EQ(w.editor().FLangID, "en");
        EXPECT_EQ(w.action("actUndo")->text().toStdString(), "Undo");
        EXPECT_EQ(w.action("actLoadProject")->text().toStdString(), "Load Project...");
        EXPECT_FALSE(w.optionsReadResult().FileFound);
        EXPECT_FALSE(w.commandLineHandled());
        EXPECT_FALSE(w.editor().PathList.FIsChanged);
        EXPECT_EQ(w.windowTitle().toStdString(), "Sorvik ver3.0.2");
        EXPECT_TRUE(f.prompts.shownOf("error").empty());
        EXPECT_FALSE(QFileInfo::exists(f.dataFolder() + "/sv_options.ini"));
    }
    // Shutdown wrote both files; the next start reads the irons back from the file.
    EXPECT_TRUE(QFileInfo::exists(f.dataFolder() + "/sv_options.ini"));
    EXPECT_TRUE(QFileInfo::exists(f.dataFolder() + "/prickingirons.svkp"));
    TfrmSorvik again(f.startup());
    EXPECT_EQ(again.ironGroupsRead(), 20u);
    EXPECT_EQ(again.editor().FPrickingIronGroups.count(), 20u);
    EXPECT_TRUE(again.optionsReadResult().FileFound);
    EXPECT_TRUE(again.options().FNewPrickingIronsAdded);
}

TEST(StartUp, TheOptionsFileWithDecimalCommasReachesTheSession) {
    testApp();
    Fixture f;
    f.putOptions("decimal_comma.ini");
    TfrmSorvik w(f.startup());
    const TSV_Options& o = w.options();
    EXPECT_TRUE(w.optionsReadResult().FileFound);
    EXPECT_TRUE(w.optionsReadResult().DamagedKeys.empty());
    EXPECT_FLOAT_EQ(o.FPrintCalibration.X, 99.5f);
    EXPECT_FLOAT_EQ(o.FNotchDepth, 3.25f);
    // The stitch tool: its default pitch mode and the automatic pitch it searches with.
    EXPECT_TRUE(w.editor().FOptions.FIsFixedPitchDefault);
    EXPECT_EQ(w.editor().stitches().FPitchMode, TPitchMode::Fixed);
    const TAutoPitchOptions autoPitch = autoPitchOptions(w.editor().FOptions);
    EXPECT_EQ(autoPitch.Steps, 70);
    EXPECT_NEAR(autoPitch.Precision, 0.002, 1e-6);
    EXPECT_NEAR(autoPitch.StopGap, 0.2, 1e-6);
    EXPECT_FALSE(autoPitch.ForceFitLastPrick);
    // The export options.
    EXPECT_FALSE(w.editor().exportOptions().rbHole_AsDot);
    EXPECT_FLOAT_EQ(w.editor().exportOptions().dotRadius(), 0.75f);
    EXPECT_TRUE(w.editor().exportOptions().chkSVG_Out_Text);
    EXPECT_FALSE(w.editor().exportOptions().rbDxfR14);
    EXPECT_TRUE(w.editor().FOptions.FUseAutoSave);
    // The palette.
    EXPECT_FLOAT_EQ(w.editor().FPallet[5].FThickness, 1.5f);
    // The view, the unit and the language.
    EXPECT_TRUE(w.viewState().options().FReverseMouseWheelZoomDirection);
    EXPECT_FALSE(w.viewState().options().FReverseCursorKeyGridAreaMove);
    EXPECT_EQ(w.viewState().units().Unit, TViewUnit::Inch);
    EXPECT_TRUE(w.action("rbUnitModeImperial")->isChecked());
    // The stored language is used only when the table has it; else English.
    EXPECT_EQ(w.editor().FLangID, w.editor().FMultiLang.isSupported("de") ? "de" : "en");
    EXPECT_EQ(w.action("actUndo")->text().toStdString(),
              w.editor().FMultiLang.textOr(w.editor().FLangID, "actUndo", "Undo"));
}

TEST(StartUp, ALanguageChangeRetranslatesTheMenusAndFallsBackToEnglish) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    TMultiLang& ml = w.editor().FMultiLang;
    ml.setText("xq", "two-letter-codes", "xq");
    ml.setText("xq", "LanguageName", "Français (test)"); // a language the table lacks
    ml.setText("xq", "actUndo", "Annuler");
    ml.setText("xq", "miFile", "Fichier");
    w.applyLanguage("xq");
    EXPECT_EQ(w.editor().FLangID, "xq");
    EXPECT_EQ(w.action("actUndo")->text().toStdString(), "Annuler");
    EXPECT_EQ(w.findChild<QMenu*>("miFile")->title().toStdString(), "Fichier");
    // A key French lacks falls back to English.
    EXPECT_EQ(w.action("actRedo")->text().toStdString(), "Redo");
    auto* xq = w.findChild<QAction*>("miLang_xq");
    ASSERT_NE(xq, nullptr);
    EXPECT_TRUE(xq->isChecked());
    w.applyLanguage("en");
    EXPECT_EQ(w.action("actUndo")->text().toStdString(), "Undo");
    EXPECT_EQ(w.findChild<QMenu*>("miFile")->title().toStdString(), "File");
}

TEST(StartUp, ShutdownWritesTheLanguageAndTheSessionsChoicesBack) {
    testApp();
    Fixture f;
    {
        TfrmSorvik w(f.startup());
        w.editor().FMultiLang.setText("fr", "LanguageName", "Français");
        w.applyLanguage("fr");
        w.editor().FOptions.FAutoPitchSteps = 77;
        w.editor().FOptions.FExport.FUseDXFR14 = false;
    }
    TSV_Options o;
    TLinePalette palette;
    readOptionsFile((f.dataFolder() + "/sv_options.ini").toStdString(), o, palette);
    EXPECT_EQ(o.FLangID, "fr");
    EXPECT_EQ(o.FAutoPitchSteps, 77);
    EXPECT_FALSE(o.FExport.FUseDXFR14);
    TfrmSorvik again(f.startup());
    EXPECT_EQ(again.editor().FOptions.FAutoPitchSteps, 77);
}

TEST(StartUp, AProjectOnTheCommandLineIsOpened) {
    testApp();
    Fixture f;
    QString path = f.project("older_2_0_8.svk");
    TfrmSorvik w(f.startup({path}));
    EXPECT_TRUE(w.commandLineHandled());
    EXPECT_EQ(w.editor().FFilename, path.toStdString());
    EXPECT_GT(w.editor().PathList.count(), 0u);
    EXPECT_EQ(w.windowTitle().toStdString(), "older_2_0_8.svk - Sorvik ver3.0.2");
    EXPECT_TRUE(f.prompts.shownOf("error").empty());
}

TEST(StartUp, ASecondInstanceLoadsNothing) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup({"--INSTANCE-ID", "4711"}));
    EXPECT_TRUE(w.commandLineHandled());
    EXPECT_EQ(w.editor().PathList.count(), 0u);
    EXPECT_TRUE(w.editor().FFilename.empty());
    EXPECT_FALSE(w.editor().PathList.FIsChanged);
    EXPECT_EQ(w.windowTitle().toStdString(), "Sorvik ver3.0.2");
    EXPECT_TRUE(f.prompts.shownOf("error").empty());
}

TEST(StartUp, AMissingProjectIsReportedAndTheDocumentStaysEmpty) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup({f.dir.path() + "/nowhere.svk"}));
    EXPECT_FALSE(w.commandLineHandled());
    EXPECT_EQ(w.editor().PathList.count(), 0u);
    EXPECT_EQ(f.prompts.shownOf("error").size(), 1u);
}

TEST(CloseQuestion, AnUnchangedDocumentClosesWithoutAsking) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(f.prompts.shownOf("question").empty());
}

TEST(CloseQuestion, CancelKeepsTheWindowOpen) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    w.editor().PathList.setChanged(true);
    f.prompts.Answers.push_back(TPromptAnswer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    auto q = f.prompts.shownOf("question");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].Key, "SaveProject?");
    EXPECT_EQ(q[0].Text, "Do you want to save the changes to the current project?");
}

TEST(CloseQuestion, NoClosesWithoutSaving) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    w.editor().PathList.setChanged(true);
    f.prompts.Answers.push_back(TPromptAnswer::No);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(f.prompts.shownOf("save").empty());
}

TEST(CloseQuestion, YesWithACancelledSaveDialogKeepsTheWindowOpen) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    w.editor().PathList.setChanged(true);
    f.prompts.Answers.push_back(TPromptAnswer::Yes);
    f.prompts.FileNames.push_back(std::nullopt);
    EXPECT_FALSE(w.close());
}

TEST(CloseQuestion, YesSavesUnderTheChosenName) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    w.editor().PathList.setChanged(true);
    QString target = f.dir.path() + "/saved";
    f.prompts.Answers.push_back(TPromptAnswer::Yes);
    f.prompts.FileNames.push_back(target.toStdString());
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(QFileInfo::exists(target + ".svk"));
}

TEST(CanvasInput, OneWheelNotchZoomsAboutTheMouse) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    QWidget* c = w.canvas();
    QPointF at(100, 80);
    TPointF before = w.viewState().screenToRealExact({100, 80});
    QWheelEvent e(at, c->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &e);
    EXPECT_NEAR(w.viewState().FScale.X, 10 * std::pow(2.0, 120.0 / 500), 1e-3);
    TPointF after = w.viewState().screenToRealExact({100, 80});
    EXPECT_NEAR(after.X, before.X, 1e-3);
    EXPECT_NEAR(after.Y, before.Y, 1e-3);
    auto* status = w.findChild<QLabel*>("lblStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().startsWith("Scale 11.81")) << status->text().toStdString();
}

TEST(CanvasInput, CursorKeysAndDraggingPan) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup());
    w.show();
    QWidget* c = w.canvas();
    TPointF o = w.viewState().FOffset;
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(c, &right);
    // The view window moves with the arrow by default.
    EXPECT_FLOAT_EQ(w.viewState().FOffset.X, o.X - 50);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), c->mapToGlobal(QPointF(10, 10)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(c, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), c->mapToGlobal(QPointF(40, 30)),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(c, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(40, 30),
                        c->mapToGlobal(QPointF(40, 30)), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(c, &release);
    EXPECT_FLOAT_EQ(w.viewState().FOffset.X, o.X - 50 + 30);
    EXPECT_FLOAT_EQ(w.viewState().FOffset.Y, o.Y + 20);
    EXPECT_FALSE(w.viewState().FIsScreenDragging);
}

TEST(CanvasInput, PaintingAProjectDoesNotFail) {
    testApp();
    Fixture f;
    TfrmSorvik w(f.startup({f.project("older_2_0_8.svk")}));
    w.show();
    QImage shot = w.canvas()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST(StartUp, TheDemoProjectOpensOnAFreshStart) {
    testApp();
    Fixture f;
    TSorvikStartup s = f.startup();
    s.AllowDemoProject = true;
    TfrmSorvik w(s);
    EXPECT_TRUE(QFile::exists(f.dataFolder() + "/demo/demo_2.0.8_en.svk"));
    EXPECT_GT(w.editor().PathList.count(), 100u); // the card holder with its holes
    EXPECT_EQ(w.windowTitle().toStdString(), "demo_2.0.8_en.svk - Sorvik ver3.0.2");
    EXPECT_FALSE(w.editor().PathList.FIsChanged);
}

TEST(StartUp, LeftoverWorkComesBackUnnamedAndChangedInsteadOfTheDemo) {
    testApp();
    Fixture f;
    QString leftover = f.leaveRecoveryFile();
    TSorvikStartup s = f.startup();
    s.AllowDemoProject = true;
    TfrmSorvik w(s);
    EXPECT_FALSE(w.commandLineHandled());
    EXPECT_GT(w.editor().PathList.count(), 0u);
    EXPECT_TRUE(w.editor().FFilename.empty());
    EXPECT_TRUE(w.editor().PathList.FIsChanged);
    EXPECT_EQ(w.windowTitle().toStdString(), "Sorvik ver3.0.2");
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QDir(f.dataFolder()).entryList({"delete_anytime*"}).isEmpty());
    EXPECT_TRUE(f.prompts.shownOf("error").empty());
    auto* timer = w.findChild<QTimer*>("TimerAutoSave");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_TRUE(timer->isActive());
}

TEST(StartUp, AnAdditionalWindowLeavesTheLeftoverWorkAlone) {
    testApp();
    Fixture f;
    QString leftover = f.leaveRecoveryFile();
    TfrmSorvik w(f.startup({"--instance-id", "4711"}));
    EXPECT_EQ(w.editor().PathList.count(), 0u);
    EXPECT_FALSE(w.editor().PathList.FIsChanged);
    EXPECT_TRUE(QFileInfo::exists(leftover));
}

// The scene of two windows on one data folder: the first one draws and its copy is
// written; a second window starting meanwhile must not take that copy from it. Once the
// first window has gone without saving, the next start takes the work back.
TEST(StartUp, ASecondWindowLeavesTheFirstWindowsLiveCopyAlone) {
    testApp();
    Fixture f;
    auto t = TShapeList::TClock::now();
    auto first = std::make_unique<TfrmSorvik>(f.startup());
    TSV_Editor& ed = first->editor();
    ed.FClock = [&t] { return t; };
    auto s = ed.newShape();
    s->drawLinePath({0, 0}, {10, 0});
    ed.addShape(s, ed.FActiveLayer);
    ed.takeUndoSnapshot();
    t += std::chrono::seconds(3);
    ASSERT_TRUE(ed.autoSave().tick(t) && ed.autoSave().waitForWrite());
    const QString copy = QString::fromStdString(ed.autoSave().recoveryFilePath());
    ASSERT_TRUE(QFileInfo::exists(copy));
    {
        TScriptedPrompts secondPrompts;
        TfrmSorvik second(privateStartup(f.dir, secondPrompts));
        EXPECT_EQ(second.editor().PathList.count(), 0u);
        EXPECT_FALSE(second.editor().PathList.FIsChanged);
        EXPECT_TRUE(QFileInfo::exists(copy));
        EXPECT_TRUE(QDir(f.dataFolder()).entryList({"delete_anytime*"}).isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(copy));
    first.reset(); // gone without saving or discarding
    EXPECT_TRUE(QFileInfo::exists(copy));
    TScriptedPrompts thirdPrompts;
    TfrmSorvik third(privateStartup(f.dir, thirdPrompts));
    EXPECT_EQ(third.editor().PathList.count(), 1u);
    EXPECT_TRUE(third.editor().PathList.FIsChanged);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// Saves killed half way (a crash, a forced end) leave temporary files in the folders the
// program writes to; a start clears those of its own naming that no save is writing any
// more, and nothing else.
TEST(StartUp, KilledSavesInTheDataFoldersAreClearedAndForeignFilesKept) {
    testApp();
    Fixture f;
    const QString data = f.dataFolder();
    QDir().mkpath(data + "/repository");
    QDir().mkpath(data + "/demo");
    struct Leftover {
        QString path;
        bool old;
        bool removed;
    };
    const Leftover files[] = {
        {data + "/.sv_options.ini.sorvik-save-Ab12Cd", true, true},
        {data + "/repository/.repository_tree.json.sorvik-save-Qw34Er", true, true},
        {data + "/demo/.demo_2.0.8_en.svk.sorvik-save-000aaa", true, true},
        // Another window's save running right now.
        {data + "/.prickingirons.svkp.sorvik-save-Zx56Cv", false, false},
        // Not of the program's naming.
        {data + "/.sv_options.ini.tmp123456", true, false},
        {data + "/notes.sorvik-save-Ab12Cd", true, false},
        {data + "/.sv_options.ini.sorvik-save-Ab12Cd.keep", true, false},
    };
    for (const Leftover& l : files) {
        QFile file(l.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
        file.close();
        if (l.old) {
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                         QFileDevice::FileModificationTime));
        }
    }
    TfrmSorvik w(f.startup());
    for (const Leftover& l : files)
        EXPECT_EQ(QFileInfo::exists(l.path), !l.removed) << l.path.toStdString();
}

// A damaged irons file is the user's work: the run says so and uses the built-in irons,
// and the file is exactly as it was after the window has closed.
TEST(StartUp, ADamagedIronsFileIsLeftAsItWas) {
    testApp();
    Fixture f;
    QDir().mkpath(f.dataFolder());
    const QString irons = f.dataFolder() + "/prickingirons.svkp";
    const QByteArray damaged("\xEF\xBB\xBF{\"pricking_iron_groups\":[{\"iron\":{\"nm\":\"mine\"");
    {
        QFile bad(irons);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(damaged);
    }
    {
        TfrmSorvik w(f.startup());
        ASSERT_EQ(f.prompts.shownOf("error").size(), 1u);
        const std::string text = f.prompts.shownOf("error").back().Text;
        EXPECT_NE(text.find("prickingirons.svkp"), std::string::npos) << text;
        EXPECT_NE(text.find("left as it is"), std::string::npos) << text;
        EXPECT_EQ(w.ironGroupsRead(), 0u);
        EXPECT_EQ(w.editor().FPrickingIronGroups.count(), 20u); // the built-in set
        EXPECT_FALSE(w.options().FNewPrickingIronsAdded) << "the file has not had them yet";
    }
    QFile after(irons);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), damaged);
    EXPECT_EQ(QDir(f.dataFolder()).entryList({"prickingirons*"}, QDir::Files),
              QStringList{"prickingirons.svkp"});
}

// A groups file without a byte-order mark is UTF-8, and is read like any other.
TEST(StartUp, AnIronsFileWithoutAByteOrderMarkIsRead) {
    testApp();
    Fixture f;
    QDir().mkpath(f.dataFolder());
    const QString irons = f.dataFolder() + "/prickingirons.svkp";
    {
        QFile file(irons);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"pricking_iron_groups\":[{\"iron\":{\"nm\":\"\xC3\x84rmel 4mm\","
                   "\"bt\":\"D\",\"p\":\"4\",\"w\":\"0.8\",\"h\":\"2.2\",\"a\":\"32\"},"
                   "\"blades\":[\"3\"]}]}");
    }
    {
        TfrmSorvik w(f.startup());
        EXPECT_TRUE(f.prompts.shownOf("error").empty());
        EXPECT_EQ(w.ironGroupsRead(), 1u);
        // The user's own iron first, then the newer built-in irons it had not had yet.
        const TPrickingIronGroups& groups = w.editor().FPrickingIronGroups;
        ASSERT_EQ(groups.count(), 7u);
        EXPECT_EQ(groups[0].FPrickingIron->FName, "\xC3\x84rmel 4mm");
        EXPECT_EQ(groups[0].FAvailableBlades, (std::vector<int32_t>{1, 3}));
    }
    // Written back at exit in the program's own form, the user's iron kept.
    TPrickingIronGroups back;
    ASSERT_TRUE(sv::loadPrickingIronGroups(irons.toStdString(), back));
    ASSERT_EQ(back.count(), 7u);
    EXPECT_EQ(back[0].FPrickingIron->FName, "\xC3\x84rmel 4mm");
    EXPECT_TRUE(QFileInfo::exists(irons));
    EXPECT_FALSE(QFileInfo::exists(irons + ".bad"));
}

// The first start speaks the system's language when the table has it, by the table's own
// codes for the languages it names by region; otherwise English.
TEST(StartUp, TheFirstStartTakesTheSystemsLanguage) {
    testApp();
    struct TCase {
        const char* System;
        const char* Lang;
        const char* Undo;
    };
    const TCase cases[] = {{"de_DE", "de", "Rückgängig"}, {"pt_BR", "pb", nullptr},
                           {"pt_PT", "pb", nullptr},      {"hy_AM", "am", nullptr},
                           {"zh_CN", "zh-cn", nullptr},   {"ja_JP", "ja", nullptr},
                           {"nl_NL", "en", "Undo"}};
    for (const TCase& c : cases) {
        Fixture f;
        TSorvikStartup s = f.startup();
        s.PlatformLanguage = c.System;
        TfrmSorvik w(s);
        EXPECT_EQ(w.editor().FLangID, c.Lang) << c.System;
        if (c.Undo) {
            EXPECT_EQ(w.action("actUndo")->text().toStdString(), c.Undo) << c.System;
        }
    }
}
