#include "EditorFixture.h"

#include "editor/GeneratorCommands.h"
#include "editor/StitchCommands.h"
#include "editor/TransformCommands.h"

#include <cmath>

#include <set>

namespace {

class GeneratorTest : public EditorTest {
protected:
    TGeneratorCommands& gen() { return ed.generators(); }
    TRectF boundsOf(const std::vector<TSV_Path*>& shapes) {
        TRectF b{1e9f, 1e9f, -1e9f, -1e9f};
        for (TSV_Path* s : shapes)
            for (const TPathPoint& p : s->FData) {
                b.Left = std::min(b.Left, p.Point.X);
                b.Top = std::min(b.Top, p.Point.Y);
                b.Right = std::max(b.Right, p.Point.X);
                b.Bottom = std::max(b.Bottom, p.Point.Y);
            }
        return b;
    }
};

} // namespace

TEST_F(GeneratorTest, BoxJointGoesRightOfTheDrawingAsOneUndoStep) {
    TSV_Path& old = line({-20, 10}, {100, 30});
    ed.takeUndoSnapshot();
    ed.selectShape(old, true);
    ASSERT_TRUE(gen().addBoxJoint({}));
    const std::vector<TSV_Path*> added = gen().added();
    ASSERT_EQ(ed.PathList.count(), 1 + added.size());
    // Level with the drawing's top, 5 mm right of it; the net's left panel starts at 0.
    const TRectF b = boundsOf(added);
    EXPECT_NEAR(b.Left, 105, 1e-3);
    EXPECT_NEAR(b.Top, 10, 1e-3);
    EXPECT_FALSE(old.FSelected);
    for (TSV_Path* s : added) {
        EXPECT_TRUE(s->isType(TSV_Path::kLine));
        EXPECT_TRUE(s->FSelected);
        EXPECT_EQ(s->FPalletIndex, 0);
    }
    ed.undo();
    EXPECT_EQ(ed.PathList.count(), 1u);
    ed.redo();
    EXPECT_EQ(ed.PathList.count(), 1 + added.size());
}

TEST_F(GeneratorTest, CutScoreAndEngraveLinesTakeLineTypesOneTwoAndThree) {
    TBoxJointInput lid;
    lid.ClosedBox = false;
    lid.Lid = TBoxLid::Lid;
    ASSERT_TRUE(gen().addBoxJoint(lid));
    std::set<int> types;
    for (TSV_Path* s : gen().added())
        types.insert(s->FPalletIndex);
    EXPECT_EQ(types, (std::set<int>{0, 1}));
    TBoxJointInput sliding = lid;
    sliding.Lid = TBoxLid::Sliding;
    ASSERT_TRUE(gen().addBoxJoint(sliding));
    types.clear();
    for (TSV_Path* s : gen().added())
        types.insert(s->FPalletIndex);
    EXPECT_EQ(types, (std::set<int>{0, 2}));
    // The last set's line type stays current.
    EXPECT_EQ(ed.FPallet.currentLineTypeIndex(), 2);
    // The grooves are closed rectangles: four sides each, none lost to the separation.
    int grooves = 0;
    for (TSV_Path* s : gen().added())
        grooves += s->FPalletIndex == 2 ? 1 : 0;
    EXPECT_EQ(grooves, 12);
}

TEST_F(GeneratorTest, BadBoxInputChangesNothing) {
    line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    TBoxJointInput in;
    in.PinWidth = 50;
    EXPECT_FALSE(gen().addBoxJoint(in));
    ASSERT_EQ(prompts.shownOf("error").size(), 1u);
    EXPECT_NE(prompts.shownOf("error")[0].Text.find("shorter than one finger"), std::string::npos);
    EXPECT_EQ(ed.PathList.count(), 1u);
    // No undo step was taken: the last one is still the line's.
    ed.undo();
    EXPECT_EQ(ed.PathList.count(), 0u);
}

