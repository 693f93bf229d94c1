/*
 * Exercises the box-stitch helpers in the boxstitch namespace and the TStretchCompensation model
 * with GoogleTest. A fixture builds a fresh TShapeList with the system pricking irons and offers
 * helpers that put lines, circles and stitch holes on the first layer. The tests check direction
 * lookup, the search for holes on seams, chaining closed outlines, projecting holes onto target
 * seams, walking an outline and laying a stretched row, drawing bounds, and the compensation
 * dialog's choices and text boxes. Tests that loop over cases clear the document again and reset
 * layer, so shapes from one case never reach the next.
 */
#include "stitching/BoxStitch.h"

#include "stitching/HoleShapes.h"
#include "stitching/PrickingIron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Positions are floats of up to a few hundred millimetres, and meeting points are rounded
// to 0.0001 mm on the way.
constexpr double kPosTol = 2e-4;
// Walk lengths add up a few hundred float interval lengths.
constexpr double kLenTol = 1e-3;

// Each test gets a fresh document and iron set; shapes are added through the helpers so every path
// gets its own id and lands on the current layer unless another is given.
class BoxStitchTest : public ::testing::Test {
protected:
    // The document that holesOnPaths, collectClosedChain, projectHoles and drawingBounds read.
    TShapeList doc;
    TPrickingIronGroups irons;
    // Layer that new shapes go on by default; it must be read again after every clearAll.
    int layer = 0;
    // Pre-incremented, so the first shape gets id 1 and no two shapes share an id.
    int nextId = 0;

    void SetUp() override {
        // Clearing first and only then reading Layers().front() keeps layer pointing at a layer of
        // the cleared document.
        doc.clearAll();
        layer = doc.Layers().front();
        // Fills the groups so that iron() has a group 0 to read; the hole helpers and
        // IronsThatCannotCut depend on it.
        irons.createSystemPrickingIrons(false, "en");
    }
    // Indexes group 0 with no check, so it needs SetUp to have loaded at least one group.
    const TPrickingIron* iron() const { return irons[0].FPrickingIron.get(); }

    // A negative onLayer means the fixture's current layer; the raw pointer is what the tests
    // compare with the shapes the boxstitch functions hand back.
    TSV_Path* add(std::shared_ptr<TSV_Path> s, int onLayer = -1) {
        doc.add(s, onLayer < 0 ? layer : onLayer);
        return s.get();
    }
    // A plain path with a fresh id; line, circle and the arc in the curved-target test draw into
    // it.
    std::shared_ptr<TSV_Path> blank() {
        return std::make_shared<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, ++nextId);
    }
    TSV_Path* line(TPointF a, TPointF b, int onLayer = -1) {
        auto s = blank();
        s->drawLinePath(a, b);
        return add(s, onLayer);
    }
    // d is passed as both width and height, so it is the diameter: circle({50, 50}, 20) reaches x
    // = 60 in the bounds test.
    TSV_Path* circle(TPointF c, float d) {
        auto s = blank();
        s->drawEllipsePath(c, d, d);
        return add(s);
    }
    // Builds a hole from the fixture's iron centred on c; its FCenter is what the projection tests
    // read back.
    TSV_Path* hole(TPointF c, int onLayer = -1) {
        auto s = std::make_shared<TSV_Path>(36, 0xFFD2691E, 1.0f, TDashStyle::Solid, ++nextId);
        createStichPath(*s, c, false, 0, 0, iron());
        return add(s, onLayer);
    }
    // Holes along a line at x = x0, x0 + step, ...
    std::vector<TSV_Path*> holesAlong(TPointF a, TPointF dir, float step, int count) {
        // For example holesAlong({5, 0}, {1, 0}, 10, 3) gives holes at (5, 0), (15, 0) and (25,
        // 0), in that order.
        std::vector<TSV_Path*> out;
        for (int i = 0; i < count; ++i)
            out.push_back(hole(a + dir * (step * float(i))));
        return out;
    }
};

