#include "EditorFixture.h"

#include "editor/AutoSave.h"
#include "infra/FileIO.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The session's clock stands still until a test moves it.
class AutoSaveTest : public EditorTest {
protected:
    TShapeList::TTime now = TShapeList::TClock::now();
    std::string folder;

    void SetUp() override {
        ed.FClock = [this] { return now; };
        folder = (tempDir() / "data").string();
        fs::create_directories(folder);
        ed.FDataFolder = folder;
        ed.autoSave().FRandomStr = "1234";
    }
    void edit(float y = 0) {
        line({0, y}, {10, y});
        ed.takeUndoSnapshot();
    }
    // A tick, and the end of the write it started: true when a file was written.
    bool tick() { return ed.autoSave().tick(now) && ed.autoSave().waitForWrite(); }
    std::string recovery() const { return folder + "/autosave_1234.tmp"; }
    // The shape count of a project file, read by a session of its own.
    size_t shapesIn(const std::string& file) {
        TScriptedPrompts quiet;
        TSV_Editor other(quiet);
        EXPECT_TRUE(other.loadProject(file)) << file;
        return other.PathList.count();
    }
    // A project file with `shapes` lines, written where a crashed run would have left it.
    void leaveRecoveryFile(const std::string& name, int shapes) {
        TScriptedPrompts quiet;
        TSV_Editor other(quiet);
        for (int i = 0; i < shapes; ++i) {
            auto s = other.newShape();
            s->drawLinePath({0, float(i)}, {10, float(i)});
            other.addShape(s, other.FActiveLayer);
        }
        other.FFilename = folder + "/" + name;
        ASSERT_TRUE(other.writeCurrentFile(true));
    }
};
} // namespace

TEST_F(AutoSaveTest, RecoveryPathIsInTheDataFolder) {
    EXPECT_EQ(ed.autoSave().recoveryFilePath(), recovery());
    ed.FDataFolder.clear();
    EXPECT_EQ(ed.autoSave().recoveryFilePath(), "");
    TScriptedPrompts quiet;
    int n = std::stoi(TSV_Editor(quiet).autoSave().FRandomStr);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 9999);
}

TEST_F(AutoSaveTest, UnnamedWorkIsKeptAfterAPauseAndSaveRemovesTheCopy) {
    EXPECT_FALSE(tick()); // nothing changed yet
    edit();
    now += 2s;
    EXPECT_FALSE(tick());
    EXPECT_FALSE(fs::exists(recovery()));

    now += 1s;
    EXPECT_TRUE(tick());
    EXPECT_EQ(shapesIn(recovery()), 1u);
    EXPECT_TRUE(ed.FFilename.empty());
    EXPECT_TRUE(ed.PathList.FIsChanged);
    EXPECT_EQ(prompts.shownOf("status").back().Text, "Saved autosave_1234.tmp");
    // Without a new edit the same content is not written again.
    now += 10s;
    EXPECT_FALSE(tick());

    std::string file = (tempDir() / "bag.svk").string();
    prompts.FileNames = {file};
    ASSERT_TRUE(ed.saveProject());
    EXPECT_FALSE(fs::exists(recovery()));
    EXPECT_FALSE(ed.PathList.FIsChanged);
}

