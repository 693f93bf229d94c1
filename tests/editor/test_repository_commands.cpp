#include "EditorFixture.h"

#include "editor/ActionScript.h"
#include "editor/RepositoryCommands.h"
#include "infra/FileIO.h"

#include <cmath>

namespace {

class RepositoryTest : public EditorTest {
protected:
    TTemplateRepository& repo() { return ed.templates().repository(); }
    void SetUp() override { ed.templates().open(tempDir().string()); }

    std::vector<TSV_Path*> rectangle(TPointF topLeft, float w, float h) {
        const TPointF a = topLeft, b{a.X + w, a.Y}, c{a.X + w, a.Y + h}, d{a.X, a.Y + h};
        return {&line(a, b), &line(b, c), &line(c, d), &line(d, a)};
    }
    TSV_Path* placed() {
        std::vector<TSV_Path*> others = shapesOfType(TSV_Path::kOther);
        return others.empty() ? nullptr : others.back();
    }
};

void expectNear(TPointF p, TPointF q) {
    EXPECT_NEAR(p.X, q.X, 1e-3);
    EXPECT_NEAR(p.Y, q.Y, 1e-3);
}

} // namespace

TEST_F(RepositoryTest, RegisteringTheSelectionFilesOneOutlineAtTheOriginAndLeavesTheDrawing) {
    for (TSV_Path* s : rectangle({40, 30}, 20, 10))
        ed.selectShape(*s, true);
    const size_t before = ed.PathList.count();
    const size_t builtIns = repo().templates().size();
    prompts.Inputs.push_back("Card slot");
    ASSERT_TRUE(ed.templates().registerSelection());

    ASSERT_EQ(repo().templates().size(), builtIns + 1);
    TSV_Path* t = repo().findTemplate("Card slot");
    ASSERT_NE(t, nullptr);
    const TRectF b = t->FData.outlineBounds();
    expectNear(b.TopLeft(), {0, 0});
    expectNear(b.BottomRight(), {20, 10});
    EXPECT_EQ(repo().root().FShapes.back(), t);
    EXPECT_TRUE(std::filesystem::exists(repo().templateFilePath(*t)));
    EXPECT_EQ(ed.PathList.count(), before);
    EXPECT_EQ(ed.FSelectionCount, 0);
    ASSERT_FALSE(prompts.shownOf("information").empty());
    EXPECT_EQ(prompts.shownOf("information").back().Text,
              "\"Card slot\" has been registered successfully.");
}

TEST_F(RepositoryTest, RegisteringWithoutANameOrWithoutASelectionDoesNothing) {
    const size_t builtIns = repo().templates().size();
    prompts.Inputs.push_back("Nothing selected");
    EXPECT_FALSE(ed.templates().registerSelection());
    for (TSV_Path* s : rectangle({0, 0}, 5, 5))
        ed.selectShape(*s, true);
    prompts.Inputs.push_back("");
    EXPECT_FALSE(ed.templates().registerSelection());
    prompts.Inputs.push_back(std::nullopt); // cancelled
    EXPECT_FALSE(ed.templates().registerSelection());
    EXPECT_EQ(repo().templates().size(), builtIns);
    EXPECT_TRUE(prompts.shownOf("information").empty());
    EXPECT_TRUE(prompts.shownOf("error").empty());
}

TEST_F(RepositoryTest, PlacingATemplateIsOneUndoStepAtTheViewCornerOrTurnedAtAPoint) {
    const TSV_Path* card = repo().findTemplate("Credit Card (ID-1) Landscape");
    ASSERT_NE(card, nullptr);

    TSV_Path* a = ed.templates().addTemplateToCanvas(*card);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isType(TSV_Path::kOther));
    EXPECT_EQ(a->FName, card->FName);
    expectNear(a->FData.outlineBounds().TopLeft(), ed.FViewState.screenToReal({50, 50}));

    // Turned to a direction pointing down: the landscape card stands upright, centred
    // on the point.
    TSV_Path* b = ed.templates().addTemplateToCanvas(*card, TPointF{100, 100}, {0, 1});
    const TRectF r = b->FData.outlineBounds();
    EXPECT_NEAR(r.Right - r.Left, 53.98, 0.01);
    EXPECT_NEAR(r.Bottom - r.Top, 85.60, 0.01);
    expectNear({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, {100, 100});
    EXPECT_NE(a->FID, b->FID);

    ed.undo();
    EXPECT_EQ(shapesOfType(TSV_Path::kOther).size(), 1u);
    ed.undo();
    EXPECT_TRUE(shapesOfType(TSV_Path::kOther).empty());
}

