#include "EditorFixture.h"

#include "editor/TracingCommands.h"
#include "files/PrickingIronsFile.h"
#include "infra/FileIO.h"

#include <chrono>
#include <fstream>

TEST_F(EditorTest, SaveQuestionHasThreeAnswers) {
    std::string file = (tempDir() / "bag.svk").string();
    line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();

    prompts.Answers = {TPromptAnswer::Cancel};
    EXPECT_FALSE(ed.askSaveChanges());

    prompts.Answers = {TPromptAnswer::No};
    EXPECT_TRUE(ed.askSaveChanges());
    EXPECT_FALSE(std::filesystem::exists(file));

    // Yes with a cancelled save dialog stops the caller.
    prompts.Answers = {TPromptAnswer::Yes};
    EXPECT_FALSE(ed.askSaveChanges());

    prompts.Answers = {TPromptAnswer::Yes};
    prompts.FileNames = {file};
    EXPECT_TRUE(ed.askSaveChanges());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(ed.PathList.FIsChanged);
    EXPECT_EQ(ed.FFilename, file);
    EXPECT_TRUE(ed.askSaveChanges()); // nothing to ask now
}

TEST_F(EditorTest, NewProjectAfterCancelKeepsTheDrawing) {
    line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    prompts.Answers = {TPromptAnswer::Cancel};
    ed.actNewProjectExecute();
    EXPECT_EQ(ed.PathList.count(), 1u);
    prompts.Answers = {TPromptAnswer::No};
    ed.actNewProjectExecute();
    EXPECT_EQ(ed.PathList.count(), 0u);
    EXPECT_FALSE(ed.canUndo());
    EXPECT_FALSE(ed.PathList.FIsChanged);
    EXPECT_TRUE(ed.FFilename.empty());
}

TEST_F(EditorTest, SaveAndLoadRoundTrip) {
    std::string file = (tempDir() / "wallet.svk").string();
    line({0, 0}, {10, 10});
    line({0, 10}, {10, 0});
    circle({30, 30}, 20);
    ed.PathList.FMemo = "veg tan 1.4 mm";
    ed.takeUndoSnapshot();
    prompts.FileNames = {file};
    ASSERT_TRUE(ed.saveProjectAs());
    std::string bytes = sv::readFileBytes(file);

    prompts.Answers = {TPromptAnswer::No};
    ed.actNewProjectExecute();
    ASSERT_TRUE(ed.loadProject(file));
    EXPECT_EQ(ed.PathList.count(), 3u);
    EXPECT_EQ(ed.PathList.FMemo, "veg tan 1.4 mm");
    EXPECT_EQ(meetingPoints(), 1u);
    EXPECT_FALSE(ed.PathList.FIsChanged);
    EXPECT_FALSE(ed.canUndo());
    EXPECT_EQ(ed.FFilename, file);
    ASSERT_TRUE(ed.saveProject());
    EXPECT_EQ(sv::readFileBytes(file), bytes);
}

TEST_F(EditorTest, DamagedFileLeavesDocumentAndNameUntouched) {
    std::string good = (tempDir() / "good.svk").string();
    line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    prompts.FileNames = {good};
    ASSERT_TRUE(ed.saveProjectAs());
    line({0, 5}, {10, 5});
    ed.takeUndoSnapshot();

    struct Case {
        const char* name;
        const char* content;
        const char* key;
    } cases[] = {
        {"notjson.svk", "this is not a project", "NotSVKFile"},
        {"cut.svk",
         "{\"layers\":[{\"id\":0,\"chk\":\"-1\",\"nam\":\"L\"}],\"shapes\":[{\"id\":\"1\"}]}", ""},
    };
    for (const Case& c : cases) {
        std::string bad = (tempDir() / c.name).string();
        sv::writeFileAtomically(bad, c.content);
        size_t errors = prompts.shownOf("error").size();
        EXPECT_FALSE(ed.loadProject(bad)) << c.name;
        ASSERT_EQ(prompts.shownOf("error").size(), errors + 1) << c.name;
        EXPECT_EQ(prompts.shownOf("error").back().Key, c.key);
        EXPECT_EQ(ed.PathList.count(), 2u);
        EXPECT_EQ(ed.FFilename, good);
        EXPECT_TRUE(ed.PathList.FIsChanged);
        EXPECT_TRUE(ed.canUndo());
    }
}

