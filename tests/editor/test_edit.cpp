#include "DocumentState.h"
#include "EditorFixture.h"

#include "editor/Edit.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
class EditTest : public EditorTest {
protected:
    // Two crossing lines and a circle on layer 0, recorded as the first state.
    void SetUp() override {
        a = &line({0, 0}, {10, 10});
        b = &line({0, 10}, {10, 0});
        c = &circle({50, 50}, 10);
        ed.startHistory();
    }
    TSV_Path* a = nullptr;
    TSV_Path* b = nullptr;
    TSV_Path* c = nullptr;
};
} // namespace

TEST_F(EditTest, AnAbandonedEditPutsEverythingBackAndRecordsNothing) {
    // Every kind of change an edit can make, abandoned by an exception half way.
    const std::string before = documentState(ed);
    const std::vector<int32_t> layers = ed.PathList.Layers();
    const int32_t lastId = ed.PathList.FLastID;
    b->FSelected = true;
    ASSERT_EQ(meetingPoints(), 1u);
    try {
        TEdit edit(ed);
        edit.change(*a).drawLinePath({0, 0}, {20, 0});
        edit.changed(*a);
        edit.touch(*b).FGroupID = 7;
        edit.remove(*c);
        auto added = ed.newShape();
        added->drawLinePath({5, -5}, {5, 5});
        edit.add(added, ed.FActiveLayer);
        edit.changeLayers();
        ed.PathList.addLayer(-1);
        std::vector<std::shared_ptr<TSV_Path>> order = ed.PathList.shapes();
        std::swap(order.front(), order.back());
        edit.reorder(order);
        edit.change(*b).drawLinePath({0, 3}, {3, 0}); // named twice: saved once
        throw std::runtime_error("refused");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(documentState(ed), before);
    EXPECT_EQ(ed.PathList.Layers(), layers);
    EXPECT_EQ(ed.PathList.FLastID, lastId);
    EXPECT_TRUE(b->FSelected); // the selection is the user's, not the edit's
    EXPECT_EQ(ed.FHistory.undoCount(), 1u);
    EXPECT_FALSE(ed.PathList.FIsChanged);
    EXPECT_FALSE(ed.isEditOpen());
}

TEST_F(EditTest, NestedEditsAreOneUndoStepAndAnAbandonedInnerOneTakesBackOnlyItsOwn) {
    const std::string before = documentState(ed);
    {
        TEdit outer(ed);
        outer.change(*a).drawLinePath({0, -2}, {20, -2});
        {
            TEdit inner(ed); // a helper drawing one line commits its own edit
            auto s = ed.newShape();
            s->drawLinePath({5, -5}, {5, 2});
            inner.add(s, ed.FActiveLayer);
            inner.commit();
        }
        {
            TEdit refused(ed);
            refused.change(*c).drawEllipsePath({0, 0}, 4, 4);
            refused.remove(*b);
        } // abandoned: c and b are as they were
        EXPECT_EQ(ed.FHistory.undoCount(), 1u);
        outer.commit();
    }
    EXPECT_EQ(ed.FHistory.undoCount(), 2u);
    EXPECT_TRUE(ed.PathList.FIsChanged);
    ASSERT_EQ(ed.PathList.count(), 4u);
    EXPECT_EQ(c->FCenter, TPointF(50, 50));
    EXPECT_EQ(a->FEndPt, TPointF(20, -2));
    // The moved line now meets the new one, and no longer the other.
    EXPECT_EQ(meetingPoints(), 1u);
    ed.undo();
    EXPECT_EQ(documentState(ed), before);
}

TEST_F(EditTest, TheCommitHookSeesEachShapeOnceAndItsChangesJoinTheStep) {
    std::vector<std::vector<int>> seen;
    ed.addEditHook([&](TEdit& edit, const std::vector<TSV_Path*>& shapes) {
        std::vector<int> ids;
        for (TSV_Path* s : shapes)
            ids.push_back(s->FID);
        seen.push_back(ids);
        // A follower: whatever happens to a, c follows in the same step.
        for (TSV_Path* s : shapes)
            if (s == a)
                edit.change(*c).drawEllipsePath({60, 60}, 10, 10);
    });
    const std::string before = documentState(ed);
    {
        TEdit edit(ed);
        edit.change(*a).drawLinePath({0, 0}, {20, 0});
        edit.touch(*a).FGroupID = 3;
        edit.touch(*b).FGroupID = 3;
        {
            TEdit inner(ed);
            inner.touch(*a).FGroupID = 4;
            inner.commit(); // the hook waits for the outermost edit
        }
        EXPECT_TRUE(seen.empty());
        edit.commit();
    }
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{a->FID, b->FID}}));
    EXPECT_EQ(c->FCenter, TPointF(60, 60));
    EXPECT_EQ(ed.FHistory.undoCount(), 2u);
    const int aId = a->FID;
    ed.undo();
    EXPECT_EQ(documentState(ed), before);

    // An abandoned edit runs no hook. (Undo put copies in place of the records.)
    a = ed.PathList.findById(aId);
    ASSERT_NE(a, nullptr);
    seen.clear();
    {
        TEdit edit(ed);
        edit.change(*a).drawLinePath({0, 0}, {30, 0});
    }
    EXPECT_TRUE(seen.empty());
}

