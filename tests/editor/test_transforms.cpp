#include "DocumentState.h"
#include "EditorFixture.h"

#include "editor/TransformCommands.h"
#include "infra/FileIO.h"
#include "stitching/HoleShapes.h"
#include "stitching/PrickingIron.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

// Points are stored as floats and turned in double: a few float steps at 100 mm.
constexpr double kTol = 1e-4;

void expectPoint(TPointF got, TPointF want, const std::string& what = {}) {
    EXPECT_NEAR(got.X, want.X, kTol) << what;
    EXPECT_NEAR(got.Y, want.Y, kTol) << what;
}

class TransformTest : public EditorTest {
protected:
    TTransformCommands& tr = ed.transforms();

    TSV_Path& hole(TPointF c, float rotation) {
        auto s = ed.newShape();
        createStichPath(*s, c, false, 0, rotation, ed.FPrickingIronGroups[0].FPrickingIron.get());
        s->FPalletIndex = 36;
        return ed.addShape(s, ed.FActiveLayer);
    }
    TSV_Path& arc(TPointF c, float r, float startDeg, float sweep) {
        auto s = ed.newShape();
        TPointF st = c + TPointF::fromDouble(r * std::cos(degToRad(startDeg)),
                                             r * std::sin(degToRad(startDeg)));
        s->drawArcPath(c, {r, r}, st, turnPointAboutCenter(st, c, sweep), sweep);
        return ed.addShape(s, ed.FActiveLayer);
    }
    TSV_Path& outline(const char* pathText, const char* type = TSV_Path::kOther) {
        auto s = ed.newShape();
        s->FData = TPathData::fromText(pathText);
        s->FShapeType = type;
        s->getBoundary(true);
        return ed.addShape(s, ed.FActiveLayer);
    }
    void select(std::initializer_list<TSV_Path*> shapes) {
        ed.deselectAll();
        for (TSV_Path* s : shapes)
            s->FSelected = true;
    }
    void run(const std::string& action) { ASSERT_TRUE(ed.actions().execute(action)) << action; }
    size_t steps() const { return ed.FHistory.undoCount(); }
    TSV_Path& byId(int id) { return *ed.PathList.findById(id); }
};

// --- rotation and scaling ------------------------------------------------------------------

TEST_F(TransformTest, RotationKeepsItsPivotUntilTheSelectionIsCleared) {
    TSV_Path& a = line({0, 0}, {20, 0});
    TSV_Path& b = line({0, 10}, {2, 10});
    ed.takeUndoSnapshot();
    select({&a, &b});
    const TPointF c0(10, 5); // centre of the first bounds
    size_t before = steps();
    tr.rotateShapes(ed.selectedShapes(), true, 30);
    tr.rotateShapes(ed.selectedShapes(), true, 30); // the bounds have moved meanwhile
    EXPECT_EQ(steps(), before + 2);
    expectPoint(a.FStartPt, turnPointAboutCenter({0, 0}, c0, 60));
    expectPoint(a.FEndPt, turnPointAboutCenter({20, 0}, c0, 60));
    expectPoint(b.FEndPt, turnPointAboutCenter({2, 10}, c0, 60));

    ed.deselectAll();
    select({&a, &b});
    TRectF r = a.getBoundary(false);
    for (TPointF p : {a.FStartPt, a.FEndPt, b.FStartPt, b.FEndPt})
        r = TRectF(std::min(r.Left, p.X), std::min(r.Top, p.Y), std::max(r.Right, p.X),
                   std::max(r.Bottom, p.Y));
    const TPointF c1 = r.CenterPoint();
    ASSERT_GT(distance(c0, c1), 1.0f); // the test means something only if they differ
    const TPointF st = a.FStartPt;
    run("actRotateCCW5Deg");
    expectPoint(a.FStartPt, turnPointAboutCenter(st, c1, -5));
}

TEST_F(TransformTest, HolesAloneTurnInPlaceAndHolesWithOtherShapesGoRound) {
    TSV_Path& h1 = hole({10, 10}, -90);
    TSV_Path& h2 = hole({20, 10}, -90);
    TSV_Path& l = line({0, 30}, {30, 30});
    ed.takeUndoSnapshot();

    select({&h1, &h2});
    run("actRotateCW5Deg");
    EXPECT_EQ(h1.FCenter, TPointF(10, 10));
    EXPECT_EQ(h2.FCenter, TPointF(20, 10));
    EXPECT_FLOAT_EQ(h1.FRotation, -85);
    EXPECT_FLOAT_EQ(h2.FRotation, -85);

    ed.deselectAll();
    select({&h1, &l});
    const TPointF c = tr.pivotFor(ed.selectedShapes());
    run("actRotateCW5Deg");
    expectPoint(h1.FCenter, turnPointAboutCenter({10, 10}, c, 5));
    EXPECT_FLOAT_EQ(h1.FRotation, -80);
    EXPECT_EQ(h1.FStartPt, h1.FCenter);
    EXPECT_EQ(h2.FCenter, TPointF(20, 10)); // not selected
}

