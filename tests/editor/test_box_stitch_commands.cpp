#include "DocumentState.h"
#include "EditorFixture.h"

#include "document/LinePalette.h"
#include "editor/BoxStitchCommands.h"
#include "stitching/HoleShapes.h"
#include "stitching/PrickingIron.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

// Positions of up to a few hundred millimetres in floats, meeting points rounded to
// 0.0001 mm on the way.
constexpr double kPosTol = 2e-4;
// Walk lengths add up a few hundred float interval lengths.
constexpr double kLenTol = 1e-3;

class BoxStitchCommandsTest : public EditorTest {
protected:
    TBoxStitchCommands& cmds = ed.boxStitch();

    const TPrickingIron* firstIron() { return ed.FPrickingIronGroups[0].FPrickingIron.get(); }

    TSV_Path& hole(TPointF c) {
        auto s = ed.newShape();
        createStichPath(*s, c, false, 0, 0, firstIron());
        s->FPalletIndex = kStitchHolePalletIndex;
        return ed.addShape(s, ed.FActiveLayer);
    }
    void select(std::initializer_list<TSV_Path*> shapes) {
        ed.deselectAll();
        for (TSV_Path* s : shapes)
            s->FSelected = true;
    }
    size_t steps() const { return ed.FHistory.undoCount(); }
    // The shapes added after the first `n`.
    std::vector<TSV_Path*> addedAfter(size_t n) {
        std::vector<TSV_Path*> out;
        for (size_t i = n; i < ed.PathList.count(); ++i)
            out.push_back(&ed.PathList[i]);
        return out;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& m : prompts.shownOf("error"))
            out.push_back(m.Text);
        return out;
    }
    std::string lastStatus() const {
        auto st = prompts.shownOf("status");
        return st.empty() ? std::string() : st.back().Text;
    }

    // A source line along y = 0 from 0 to 100 with ten holes at x = 5, 15, ..., 95.
    TSV_Path& sourceWithTenHoles() {
        TSV_Path& src = line({0, 0}, {100, 0});
        for (int i = 0; i < 10; ++i)
            hole({5.0f + 10.0f * float(i), 0});
        return src;
    }

    // A circle of circumference 100 mm about (50, 50) with 25 holes evenly along its
    // outline as measured, the first at the outline's start.
    TSV_Path& circleWith25Holes() {
        TSV_Path& e = circle({50, 50}, float(100 / kPi));
        std::vector<TInterval> ivs = e.getIntervals(false);
        double total = 0;
        for (const TInterval& iv : ivs)
            total += iv.length();
        for (int i = 0; i < 25; ++i) {
            double want = total * i / 25, t = 0;
            for (const TInterval& iv : ivs) {
                double L = iv.length();
                if (L > 0 && t + L >= want) {
                    double f = (want - t) / L;
                    hole(TPointF::fromDouble(iv.StartPt.X + f * (double(iv.EndPt.X) - iv.StartPt.X),
                                             iv.StartPt.Y +
                                                 f * (double(iv.EndPt.Y) - iv.StartPt.Y)));
                    break;
                }
                t += L;
            }
        }
        return e;
    }
};

// --- registration --------------------------------------------------------------------------

TEST_F(BoxStitchCommandsTest, BothCommandsAreActionsOfTheSelection) {
    for (const char* name : {"actBoxStitch", "actExtractAsBoxStitchLine"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ed.actions().has(name));
        EXPECT_FALSE(ed.actions().isEnabled(name));
        TSV_Path& l = line({0, 0}, {10, 0});
        select({&l});
        EXPECT_TRUE(ed.actions().isEnabled(name));
        ed.deselectAll();
    }
}

TEST_F(BoxStitchCommandsTest, DefaultsAreTheDiamondIronAndTheStitchingHoleColour) {
    ASSERT_NE(cmds.FSelectedPrickingIron, nullptr);
    EXPECT_EQ(cmds.FSelectedPrickingIron->FBladeType, "D");
    EXPECT_EQ(cmds.FSelectedPrickingIron->FPitch, 4.0f);
    EXPECT_EQ(cmds.stitchingHoleColor(), ed.FPallet[kStitchHolePalletIndex].GetColor());
    EXPECT_EQ(cmds.FBoxStitchDistance, 100);
}