TEST_F(GeneratorTest, TheMenuCommandsRunThroughTheShellsDialogs) {
    int shown = 0;
    gen().FBoxJointDialog = [&](TBoxJointInput& in) {
        ++shown;
        in.BoxWidth = 60;
        return shown == 2; // cancelled the first time
    };
    ASSERT_TRUE(ed.actions().execute("actSecret_BoxJoint"));
    EXPECT_EQ(ed.PathList.count(), 0u);
    ASSERT_TRUE(ed.actions().execute("actSecret_BoxJoint"));
    EXPECT_GT(ed.PathList.count(), 0u);
    // The dialog's values are kept for the next time.
    EXPECT_FLOAT_EQ(gen().FBoxJoint.BoxWidth, 60);

    bool asked = false;
    gen().FWatchBandDialog = [&](TWatchBandInput&) { return asked = true; };
    ASSERT_TRUE(ed.actions().execute("actSecret_WatchBand"));
    EXPECT_FALSE(asked); // a drawing that is not empty is refused before the dialog
    EXPECT_EQ(prompts.shownOf("error").back().Key, "RequireNewProject");
}

TEST_F(GeneratorTest, JigsawRowsAndColumnsAreGroupsInTheCurrentLineType) {
    ed.FPallet.selectLineType(6);
    TJigsawInput in;
    in.PiecesX = 3;
    in.PiecesY = 2;
    ASSERT_TRUE(gen().addJigsaw(in));
    std::set<int> groups;
    for (TSV_Path* s : gen().added()) {
        EXPECT_EQ(s->FPalletIndex, 6);
        EXPECT_NE(s->FGroupID, 0);
        groups.insert(s->FGroupID);
    }
    EXPECT_EQ(groups.size(), 3u + 4u);
    EXPECT_NEAR(boundsOf(gen().added()).Right, 90, 1e-3);
    ed.undo();
    EXPECT_EQ(ed.PathList.count(), 0u);
}

TEST_F(GeneratorTest, WatchBandDrawsIntoAnEmptyDrawingAndLeavesLineTypeOneCurrent) {
    ed.FPallet.selectLineType(9);
    ASSERT_TRUE(gen().addWatchBand({}));
    EXPECT_EQ(ed.PathList.count(), 16u);
    EXPECT_EQ(ed.FPallet.currentLineTypeIndex(), 0);
    int guides = 0;
    for (TSV_Path* s : gen().added())
        guides += s->FPalletIndex == 4 ? 1 : 0;
    EXPECT_EQ(guides, 3);
    // Not into a drawing that holds something.
    EXPECT_FALSE(gen().addWatchBand({}));
    EXPECT_EQ(prompts.shownOf("error").back().Key, "RequireNewProject");
    EXPECT_EQ(ed.PathList.count(), 16u);
}

TEST_F(GeneratorTest, DiceCupSewsTheBottomAndTheSideWithEqualHoleCounts) {
    struct TCase {
        float Top, Bottom;
        bool TopRim;
    };
    const TCase cases[] = {{60, 50, true}, {50, 60, false}, {45, 45, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Top) + " / " + std::to_string(c.Bottom));
        ed.actNewProjectExecute();
        ed.FPallet.selectLineType(7);
        TDiceCupInput in;
        in.TopDiameter = c.Top;
        in.BottomDiameter = c.Bottom;
        in.StitchTopRim = c.TopRim;
        ASSERT_TRUE(gen().addDiceCup(in));
        const TDiceCupPattern cup = makeDiceCup(in);
        // Holes on the bottom's stitching circle and on the side's lower stitching line.
        std::vector<TSV_Path*> holes = shapesOfType(TSV_Path::kHole);
        ASSERT_FALSE(holes.empty());
        const TSV_Path *bottom = nullptr, *lower = nullptr, *upper = nullptr;
        for (TSV_Path* s : gen().added()) {
            if (s->FPalletIndex != 3)
                continue;
            if (s->isType(TSV_Path::kEllipse))
                bottom = s;
            else if (!lower && s->calcTotalLength() > 100)
                lower = s;
            else if (lower && !upper && s->calcTotalLength() > 100)
                upper = s;
        }
        ASSERT_TRUE(bottom && lower && upper);
        auto holesOn = [&](const TSV_Path& path) {
            int n = 0;
            for (TSV_Path* h : holes) {
                int iv = 0;
                n += path.isOnPath(h->FCenter, iv, 0.01f) ? 1 : 0;
            }
            return n;
        };
        const int n = holesOn(*bottom);
        EXPECT_GE(n, 3);
        EXPECT_EQ(holesOn(*lower), n);
        // The top rim is pricked only when asked; without it only the side seams' last
        // holes stand on it.
        EXPECT_EQ(holesOn(*upper) > 2, c.TopRim);
        // The outline keeps the current line type, which stays current; the stitching
        // settings are the user's again.
        EXPECT_EQ(ed.FPallet.currentLineTypeIndex(), 7);
        EXPECT_EQ(ed.stitches().FPitchMode, TPitchMode::Auto);
        // One undo step takes all of it.
        ed.undo();
        EXPECT_EQ(ed.PathList.count(), 0u);
    }
}

