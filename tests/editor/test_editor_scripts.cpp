#include "EditorFixture.h"

#include "editor/ActionScript.h"
#include "editor/CanvasInput.h"
#include "editor/StitchCommands.h"
#include "editor/StitchOrderCommands.h"
#include "files/ProjectFile.h"
#include "stitching/HoleShapes.h"

#include <algorithm>
#include <map>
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
    return withoutGuids(projectFileText(ed.PathList, ed.backdropRecords()));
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
        {"tool:sbNope", "unknown tool"},
        {"click:1,2:meta", "unknown modifier"},
        {"drag:1,2", "drag:X1,Y1:X2,Y2"},
        {"key:Escapes", "one character or a key name"},
        {"iron:D:3.33", "no pricking iron"},
        {"view:1000,0,0", "scale"},
        // A click whose command reports an error stops the run like the command would.
        {"tool:sbLine; click:0,0; click:50,0; iron:D:4; tool:sbStitch; click:25,0",
         "\"click:25,0\": The outline is not closed"},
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

// A whole drawing session by script: a rectangle drawn with two clicks, then pricked round
// with a 4 mm diamond iron by one click on its outline.
TEST(EditorScripts, DrawAndPrickARectangle) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    runActionScript(ed, prompts,
                    "view:10,0,0; tool:sbRect; click:10,10; click:50,30; iron:D:4:2;"
                    " tool:sbStitch; click:30,10; key:Escape");
    int lines = 0, holes = 0;
    for (const auto& s : ed.PathList.shapes()) {
        lines += s->FShapeType == TSV_Path::kLine;
        holes += s->FShapeType == TSV_Path::kHole;
    }
    EXPECT_EQ(lines, 4);
    // 120 mm round at a pitch near 4 mm.
    EXPECT_GE(holes, 28);
    EXPECT_LE(holes, 31);
    // Drag a range round the whole rectangle with the select tool, then delete by key.
    runActionScript(ed, prompts, "tool:sbSelect; drag:5,5:60,40; key:Delete");
    EXPECT_TRUE(ed.PathList.shapes().empty());
}

// A card holder's piece made the way a hand would: a rectangle, its corners rounded with
// one band drag of the corner tool, the stitching line offset inside it, then pricked
// round with a 4 mm diamond iron by one click on that line.
TEST(EditorScripts, CardHolderPieceByHand) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    runActionScript(ed, prompts,
                    "tool:sbRect; click:0,0; click:90,60; tool:sbMentori; drag:-5,-5:95,65;"
                    " tool:sbOffset; drag:-5,-5:95,65:alt; click:45,30; iron:D:4;"
                    " tool:sbStitch; click:45,3");
    EXPECT_TRUE(prompts.shownOf("error").empty());
    std::map<std::string, int> counts;
    TRectF holes{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& s : ed.PathList.shapes()) {
        ++counts[s->FShapeType];
        if (s->isType(TSV_Path::kHole))
            holes =
                TRectF{std::min(holes.Left, s->FCenter.X), std::min(holes.Top, s->FCenter.Y),
                       std::max(holes.Right, s->FCenter.X), std::max(holes.Bottom, s->FCenter.Y)};
    }
    EXPECT_EQ(counts["LINE"], 8); // four sides outside, four inside
    EXPECT_EQ(counts["ARC"], 8);  // their rounded corners
    EXPECT_GE(counts["S_HOLE"], 60);
    // The holes run round the inner outline, clear of the edge.
    EXPECT_GT(holes.Left, 1);
    EXPECT_LT(holes.Right, 89);
    EXPECT_GT(holes.Top, 1);
    EXPECT_LT(holes.Bottom, 59);
}

// A right click sets the point the shape menu's commands use: here the rotation centre.
TEST(EditorScripts, RightClickGivesTheRotationCentre) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    runActionScript(ed, prompts,
                    "view:10,0,0; tool:sbLine; click:0,0; click:20,0; tool:sbSelect;"
                    " click:10,0; rclick:20,0; actSetAsRotationCenter; actRotateCW5Deg");
    ASSERT_EQ(ed.PathList.shapes().size(), 1u);
    const TSV_Path& l = *ed.PathList.shapes().front();
    // Turned about its end (20, 0): that end stays, the other swings.
    EXPECT_NEAR(l.FEndPt.X, 20, 1e-3);
    EXPECT_NEAR(l.FEndPt.Y, 0, 1e-3);
    EXPECT_GT(std::abs(l.FStartPt.Y), 1);
}