TEST_F(RepositoryTest, TheDotToolPlacesTheTemplateChosenInTheRepositoryWindow) {
    ed.templates().FPlacingTemplate = repo().findTemplate("500 Yen");
    clickAll(TToolKind::Dot, {{30, 30}});
    ASSERT_NE(placed(), nullptr);
    const TRectF r = placed()->FData.outlineBounds();
    expectNear({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, {30, 30});
    EXPECT_NEAR(r.Right - r.Left, 26.5, 0.01);
    EXPECT_TRUE(shapesOfType(TSV_Path::kDot).empty());

    ed.templates().FPlacingTemplate = nullptr;
    clickMm({60, 30});
    EXPECT_EQ(shapesOfType(TSV_Path::kDot).size(), 1u);
}

TEST_F(RepositoryTest, ImportReportsWhatItCopiedAndTheSecondTimeNothing) {
    const std::filesystem::path source = tempDir() / "shared";
    {
        TTemplateRepository other(source.string());
        for (const char* name : {"Rivet A", "Rivet B"}) {
            std::unique_ptr<TSV_Path> t = repo().findTemplate("1 Yen")->createCopy();
            t->FGUID = TGuid::empty(); // a template of its own
            other.registerTemplate(std::move(t), name);
        }
    }
    prompts.FileNames.push_back(source.string());
    ed.templates().importRepository();
    EXPECT_EQ(prompts.shownOf("information").back().Text,
              "2 templates were imported successfully.");
    prompts.FileNames.push_back(source.string());
    ed.templates().importRepository();
    EXPECT_EQ(prompts.shownOf("information").back().Text, "There was nothing to imported.");
    int rivets = 0;
    for (const TSV_Path* t : repo().root().FShapes)
        rivets += t->FName.starts_with("Rivet");
    EXPECT_EQ(rivets, 2);
}

TEST_F(RepositoryTest, ScriptsPlaceTemplatesByNameOrGuid) {
    runActionScript(ed, prompts,
                    "template:10 Yen@20,20;template:{CF8937D1-D863-4B6A-8AA5-5767E2551481}");
    ASSERT_EQ(shapesOfType(TSV_Path::kOther).size(), 2u);
    EXPECT_EQ(shapesOfType(TSV_Path::kOther)[1]->FName, "1 Yen");
    EXPECT_THROW(runActionScript(ed, prompts, "template:No such thing"), TActionScriptError);
    EXPECT_THROW(runActionScript(ed, prompts, "template:1 Yen@3"), TActionScriptError);
    EXPECT_EQ(shapesOfType(TSV_Path::kOther).size(), 2u);
}

TEST_F(RepositoryTest, DistanceMarksPlaceTheChosenTemplateTurnedAlongTheLine) {
    line({0, 0}, {0, 100}); // a vertical seam, downwards
    ed.takeUndoSnapshot();
    ed.input().toolOptions().MarkingDistance = 30;
    ed.templates().FPlacingTemplate = repo().findTemplate("Oval 14 x 8 mm");
    const size_t before = ed.PathList.count();
    clickAll(TToolKind::DistMarkLine, {{0, 0}, {0, 40}});
    ASSERT_NE(placed(), nullptr);
    const TRectF r = placed()->FData.outlineBounds();
    // Turned a quarter: 8 wide, 14 high, centred on the mark 30 mm down the seam.
    EXPECT_NEAR(r.Right - r.Left, 8, 0.01);
    EXPECT_NEAR(r.Bottom - r.Top, 14, 0.01);
    expectNear({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, {0, 30});
    // The short mark under it stays as the point the next distance counts from.
    ASSERT_EQ(ed.PathList.count(), before + 2);
    ed.undo();
    EXPECT_EQ(ed.PathList.count(), before);
}