TEST_F(TransformTest, ScalingEllipsesAndArcs) {
    TSV_Path& c = circle({50, 50}, 10);
    TSV_Path& a = arc({0, 0}, 10, 0, 90);
    ed.takeUndoSnapshot();

    select({&c});
    prompts.Inputs = {"2"};
    run("actSpecifyScaleRatioHorizontally");
    EXPECT_FLOAT_EQ(c.FWidth, 20);
    EXPECT_FLOAT_EQ(c.FHeight, 10);
    expectPoint(c.FCenter, {50, 50});

    ed.deselectAll();
    select({&a});
    const TPointF st = a.FStartPt, ep = a.FEndPt, ct = a.FCenter;
    tr.scaleShapes(ed.selectedShapes(), true, 2, 2);
    const TPointF p = ed.FRotationCenter;
    auto twice = [&](TPointF q) { return TPointF::fromDouble(2.0 * q.X - p.X, 2.0 * q.Y - p.Y); };
    EXPECT_FLOAT_EQ(a.FWidth, 20);
    EXPECT_FLOAT_EQ(a.FHeight, 20);
    EXPECT_FLOAT_EQ(a.FSweepAngle, 90);
    expectPoint(a.FStartPt, twice(st), "start");
    expectPoint(a.FEndPt, twice(ep), "end");
    expectPoint(a.FCenter, twice(ct), "centre");
    expectPoint(a.FData.lastPoint(), a.FEndPt, "outline end");
}

// --- flip ----------------------------------------------------------------------------------

TEST_F(TransformTest, FlipMirrorsShapesAboutTheSelectionCentreAndTurnsHoles) {
    line({0, 0}, {40, 20});
    hole({10, 4}, 30);
    ed.takeUndoSnapshot();
    const std::string original = documentState(ed);
    struct Case {
        const char* action;
        TPointF lineStart, lineEnd, holeCenter;
        float holeRotation;
    } cases[] = {
        {"actFlipHorizontally", {40, 0}, {0, 20}, {30, 4}, 150},
        {"actFlipVertically", {0, 20}, {40, 0}, {10, 16}, 330},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        ed.actSelectAllExecute();
        size_t before = steps();
        run(k.action);
        EXPECT_EQ(steps(), before + 1);
        expectPoint(ed.PathList[0].FStartPt, k.lineStart);
        expectPoint(ed.PathList[0].FEndPt, k.lineEnd);
        expectPoint(ed.PathList[1].FCenter, k.holeCenter);
        EXPECT_FLOAT_EQ(ed.PathList[1].FRotation, k.holeRotation);
        ed.undo();
        EXPECT_EQ(documentState(ed), original);
    }
}

// --- alignment -----------------------------------------------------------------------------