// The point at walk length s along the shape's outline as measured.
TPointF pointAtLength(const TSV_Path& s, double len) {
    // Adds interval lengths until the interval holding len is reached, then interpolates linearly
    // in double; on a line from (0, 0) to (10, 0), len 4 gives f = 0.4 and the point (4, 0).
    double t = 0;
    std::vector<TInterval> ivs = s.getIntervals(false);
    for (const TInterval& iv : ivs) {
        double L = iv.length();
        // Zero-length intervals are skipped, so f never divides by zero.
        if (L > 0 && t + L >= len) {
            double f = (len - t) / L;
            return TPointF::fromDouble(iv.StartPt.X + f * (double(iv.EndPt.X) - iv.StartPt.X),
                                       iv.StartPt.Y + f * (double(iv.EndPt.Y) - iv.StartPt.Y));
        }
        t += L;
    }
    // A length beyond the outline returns its last end point.
    return ivs.back().EndPt;
}

// Sums the same intervals that pointAtLength walks, so lengths from the two agree exactly.
double walkLength(const TSV_Path& s) {
    double t = 0;
    for (const TInterval& iv : s.getIntervals(false))
        t += iv.length();
    return t;
}

// --- directions ----------------------------------------------------------------------------

TEST(BoxStitchRotation, FollowsTheDirection) {
    // The cases show the angle convention: (0, 1) is 0 degrees, (1, 0) is -90, (-1, 0) is 90, (1,
    // 1) is -45, and the zero vector gives 0.
    struct Case {
        TPointF Dir;
        float Want;
    };
    const Case cases[] = {
        {{1, 0}, -90}, {{-1, 0}, 90}, {{0, 1}, 0}, {{0, -1}, 180}, {{1, 1}, -45}, {{0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(boxstitch::holeRotationFromDirection(c.Dir), c.Want, 1e-4)
            << c.Dir.X << "," << c.Dir.Y;
}

TEST_F(BoxStitchTest, DirectionIsThatOfTheFirstPieceHoldingThePoint) {
    TSV_Path* a = line({0, 0}, {10, 0});
    TSV_Path* b = line({10, 0}, {0, 0}); // the same seam drawn the other way
    // Both lines hold (4, 0); the result names the first shape in the list that holds the point
    // and gives that shape's own drawing direction.
    auto hit = boxstitch::segmentDirectionAt({a, b}, {4, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Shape, a);
    EXPECT_FLOAT_EQ(hit->Dir.X, 1);
    hit = boxstitch::segmentDirectionAt({b, a}, {4, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Shape, b);
    EXPECT_FLOAT_EQ(hit->Dir.X, -1);
    // Half a millimetre off the seam, or a millimetre past its end, counts as not on it.
    EXPECT_FALSE(boxstitch::segmentDirectionAt({a, b}, {4, 0.5f}));
    EXPECT_FALSE(boxstitch::segmentDirectionAt({a, b}, {11, 0}));
}

// --- the hole search -----------------------------------------------------------------------

TEST_F(BoxStitchTest, HoleAtAJointBelongsToTheFirstSeamOnly) {
    TSV_Path* a = line({0, 0}, {10, 0});
    TSV_Path* b = line({10, 0}, {10, 10});
    TSV_Path* c = line({20, 0}, {30, 0});
    TSV_Path* joint = hole({10, 0});
    // HasHole has one flag per path, in the order given; the hole at (10, 0) ends a and starts b,
    // yet only the first of them in the list is marked.
    boxstitch::THolesOnPaths r = boxstitch::holesOnPaths(doc, {a, b, c});
    ASSERT_EQ(r.Holes.size(), 1u);
    EXPECT_EQ(r.Holes[0], joint);
    EXPECT_EQ(r.HasHole, (std::vector<bool>{true, false, false}));
    // With b listed first, b now takes the joint hole, so the flags are again true, false, false.
    r = boxstitch::holesOnPaths(doc, {b, a, c});
    EXPECT_EQ(r.HasHole, (std::vector<bool>{true, false, false}));
}

TEST_F(BoxStitchTest, HoleInTheMiddleMarksEverySeamItLiesOn) {
    TSV_Path* a = line({0, 0}, {10, 0});
    TSV_Path* b = line({5, -5}, {5, 5});
    // The crossing point lies inside both seams rather than at an end, so both get the flag.
    hole({5, 0});
    boxstitch::THolesOnPaths r = boxstitch::holesOnPaths(doc, {a, b});
    EXPECT_EQ(r.Holes.size(), 1u);
    EXPECT_EQ(r.HasHole, (std::vector<bool>{true, true}));
}

TEST_F(BoxStitchTest, HolesOnHiddenLayersOrOffTheSeamsAreNotFound) {
    TSV_Path* a = line({0, 0}, {10, 0});
    // The hole at (3, 0) lies on the seam but on a hidden layer; the one at (4, 0.5) is visible
    // but off the seam; only (6, 0) counts.
    int hidden = doc.addLayer(-1);
    doc.SetlayerVisible(hidden, false);
    hole({3, 0}, hidden);
    hole({4, 0.5f});
    TSV_Path* found = hole({6, 0});
    boxstitch::THolesOnPaths r = boxstitch::holesOnPaths(doc, {a});
    ASSERT_EQ(r.Holes.size(), 1u);
    EXPECT_EQ(r.Holes[0], found);
}

// --- closed outlines -----------------------------------------------------------------------

TEST_F(BoxStitchTest, ClosedChainFollowsTheOutlineFromTheShape) {
    TSV_Path* a = line({0, 0}, {40, 0});
    TSV_Path* c = line({0, 20}, {40, 20}); // drawn against the walk
    TSV_Path* b = line({40, 0}, {40, 20});
    TSV_Path* d = line({0, 20}, {0, 0});
    line({100, 0}, {120, 0}); // elsewhere
    // From a's end (40, 0) the chain reaches b, then c by its end point (40, 20), then d back to
    // (0, 0); the line at x = 100 touches none of them.
    EXPECT_EQ(boxstitch::collectClosedChain(doc, *a), (std::vector<TSV_Path*>{a, b, c, d}));
    // Followed from the shape's end, whichever way its neighbours are drawn.
    EXPECT_EQ(boxstitch::collectClosedChain(doc, *c), (std::vector<TSV_Path*>{c, b, a, d}));
}

// Open leaves out the left side, so (0, 20) and (0, 0) each touch one line; branched adds a third
// line at (40, 0); both give an empty chain.
TEST_F(BoxStitchTest, ClosedChainIsEmptyForOpenOrBranchedOutlines) {
    struct Case {
        const char* Name;
        bool Branch;
        bool Open;
    };
    for (const Case& cs : {Case{"open", false, true}, Case{"branched", true, false}}) {
        SCOPED_TRACE(cs.Name);
        // Each case starts from a cleared document so the other case's lines can't close or branch
        // this one.
        doc.clearAll();
        layer = doc.Layers().front();
        TSV_Path* a = line({0, 0}, {40, 0});
        line({40, 0}, {40, 20});
        line({40, 20}, {0, 20});
        if (!cs.Open)
            line({0, 20}, {0, 0});
        if (cs.Branch)
            line({40, 0}, {60, 0});
        EXPECT_TRUE(boxstitch::collectClosedChain(doc, *a).empty());
    }
}

TEST_F(BoxStitchTest, AnEllipseIsAnOutlineByItselfAndOtherShapesAreNone) {
    TSV_Path* e = circle({0, 0}, 10);
    // An ellipse closes on itself, so its chain is just itself; a hole shape forms no chain.
    EXPECT_EQ(boxstitch::collectClosedChain(doc, *e), (std::vector<TSV_Path*>{e}));
    TSV_Path* h = hole({50, 50});
    EXPECT_TRUE(boxstitch::collectClosedChain(doc, *h).empty());
}

// --- projection ----------------------------------------------------------------------------

// Ten holes at x = 5, 15, ..., 95 on a 100 mm source line along y = 0, projected onto a
// target line; each row: target, where each hole should land (x of the hole -> point) and
// the rotation there.
TEST_F(BoxStitchTest, ProjectionOntoTargets) {
    // Distance is half the pairing line's length; Want maps a hole's x to its expected point.
    struct Case {
        const char* Name;
        TPointF A, B;    // the target
        double Distance; // half length of the pairing line
        float Rotation;  // of every projected hole
        TPointF (*Want)(float x);
    };
    // Rotations follow the direction convention above: a target drawn along +x gives -90, one
    // drawn along -x gives 90. At y = 150 the target lies beyond the pairing line's 100 mm reach,
    // so holes at x = 5 to 45 go to the start (0, 150) and those at 55 to 95 go to the end (100,
    // 150).
    const Case cases[] = {
        {"parallel", {0, 20}, {100, 20}, 100, -90, [](float x) { return TPointF(x, 20); }},
        {"parallel reversed", {100, 20}, {0, 20}, 100, 90, [](float x) { return TPointF(x, 20); }},
        {"parallel above", {0, -20}, {100, -20}, 100, -90, [](float x) { return TPointF(x, -20); }},
        {"shorter",
         {30, 20},
         {70, 20},
         100,
         -90,
         [](float x) { return TPointF(std::clamp(x, 30.0f, 70.0f), 20); }},
        {"beyond the pairing line",
         {0, 150},
         {100, 150},
         100,
         -90,
         [](float x) { return x <= 50 ? TPointF(0, 150) : TPointF(100, 150); }},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.Name);
        // Reset doc and layer so that each target is the only one present.
        doc.clearAll();
        layer = doc.Layers().front();
        TSV_Path* src = line({0, 0}, {100, 0});
        TSV_Path* tgt = line(cs.A, cs.B);
        std::vector<TSV_Path*> holes = holesAlong({5, 0}, {1, 0}, 10, 10);
        // Arguments are the document, the holes, the source seams, the target seams, the half
        // length and the suspended flag, which is off here.
        auto out = boxstitch::projectHoles(doc, holes, {src}, {tgt}, cs.Distance, false);
        ASSERT_EQ(out.size(), 10u);
        for (size_t i = 0; i < out.size(); ++i) {
            // The expected point comes from each hole's own centre, so the check doesn't depend on
            // holesAlong's arithmetic.
            const float x = holes[i]->FCenter.X;
            EXPECT_EQ(out[i].Source, holes[i]);
            EXPECT_NEAR(out[i].Center.X, cs.Want(x).X, kPosTol) << x;
            EXPECT_NEAR(out[i].Center.Y, cs.Want(x).Y, kPosTol) << x;
            EXPECT_NEAR(out[i].RotationDeg, cs.Rotation, 1e-3) << x;
        }
    }
}

TEST_F(BoxStitchTest, ProjectionTakesTheNearestOfSeveralTargets) {
    TSV_Path* src = line({0, 0}, {100, 0});
    TSV_Path* far = line({0, 30}, {100, 30});
    TSV_Path* near = line({0, -10}, {100, -10});
    std::vector<TSV_Path*> holes = holesAlong({50, 0}, {1, 0}, 10, 1);
    // Both targets are parallel and in reach; the one 10 mm away wins over the one 30 mm away,
    // whatever their order in the list.
    auto out = boxstitch::projectHoles(doc, holes, {src}, {far, near}, 100, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].Center.Y, -10, kPosTol);
}

TEST_F(BoxStitchTest, ProjectionOntoACurvedTargetFollowsItsDirection) {
    TSV_Path* src = line({-20, 0}, {20, 0});
    // The loose 0.3 mm tolerance on the radius below allows for the drawn arc not lying exactly on
    // the circle.
    TSV_Path* arc = add([&] {
        auto s = blank();
        // The upper half of a circle of radius 30 about (0, 50): from (-30, 50) over
        // (0, 20) to (30, 50), 20 mm below the source at its top.
        s->drawArcPath({0, 50}, {30, 30}, {-30, 50}, {30, 50}, 180);
        return s;
    }());
    // Holes at x = 0 and x = 10 on the source.
    std::vector<TSV_Path*> holes = holesAlong({0, 0}, {1, 0}, 10, 2);
    auto out = boxstitch::projectHoles(doc, holes, {src}, {arc}, 100, false);
    ASSERT_EQ(out.size(), 2u);
    // Straight below each hole, on the arc.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(out[i].Center.X, holes[i]->FCenter.X, kPosTol);
        EXPECT_NEAR(distance(out[i].Center, {0, 50}), 30, 0.3);
        // A projected hole takes the target's direction at the point where it lands, as
        // segmentDirectionAt reports it.
        auto dir = boxstitch::segmentDirectionAt({arc}, out[i].Center);
        ASSERT_TRUE(dir);
        EXPECT_FLOAT_EQ(out[i].Dir.X, dir->Dir.X);
        EXPECT_FLOAT_EQ(out[i].Dir.Y, dir->Dir.Y);
    }
    // At the top of the arc the seam runs along x.
    EXPECT_NEAR(std::abs(out[0].Dir.X), 1, 1e-3);
}

TEST_F(BoxStitchTest, ProjectionWithoutTargetsOrOffTheSourcesGivesNothing) {
    TSV_Path* src = line({0, 0}, {100, 0});
    TSV_Path* other = line({0, 20}, {100, 20});
    std::vector<TSV_Path*> holes = holesAlong({5, 0}, {1, 0}, 10, 3);
    // With no targets, or with holes lying on none of the sources, the result is empty rather than
    // holding unmoved holes.
    EXPECT_TRUE(boxstitch::projectHoles(doc, holes, {src}, {}, 100, false).empty());
    // Holes that lie on no source are skipped.
    EXPECT_TRUE(boxstitch::projectHoles(doc, holes, {other}, {src}, 100, false).empty());
}

TEST_F(BoxStitchTest, ProjectionOntoAnEllipseMissedByThePairingLineGoesToItsOutline) {
    TSV_Path* src = line({0, 0}, {10, 0});
    // Diameter 10, so the outline spans x = 195 to 205; the pairing line runs across the source at
    // x = 5 and misses it.
    TSV_Path* e = circle({200, 0}, 10); // far to the right, beyond every pairing line
    std::vector<TSV_Path*> holes = holesAlong({5, 0}, {1, 0}, 10, 1);
    auto out = boxstitch::projectHoles(doc, holes, {src}, {e}, 100, false);
    ASSERT_EQ(out.size(), 1u);
    // The outline's first point (the left end of its horizontal axis), not its centre.
    EXPECT_NEAR(out[0].Center.X, 195, kPosTol);
    EXPECT_NEAR(out[0].Center.Y, 0, kPosTol);
}

TEST_F(BoxStitchTest, HiddenTargetsAndSuspendedCrossingsTakeNoPart) {
    TSV_Path* src = line({0, 0}, {100, 0});
    TSV_Path* tgt = line({0, 20}, {100, 20});
    std::vector<TSV_Path*> holes = holesAlong({50, 0}, {1, 0}, 10, 1);
    // Suspended: only the nearest end is left.
    auto out = boxstitch::projectHoles(doc, holes, {src}, {tgt}, 100, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].OnPairingLine);
    EXPECT_NEAR(out[0].Center.X, 100, kPosTol); // the end wins a tie with the start
    // This hides the only layer, which holds the source, the target and the hole; there is still
    // one result, but not one placed on the pairing line.
    doc.SetlayerVisible(layer, false);
    out = boxstitch::projectHoles(doc, holes, {src}, {tgt}, 100, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].OnPairingLine);
}

