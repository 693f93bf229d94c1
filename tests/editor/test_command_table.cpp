#include "EditorFixture.h"

#include "editor/CanvasInput.h"

#include <fstream>
#include <stdexcept>

TEST(CommandTable, RulesAreAskedAgainstOneContextAndANameIsRegisteredOnce) {
    TCommandTable t;
    int contexts = 0, runs = 0;
    t.setContext([&] {
        ++contexts;
        return TCommandContext{};
    });
    bool on = false;
    t.add("actA", "A", [&] { ++runs; }).enabledWhen([&](const TCommandContext&) { return on; });
    t.add("actB", "B", [&] { ++runs; }).offeredWhen([] { return false; }).checkedWhen([&] {
        return on;
    });
    t.add("actC", "C", [] {}).hotKeys({"K"}).keys({"Ctrl+K", "Ctrl+Shift+K"});
    EXPECT_THROW(t.add("actA", "again", [] {}), std::logic_error);

    EXPECT_FALSE(t.execute("actA")); // not enabled: not run
    EXPECT_FALSE(t.execute("actUnknown"));
    // Outside what the menus offer, a script may still run it.
    EXPECT_TRUE(t.execute("actB"));
    EXPECT_EQ(runs, 1);

    contexts = 0;
    on = true;
    const auto states = t.states();
    EXPECT_EQ(contexts, 1);
    EXPECT_EQ(states.at("actA"), (TCommandState{true, std::nullopt}));
    EXPECT_EQ(states.at("actB"), (TCommandState{false, true}));
    EXPECT_EQ(t.findByHotKey("K"), t.find("actC"));
    EXPECT_EQ(t.findByShortcut("Ctrl+Shift+K"), t.find("actC"));
    EXPECT_EQ(t.findByHotKey("Ctrl+K"), nullptr);
    EXPECT_EQ(t.names(), (std::vector<std::string>{"actA", "actB", "actC"}));
}

TEST_F(EditorTest, KeysOnTheCanvasRunWhatTheTableGivesThem) {
    // A command added to the table with a key is reachable from the canvas at once.
    int runs = 0;
    ed.actions().add("actTestOnly", "Test", [&] { ++runs; }).hotKeys({"K"});
    TCanvasInput& in = ed.input();
    EXPECT_TRUE(in.keyDown(TKeyEvent{TKey::None, U'k', {}}));
    EXPECT_EQ(runs, 1);
    // Tool buttons are rows of the table too: the letter chooses, the state shows it.
    EXPECT_TRUE(in.keyDown(TKeyEvent{TKey::None, U'l', {}}));
    EXPECT_EQ(in.currentTool(), TToolKind::Line);
    EXPECT_EQ(ed.commandStates().at("sbLine").Checked, true);
    EXPECT_EQ(ed.commandStates().at("sbSelect").Checked, false);
    // G switches the grid, and the menu's tick follows.
    const bool grid = ed.FViewState.FShowGrid;
    EXPECT_TRUE(in.keyDown(TKeyEvent{TKey::None, U'g', {}}));
    EXPECT_EQ(ed.commandStates().at("actShowHideGrid").Checked, !grid);
}

namespace {
// A shell whose export options dialog answers as told.
class TExportShell : public TSV_EditorView {
public:
    bool Accept = true;
    int Shown = 0;
    bool editExportOptions(TExportOptions&, TExportFormat format) override {
        ++Shown;
        EXPECT_EQ(format, TExportFormat::Svg);
        return Accept;
    }
};
} // namespace

TEST_F(EditorTest, ExportAsksTheShellForItsOptionsFirstAndACancelWritesNothing) {
    TExportShell shell;
    ed.setView(&shell);
    const std::string file = (tempDir() / "out.svg").string();

    // An empty drawing says so before any dialog.
    prompts.FileNames.push_back(file);
    EXPECT_TRUE(ed.actions().execute("actExportAsSVG"));
    EXPECT_EQ(shell.Shown, 0);
    EXPECT_TRUE(prompts.shownOf("save").empty());
    ASSERT_FALSE(prompts.shownOf("error").empty());
    EXPECT_EQ(prompts.shownOf("error").back().Key, "NothingToExport");
    prompts.FileNames.clear();

    line({0, 0}, {10, 0});

    shell.Accept = false;
    prompts.FileNames.push_back(file);
    EXPECT_TRUE(ed.actions().execute("actExportAsSVG"));
    EXPECT_EQ(shell.Shown, 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(prompts.FileNames.size(), 1u); // no file name was asked for

    shell.Accept = true;
    EXPECT_TRUE(ed.actions().execute("actExportAsSVG"));
    EXPECT_EQ(shell.Shown, 2);
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(prompts.shownOf("save").size(), 1u);
    EXPECT_EQ(prompts.shownOf("save").back().Key.rfind("SVG Export|", 0), 0u); // its title
    ed.setView(nullptr);
}