TEST_F(TransformTest, AlignMovesAGroupByTheOffsetOfItsBounds) {
    TSV_Path& g1 = line({10, 0}, {20, 0});
    TSV_Path& g2 = line({15, 5}, {30, 5});
    g1.FGroupID = g2.FGroupID = 7;
    line({2, 10}, {8, 10});
    ed.takeUndoSnapshot();
    const std::string original = documentState(ed);
    struct Case {
        const char* action;
        TPointF g1Start, g2Start, singleStart;
    } cases[] = {
        {"actAlignLeft", {2, 0}, {7, 5}, {2, 10}},
        {"actAlignRight", {10, 0}, {15, 5}, {24, 10}},
        {"actAlignTop", {10, 0}, {15, 5}, {2, 0}},
        {"actAlignMiddleH", {6, 0}, {11, 5}, {13, 10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        ed.actSelectAllExecute();
        run(k.action);
        expectPoint(ed.PathList[0].FStartPt, k.g1Start);
        expectPoint(ed.PathList[1].FStartPt, k.g2Start);
        expectPoint(ed.PathList[2].FStartPt, k.singleStart);
        ed.undo();
        EXPECT_EQ(documentState(ed), original);
    }
}

// --- mirror --------------------------------------------------------------------------------

TEST_F(TransformTest, SymmetryAcrossANearlyVerticalLineAddsMirroredCopies) {
    TSV_Path& l = line({40, 10}, {45, 20});
    TSV_Path& a = arc({30, 50}, 5, 0, 90);
    TSV_Path& h = hole({40, 30}, 30);
    h.FNextStitchID = 99;
    // |x| of its direction is 1e-6: taken as exactly vertical.
    TSV_Path& mirror = line({50, 0}, {50.0001f, 100});
    ed.takeUndoSnapshot();
    const int lastId = ed.PathList.FLastID;
    select({&l, &a, &h});
    run("actLineSymmetry");
    EXPECT_TRUE(tr.FInLineSymmetryMode);
    EXPECT_TRUE(ed.selectedShapes().empty());
    EXPECT_FALSE(tr.lineSymmetryClick(a)); // only a line ends the mode
    size_t before = steps();
    ASSERT_TRUE(tr.lineSymmetryClick(mirror));
    EXPECT_FALSE(tr.FInLineSymmetryMode);
    EXPECT_EQ(steps(), before + 1);

    ASSERT_EQ(ed.PathList.count(), 7u);
    const TSV_Path& ml = ed.PathList[4];
    const TSV_Path& ma = ed.PathList[5];
    const TSV_Path& mh = ed.PathList[6];
    EXPECT_EQ(ml.FStartPt, TPointF(60, 10));
    EXPECT_EQ(ml.FEndPt, TPointF(55, 20));
    expectPoint(ma.FCenter, {70, 50});
    EXPECT_FLOAT_EQ(ma.FSweepAngle, -90);
    expectPoint(ma.FStartPt, {65, 50});
    expectPoint(mh.FCenter, {60, 30});
    EXPECT_FLOAT_EQ(mh.FRotation, 150);
    EXPECT_EQ(mh.FNextStitchID, -1);
    for (size_t i = 4; i < 7; ++i) {
        EXPECT_GT(ed.PathList[i].FID, lastId);
        EXPECT_TRUE(ed.PathList[i].FSelected);
    }
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(ed.PathList[i].FSelected);
        EXPECT_FALSE(ed.PathList[i].FIsSymmetryTarget);
    }
    ed.undo();
    EXPECT_EQ(ed.PathList.count(), 4u);
}

TEST_F(TransformTest, HolesMirroredAcrossADiagonalFollowTheLine) {
    TSV_Path& h = hole({10, 0}, 0);
    TSV_Path& mirror = line({0, 0}, {100, 100});
    ed.takeUndoSnapshot();
    select({&h});
    run("actLineSymmetry");
    ASSERT_TRUE(tr.lineSymmetryClick(mirror));
    const TSV_Path& copy = ed.PathList[2];
    expectPoint(copy.FCenter, {0, 10});
    // The cut across the x axis ends up across the y axis.
    EXPECT_NEAR(copy.FRotation, 90, 1e-4);
}

TEST_F(TransformTest, EscapeLeavesSymmetryModeWithTheTargetsSelected) {
    TSV_Path& a = line({0, 0}, {10, 0});
    TSV_Path& b = line({0, 5}, {10, 5});
    ed.takeUndoSnapshot();
    select({&a});
    run("actLineSymmetry");
    tr.cancelLineSymmetry();
    EXPECT_FALSE(tr.FInLineSymmetryMode);
    EXPECT_TRUE(a.FSelected);
    EXPECT_FALSE(a.FIsSymmetryTarget);
    // A cancelled target is not mirrored by the next symmetry.
    select({&b});
    run("actLineSymmetry");
    TSV_Path& mirror = line({20, -50}, {20, 50});
    ASSERT_TRUE(tr.lineSymmetryClick(mirror));
    EXPECT_EQ(ed.PathList.count(), 4u);
    EXPECT_EQ(ed.PathList[3].FStartPt, TPointF(40, 5));
}

// --- horizontal, vertical, angle -----------------------------------------------------------

TEST_F(TransformTest, RightClickedLineBecomesHorizontalOrVertical) {
    struct Case {
        const char* action;
        TPointF end;
        bool horizontal;
    } cases[] = {
        {"actMakeSelectedLineHorizontal", {10, 10}, true},
        {"actMakeSelectedLineHorizontal", {-10, 3}, true},
        {"actMakeSelectedLineVertical", {10, 1}, false},
        {"actMakeSelectedLineVertical", {-2, -10}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.action) + " to " + std::to_string(k.end.X));
        ed.PathList.setChanged(false); // a fresh drawing without the save question
        ed.actNewProjectExecute();
        TSV_Path& l = line({0, 0}, k.end);
        TSV_Path& c = circle({30, 30}, 4);
        TSV_Path& other = line({40, 0}, {50, 0});
        ed.takeUndoSnapshot();
        tr.FLastRightClickShapeId = c.FID;
        EXPECT_FALSE(ed.actions().isEnabled(k.action)); // a circle is no line
        tr.FLastRightClickShapeId = l.FID;
        select({&l, &other});
        const float len = distance(l.FStartPt, l.FEndPt);
        run(k.action);
        TPointF v = l.FEndPt - l.FStartPt;
        EXPECT_NEAR(k.horizontal ? v.Y : v.X, 0, kTol);
        EXPECT_NEAR(distance(l.FStartPt, l.FEndPt), len, kTol);
        // The selection turned with it, by the shorter of the two turns.
        double lineTurn = angleBetweenVectors(k.end, l.FEndPt - l.FStartPt);
        EXPECT_NEAR(angleBetweenVectors({1, 0}, other.FEndPt - other.FStartPt), lineTurn, 1e-3);
        EXPECT_LE(lineTurn, 90);
        EXPECT_GT(lineTurn, 1);
    }
}