TEST(EditorScripts, UndoAndRedoEndWhatTheToolHadStarted) {
    // A line begun before an undo is not finished by the next click, and a stitch
    // placement under way ends: after the step, nothing continues on shapes that may be
    // gone.
    for (const char* step : {"actUndo", "actRedo"}) {
        TScriptedPrompts prompts;
        TSV_Editor ed(prompts);
        runActionScript(ed, prompts,
                        "tool:sbLine; click:0,0; click:10,0; click:0,0; click:0,10; actUndo");
        ASSERT_EQ(ed.PathList.count(), 1u) << step;
        runActionScript(ed, prompts, "tool:sbLine; click:0,50");
        runActionScript(ed, prompts, step);
        runActionScript(ed, prompts, "click:20,50");
        const size_t expected = std::string(step) == "actUndo" ? 0u : 2u;
        EXPECT_EQ(ed.PathList.count(), expected) << step; // no line (0,50)-(20,50)
        for (const auto& s : ed.PathList.shapes())
            EXPECT_NE(s->FStartPt, TPointF(0, 50)) << step;
        EXPECT_EQ(ed.input().clickedPoints().size(), 1u) << step; // a new line begins
    }

    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    runActionScript(ed, prompts,
                    "tool:sbLine; click:0,0; click:100,0; iron:D:4:4; tool:sbStitch; click:0,0");
    ASSERT_GT(ed.stitches().FStitchingCount, 0);
    runActionScript(ed, prompts, "actUndo");
    EXPECT_EQ(ed.stitches().FStitchingCount, 0);
    EXPECT_TRUE(ed.stitches().FStitchIntersections.empty());
}