// --- projection ----------------------------------------------------------------------------

TEST_F(BoxStitchCommandsTest, ProjectionOntoAParallelLine) {
    TSV_Path& src = sourceWithTenHoles();
    TSV_Path& tgt = line({0, 20}, {100, 20});
    ed.takeUndoSnapshot();
    select({&tgt, &src});
    const size_t before = ed.PathList.count();
    const size_t s0 = steps();
    ASSERT_TRUE(ed.actions().execute("actBoxStitch"));
    EXPECT_EQ(steps(), s0 + 1);
    EXPECT_EQ(lastStatus(), "# of selected holes:10  ");
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(src.FTemp_HasStichingHole);
    EXPECT_FALSE(tgt.FTemp_HasStichingHole);
    std::vector<TSV_Path*> added = addedAfter(before);
    ASSERT_EQ(added.size(), 10u);
    for (size_t i = 0; i < added.size(); ++i) {
        const TSV_Path& h = *added[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(h.FShapeType, TSV_Path::kHole);
        EXPECT_NEAR(h.FCenter.X, 5 + 10 * double(i), kPosTol);
        EXPECT_NEAR(h.FCenter.Y, 20, kPosTol);
        EXPECT_NEAR(h.FRotation, -90, 1e-4);
        EXPECT_EQ(h.FPalletIndex, kStitchHolePalletIndex);
        EXPECT_EQ(h.FColor, cmds.stitchingHoleColor());
        EXPECT_EQ(h.FPrickingIron, cmds.FSelectedPrickingIron);
        EXPECT_EQ(h.FLayerID, ed.FActiveLayer);
        EXPECT_FALSE(h.FSelected);
        EXPECT_EQ(h.FPrevStitchID, -1);
        EXPECT_EQ(h.FNextStitchID, -1);
        EXPECT_GT(h.FID, 0);
    }
    // Undo takes all ten away at once.
    ed.undo();
    EXPECT_EQ(ed.PathList.count(), before);
}

TEST_F(BoxStitchCommandsTest, ProjectionOntoAShorterLineSendsTheRestToItsEnds) {
    TSV_Path& src = sourceWithTenHoles();
    TSV_Path& tgt = line({70, 20}, {30, 20}); // drawn the other way: holes turn with it
    select({&src, &tgt});
    const size_t before = ed.PathList.count();
    cmds.actBoxStitchExecute();
    std::vector<TSV_Path*> added = addedAfter(before);
    ASSERT_EQ(added.size(), 10u);
    for (size_t i = 0; i < added.size(); ++i) {
        const float x = 5.0f + 10.0f * float(i);
        SCOPED_TRACE(x);
        EXPECT_NEAR(added[i]->FCenter.X, std::clamp(x, 30.0f, 70.0f), kPosTol);
        EXPECT_NEAR(added[i]->FCenter.Y, 20, kPosTol);
        EXPECT_NEAR(added[i]->FRotation, 90, 1e-4);
    }
}

TEST_F(BoxStitchCommandsTest, AProjectedTargetBecomesASource) {
    TSV_Path& src = sourceWithTenHoles();
    TSV_Path& tgt = line({0, 20}, {100, 20});
    select({&src, &tgt});
    const size_t before = ed.PathList.count();
    const size_t s0 = steps();
    cmds.actBoxStitchExecute();
    // The first projection's holes now lie on the target too, which thus becomes a source.
    // With both lines holding holes there is no target left: nothing more is created.
    cmds.actBoxStitchExecute();
    EXPECT_EQ(ed.PathList.count(), before + 10);
    EXPECT_EQ(steps(), s0 + 1);
    // Each projection is independent: a fresh target takes the source's holes again.
    TSV_Path& third = line({0, 40}, {100, 40});
    select({&src, &third});
    cmds.actBoxStitchExecute();
    EXPECT_EQ(ed.PathList.count(), before + 10 + 1 + 10);
    EXPECT_EQ(steps(), s0 + 2);
}

TEST_F(BoxStitchCommandsTest, ProjectionUsesTheCurrentIronInversionAndDistance) {
    sourceWithTenHoles();
    TSV_Path& src = ed.PathList[0];
    TSV_Path& tgt = line({0, 20}, {100, 20});
    select({&src, &tgt});
    const TPrickingIron* other =
        ed.FPrickingIronGroups[ed.FPrickingIronGroups.count() - 1].FPrickingIron.get();
    cmds.FSelectedPrickingIron = other;
    cmds.FIsInvertedStitchMode = true;
    cmds.FBoxStitchDistance = 10; // the target lies beyond: every hole goes to an end
    const size_t before = ed.PathList.count();
    cmds.actBoxStitchExecute();
    std::vector<TSV_Path*> added = addedAfter(before);
    ASSERT_EQ(added.size(), 10u);
    for (size_t i = 0; i < added.size(); ++i) {
        EXPECT_EQ(added[i]->FPrickingIron, other);
        EXPECT_EQ(added[i]->FStitchType, other->FBladeType);
        EXPECT_NEAR(added[i]->FCenter.X, i < 5 ? 0 : 100, kPosTol);
    }
    if (other->FBladeType == "D" || other->FBladeType == "F") {
        EXPECT_TRUE(added[0]->FStitchInversed);
    }
}

// Selections that cannot be projected: nothing changes, no snapshot, no message box; the
// status text tells how many holes were found on the selection.
TEST_F(BoxStitchCommandsTest, WrongSelectionsLeaveTheDocumentAsItWas) {
    sourceWithTenHoles();     // shapes 0..10
    line({0, 20}, {100, 20}); // 11
    line({0, 40}, {100, 40}); // 12
    ed.takeUndoSnapshot();
    auto pick = [this](std::initializer_list<size_t> idx) {
        for (size_t i : idx)
            ed.PathList[i].FSelected = true;
    };
    struct Case {
        const char* Name;
        std::function<void()> Arrange;
        const char* Status;
    };
    const Case cases[] = {
        {"nothing selected", [] {}, "# of selected holes:0  "},
        {"only holes selected",
         [&] {
             pick({1, 2, 3});
         },
         "# of selected holes:0  "},
        {"lines without holes",
         [&] {
             pick({11, 12});
         },
         "# of selected holes:0  "},
        {"the source alone", [&] { pick({0}); }, "# of selected holes:10  "},
        {"no iron",
         [&] {
             pick({0, 11});
             cmds.FSelectedPrickingIron = nullptr;
         },
         "# of selected holes:10  "},
    };
    const TPrickingIron* iron = cmds.FSelectedPrickingIron;
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.Name);
        ed.deselectAll();
        cs.Arrange();
        const std::string state = documentState(ed);
        const size_t s0 = steps();
        prompts.Shown.clear();
        cmds.actBoxStitchExecute();
        EXPECT_EQ(documentState(ed), state);
        EXPECT_EQ(steps(), s0);
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(lastStatus(), cs.Status);
        cmds.FSelectedPrickingIron = iron;
    }
}