// --- stretching ----------------------------------------------------------------------------

TEST_F(BoxStitchTest, WalkAroundACircleOf25Holes) {
    // A diameter of 100 / pi gives a circumference of 100 mm, so 25 holes fall every 4 mm of walk.
    TSV_Path* e = circle({50, 50}, float(100 / kPi));
    const double T = walkLength(*e);
    std::vector<TSV_Path*> holes;
    for (int i = 0; i < 25; ++i)
        holes.push_back(hole(pointAtLength(*e, T * i / 25)));
    // The search takes holes in the order given, not along the outline.
    std::vector<TSV_Path*> shuffled(holes.rbegin(), holes.rend());
    // The arguments are the outline's shapes, the closed flag, the pointer position and the holes;
    // given reversed, the holes still come back sorted by walk length S.
    boxstitch::TStretchWalk w = boxstitch::walkOutline({e}, true, {0, 0}, shuffled);
    EXPECT_NEAR(w.TotalLength, e->calcTotalLength(), kLenTol);
    // The outline as measured: four Bezier quarters (a little outside the circle)
    // flattened into chords (a little inside it), within a few hundredths of 100 mm.
    EXPECT_NEAR(w.TotalLength, 100, 0.05);
    ASSERT_EQ(w.Holes.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(w.Holes[size_t(i)].Source, holes[size_t(i)]) << i;
        EXPECT_NEAR(w.Holes[size_t(i)].S, T * i / 25, kLenTol) << i;
    }
}