TEST_F(EditorTest, OtherKindsOfFileAreRefusedAndNeverOverwritten) {
    // The irons file under a project's name: opening it would show an empty drawing, and
    // Ctrl+S would then have replaced the user's irons with that empty project.
    std::string good = (tempDir() / "good.svk").string();
    line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    prompts.FileNames = {good};
    ASSERT_TRUE(ed.saveProjectAs());
    struct Case {
        const char* name;
        std::string content;
        const char* says;
    } cases[] = {
        {"irons.svkp", sv::prickingIronsFileText(ed.FPrickingIronGroups), "pricking irons file"},
        {"settings.svk", R"({"window":{"w":800,"h":600}})", "holds no drawing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string other = (tempDir() / c.name).string();
        sv::writeFileAtomically(other, c.content);
        EXPECT_FALSE(ed.loadProject(other));
        ASSERT_FALSE(prompts.shownOf("error").empty());
        EXPECT_NE(prompts.shownOf("error").back().Text.find(c.says), std::string::npos)
            << prompts.shownOf("error").back().Text;
        EXPECT_EQ(ed.FFilename, good);
        EXPECT_EQ(ed.PathList.count(), 1u);
        ASSERT_TRUE(ed.saveProject());
        EXPECT_EQ(sv::readFileBytes(other), c.content);
    }
}

TEST_F(EditorTest, ADamagedPictureIsLeftOutAndNamed) {
    std::string file = (tempDir() / "traced.svk").string();
    line({0, 0}, {10, 0});
    line({0, 5}, {10, 5});
    ed.takeUndoSnapshot();
    prompts.FileNames = {file};
    ASSERT_TRUE(ed.saveProjectAs());
    // A backdrop whose embedded picture text was cut short.
    std::string text = sv::readFileBytes(file);
    const std::string backdrops = "\"backdrops\":[]";
    ASSERT_NE(text.find(backdrops), std::string::npos);
    text.replace(text.find(backdrops), backdrops.size(),
                 R"("backdrops":[{"fullpath":"C:\\scan\\wallet.png","topleft":[0,0],)"
                 R"("angle":"0","dpi":"300","w":"50","h":"40","zipbmp":"UEsDBAoAAAAAAA"}])");
    sv::writeFileAtomically(file, text);
    ASSERT_TRUE(ed.loadProject(file));
    EXPECT_EQ(ed.PathList.count(), 2u);
    EXPECT_TRUE(ed.tracing().images().empty());
    ASSERT_FALSE(prompts.shownOf("error").empty());
    EXPECT_EQ(prompts.shownOf("error").back().Key, "PictureDamaged");
    EXPECT_NE(prompts.shownOf("error").back().Text.find("wallet.png"), std::string::npos);
}

TEST_F(EditorTest, LoadingOffersToDeleteDuplicates) {
    std::string file = (tempDir() / "dups.svk").string();
    for (int i = 0; i < 3; ++i)
        line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    prompts.FileNames = {file};
    ASSERT_TRUE(ed.saveProjectAs());

    prompts.Answers = {TPromptAnswer::No};
    ASSERT_TRUE(ed.loadProject(file));
    EXPECT_EQ(ed.PathList.count(), 3u);
    EXPECT_NE(prompts.shownOf("question").back().Text.find("same layer:2\r\n"), std::string::npos);

    prompts.Answers = {TPromptAnswer::Yes};
    ASSERT_TRUE(ed.loadProject(file));
    EXPECT_EQ(ed.PathList.count(), 1u);
    EXPECT_EQ(prompts.shownOf("information").back().Text, "Number of deleted duplicates:2");
    EXPECT_TRUE(ed.canUndo()); // the deletion can be undone
}

TEST_F(EditorTest, ExportWritesTheFileOrSaysThereIsNothing) {
    std::string svg = (tempDir() / "bag.svg").string();
    prompts.FileNames = {svg};
    EXPECT_FALSE(ed.exportAs(TExportFormat::Svg));
    EXPECT_EQ(prompts.shownOf("error").back().Key, "NothingToExport");
    EXPECT_FALSE(std::filesystem::exists(svg));

    // Two lines meeting end to end, the second drawn the other way: the chain turns it
    // round in the drawing, and that turn is an undoable edit.
    line({0, 0}, {10, 0});
    TSV_Path& second = line({20, 0}, {10, 0});
    ed.takeUndoSnapshot();
    size_t steps = ed.FHistory.undoCount();
    prompts.FileNames = {svg};
    EXPECT_TRUE(ed.exportAs(TExportFormat::Svg));
    EXPECT_TRUE(std::filesystem::exists(svg));
    EXPECT_EQ(prompts.shownOf("information").back().Text, "Exported as SVG format:\r" + svg);
    EXPECT_EQ(second.FStartPt, TPointF(10, 0));
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);
    std::string text = sv::readFileBytes(svg);
    EXPECT_NE(text.find("d=\"M0.000,0.000 L10.000,0.000 L20.000,0.000 \""), std::string::npos)
        << text;
}