TEST_F(AutoSaveTest, TheOptionDecidesBetweenTheProjectFileAndTheRecoveryFile) {
    struct Case {
        bool useAutoSave;
        bool named;
        bool intoProject;
    };
    for (Case c : {Case{false, false, false}, Case{false, true, false}, Case{true, false, false},
                   Case{true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.useAutoSave << c.named);
        prompts.Answers = {TPromptAnswer::No};
        ed.actNewProjectExecute();
        std::string file = (tempDir() / "bag.svk").string();
        edit();
        if (c.named) {
            prompts.FileNames = {file};
            ASSERT_TRUE(ed.saveProjectAs());
        }
        ed.FOptions.FUseAutoSave = c.useAutoSave;
        now += 1s;
        edit(5);
        now += 3s;
        EXPECT_TRUE(tick());
        EXPECT_EQ(fs::exists(recovery()), !c.intoProject);
        if (c.named) {
            EXPECT_EQ(shapesIn(file), c.intoProject ? 2u : 1u);
        }
        EXPECT_EQ(ed.FFilename, c.named ? file : "");
        EXPECT_TRUE(ed.PathList.FIsChanged);
        fs::remove(file);
        ed.autoSave().removeRecoveryFile();
    }
}

TEST_F(AutoSaveTest, AnEditSoonAfterAnAutomaticSaveWaitsAgain) {
    edit();
    now += 3s;
    ASSERT_TRUE(tick());
    now += 1s;
    edit(5);
    now += 2s;
    EXPECT_FALSE(tick());
    now += 1s;
    EXPECT_TRUE(tick());
    EXPECT_EQ(shapesIn(recovery()), 2u);
}

TEST_F(AutoSaveTest, UndoAndRedoAreWrittenLikeEdits) {
    edit();
    edit(5);
    now += 3s;
    ASSERT_TRUE(tick());
    now += 10s;
    ed.actUndoExecute();
    EXPECT_FALSE(tick());
    now += 3s;
    EXPECT_TRUE(tick());
    EXPECT_EQ(shapesIn(recovery()), 1u);
    now += 1s;
    ed.actRedoExecute();
    now += 3s;
    EXPECT_TRUE(tick());
    EXPECT_EQ(shapesIn(recovery()), 2u);
}

TEST_F(AutoSaveTest, AFailedWriteKeepsTheNameAndTheChangedState) {
    // A path below a plain file cannot be written, whoever runs the test.
    std::string plain = (tempDir() / "plain").string();
    std::ofstream(plain) << "x";
    struct Case {
        const char* what;
        std::string dataFolder;
        std::string projectFile;
        int errors;
    };
    for (const Case& c : {Case{"unnamed, unwritable data folder", plain + "/data", "", 1},
                          Case{"named, unwritable project folder", folder, plain + "/bag.svk", 1},
                          Case{"unnamed, no data folder", "", "", 0}}) {
        SCOPED_TRACE(c.what);
        prompts.Shown.clear();
        ed.FDataFolder = c.dataFolder;
        ed.FFilename = c.projectFile;
        ed.FOptions.FUseAutoSave = true;
        now += 1s;
        edit();
        now += 3s;
        const auto changed = ed.PathList.FLastChangeTime;
        const auto saved = ed.PathList.FLastSavedTime;
        EXPECT_FALSE(tick());
        EXPECT_EQ(ed.FFilename, c.projectFile);
        EXPECT_TRUE(ed.PathList.FIsChanged);
        EXPECT_EQ(ed.PathList.FLastChangeTime, changed);
        EXPECT_EQ(ed.PathList.FLastSavedTime, saved);
        // Retried every second, but the error box is shown once.
        now += 1s;
        EXPECT_FALSE(tick());
        EXPECT_EQ(prompts.shownOf("error").size(), size_t(c.errors));
        // Once a file can be written again, the next tick succeeds.
        ed.FDataFolder = folder;
        ed.FFilename.clear();
        EXPECT_TRUE(tick());
        EXPECT_TRUE(fs::exists(recovery()));
    }
}

TEST_F(AutoSaveTest, TheSaveQuestionRemovesTheCopyUnlessCancelled) {
    struct Case {
        TPromptAnswer answer;
        std::optional<std::string> saveAs;
        bool kept;
    };
    std::string file = (tempDir() / "bag.svk").string();
    for (const Case& c :
         {Case{TPromptAnswer::Cancel, std::nullopt, true},
          Case{TPromptAnswer::Yes, std::nullopt, true},
          Case{TPromptAnswer::No, std::nullopt, false}, Case{TPromptAnswer::Yes, file, false}}) {
        now += 1s;
        edit();
        now += 3s;
        ASSERT_TRUE(tick());
        prompts.Answers = {c.answer};
        prompts.FileNames = {c.saveAs};
        ed.askSaveChanges();
        EXPECT_EQ(fs::exists(recovery()), c.kept);
        ed.FFilename.clear();
    }
}

TEST_F(AutoSaveTest, OneLeftoverIsTakenBackPerStart) {
    leaveRecoveryFile("autosave_1.tmp", 2);
    leaveRecoveryFile("autosave_2.tmp", 3);
    ASSERT_TRUE(ed.autoSave().recoverAtStartup());
    EXPECT_EQ(ed.PathList.count(), 2u);
    EXPECT_TRUE(ed.FFilename.empty());
    EXPECT_TRUE(ed.PathList.FIsChanged);
    EXPECT_FALSE(fs::exists(folder + "/autosave_1.tmp"));
    EXPECT_FALSE(fs::exists(folder + "/delete_anytime_1.tmp"));
    EXPECT_TRUE(fs::exists(folder + "/autosave_2.tmp"));
    EXPECT_TRUE(prompts.shownOf("error").empty());
    // The recovered work is kept again under this session's own name.
    now += 3s;
    EXPECT_TRUE(tick());
    EXPECT_EQ(shapesIn(recovery()), 2u);
}

TEST_F(AutoSaveTest, ADamagedLeftoverIsSetAsideAndTheNextOneLoads) {
    std::ofstream(folder + "/autosave_1.tmp") << "not a project";
    std::ofstream(folder + "/delete_anytime_1.tmp") << "an earlier failure";
    leaveRecoveryFile("autosave_2.tmp", 3);
    ASSERT_TRUE(ed.autoSave().recoverAtStartup());
    EXPECT_EQ(ed.PathList.count(), 3u);

    const std::string setAside = folder + "/delete_anytime_1a.tmp";
    auto errors = prompts.shownOf("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text, "Autosave data error: \n" + setAside);
    EXPECT_EQ(sv::readFileBytes(setAside), "not a project");
    EXPECT_EQ(sv::readFileBytes(folder + "/delete_anytime_1.tmp"), "an earlier failure");
    EXPECT_FALSE(fs::exists(folder + "/autosave_1.tmp"));
    EXPECT_FALSE(fs::exists(folder + "/autosave_2.tmp"));

    // Set-aside files are not read again.
    prompts.Shown.clear();
    EXPECT_FALSE(ed.autoSave().recoverAtStartup());
    EXPECT_TRUE(prompts.shownOf("error").empty());
}

// Two windows share one data folder. The first one's copy is its own while it runs: a
// second window neither takes it at start-up nor writes over it, and takes it back only
// once the first one has ended without saving or discarding its work.
TEST_F(AutoSaveTest, ARunningSessionsCopyIsNotTakenByAnother) {
    std::string stale = folder + "/autosave_99.lock"; // a session killed before it wrote
    std::ofstream(stale) << "";
    TScriptedPrompts firstPrompts;
    auto first = std::make_unique<TSV_Editor>(firstPrompts);
    first->FClock = [this] { return now; };
    first->FDataFolder = folder;
    first->autoSave().FRandomStr = "1234";
    for (int i = 0; i < 2; ++i) {
        auto s = first->newShape();
        s->drawLinePath({0, float(i)}, {10, float(i)});
        first->addShape(s, first->FActiveLayer);
    }
    first->takeUndoSnapshot();
    now += 3s;
    ASSERT_TRUE(first->autoSave().tick(now) && first->autoSave().waitForWrite());
    ASSERT_EQ(shapesIn(recovery()), 2u);

    // The second window starts: the first one's copy is not offered, nor set aside.
    EXPECT_FALSE(ed.autoSave().recoverAtStartup());
    EXPECT_EQ(ed.PathList.count(), 0u);
    EXPECT_EQ(shapesIn(recovery()), 2u);
    EXPECT_FALSE(fs::exists(folder + "/delete_anytime_1234.tmp"));
    EXPECT_FALSE(fs::exists(stale)) << "the lock of an ended session without a copy";
    // Its own copy goes under another name, although it was given the same number.
    edit();
    now += 3s;
    ASSERT_TRUE(tick());
    EXPECT_NE(ed.autoSave().FRandomStr, "1234");
    EXPECT_EQ(shapesIn(ed.autoSave().recoveryFilePath()), 1u);
    EXPECT_EQ(shapesIn(recovery()), 2u);
    // It closes, discarding its work: only its own copy goes.
    const std::string secondCopy = ed.autoSave().recoveryFilePath();
    prompts.Answers = {TPromptAnswer::No};
    ASSERT_TRUE(ed.askSaveChanges());
    EXPECT_FALSE(fs::exists(secondCopy));
    EXPECT_EQ(shapesIn(recovery()), 2u);
    // Even a session that was handed the first one's number and never wrote leaves
    // that file alone.
    {
        TScriptedPrompts quiet;
        TSV_Editor third(quiet);
        third.FDataFolder = folder;
        third.autoSave().FRandomStr = "1234";
        third.autoSave().removeRecoveryFile();
        EXPECT_TRUE(fs::exists(recovery()));
    }

    // The first window ends without its work saved (its lock goes with it): the next
    // start takes the work back.
    first.reset();
    EXPECT_TRUE(fs::exists(recovery()));
    TScriptedPrompts quiet;
    TSV_Editor next(quiet);
    next.FDataFolder = folder;
    ASSERT_TRUE(next.autoSave().recoverAtStartup());
    EXPECT_EQ(next.PathList.count(), 2u);
    EXPECT_TRUE(next.PathList.FIsChanged);
    EXPECT_FALSE(fs::exists(recovery()));
    EXPECT_FALSE(fs::exists(folder + "/autosave_1234.lock"));
}

TEST_F(AutoSaveTest, ASessionsNumberMissesLeftAndLiveCopies) {
    struct Case {
        const char* what;
        bool live; // else a leftover of an ended session
    };
    for (Case c : {Case{"a leftover", false}, Case{"a running session's", true}}) {
        SCOPED_TRACE(c.what);
        TScriptedPrompts quiet;
        TSV_Editor other(quiet);
        other.FDataFolder = folder;
        other.FClock = [this] { return now; };
        other.autoSave().FRandomStr = "1234";
        if (c.live) {
            auto s = other.newShape();
            s->drawLinePath({0, 0}, {10, 0});
            other.addShape(s, other.FActiveLayer);
            other.takeUndoSnapshot();
            now += 3s;
            ASSERT_TRUE(other.autoSave().tick(now) && other.autoSave().waitForWrite());
        } else {
            leaveRecoveryFile("autosave_1234.tmp", 3);
        }
        const size_t theirs = shapesIn(recovery());

        prompts.Answers = {TPromptAnswer::No};
        ed.actNewProjectExecute();
        ed.autoSave().FRandomStr = "1234";
        now += 1s;
        edit();
        edit(5);
        now += 3s;
        ASSERT_TRUE(tick());
        EXPECT_NE(ed.autoSave().recoveryFilePath(), recovery());
        EXPECT_EQ(shapesIn(ed.autoSave().recoveryFilePath()), 2u);
        EXPECT_EQ(shapesIn(recovery()), theirs);
        ed.autoSave().removeRecoveryFile();
        EXPECT_EQ(shapesIn(recovery()), theirs);
        fs::remove(recovery());
    }
}

// The first window as a process of its own, killed: what a crash or a forced end does.
TEST_F(AutoSaveTest, AKilledSessionsCopyIsTakenBackOnlyAfterItsProcessIsGone) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TScriptedPrompts quiet;
        TSV_Editor first(quiet);
        first.FClock = [this] { return now; };
        first.FDataFolder = folder;
        first.autoSave().FRandomStr = "1234";
        for (int i = 0; i < 3; ++i) {
            auto s = first.newShape();
            s->drawLinePath({0, float(i)}, {10, float(i)});
            first.addShape(s, first.FActiveLayer);
        }
        first.takeUndoSnapshot();
        char written =
            (first.autoSave().tick(now + 3s) && first.autoSave().waitForWrite()) ? 'y' : 'n';
        if (::write(ready[1], &written, 1) != 1)
            ::_exit(2);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char written = 0;
    ASSERT_EQ(::read(ready[0], &written, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(written, 'y');
    ASSERT_TRUE(fs::exists(recovery()));

    EXPECT_FALSE(ed.autoSave().recoverAtStartup());
    EXPECT_TRUE(fs::exists(recovery()));
    EXPECT_EQ(ed.PathList.count(), 0u);

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    ASSERT_TRUE(ed.autoSave().recoverAtStartup());
    EXPECT_EQ(ed.PathList.count(), 3u);
    EXPECT_FALSE(fs::exists(recovery()));
    EXPECT_FALSE(fs::exists(folder + "/autosave_1234.lock"));
    EXPECT_TRUE(prompts.shownOf("error").empty());
}

// The write on its own thread takes the drawing as the last edit recorded it and gives
// the text a save of the document gives; an edit made while it runs is written next.
TEST_F(AutoSaveTest, TheBackgroundWriteWritesWhatTheLastEditRecorded) {
    edit();
    auto* group = ed.FPrickingIronGroups.findPrickingIronGroup("D", false, 4.0f);
    ASSERT_NE(group, nullptr);
    auto hole = ed.newShape();
    hole->FShapeType = TSV_Path::kHole;
    hole->FCenter = {5, 5};
    hole->FPrickingIron = group->FPrickingIron.get();
    ed.addShape(hole, ed.FActiveLayer);
    ed.PathList.addLayer(7, "Second", false);
    ed.PathList.FMemo = "a memo";
    ed.takeUndoSnapshot();

    auto copy = ed.projectSaveCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(projectFileText(*copy), projectFileText(ed.PathList, ed.backdropRecords()));

    // A record changed and not recorded yet (a gesture under way) gives no copy.
    TUndoHistory::markChanged(ed.PathList[0]);
    EXPECT_FALSE(ed.projectSaveCopy());
    ed.takeUndoSnapshot();
    EXPECT_TRUE(ed.projectSaveCopy());

    now += 3s;
    ASSERT_TRUE(ed.autoSave().tick(now));
    now += 1s;
    edit(7);
    now += 3s;
    EXPECT_TRUE(ed.autoSave().waitForWrite());
    EXPECT_EQ(shapesIn(recovery()), 2u);
    EXPECT_TRUE(tick());
    EXPECT_EQ(shapesIn(recovery()), 3u);
}
