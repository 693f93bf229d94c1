#include "BoxTextLayout.h"
#include "DocumentState.h"
#include "EditorFixture.h"

#include "editor/SvgImportCommands.h"
#include "editor/TextCommands.h"
#include "infra/FileIO.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace {

class SvgImportCommand : public EditorTest {
protected:
    std::string writeSvg(const std::string& name, const std::string& text) {
        const std::string path = (tempDir() / name).string();
        sv::writeFileAtomically(path, text);
        return path;
    }
    // A 100 mm wide drawing: a closed triangle and a circle, 1000 user units wide.
    std::string triangle() {
        return writeSvg("triangle.svg",
                        "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' "
                        "viewBox='0 0 1000 500'><path d='M 0 0 L 1000 0 L 1000 500 Z'/>"
                        "<circle cx='500' cy='250' r='100'/></svg>");
    }
    bool run() { return ed.actions().execute("actImportSVG"); }
    // A line drawn as a command draws it: its own undo step.
    void drawnLine(TPointF a, TPointF b) {
        TEdit edit(ed);
        auto s = ed.newShape();
        s->drawLinePath(a, b);
        edit.add(s, ed.FActiveLayer);
        edit.commit();
    }
};

} // namespace

TEST_F(SvgImportCommand, SplitImportAtAGivenWidthIsOneUndoStep) {
    drawnLine({-20, -20}, {-10, -10});
    const std::string before = documentState(ed);
    const size_t undoSteps = ed.FHistory.undoCount();

    prompts.FileNames.push_back(triangle());
    prompts.Answers.push_back(TPromptAnswer::Yes); // split
    prompts.Inputs.push_back("50 mm");
    ASSERT_TRUE(run());

    // The size question offers the drawing's real width.
    const auto inputs = prompts.shownOf("input");
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].Key, "Import Size");
    EXPECT_NE(inputs[0].Text.find("[100]"), std::string::npos) << inputs[0].Text;
    ASSERT_EQ(prompts.shownOf("open").size(), 1u);
    EXPECT_EQ(prompts.shownOf("open")[0].Key, "SVG|*.svg");

    ASSERT_EQ(ed.PathList.count(), 5u); // the old line, three lines, one circle
    int lines = 0, ellipses = 0;
    for (size_t i = 1; i < ed.PathList.count(); ++i) {
        const TSV_Path& s = *ed.PathList.shapes()[i];
        EXPECT_TRUE(s.FSelected);
        EXPECT_EQ(s.FLayerID, ed.FActiveLayer);
        lines += s.isType(TSV_Path::kLine);
        if (s.isType(TSV_Path::kEllipse)) {
            ++ellipses;
            EXPECT_NEAR(s.FWidth, 10, 1e-4); // 200 units at 0.1 mm, then halved
            EXPECT_NEAR(s.FCenter.X, 25, 1e-4);
        }
    }
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(ellipses, 1);
    EXPECT_EQ(ed.FHistory.undoCount(), undoSteps + 1);
    // The meeting points of what was added: the circle touches no line, the triangle's
    // lines meet at their corners.
    EXPECT_GT(meetingPoints(), 0u);

    ed.actUndoExecute();
    EXPECT_EQ(documentState(ed), before);
}

TEST_F(SvgImportCommand, OutlineModeAndARetypedWidth) {
    prompts.FileNames.push_back(triangle());
    prompts.Answers.push_back(TPromptAnswer::No); // outline
    prompts.Inputs.push_back("wide");             // no number: asked again
    prompts.Inputs.push_back("-5");               // not above 0: asked again
    prompts.Inputs.push_back("200");
    ASSERT_TRUE(run());
    EXPECT_EQ(prompts.shownOf("input").size(), 3u);
    ASSERT_EQ(ed.PathList.count(), 2u);
    EXPECT_EQ(ed.PathList.shapes()[0]->FShapeType, "OTHER");
    EXPECT_EQ(ed.PathList.shapes()[1]->FShapeType, "ELLIPSE");
    EXPECT_NEAR(ed.PathList.shapes()[0]->getBoundary().Width(), 200, 1e-3);
    EXPECT_TRUE(prompts.shownOf("status").empty());
}

TEST_F(SvgImportCommand, WhatWasLeftOutIsToldInTheStatusBar) {
    prompts.FileNames.push_back(
        writeSvg("partly.svg", "<svg><path d='M 0 0 L 10 frog'/><line x2='10' transform='spin(3)'/>"
                               "<line x2='10' y1='5' y2='5'/></svg>"));
    prompts.Inputs.push_back("10");
    ASSERT_TRUE(run());
    EXPECT_EQ(ed.PathList.count(), 2u);
    const auto status = prompts.shownOf("status");
    ASSERT_FALSE(status.empty());
    EXPECT_NE(status.back().Text.find("(+1)"), std::string::npos) << status.back().Text;
}