// --- stretching ----------------------------------------------------------------------------

TEST_F(BoxStitchCommandsTest, StretchingACircleOf25Holes) {
    TSV_Path& e = circleWith25Holes();
    const double T = e.calcTotalLength();
    ed.takeUndoSnapshot();
    select({&e});
    const TRectF r = boxstitch::drawingBounds(ed.PathList);
    const size_t before = ed.PathList.count();
    const std::string stateBefore = documentState(ed);
    const size_t s0 = steps();
    prompts.Inputs.push_back("1"); // no compensation
    ASSERT_TRUE(ed.actions().execute("actExtractAsBoxStitchLine"));
    EXPECT_EQ(steps(), s0 + 1);
    EXPECT_EQ(lastStatus(), "# of selected holes:25  ");

    std::vector<TSV_Path*> added = addedAfter(before);
    ASSERT_EQ(added.size(), 26u);
    const TSV_Path& ln = *added[0];
    ASSERT_EQ(ln.FShapeType, TSV_Path::kLine);
    EXPECT_TRUE(ln.FSelected);
    EXPECT_NEAR(ln.FStartPt.X, r.Left, kPosTol);
    EXPECT_NEAR(ln.FStartPt.Y, r.Bottom + 10, kPosTol);
    EXPECT_NEAR(ln.FEndPt.X - ln.FStartPt.X, T, kLenTol);
    EXPECT_EQ(ln.FEndPt.Y, ln.FStartPt.Y);
    EXPECT_EQ(ln.FPalletIndex, ed.FPallet.currentLineValues().PalletIndex);
    EXPECT_EQ(ln.FColor, ed.FPallet.currentLineValues().Color);

    for (size_t i = 1; i < added.size(); ++i) {
        const TSV_Path& h = *added[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(h.FShapeType, TSV_Path::kHole);
        EXPECT_TRUE(h.FSelected);
        EXPECT_NEAR(h.FRotation, -90, 1e-6);
        // The snapshot rounds the line's ends to 0.0001 mm; holes keep theirs.
        EXPECT_NEAR(h.FCenter.Y, ln.FStartPt.Y, 1e-4);
        EXPECT_GT(h.FID, ln.FID);
        if (i > 1) {
            EXPECT_NEAR(h.FCenter.X - added[i - 1]->FCenter.X, T / 25, kLenTol);
        }
    }
    // Centred: the same room before the first hole as after the last.
    EXPECT_NEAR(added[1]->FCenter.X - ln.FStartPt.X, ln.FEndPt.X - added[25]->FCenter.X, kLenTol);
    // The marks: the row's ends and the outline's holes they come from.
    EXPECT_EQ(added[1]->FColor, boxstitch::kWalkStartColor);
    EXPECT_EQ(added[25]->FColor, boxstitch::kWalkEndColor);
    for (size_t i = 2; i < 25; ++i)
        EXPECT_EQ(added[i]->FColor, cmds.stitchingHoleColor());
    EXPECT_EQ(ed.PathList[1].FColor, boxstitch::kWalkStartColor);
    EXPECT_EQ(ed.PathList[25].FColor, boxstitch::kWalkEndColor);
    // Everything else was deselected.
    EXPECT_FALSE(e.FSelected);

    ed.undo();
    EXPECT_EQ(documentState(ed), stateBefore);
    EXPECT_NE(ed.PathList[1].FColor, boxstitch::kWalkStartColor);
}

// The three choices of the compensation dialog through the input boxes, on a circle of
// 25 holes: the row's spacing and the line scale by k. A value of nullopt stands for OK on
// the box's own text.
TEST_F(BoxStitchCommandsTest, CompensationChoices) {
    using C = TStretchCompensation::TChoice;
    struct Case {
        const char* Name;
        std::vector<std::optional<std::string>> Inputs;
        double UnitMm;
        double Ratio;    // k, unless the line's length is given
        double LengthMm; // the line's length; 0: T * Ratio
        C Choice;
    };
    const Case cases[] = {
        {"none", {"1"}, 1, 1, 0, C::NoAdjustment},
        {"length", {"2", "98.5"}, 1, 0, 98.5, C::UseLength},
        {"length as expression", {"2", "100-1.5"}, 1, 0, 98.5, C::UseLength},
        {"length untouched", {"2", std::nullopt}, 1, 1, 0, C::UseLength},
        // Shown in inches, taken in millimetres.
        {"length in inches", {"2", "3.88"}, 25.4, 0, 3.88 * 25.4, C::UseLength},
        {"ratio", {"3", "-1.5"}, 1, 0.985, 0, C::UseRatio},
        {"ratio untouched", {"3", std::nullopt}, 1, 0.985, 0, C::UseRatio},
        {"ratio positive", {"3", "2"}, 1, 1.02, 0, C::UseRatio},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.Name);
        ed.PathList.setChanged(false);
        ed.actNewProjectExecute();
        ASSERT_EQ(ed.PathList.count(), 0u);
        TBoxStitchCommands c{ed};
        ed.FOptions.SetUnitMode(cs.UnitMm == kMmPerInch ? TUnitMode::umIN : TUnitMode::umMM);
        TSV_Path& e = circleWith25Holes();
        const double T = e.calcTotalLength();
        select({&e});
        const size_t before = ed.PathList.count();
        prompts.Inputs.clear();
        if (!cs.Inputs.back()) {
            // Learn what the value box shows: answer the choice, cancel the box.
            prompts.Inputs.push_back(cs.Inputs.front());
            prompts.Inputs.push_back(std::nullopt);
            c.actExtractAsBoxStitchLineExecute();
            ASSERT_EQ(ed.PathList.count(), before);
            const std::string shown = prompts.shownOf("input").back().Text;
            const size_t open = shown.rfind('[');
            ASSERT_NE(open, std::string::npos);
            prompts.Inputs.push_back(cs.Inputs.front());
            prompts.Inputs.push_back(shown.substr(open + 1, shown.size() - open - 2));
        } else {
            prompts.Inputs.assign(cs.Inputs.begin(), cs.Inputs.end());
        }
        c.actExtractAsBoxStitchLineExecute();
        std::vector<TSV_Path*> added = addedAfter(before);
        ASSERT_EQ(added.size(), 26u);
        EXPECT_EQ(c.FCompensation.choice(), cs.Choice);
        const double k = cs.LengthMm > 0 ? cs.LengthMm / T : cs.Ratio;
        const TSV_Path& ln = *added[0];
        EXPECT_NEAR(ln.FEndPt.X - ln.FStartPt.X, T * k, kLenTol);
        for (size_t i = 2; i < added.size(); ++i)
            EXPECT_NEAR(added[i]->FCenter.X - added[i - 1]->FCenter.X, T / 25 * k, kLenTol);
        EXPECT_NEAR(added[1]->FCenter.X - ln.FStartPt.X, ln.FEndPt.X - added[25]->FCenter.X,
                    kLenTol);
    }
}