TEST(EditorScripts, CornersAreRoundedByClickingTheirTwoLines) {
    // The first click selects one line and must keep it; Ctrl+click adds the second and
    // the corner is rounded with the tool's radius (5 mm).
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    runActionScript(ed, prompts,
                    "tool:sbLine; click:0,0; click:20,0; click:20,0; click:20,20;"
                    "tool:sbMentori; click:10,0; click:20,10:ctrl");
    std::vector<const TSV_Path*> lines, arcs;
    for (const auto& s : ed.PathList.shapes())
        (s->isType(TSV_Path::kArc) ? arcs : lines).push_back(s.get());
    ASSERT_EQ(arcs.size(), 1u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(arcs[0]->FCenter.X, 15, 1e-3);
    EXPECT_NEAR(arcs[0]->FCenter.Y, 5, 1e-3);
    EXPECT_NEAR(arcs[0]->FWidth, 5, 1e-3);
    auto near = [](TPointF p, TPointF q) { return distance(p, q) < 1e-3f; };
    auto isLine = [&](const TSV_Path* l, TPointF a, TPointF b) {
        return (near(l->FStartPt, a) && near(l->FEndPt, b)) ||
               (near(l->FStartPt, b) && near(l->FEndPt, a));
    };
    EXPECT_TRUE(isLine(lines[0], {0, 0}, {15, 0}));
    EXPECT_TRUE(isLine(lines[1], {20, 5}, {20, 20}));
    EXPECT_TRUE(ed.selectedShapes().empty());
}

TEST(EditorScripts, ARectangleIsOffsetWhollyOutsideOrInside) {
    // A mouse above the rectangle lies inside of its bottom and side edges taken one by
    // one; the outline as a whole still goes outwards, every edge of it.
    struct Case {
        const char* mouse;
        float grow;
    } cases[] = {{"20,-5", 3}, {"20,20", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouse);
        TScriptedPrompts prompts;
        TSV_Editor ed(prompts);
        runActionScript(ed, prompts,
                        std::string("tool:sbRect; click:0,0; click:40,30; tool:sbOffset;"
                                    " select:all; click:") +
                            c.mouse);
        ASSERT_EQ(ed.PathList.count(), 8u);
        // Each new edge lies 3 mm across its own edge: horizontal ones in y, upright
        // ones in x.
        std::vector<float> ys, xs;
        for (size_t i = 4; i < 8; ++i) {
            const TSV_Path& l = ed.PathList[i];
            if (l.FStartPt.Y == l.FEndPt.Y)
                ys.push_back(l.FStartPt.Y);
            else
                xs.push_back(l.FStartPt.X);
        }
        std::sort(ys.begin(), ys.end());
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(ys, (std::vector<float>{-c.grow, 30 + c.grow}));
        EXPECT_EQ(xs, (std::vector<float>{-c.grow, 40 + c.grow}));
    }
}

TEST(EditorScripts, SelectionOptionsHoldFromTheMomentTheyAreSet) {
    // "Do not require holding CTRL key for multiple shape selection": a second click adds.
    for (bool incremental : {false, true}) {
        TScriptedPrompts prompts;
        TSV_Editor ed(prompts);
        runActionScript(ed, prompts, "tool:sbLine; click:0,0; click:20,0; click:0,10; click:20,10");
        ed.FOptions.FIncrementalSelectionMode = incremental;
        runActionScript(ed, prompts, "tool:sbSelect; click:10,0; click:10,10");
        EXPECT_EQ(ed.selectedShapes().size(), incremental ? 2u : 1u) << incremental;
    }
    // "Allow multiple line selection without CTRL key for Beveling": two plain clicks of
    // the corner tool round the corner.
    for (bool withoutCtrl : {false, true}) {
        TScriptedPrompts prompts;
        TSV_Editor ed(prompts);
        runActionScript(ed, prompts, "tool:sbLine; click:0,0; click:20,0; click:20,0; click:20,20");
        ed.FOptions.FMentoriWithoutCtrl = withoutCtrl;
        runActionScript(ed, prompts, "tool:sbMentori; click:10,0; click:20,10");
        int arcs = 0;
        for (const auto& sh : ed.PathList.shapes())
            arcs += sh->isType(TSV_Path::kArc);
        EXPECT_EQ(arcs, withoutCtrl ? 1 : 0) << withoutCtrl;
    }
}

TEST(EditorScripts, ACornerRadiusThatDoesNotFitIsRefusedAndChangesNothing) {
    // The lines meet at a narrow angle: a 5 mm rounding would need more than the 20 mm
    // of the first line, which would fold back.
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    runActionScript(ed, prompts, "tool:sbLine; click:0,0; click:20,0; click:0,0; click:20,10");
    const std::string before = projectFileText(ed.PathList, ed.backdropRecords());
    const size_t steps = ed.FHistory.undoCount();
    EXPECT_THROW(runActionScript(ed, prompts, "tool:sbMentori; click:10,0; click:10,5:ctrl"),
                 TActionScriptError);
    EXPECT_EQ(projectFileText(ed.PathList, ed.backdropRecords()), before);
    EXPECT_EQ(ed.FHistory.undoCount(), steps);
    EXPECT_EQ(prompts.shownOf("error").back().Key, "MentoriRadiusTooLarge");
}

TEST(EditorScripts, TemplatesJoinAndSeparateAsOneUndoStepEach) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    // A closed triangle of three lines and a hole that stays out of the template.
    runActionScript(ed, prompts,
                    "tool:sbLine; click:0,0; click:30,0; click:30,0; click:0,20; click:0,20;"
                    "click:0,0; tool:sbSelect; select:all");
    const size_t lines = ed.PathList.count();
    ASSERT_EQ(lines, 3u);
    const size_t steps = ed.FHistory.undoCount();

    // F8 to F10 let a second call within 400 ms go (one key press may arrive twice).
    int64_t now = 0;
    ed.input().setClock([&now] { return now; });
    runActionScript(ed, prompts, "actConvertACopyToPath");
    EXPECT_EQ(ed.PathList.count(), 4u); // the copy keeps its sources
    runActionScript(ed, prompts, "actUndo; select:all; actConvertToPath");
    EXPECT_EQ(ed.PathList.count(), 3u); // the repeat was let go
    now += 500;
    runActionScript(ed, prompts, "actConvertToPath");
    ASSERT_EQ(ed.PathList.count(), 1u);
    const TSV_Path& tpl = ed.PathList[0];
    EXPECT_TRUE(tpl.isType(TSV_Path::kOther));
    EXPECT_TRUE(tpl.FSelected);
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1); // the undone copy left no step behind

    now += 500;
    runActionScript(ed, prompts, "actSeparateTemplateIntoShapes");
    ASSERT_EQ(ed.PathList.count(), 3u);
    double length = 0;
    for (const auto& s : ed.PathList.shapes()) {
        EXPECT_TRUE(s->isType(TSV_Path::kLine));
        length += s->calcTotalLength();
    }
    EXPECT_NEAR(length, 30 + 20 + std::hypot(30.0, 20.0), 1e-3);
    // The three lines meet end to end again.
    EXPECT_EQ(ed.FCrossings.intersections().count(), 3u);

    runActionScript(ed, prompts, "actUndo");
    EXPECT_TRUE(ed.PathList[0].isType(TSV_Path::kOther));
    // Nothing selected: the menus do not offer the template commands.
    runActionScript(ed, prompts, "select:none");
    ed.commandStatesChanged();
    EXPECT_FALSE(ed.commandStates().at("actConvertToPath").Enabled);
    EXPECT_FALSE(ed.commandStates().at("actSeparateTemplateIntoShapes").Enabled);
}