TEST_F(TransformTest, AngleOfTwoLinesSwingsTheLineThatMeetsLess) {
    TSV_Path& l1 = line({0, 0}, {10, 0});
    TSV_Path& l2 = line({0, 0}, {0, 10});
    const int id1 = l1.FID, id2 = l2.FID;
    ed.takeUndoSnapshot();

    // Neither far end meets anything: the newer line swings.
    select({&l1, &l2});
    prompts.Inputs = {"60"};
    run("actEditLineAngle");
    ASSERT_FALSE(prompts.shownOf("input").empty());
    EXPECT_EQ(prompts.shownOf("input").back().Text, "Angle: [90]");
    expectPoint(byId(id2).FStartPt, {0, 0});
    expectPoint(byId(id2).FEndPt, TPointF::fromDouble(5, 10 * std::sqrt(3.0) / 2));
    EXPECT_EQ(byId(id1).FEndPt, TPointF(10, 0));
    ed.undo();

    // A line through the far end of the second line holds it: the first one swings.
    line({-5, 10}, {5, 10});
    ed.takeUndoSnapshot();
    select({&byId(id1), &byId(id2)});
    prompts.Inputs = {"60"};
    run("actEditLineAngle");
    expectPoint(byId(id1).FStartPt, {0, 0});
    expectPoint(byId(id1).FEndPt, TPointF::fromDouble(10 * std::sqrt(3.0) / 2, 5));
    EXPECT_EQ(byId(id2).FEndPt, TPointF(0, 10));
}

TEST_F(TransformTest, AngleOfTwoLinesNeedsTwoLinesJoinedAtAnEnd) {
    TSV_Path& a = line({0, 0}, {10, 0});
    TSV_Path& collinear = line({10, 0}, {20, 0});
    TSV_Path& apart = line({0, 5}, {0, 15});
    ed.takeUndoSnapshot();
    const std::string original = documentState(ed);
    for (auto sel : {std::vector<TSV_Path*>{&a}, {&a, &collinear}, {&a, &apart}}) {
        ed.deselectAll();
        for (TSV_Path* s : sel)
            s->FSelected = true;
        prompts.Shown.clear();
        prompts.Inputs = {"45"};
        run("actEditLineAngle");
        ASSERT_EQ(prompts.shownOf("error").size(), 1u);
        EXPECT_EQ(prompts.shownOf("error")[0].Key, "specifyAngleNeedsTwoLines");
        EXPECT_EQ(documentState(ed), original);
    }
}

// --- sizes ---------------------------------------------------------------------------------

TEST_F(TransformTest, NewLengthKeepsTheEndThatMeetsMoreShapes) {
    TSV_Path& atEnd = line({0, 0}, {10, 0});
    line({10, -5}, {10, 5});
    TSV_Path& atStart = line({0, 20}, {10, 20});
    line({0, 15}, {0, 25});
    TSV_Path& alone = line({0, 40}, {10, 40});
    ed.takeUndoSnapshot();
    select({&atEnd, &atStart, &alone});
    prompts.Inputs = {"20"};
    size_t before = steps();
    run("actEditShapeSize");
    EXPECT_EQ(steps(), before + 1);
    struct Case {
        const TSV_Path* line;
        TPointF start, end;
    } cases[] = {
        {&atEnd, {-10, 0}, {10, 0}},
        {&atStart, {0, 20}, {20, 20}},
        {&alone, {0, 40}, {20, 40}}, // a tie keeps the start
    };
    for (const Case& k : cases) {
        expectPoint(k.line->FStartPt, k.start);
        expectPoint(k.line->FEndPt, k.end);
    }
}