TEST_F(BoxStitchCommandsTest, CancellingTheDialogChangesNothing) {
    struct Case {
        const char* Name;
        std::vector<std::optional<std::string>> Inputs;
    };
    const Case cases[] = {
        {"cancel the choice", {std::nullopt}},      {"no such choice", {"7"}},
        {"cancel the length", {"2", std::nullopt}}, {"unreadable length", {"2", "abc"}},
        {"cancel the ratio", {"3", std::nullopt}},
    };
    TSV_Path& e = circleWith25Holes();
    ed.takeUndoSnapshot();
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.Name);
        select({&e});
        const std::string state = documentState(ed);
        std::vector<TAlphaColor> colours;
        for (size_t i = 0; i < ed.PathList.count(); ++i)
            colours.push_back(ed.PathList[i].FColor);
        const size_t s0 = steps();
        prompts.Inputs.assign(cs.Inputs.begin(), cs.Inputs.end());
        cmds.actExtractAsBoxStitchLineExecute();
        EXPECT_EQ(documentState(ed), state);
        EXPECT_EQ(steps(), s0);
        for (size_t i = 0; i < ed.PathList.count(); ++i)
            EXPECT_EQ(ed.PathList[i].FColor, colours[i]);
        EXPECT_TRUE(e.FSelected);
        EXPECT_EQ(cmds.FCompensation.choice(), TStretchCompensation::TChoice::NoAdjustment);
    }
}

