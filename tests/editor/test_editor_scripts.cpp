#include "EditorFixture.h"

#include "editor/ActionScript.h"
#include "files/ProjectFile.h"

#include <regex>

namespace {
const std::string kOlderProject = std::string(SORVIK_TEST_DATA_DIR) + "/project/older_2_0_8.svk";

// The project text with GUIDs blanked: shapes made in two runs differ only there.
std::string withoutGuids(std::string text) {
    static const std::regex guid(
        "\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    return std::regex_replace(text, guid, "{GUID}");
}

std::string resultOf(const std::string& script) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    prompts.Answers.push_back(TPromptAnswer::No); // keep duplicates on loading
    EXPECT_TRUE(ed.loadProject(kOlderProject));
    prompts.Answers.clear();
    runActionScript(ed, prompts, script);
    return withoutGuids(projectFileText(ed.PathList, ed.FBackdrops));
}
} // namespace

// Editing through the commands, undoing and redoing in between, must save exactly what
// the same edits without the detours save.
TEST(EditorScripts, UndoRedoDetoursSaveTheSameFile) {
    const std::string edits[] = {
        "select:1,2",           "actRotateCW5Deg",
        "actFlipHorizontally",  "actScaleUp5",
        "actLayer_AddNewLayer", "actOrder_SendToBack",
        "select:all",           "actFlipVertically",
        "actCreateGroup",       "actLayer_ChangeName:Lining",
    };
    std::string reference, detoured;
    for (const std::string& e : edits) {
        reference += e + ";";
        detoured += e + ";";
        // A detour after every edit that changes the document: undo it and redo it.
        if (e.rfind("select:", 0) != 0)
            detoured += "actUndo;actRedo;actUndo;actRedo;";
    }
    std::string want = resultOf(reference);
    ASSERT_NE(want, resultOf("")); // the edits did change the drawing
    EXPECT_EQ(resultOf(detoured), want);
    // Undoing everything gives back the file as it was loaded.
    std::string undoAll = reference;
    for (int i = 0; i < 8; ++i)
        undoAll += "actUndo;";
    EXPECT_EQ(resultOf(undoAll), resultOf(""));
}

TEST(EditorScripts, ScriptErrorsNameTheItem) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    struct Case {
        const char* script;
        const char* fragment;
    } cases[] = {
        {"actNope", "unknown action"},
        {"actUndo", "not available"},
        {"select:5", "no shape"},
        {"mouse:1;", "mouse:X,Y"},
        {"actSelectAll:3", "takes no argument"},
    };
    for (const Case& c : cases) {
        try {
            runActionScript(ed, prompts, c.script);
            ADD_FAILURE() << c.script;
        } catch (const TActionScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}