TEST_F(SvgImportCommand, RefusalsAndCancelsLeaveTheDocumentAsItWas) {
    drawnLine({0, 0}, {10, 0});
    const std::string before = documentState(ed);
    const size_t undoSteps = ed.FHistory.undoCount();

    struct Case {
        const char* name;
        std::string text; // empty: no file is chosen
        std::optional<std::string> width;
        bool error;
    } cases[] = {
        {"cancelled file", "", std::nullopt, false},
        {"not xml", "this is no drawing", "50", true},
        {"not svg", "<html/>", "50", true},
        {"no width", "<svg><line x1='5' x2='5' y2='10'/></svg>", "50", true},
        {"nothing", "<svg><text>words</text></svg>", "50", true},
        {"cancelled width", "<svg><line x2='10'/></svg>", std::nullopt, false},
    };
    for (const Case& c : cases) {
        prompts.Shown.clear();
        prompts.FileNames.clear();
        prompts.Inputs.clear();
        prompts.Answers.clear();
        if (c.text.empty())
            prompts.FileNames.push_back(std::nullopt);
        else
            prompts.FileNames.push_back(writeSvg(std::string(c.name) + ".svg", c.text));
        prompts.Answers.push_back(TPromptAnswer::Yes);
        prompts.Inputs.push_back(c.width);
        run();
        EXPECT_EQ(prompts.shownOf("error").size(), c.error ? 1u : 0u) << c.name;
        if (c.error) {
            EXPECT_FALSE(prompts.shownOf("error")[0].Text.empty()) << c.name;
            // Refused before the size is asked.
            EXPECT_TRUE(prompts.shownOf("input").empty()) << c.name;
        }
        EXPECT_EQ(documentState(ed), before) << c.name;
        EXPECT_EQ(ed.FHistory.undoCount(), undoSteps) << c.name;
    }
}

// Texts are set in the session's fonts: a TEXT shape the Text tab can edit in place; with
// no fonts the status bar names the text left out.
TEST_F(SvgImportCommand, TextsComeInWithTheSessionsFonts) {
    const std::string file = writeSvg(
        "label.svg", "<svg xmlns='http://www.w3.org/2000/svg'><line x2='40'/>"
                     "<text x='10' y='20' font-size='10' font-family='Box'>Tag</text></svg>");
    TBoxTextLayout layout;
    ed.texts().FLayout = &layout;
    prompts.FileNames.push_back(file);
    prompts.Answers.push_back(TPromptAnswer::Yes); // split
    prompts.Inputs.push_back("40");
    ASSERT_TRUE(run());
    ASSERT_EQ(ed.PathList.count(), 2u);
    const TSV_Path& text = *ed.PathList.shapes()[1];
    EXPECT_EQ(text.FShapeType, TSV_Path::kText);
    EXPECT_EQ(text.FText, "Tag");
    EXPECT_NEAR(text.FStartPt.X, 10, 0.01);
    EXPECT_NEAR(text.FStartPt.Y, 16, 0.01); // 0.4 em above the baseline
    const TRectF before = text.getMinMaxRect();
    // A confirmed change lays it out again where it stands.
    ed.texts().editText(text);
    ASSERT_TRUE(ed.texts().confirmText("Tag!"));
    const TSV_Path& edited = *ed.PathList.shapes()[1];
    EXPECT_EQ(edited.FText, "Tag!");
    EXPECT_NEAR(edited.getMinMaxRect().Left, before.Left, 0.01);
    EXPECT_NEAR(edited.getMinMaxRect().Bottom, before.Bottom, 0.01);

    ed.texts().FLayout = nullptr;
    prompts.Shown.clear();
    prompts.FileNames.push_back(file);
    prompts.Answers.push_back(TPromptAnswer::Yes);
    prompts.Inputs.push_back("40");
    ASSERT_TRUE(run());
    EXPECT_EQ(ed.PathList.count(), 3u); // the line alone
    const auto status = prompts.shownOf("status");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].Text, "Text \"Tag\" left out: no fonts to set it in.");
}

// Into an empty drawing the meeting points are worked out after all shapes are in: they
// must be those (and in that order) that adding the shapes one by one finds. A grid of
// crossing lines, curves and circles, enough of them for the index to grow several times.
TEST_F(SvgImportCommand, MeetingPointsOfAnImportIntoAnEmptyDrawingAreThoseOfAddingOneByOne) {
    std::string body;
    for (int i = 0; i < 40; ++i) {
        const std::string a = std::to_string(i * 5), b = std::to_string(i * 5 + 3);
        body += "<line x1='" + a + "' y1='0' x2='" + b + "' y2='200'/>";
        body += "<path d='M 0 " + a + " C 60 " + b + " 140 " + a + " 200 " + b + "'/>";
        body += "<circle cx='" + a + "' cy='" + b + "' r='7'/>";
    }
    const TSvgImport drawing =
        TSvgImport::fromText("<svg xmlns='http://www.w3.org/2000/svg'>" + body + "</svg>");
    ASSERT_EQ(importSvgDrawing(ed, drawing, TSvgImportMode::Split, 150), 120);

    TScriptedPrompts otherPrompts;
    TSV_Editor other(otherPrompts);
    std::vector<std::unique_ptr<TSV_Path>> shapes =
        drawing.shapes(TSvgImportMode::Split, 150, other.FPallet.currentLineValues(),
                       [&] { return other.nextId(); });
    {
        TEdit edit(other);
        for (auto& s : shapes) {
            s->FSelected = true;
            edit.add(std::shared_ptr<TSV_Path>(std::move(s)), other.FActiveLayer);
        }
        edit.commit();
    }

    auto positions = [](const TSV_Editor& e) {
        std::unordered_map<const TSV_Path*, size_t> at;
        for (size_t i = 0; i < e.PathList.count(); ++i)
            at[e.PathList.shapes()[i].get()] = i;
        return at;
    };
    const auto here = positions(ed), there = positions(other);
    const auto& mine = ed.FCrossings.intersections().items();
    const auto& theirs = other.FCrossings.intersections().items();
    ASSERT_GT(mine.size(), 200u);
    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(mine[i].FPoint, theirs[i].FPoint) << i;
        EXPECT_EQ(here.at(mine[i].FPath1), there.at(theirs[i].FPath1)) << i;
        EXPECT_EQ(here.at(mine[i].FPath2), there.at(theirs[i].FPath2)) << i;
        EXPECT_EQ(mine[i].FIsCrossing, theirs[i].FIsCrossing) << i;
    }
}