TEST_F(BoxStitchCommandsTest, TheWindowsDialogDrivesTheModel) {
    TSV_Path& e = circleWith25Holes();
    const double T = e.calcTotalLength();
    select({&e});
    double shownLength = 0;
    cmds.FCompensationDialog = [&](TStretchCompensation& m) {
        shownLength = m.lengthInMm();
        m.setChoice(TStretchCompensation::TChoice::UseLength);
        m.setLengthBoxValue(98.5);
        return true;
    };
    const size_t before = ed.PathList.count();
    cmds.actExtractAsBoxStitchLineExecute();
    EXPECT_NEAR(shownLength, T, kLenTol);
    EXPECT_TRUE(prompts.shownOf("input").empty());
    ASSERT_EQ(ed.PathList.count(), before + 26);
    const TSV_Path& ln = ed.PathList[before];
    EXPECT_NEAR(ln.FEndPt.X - ln.FStartPt.X, 98.5, kLenTol);
    // The choice carries over to the next use; Cancel in the window's dialog changes nothing.
    cmds.FCompensationDialog = [](TStretchCompensation&) { return false; };
    const size_t s0 = steps();
    cmds.actExtractAsBoxStitchLineExecute();
    EXPECT_EQ(steps(), s0);
    EXPECT_EQ(cmds.FCompensation.choice(), TStretchCompensation::TChoice::UseLength);
}