TEST_F(TransformTest, SizeDialogComparesWithTheFirstShape) {
    TSV_Path& ten = line({0, 0}, {10, 0});
    TSV_Path& seven = line({0, 5}, {7, 5});
    TSV_Path& c = circle({50, 50}, 10);
    TSV_Path& a = arc({0, 50}, 10, 0, 90);
    ed.takeUndoSnapshot();
    const std::string original = documentState(ed);

    // OK on the first line's own length leaves both lines as they are, whether the box
    // was left alone or the same value typed.
    for (const char* typed : {"10", "10.000", "20/2"}) {
        select({&ten, &seven, &c});
        prompts.Inputs = {typed};
        run("actEditShapeSize");
        EXPECT_EQ(documentState(ed), original) << typed;
        EXPECT_FALSE(c.FSelected); // another type than the first leaves the selection
    }

    select({&c});
    prompts.Inputs = {"15"};
    run("actEditShapeSize");
    EXPECT_FLOAT_EQ(c.FWidth, 15);
    EXPECT_FLOAT_EQ(c.FHeight, 15);

    // An arc asks for its angle, then its radius; the start keeps its direction.
    select({&a});
    prompts.Inputs = {"45", "5"};
    run("actEditShapeSize");
    EXPECT_FLOAT_EQ(a.FSweepAngle, 45);
    EXPECT_FLOAT_EQ(a.FWidth, 5);
    expectPoint(a.FStartPt, {5, 50});
    expectPoint(a.FEndPt, TPointF::fromDouble(5 / std::sqrt(2.0), 50 + 5 / std::sqrt(2.0)));
    auto inputs = prompts.shownOf("input");
    ASSERT_GE(inputs.size(), 2u);
    EXPECT_EQ(inputs[inputs.size() - 2].Text, "Angle: [90]");
    EXPECT_EQ(inputs.back().Text, "Radius: [10]");
}

// --- move or copy --------------------------------------------------------------------------

TEST_F(TransformTest, MoveKeepsIdsAndCopyAddsNewShapesButTheClipboardStays) {
    ed.FDataFolder = tempDir().string();
    TSV_Path& l = line({0, 0}, {10, 0});
    TSV_Path& h = hole({5, 5}, -90);
    const int lineId = l.FID, holeId = h.FID;
    ed.takeUndoSnapshot();

    select({&l, &h});
    prompts.Inputs = {"10", "5"};
    prompts.Answers = {TPromptAnswer::No};
    size_t before = steps();
    run("actMoveOrCopyWithSetDistance");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(ids(), (std::vector<int>{lineId, holeId}));
    EXPECT_EQ(l.FStartPt, TPointF(10, 5));
    EXPECT_EQ(h.FCenter, TPointF(15, 10));

    // The dialog remembers its values; an emptied box reads 0, expressions are evaluated.
    prompts.Inputs = {"2*3", ""};
    prompts.Answers = {TPromptAnswer::Yes};
    run("actMoveOrCopyWithSetDistance");
    auto shown = prompts.shownOf("input");
    EXPECT_EQ(shown[shown.size() - 2].Text, "Move to (X direction):  [10]");
    ASSERT_EQ(ed.PathList.count(), 4u);
    EXPECT_EQ(l.FStartPt, TPointF(10, 5)); // the original stays
    EXPECT_FALSE(l.FSelected);
    const TSV_Path& copy = ed.PathList[2];
    EXPECT_GT(copy.FID, holeId);
    EXPECT_TRUE(copy.FSelected);
    EXPECT_EQ(copy.FStartPt, TPointF(16, 5));
    EXPECT_EQ(ed.PathList[3].FCenter, TPointF(21, 10));
    EXPECT_FALSE(std::filesystem::exists(tempDir() / "copied_shapes.json"));
}