TEST_F(BoxStitchTest, WalkStartsAtTheShapeNearestToThePointer) {
    // An L of two lines drawn towards the corner; the pointer near the vertical's far end.
    TSV_Path* h = line({0, 0}, {40, 0});
    // The pointer (41, 31) is nearest v's start (40, 30): the walk runs down v for 30 mm, reaching
    // (40, 10) at S = 20, then along h backwards from (40, 0) to (10, 0) at S = 60, for 70 mm in
    // total.
    TSV_Path* v = line({40, 30}, {40, 0});
    hole({10, 0});
    hole({40, 10});
    boxstitch::TStretchWalk w = boxstitch::walkOutline(
        {h, v}, false, {41, 31}, {doc.shapes()[2].get(), doc.shapes()[3].get()});
    EXPECT_NEAR(w.TotalLength, 70, kLenTol);
    ASSERT_EQ(w.Holes.size(), 2u);
    // Down the vertical from (40, 30), then along the horizontal backwards from (40, 0).
    EXPECT_NEAR(w.Holes[0].S, 20, kLenTol);
    EXPECT_NEAR(w.Holes[1].S, 30 + 30, kLenTol);
}

TEST_F(BoxStitchTest, HolesOnOnePieceAreTakenInOrderAlongIt) {
    // Holes laid from the far end: the row must still run along the seam.
    TSV_Path* a = line({0, 0}, {40, 0});
    std::vector<TSV_Path*> holes{hole({15, 0}), hole({5, 0}), hole({35, 0}), hole({25, 0})};
    // Holes listed as 15, 5, 35, 25 come back as S = 5, 15, 25, 35.
    boxstitch::TStretchWalk w = boxstitch::walkOutline({a}, false, {0, 0}, holes);
    ASSERT_EQ(w.Holes.size(), 4u);
    const double want[] = {5, 15, 25, 35};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(w.Holes[i].S, want[i], kLenTol);
    // Ratio 1 and a line starting at (0, 100): the holes span 30 of the 40 mm, leaving 5 mm at
    // each end.
    boxstitch::TStretchRow row = boxstitch::layOutRow(w, 1, {0, 100});
    // Centred: 5 mm free at either end.
    EXPECT_NEAR(row.Centers.front().X, 5, kPosTol);
    EXPECT_NEAR(row.Centers.back().X, 35, kPosTol);
}