// Edits of every kind on a drawing of a few hundred shapes (several of the history's
// shared chunks), with the selection changing between them: undo walks back to exactly
// each state an edit left, meeting points and layers included, and redo forward again.
TEST_F(EditTest, UndoAndRedoOverEditsOfEveryKindLandOnEachRecordedState) {
    for (int i = 0; i < 300; ++i)
        line({float(i), 100}, {float(i), 110});
    ed.startHistory();
    auto at = [&](size_t i) -> TSV_Path& { return ed.PathList[i]; };
    struct TStep {
        const char* Name;
        std::function<void(TEdit&)> Run;
    };
    const std::vector<TStep> steps = {
        {"add a line crossing none",
         [&](TEdit& e) {
             auto s = ed.newShape();
             s->drawLinePath({-5, -5}, {5, 5});
             e.add(s, ed.FActiveLayer);
         }},
        {"move one across many",
         [&](TEdit& e) {
             e.change(at(70)).drawLinePath({0, 105}, {299, 104});
         }},
        {"remove at a chunk border", [&](TEdit& e) { e.remove(at(64)); }},
        {"remove several",
         [&](TEdit& e) {
             e.removePositions({1, 2, 3, 200});
         }},
        {"reverse the order",
         [&](TEdit& e) {
             std::vector<std::shared_ptr<TSV_Path>> order(ed.PathList.shapes().rbegin(),
                                                          ed.PathList.shapes().rend());
             e.reorder(order);
         }},
        {"group two",
         [&](TEdit& e) {
             const int group = ed.nextId();
             e.touch(at(10)).FGroupID = group;
             e.touch(at(250)).FGroupID = group;
         }},
        {"a new layer with a shape on it",
         [&](TEdit& e) {
             e.changeLayers();
             const int layer = ed.PathList.addLayer(-1);
             e.touch(at(5)).FLayerID = layer;
         }},
        {"select, then move the selected",
         [&](TEdit& e) {
             at(9).FSelected = true;
             e.change(at(9)).drawLinePath({9, 90}, {9, 120});
         }},
        {"append three", [&](TEdit& e) {
             for (int k = 0; k < 3; ++k) {
                 auto s = ed.newShape();
                 s->drawLinePath({-20, float(k)}, {-10, float(k)});
                 e.add(s, ed.FActiveLayer);
             }
         }}};
    auto state = [&] {
        std::string out = documentState(ed);
        for (int32_t l : ed.PathList.Layers())
            out += "layer " + std::to_string(l) + "\n";
        return out;
    };
    std::vector<std::string> states = {state()};
    for (const TStep& step : steps) {
        TEdit edit(ed);
        step.Run(edit);
        edit.commit();
        states.push_back(state());
    }
    for (size_t k = steps.size(); k-- > 0;) {
        ed.undo();
        EXPECT_EQ(state(), states[k]) << "undo of " << steps[k].Name;
    }
    EXPECT_FALSE(ed.canUndo());
    for (size_t k = 0; k < steps.size(); ++k) {
        ed.redo();
        EXPECT_EQ(state(), states[k + 1]) << "redo of " << steps[k].Name;
    }
}

TEST_F(EditTest, BusyIndicationEndsWithItsScope) {
    try {
        TBusyScope busy(prompts);
        EXPECT_EQ(prompts.BusyDepth, 1);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(prompts.BusyDepth, 0);
}