TEST(EditorScripts, RecalculatingTheMeetingPointsIsOneUndoStep) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    runActionScript(ed, prompts, "tool:sbLine; click:0,0; click:20,20; click:0,20; click:20,0");
    const size_t points = ed.FCrossings.intersections().count();
    ASSERT_EQ(points, 1u);
    ed.FCrossings.intersections().clear(); // as if a point had been lost
    const size_t steps = ed.FHistory.undoCount();
    runActionScript(ed, prompts, "btnRecalcIntersections");
    EXPECT_EQ(ed.FCrossings.intersections().count(), points);
    EXPECT_EQ(ed.FHistory.undoCount(), steps + 1);
}

// Linking holes by hand: after "Specify the next stitching hole" the stitch display is on,
// and a click on a hole must still reach it, whichever tool is active.
TEST(EditorScripts, AClickOnAHoleLinksItWhileTheStitchesAreShown) {
    for (const char* tool : {"tool:sbSelect;", "tool:sbLine;", "tool:sbStitch;"}) {
        TScriptedPrompts prompts;
        TSV_Editor ed(prompts);
        runActionScript(ed, prompts, "tool:sbLine; click:0,50; click:40,50; key:Escape");
        // Eleven unlinked holes along the line, 4 mm apart.
        const TPrickingIron* iron =
            ed.FPrickingIronGroups.findPrickingIronGroup("D", false, 4.0f)->FPrickingIron.get();
        std::vector<int> holes;
        for (int i = 0; i <= 10; ++i) {
            auto s = ed.newShape();
            createStichPath(*s, {4.0f * float(i), 50}, false, 0, -90, iron);
            s->FPalletIndex = kStitchHolePalletIndex;
            holes.push_back(ed.addShape(s, ed.FActiveLayer).FID);
        }
        const size_t shapes = ed.PathList.count();
        const size_t steps = ed.FHistory.undoCount();
        runActionScript(ed, prompts,
                        std::string(tool) + "select:" + std::to_string(holes[0]) +
                            "; actSelectNextStitchingHole; click:20,50");
        EXPECT_TRUE(ed.stitchOrder().FShowStitchPattern) << tool;
        const TSV_Path& first = *ed.PathList.findById(holes[0]);
        const TSV_Path& middle = *ed.PathList.findById(holes[5]); // at (20, 50)
        EXPECT_EQ(first.FNextStitchID, middle.FID) << tool;
        EXPECT_EQ(middle.FPrevStitchID, first.FID) << tool;
        EXPECT_TRUE(middle.FSelected) << tool;
        EXPECT_EQ(ed.PathList.count(), shapes) << tool << ": no hole laid, nothing drawn";
        EXPECT_TRUE(ed.input().clickedPoints().empty()) << tool << ": no shape begun";
        EXPECT_EQ(ed.FHistory.undoCount(), steps + 1) << tool;
        // The next click goes on from the clicked hole.
        runActionScript(ed, prompts, "click:40,50");
        EXPECT_EQ(ed.PathList.findById(holes[5])->FNextStitchID, holes[10]) << tool;
    }
}