TEST_F(BoxStitchTest, RowIsSpreadByTheRatioAndCentredOnItsLine) {
    // A walk built by hand: 25 holes 4 mm apart from S = 0 to 96 on 100 mm, with no source shapes,
    // which layOutRow does not need.
    boxstitch::TStretchWalk w;
    w.TotalLength = 100;
    for (int i = 0; i < 25; ++i)
        w.Holes.push_back({nullptr, 4.0 * i});
    for (double k : {1.0, 0.985, 1.02}) {
        SCOPED_TRACE(k);
        // The line runs 100 k from x = -3 and the holes are spaced 4 k and centred; for k = 1 they
        // span 96 mm, leaving 2 mm each side, so the first is at x = -1 and the last at 95.
        boxstitch::TStretchRow row = boxstitch::layOutRow(w, k, {-3, 77});
        EXPECT_NEAR(row.LineStart.X, -3, kPosTol);
        EXPECT_NEAR(row.LineEnd.X, -3 + 100 * k, kPosTol);
        EXPECT_EQ(row.LineEnd.Y, 77);
        ASSERT_EQ(row.Centers.size(), 25u);
        for (size_t i = 1; i < 25; ++i)
            EXPECT_NEAR(row.Centers[i].X - row.Centers[i - 1].X, 4 * k, kPosTol);
        EXPECT_NEAR(row.Centers.front().X - row.LineStart.X, row.LineEnd.X - row.Centers.back().X,
                    kPosTol);
        EXPECT_EQ(row.Centers.front().Y, 77);
    }
}