// A save killed half way leaves its temporary file beside the project. Opening or saving
// a project there clears such leftovers, and nothing else: not a save still running
// (just written), not a file of a name like ours that is not ours. A project reached
// through a link has its leftovers beside the real file.
TEST_F(EditorTest, OpeningAndSavingClearKilledSavesBesideTheProject) {
    namespace fs = std::filesystem;
    const fs::path here = tempDir() / "work";
    const fs::path real = tempDir() / "real";
    fs::create_directories(here);
    fs::create_directories(real);
    auto leave = [](const fs::path& file, bool old) {
        std::ofstream(file) << "partial";
        if (old)
            fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const fs::path killed = here / ".bag.svk.sorvik-save-Ab12Cd";
    const fs::path running = here / ".bag.svk.sorvik-save-Qw34Er";
    const fs::path foreign = here / ".bag.svk.tmp123456";
    const fs::path user = here / "bag.svk.sorvik-save-Ab12Cd";

    struct Case {
        const char* what;
        bool open;           // else save
        std::string project; // the path the user opens or saves
        fs::path leftover;   // the killed save that goes
    };
    const Case cases[] = {
        {"save", false, (here / "bag.svk").string(), killed},
        {"open", true, (here / "bag.svk").string(), killed},
        {"open through a link", true, (here / "link.svk").string(),
         real / ".real.svk.sorvik-save-Zx56Cv"},
        {"save through a link", false, (here / "link.svk").string(),
         real / ".real.svk.sorvik-save-Zx56Cv"},
    };
    line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    prompts.FileNames = {(here / "bag.svk").string()};
    ASSERT_TRUE(ed.saveProjectAs());
    prompts.FileNames = {(real / "real.svk").string()};
    ASSERT_TRUE(ed.saveProjectAs());
    fs::create_symlink(real / "real.svk", here / "link.svk");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leave(c.leftover, true);
        leave(running, false);
        leave(foreign, true);
        leave(user, true);
        if (c.open) {
            ASSERT_TRUE(ed.loadProject(c.project));
        } else {
            ed.FFilename = c.project;
            ASSERT_TRUE(ed.saveProject());
        }
        EXPECT_FALSE(fs::exists(c.leftover));
        for (const fs::path& kept : {running, foreign, user})
            EXPECT_TRUE(fs::exists(kept)) << kept;
        EXPECT_TRUE(fs::is_symlink(here / "link.svk"));
    }
}
