#include "EditorFixture.h"

#include "editor/AutoSave.h"
#include "infra/FileIO.h"

#include <chrono>
#include <fstream>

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
    bool tick() { return ed.autoSave().tick(now); }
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