TEST_F(BoxStitchTest, DrawingBoundsTakeControlAndOutlinePoints) {
    line({-5, 3}, {10, 8});
    circle({50, 50}, 20);
    // Left and top come from the line's (-5, 3), right and bottom from the circle of diameter 20
    // about (50, 50), reaching 60.
    TRectF r = boxstitch::drawingBounds(doc);
    EXPECT_FLOAT_EQ(r.Left, -5);
    EXPECT_FLOAT_EQ(r.Top, 3);
    EXPECT_NEAR(r.Right, 60, 1e-4);
    EXPECT_NEAR(r.Bottom, 60, 1e-4);
}

TEST_F(BoxStitchTest, IronsThatCannotCut) {
    // The system iron can cut, a null iron can't, and neither can an iron whose FBladeType is set
    // to an empty string.
    EXPECT_TRUE(boxstitch::canCutHoles(iron()));
    EXPECT_FALSE(boxstitch::canCutHoles(nullptr));
    TPrickingIron odd;
    odd.FBladeType = "";
    EXPECT_FALSE(boxstitch::canCutHoles(&odd));
}

// --- the compensation model ----------------------------------------------------------------

TEST(StretchCompensation, StartsWithoutCompensationAndTheDialogsValues) {
    // A new model adjusts nothing, has both boxes disabled, and holds 100 mm and -1.5 % as the
    // starting values.
    TStretchCompensation m;
    EXPECT_EQ(m.choice(), TStretchCompensation::TChoice::NoAdjustment);
    EXPECT_FALSE(m.lengthEnabled());
    EXPECT_FALSE(m.rateEnabled());
    EXPECT_EQ(m.lengthInMm(), 100);
    EXPECT_EQ(m.adjustRate(), -1.5);
}