TEST_F(TransformTest, WindowDialogReplacesTheMoveOrCopyPrompts) {
    TSV_Path& l = line({0, 0}, {10, 0});
    ed.takeUndoSnapshot();
    select({&l});
    ed.FOptions.SetUnitMode(TUnitMode::umIN); // the dialog's values are inches
    tr.FMoveOrCopy = {0.5, 0, false};
    TTransformCommands::TMoveOrCopyValues seen;
    tr.FMoveOrCopyDialog = [&](TTransformCommands::TMoveOrCopyValues& v) {
        seen = v;
        v = {1, -0.5, false};
        return true;
    };
    size_t before = steps();
    run("actMoveOrCopyWithSetDistance");
    EXPECT_EQ(seen.X, 0.5); // the values of the last use
    expectPoint(l.FStartPt, {25.4f, -12.7f});
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(prompts.shownOf("input").empty());

    // Cancel keeps both the document and the remembered values.
    const std::string moved = documentState(ed);
    tr.FMoveOrCopyDialog = [](TTransformCommands::TMoveOrCopyValues& v) {
        v = {3, 3, true};
        return false;
    };
    run("actMoveOrCopyWithSetDistance");
    EXPECT_EQ(documentState(ed), moved);
    EXPECT_EQ(tr.FMoveOrCopy.X, 1);
    EXPECT_EQ(tr.FMoveOrCopy.Y, -0.5);
}

TEST_F(TransformTest, WindowDialogGetsTheTabOfTheFirstShape) {
    using TTab = TTransformCommands::TShapeSizeValues::TTab;
    TSV_Path& l = line({0, 0}, {10, 0});
    TSV_Path& c = circle({50, 50}, 10);
    TSV_Path& a = arc({0, 50}, 10, 0, 90);
    TSV_Path& joined = line({0, 0}, {0, 10});
    ed.takeUndoSnapshot();
    TTransformCommands::TShapeSizeValues seen;
    std::function<void(TTransformCommands::TShapeSizeValues&)> answer;
    tr.FShapeSizeDialog = [&](TTransformCommands::TShapeSizeValues& v) {
        seen = v;
        answer(v);
        return true;
    };
    struct Case {
        std::vector<TSV_Path*> selection;
        const char* action;
        TTab tab;
        std::function<void(TTransformCommands::TShapeSizeValues&)> answer;
        std::function<void()> check;
    } cases[] = {
        {{&l},
         "actEditShapeSize",
         TTab::LineLength,
         [](auto& v) {
             EXPECT_DOUBLE_EQ(v.LengthMm, 10);
             v.LengthMm = 20;
         },
         [&] {
             expectPoint(l.FEndPt, {20, 0});
         }},
        {{&c},
         "actEditShapeSize",
         TTab::Ellipse,
         [](auto& v) {
             EXPECT_DOUBLE_EQ(v.DiameterMm, 10);
             v.DiameterMm = 15;
         },
         [&] { EXPECT_FLOAT_EQ(c.FWidth, 15); }},
        {{&a},
         "actEditShapeSize",
         TTab::Arc,
         [](auto& v) {
             EXPECT_DOUBLE_EQ(v.SweepDeg, 90);
             EXPECT_DOUBLE_EQ(v.RadiusMm, 10);
             v.SweepDeg = 45;
             v.RadiusMm = 5;
         },
         [&] {
             EXPECT_FLOAT_EQ(a.FSweepAngle, 45);
             EXPECT_FLOAT_EQ(a.FWidth, 5);
         }},
        {{&joined, &l},
         "actEditLineAngle",
         TTab::LineAngle,
         [](auto& v) {
             EXPECT_NEAR(v.AngleDeg, 90, kTol);
             v.AngleDeg = 45;
         },
         [&] { EXPECT_NEAR(*tr.selectedLinesAngle(), 45, 1e-3); }},
    };
    for (Case& k : cases) {
        ed.deselectAll();
        for (TSV_Path* s : k.selection)
            s->FSelected = true;
        answer = k.answer;
        size_t before = steps();
        run(k.action);
        EXPECT_EQ(seen.Tab, k.tab) << k.action;
        EXPECT_EQ(steps(), before + 1) << k.action;
        k.check();
    }
    EXPECT_TRUE(prompts.shownOf("input").empty());
}

// --- order, direction, arcs ----------------------------------------------------------------