TEST_F(BoxStitchCommandsTest, StretchingARectangleFromThePointer) {
    // A 40 x 20 outline of four lines with one hole in the middle of each side; the
    // pointer above the top side, nearer to its start. (The first side is the one whose
    // two ends are nearest together: nearer to a corner, the short side would win.)
    TSV_Path& top = line({0, 0}, {40, 0});
    line({40, 0}, {40, 20});
    line({40, 20}, {0, 20});
    line({0, 20}, {0, 0});
    TSV_Path& hTop = hole({20, 0});
    hole({40, 10});
    hole({20, 20});
    TSV_Path& hLeft = hole({0, 10});
    select({&top});
    ed.FMousePos = {18, -1};
    prompts.Inputs.push_back("1");
    const size_t before = ed.PathList.count();
    cmds.actExtractAsBoxStitchLineExecute();
    std::vector<TSV_Path*> added = addedAfter(before);
    ASSERT_EQ(added.size(), 5u);
    const TSV_Path& ln = *added[0];
    EXPECT_NEAR(ln.FEndPt.X - ln.FStartPt.X, 120, kLenTol);
    // Holes at walk lengths 20, 50, 80, 110 of 120; centred with 15 mm free at either end.
    const double want[] = {15, 45, 75, 105};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(added[i + 1]->FCenter.X - ln.FStartPt.X, want[i], kPosTol);
    EXPECT_EQ(hTop.FColor, boxstitch::kWalkStartColor);
    EXPECT_EQ(hLeft.FColor, boxstitch::kWalkEndColor);
}

TEST_F(BoxStitchCommandsTest, StretchingWithoutHolesOrSelectionCreatesNothing) {
    TSV_Path& e = circle({0, 0}, 20);
    ed.takeUndoSnapshot();
    const std::string state = documentState(ed);
    const size_t s0 = steps();
    // Nothing selected: no dialog at all.
    cmds.actExtractAsBoxStitchLineExecute();
    EXPECT_TRUE(prompts.shownOf("input").empty());
    // An outline without holes: the dialog is answered, nothing is drawn.
    select({&e});
    prompts.Inputs.push_back("1");
    cmds.actExtractAsBoxStitchLineExecute();
    EXPECT_EQ(lastStatus(), "# of selected holes:0  ");
    EXPECT_EQ(documentState(ed), state);
    EXPECT_EQ(steps(), s0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(BoxStitchCommandsTest, ASingleHoleEndsRed) {
    TSV_Path& l = line({0, 0}, {30, 0});
    TSV_Path& h = hole({10, 0});
    select({&l});
    prompts.Inputs.push_back("1");
    const size_t before = ed.PathList.count();
    cmds.actExtractAsBoxStitchLineExecute();
    ASSERT_EQ(ed.PathList.count(), before + 2);
    EXPECT_EQ(ed.PathList[before + 1].FColor, boxstitch::kWalkEndColor);
    EXPECT_EQ(h.FColor, boxstitch::kWalkEndColor);
    // One hole in a 30 mm line: in the middle of the row.
    EXPECT_NEAR(ed.PathList[before + 1].FCenter.X - ed.PathList[before].FStartPt.X, 15, kPosTol);
}

} // namespace