TEST_F(GeneratorTest, GuidesAskForTheirSizeAndIgnoreWhatIsNoSize) {
    for (const char* typed : {"abc", "0", "-5"}) {
        prompts.Inputs.push_back(std::string(typed));
        ASSERT_TRUE(ed.actions().execute("actDesignHelper_GoldenRatio"));
        EXPECT_EQ(ed.PathList.count(), 0u) << typed;
    }
    prompts.Inputs.push_back(std::string("40"));
    ASSERT_TRUE(ed.actions().execute("actDesignHelper_WhiteSilverRatio"));
    ASSERT_EQ(ed.PathList.count(), 1u);
    TSV_Path& guide = *ed.PathList.shapes().front();
    EXPECT_TRUE(guide.isType(TSV_Path::kOther));
    EXPECT_TRUE(guide.FSelected);
    // Its corner at the drawing point under the canvas pixel (30, 30).
    const TRectF b = guide.FData.outlineBounds();
    const TPointF corner = ed.FViewState.screenToReal({30, 30});
    EXPECT_NEAR(b.Left, corner.X, 1e-3);
    EXPECT_NEAR(b.Top, corner.Y, 1e-3);
    // The rectangles fill one of 40 by 40 x sqrt 2.
    EXPECT_NEAR(b.Right - b.Left, 40 * std::sqrt(2.0f), 0.01);
    EXPECT_NEAR(b.Bottom - b.Top, 40, 0.01);
}

TEST_F(GeneratorTest, GoldenSpiralReplacesTheSelectedArcByTenQuarters) {
    line({0, 0}, {10, 0});
    auto a = ed.newShape();
    a->drawArcPath({50, 50}, {20, 20}, {70, 50}, {50, 70}, 90);
    TSV_Path& arc = ed.addShape(a, ed.FActiveLayer);
    ed.takeUndoSnapshot();
    // Not on a line.
    ed.selectShape(*ed.PathList.shapes().front(), true);
    ASSERT_TRUE(ed.actions().execute("actDrawGoldenSpiral"));
    EXPECT_EQ(ed.PathList.count(), 2u);
    ed.deselectAll();
    ed.selectShape(arc, true);
    ASSERT_TRUE(ed.actions().execute("actDrawGoldenSpiral"));
    ASSERT_EQ(shapesOfType(TSV_Path::kArc).size(), 10u);
    std::set<int> groups;
    for (TSV_Path* q : shapesOfType(TSV_Path::kArc))
        groups.insert(q->FGroupID);
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_NE(*groups.begin(), 0);
    ed.undo();
    EXPECT_EQ(shapesOfType(TSV_Path::kArc).size(), 1u);
}

// The shape menu offers the spiral on a right-clicked arc only, whatever is selected.
TEST_F(GeneratorTest, GoldenSpiralIsOfferedOnARightClickedArcOnly) {
    TSV_Path& l = line({0, 0}, {10, 0});
    auto a = ed.newShape();
    a->drawArcPath({50, 50}, {20, 20}, {70, 50}, {50, 70}, 90);
    TSV_Path& arc = ed.addShape(a, ed.FActiveLayer);
    ed.selectShape(arc, true);
    auto offered = [this] { return ed.actions().states().at("actDrawGoldenSpiral").Enabled; };
    TTransformCommands& tr = ed.transforms();
    const struct {
        int Id;
        bool Offered;
    } cases[] = {{-1, false}, {l.FID, false}, {arc.FID, true}, {9999, false}};
    for (const auto& c : cases) {
        tr.FLastRightClickShapeId = c.Id;
        EXPECT_EQ(offered(), c.Offered) << "right-clicked " << c.Id;
    }
    tr.FLastRightClickShapeId = arc.FID;
    ASSERT_TRUE(ed.actions().execute("actDrawGoldenSpiral"));
    EXPECT_EQ(shapesOfType(TSV_Path::kArc).size(), 10u);
    // The arc is gone: its id finds nothing, and the quarters were never right-clicked.
    EXPECT_FALSE(offered());
}