TEST_F(TransformTest, OrderCommandsMoveTheSelectionInDocumentOrder) {
    TSV_Path& x = line({0, 0}, {1, 0});
    TSV_Path& a = line({0, 1}, {1, 1});
    TSV_Path& y = line({0, 2}, {1, 2});
    TSV_Path& b = line({0, 3}, {1, 3});
    const int X = x.FID, A = a.FID, Y = y.FID, B = b.FID;
    ed.takeUndoSnapshot();
    struct Case {
        const char* action;
        std::vector<int> order;
    } cases[] = {
        {"actOrder_SendToBack", {B, A, X, Y}},
        {"actOrder_BringToFront", {X, Y, A, B}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        ed.deselectAll();
        byId(A).FSelected = byId(B).FSelected = true;
        run(k.action);
        EXPECT_EQ(ids(), k.order);
        ed.undo();
        EXPECT_EQ(ids(), (std::vector<int>{X, A, Y, B}));
    }
    // Already in front: nothing to record.
    ed.deselectAll();
    byId(B).FSelected = true;
    size_t before = steps();
    run("actOrder_BringToFront");
    EXPECT_EQ(steps(), before);
}

TEST_F(TransformTest, ReversingAPathIsRecorded) {
    TSV_Path& l = line({0, 0}, {10, 5});
    ed.takeUndoSnapshot();
    ed.PathList.setChanged(false);
    select({&l});
    size_t before = steps();
    run("actReversePath");
    EXPECT_EQ(l.FStartPt, TPointF(10, 5));
    EXPECT_EQ(l.FData[0].Point, TPointF(10, 5));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(ed.PathList.FIsChanged);
    ed.undo();
    EXPECT_EQ(ed.PathList[0].FStartPt, TPointF(0, 0));
}

TEST_F(TransformTest, LongArcsBecomeSeveralBeziers) {
    TSV_Path& a = arc({0, 0}, 10, 0, 180);
    const TPointF st = a.FStartPt, ep = a.FEndPt;
    const int arcId = a.FID;
    ed.takeUndoSnapshot();
    const std::string original = documentState(ed);
    select({&a});
    run("actConvertArcToBezier");
    // 180 degrees in three pieces of 60: the arc keeps the last, two new ones before it.
    ASSERT_EQ(ed.PathList.count(), 3u);
    std::vector<int> seen;
    for (const auto& s : ed.PathList.shapes()) {
        EXPECT_EQ(s->FShapeType, TSV_Path::kBezier);
        seen.push_back(s->FID);
    }
    EXPECT_EQ(seen[0], arcId);
    EXPECT_NE(seen[1], seen[2]);
    const TSV_Path &last = ed.PathList[0], &p1 = ed.PathList[1], &p2 = ed.PathList[2];
    expectPoint(p1.FStartPt, st);
    expectPoint(p2.FStartPt, p1.FEndPt);
    expectPoint(last.FStartPt, p2.FEndPt);
    expectPoint(last.FEndPt, ep);
    // A 60 degree piece strays from its circle by a few micrometres at most.
    for (const auto& s : ed.PathList.shapes()) {
        TPointF mid = bezierPoint(s->FStartPt, s->FBezierCp1, s->FBezierCp2, s->FEndPt, 0.5);
        EXPECT_NEAR(distance(mid, {0, 0}), 10, 1e-3);
    }
    ed.undo();
    EXPECT_EQ(documentState(ed), original);
}

// --- the protocol --------------------------------------------------------------------------

TEST_F(TransformTest, EveryCommandIsOneUndoStepThatRestoresTheDrawingExactly) {
    line({0, 0}, {20, 0});
    line({10, -5}, {10, 5});
    auto bz = ed.newShape();
    bz->drawBezierPath({30, 0}, {35, 10}, {45, -10}, {50, 0});
    ed.addShape(bz, 0);
    arc({60, 10}, 8, 30, 200);
    hole({5, 30}, -90);
    TSV_Path& g1 = circle({40, 40}, 12);
    TSV_Path& g2 = outline("M 30,50 L 50,50 L 40,60 Z ");
    g1.FGroupID = g2.FGroupID = 500;
    auto dot = ed.newShape();
    dot->drawDotPath({70, 40}, 0.45f);
    ed.addShape(dot, 0);
    ed.takeUndoSnapshot();
    const std::string original = documentState(ed);

    struct Case {
        const char* action;
        std::deque<std::optional<std::string>> inputs;
        std::deque<TPromptAnswer> answers;
    } cases[] = {
        {"actRotateCW1Deg", {}, {}},
        {"actRotateCCW5Deg", {}, {}},
        {"actSpecifyRotationAngle", {"30"}, {}},
        {"actScaleUp5", {}, {}},
        {"actScaleDown1", {}, {}},
        {"actSpecifyScaleRatio", {"1.5"}, {}},
        {"actSpecifyScaleRatioHorizontally", {"2"}, {}},
        {"actSpecifyScaleRatioVertically", {"0.5"}, {}},
        {"actFlipHorizontally", {}, {}},
        {"actFlipVertically", {}, {}},
        {"actAlignLeft", {}, {}},
        {"actAlignRight", {}, {}},
        {"actAlignTop", {}, {}},
        {"actAlignBottom", {}, {}},
        {"actAlignMiddleH", {}, {}},
        {"actAlignMiddleV", {}, {}},
        {"actOrder_BringToFront", {}, {}},
        {"actOrder_SendToBack", {}, {}},
        {"actReversePath", {}, {}},
        {"actConvertArcToBezier", {}, {}},
        {"actEditShapeSize", {"25"}, {}},
        {"actMoveOrCopyWithSetDistance", {"3", "4"}, {TPromptAnswer::No}},
        {"actMoveOrCopyWithSetDistance", {"3", "4"}, {TPromptAnswer::Yes}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        ed.deselectAll();
        ed.actSelectAllExecute();
        prompts.Inputs = k.inputs;
        prompts.Answers = k.answers;
        size_t before = steps();
        run(k.action);
        EXPECT_TRUE(prompts.Inputs.empty()) << "every prepared answer was asked for";
        EXPECT_EQ(steps(), before + 1);
        EXPECT_NE(documentState(ed), original);
        ed.undo();
        EXPECT_EQ(documentState(ed), original);
    }
}

TEST_F(TransformTest, CommandsThatChangeNothingRecordNothing) {
    TSV_Path& text = outline("M 0,0 L 4,0 L 4,3 Z M 5,0 L 8,3 ", TSV_Path::kText);
    TSV_Path& h1 = hole({10, 10}, 0);
    TSV_Path& h2 = hole({14, 10}, 0);
    TSV_Path& flat = line({0, 20}, {10, 20});
    TSV_Path& c = circle({30, 30}, 5);
    ed.takeUndoSnapshot();
    const std::string original = documentState(ed);
    struct Case {
        const char* action;
        std::vector<TSV_Path*> selection;
        std::deque<std::optional<std::string>> inputs;
        std::deque<TPromptAnswer> answers;
    } cases[] = {
        {"actFlipHorizontally", {&text}, {}, {}},
        {"actScaleUp5", {&h1, &h2}, {}, {}},
        {"actAlignLeft", {&flat}, {}, {}},
        {"actSpecifyRotationAngle", {&flat}, {"0"}, {}},
        {"actSpecifyRotationAngle", {&flat}, {"360"}, {}},
        {"actSpecifyRotationAngle", {&flat}, {"twelve"}, {}},
        {"actSpecifyRotationAngle", {&flat}, {std::nullopt}, {}},
        {"actSpecifyScaleRatio", {&flat}, {"0.05"}, {}},
        {"actSpecifyScaleRatio", {&flat}, {"11"}, {}},
        {"actMoveOrCopyWithSetDistance", {&flat}, {"0", "0"}, {TPromptAnswer::No}},
        {"actMoveOrCopyWithSetDistance", {&flat}, {"5", "5"}, {TPromptAnswer::Cancel}},
        {"actEditShapeSize", {&c}, {std::nullopt}, {}},
        {"actEditShapeSize", {&c}, {"  "}, {}},
        {"actReversePath", {&c}, {}, {}},
        {"actConvertArcToBezier", {&flat}, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        ed.deselectAll();
        for (TSV_Path* s : k.selection)
            s->FSelected = true;
        prompts.Inputs = k.inputs;
        prompts.Answers = k.answers;
        size_t before = steps();
        run(k.action);
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(documentState(ed), original);
    }
    // Scaling holes alone tells why nothing happened.
    EXPECT_EQ(prompts.shownOf("status").front().Text,
              "In the current version, only certain shapes can be rotated/scaled.");
    // A horizontal line is already horizontal.
    select({&flat});
    size_t before = steps();
    EXPECT_FALSE(tr.makeLineHorizontalOrVertical(flat, true));
    EXPECT_EQ(steps(), before);
}

TEST_F(TransformTest, DotsKeepTheirOwnSize) {
    auto d = ed.newShape();
    d->drawDotPath({10, 10}, 1.5f);
    TSV_Path& dot = ed.addShape(d, 0);
    ed.takeUndoSnapshot();
    select({&dot});
    ASSERT_TRUE(tr.moveOrCopyWithSetDistance({5, 0}, false));
    EXPECT_EQ(dot.FCenter, TPointF(15, 10));
    EXPECT_FLOAT_EQ(dot.FWidth, 3);
    run("actFlipVertically");
    EXPECT_FLOAT_EQ(dot.FWidth, 3);
}

} // namespace