TEST(StretchCompensation, ThreeChoices) {
    using C = TStretchCompensation::TChoice;
    struct Case {
        C Choice;
        bool LengthOn, RateOn;
        double Ratio; // for an outline of 100 mm, length box 98.5 mm, rate -1.5 %
    };
    // Only the chosen mode's box is enabled. UseLength divides the length by the outline, 98.5 /
    // 100; UseRatio turns the default -1.5 % into 1 - 0.015; both give 0.985.
    const Case cases[] = {
        {C::NoAdjustment, false, false, 1.0},
        {C::UseLength, true, false, 0.985},
        {C::UseRatio, false, true, 0.985},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(int(cs.Choice));
        TStretchCompensation m;
        m.setLengthFromMm(98.5);
        m.setChoice(cs.Choice);
        EXPECT_EQ(m.lengthEnabled(), cs.LengthOn);
        EXPECT_EQ(m.rateEnabled(), cs.RateOn);
        EXPECT_NEAR(m.stretchRatio(100), cs.Ratio, 1e-12);
    }
}

TEST(StretchCompensation, LengthIsTakenInMillimetresWhateverTheUnit) {
    TStretchCompensation m;
    m.setChoice(TStretchCompensation::TChoice::UseLength);
    m.setLengthFromMm(98.5);
    // With 25.4 mm to the unit the box shows 98.5 / 25.4, but the ratio still uses the millimetre
    // value.
    m.setUnitMm(25.4);
    EXPECT_NEAR(m.lengthBoxValue(), 98.5 / 25.4, 1e-12);
    EXPECT_NEAR(m.stretchRatio(100), 0.985, 1e-12);
    // Text typed into the box is taken in the current unit: "4" becomes 4 x 25.4 = 101.6 mm.
    ASSERT_TRUE(m.enterLengthText("4"));
    EXPECT_NEAR(m.lengthInMm(), 101.6, 1e-9);
    m.setUnitMm(1);
    EXPECT_NEAR(m.lengthBoxValue(), 101.6, 1e-9);
}

TEST(StretchCompensation, BoxesEvaluateExpressionsAndClamp) {
    struct Case {
        const char* Text;
        bool Reads;
        double Length; // mm, from 100
        double Rate;   // %, from -1.5
    };
    // Length is clamped to 1 to 10000 mm, so -2 and 1/3 give 1 and 20000 gives 10000. Rate is
    // capped at 10, and 1/3 becomes 0.33. Text that doesn't parse, such as "abc", returns false
    // and leaves both values unchanged.
    const Case cases[] = {
        {"98.5", true, 98.5, 10},   {"100-1.5", true, 98.5, 10}, {"-2", true, 1, -2},
        {"1/3", true, 1, 0.33},     {"20000", true, 10000, 10},  {"abc", false, 100, -1.5},
        {"-0.25*2", true, 1, -0.5},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.Text);
        TStretchCompensation m;
        EXPECT_EQ(m.enterLengthText(cs.Text), cs.Reads);
        EXPECT_NEAR(m.lengthInMm(), cs.Length, 1e-9);
        EXPECT_EQ(m.enterRateText(cs.Text), cs.Reads);
        EXPECT_NEAR(m.adjustRate(), cs.Rate, 1e-9);
    }
}

TEST(StretchCompensation, AnOutlineOfNoLengthIsNotScaled) {
    TStretchCompensation m;
    m.setChoice(TStretchCompensation::TChoice::UseLength);
    // An outline of length 0 gives ratio 1 under UseLength, so the length is never divided by
    // zero.
    EXPECT_EQ(m.stretchRatio(0), 1.0);
}

} // namespace
