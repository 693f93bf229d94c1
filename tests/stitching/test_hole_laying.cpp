#include "stitching/HoleLaying.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A rectangle of four lines drawn clockwise on screen from its top-left corner.
TLayPath rectangle(float x, float y, float w, float h) {
    TPointF a(x, y), b(x + w, y), c(x + w, y + h), d(x, y + h);
    return {layShapeFromPolyline({a, b}), layShapeFromPolyline({b, c}),
            layShapeFromPolyline({c, d}), layShapeFromPolyline({d, a})};
}

TLayPath straight(float length) {
    return {layShapeFromPolyline({{0, 0}, {length, 0}})};
}

double dist(TPointF a, TPointF b) {
    return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y);
}

const THoleNear kNoHoles = [](TPointF, double) { return false; };

} // namespace

TEST(HoleLaying, CircleCrossingsOfALineAreExact) {
    auto x = circleCrossings(straight(10), {5, 0}, 3);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_FLOAT_EQ(x[0].Point.X, 2);
    EXPECT_FLOAT_EQ(x[1].Point.X, 8);
    EXPECT_EQ(x[0].Shape, 0);
}

TEST(HoleLaying, CrossingAtAJointIsGivenOncePerShape) {
    TLayPath p{layShapeFromPolyline({{0, 0}, {5, 0}, {10, 0}})};
    auto x = circleCrossings(p, {0, 0}, 5);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_FLOAT_EQ(x[0].Point.X, 5);
}

TEST(HoleLaying, RotationFollowsTheDirection) {
    struct Case {
        TPointF Dir;
        float Rotation;
    };
    for (const Case& c : {Case{{1, 0}, -90}, Case{{0, 1}, 0}, Case{{0, -1}, 180}, Case{{-1, 0}, 90},
                          Case{{0, 0}, 0}})
        EXPECT_FLOAT_EQ(holeRotationFromDirection(c.Dir), c.Rotation) << c.Dir.X << "," << c.Dir.Y;
}

TEST(HoleLaying, DirectionIsTheDrawingDirectionOfTheFirstPieceHoldingThePoint) {
    TLayPath r = rectangle(0, 0, 40, 20);
    TPointF d;
    int shape = -1;
    ASSERT_TRUE(segmentDirectionAt(r, {40, 10}, d, &shape));
    EXPECT_EQ(shape, 1);
    EXPECT_FLOAT_EQ(d.X, 0);
    EXPECT_FLOAT_EQ(d.Y, 1);
    EXPECT_TRUE(segmentDirectionAt(r, {40.009f, 10}, d));
    EXPECT_FALSE(segmentDirectionAt(r, {40.02f, 10}, d));
}

TEST(HoleLaying, RectangleFortyByTwentyClosesWithGapFourAfterThirtySteps) {
    for (TPointF origin : {TPointF(0, 0), TPointF(10, 10), TPointF(-55.5f, 23.25f)}) {
        TLayPath r = rectangle(origin.X, origin.Y, 40, 20);
        TClosedWalk w = walkClosedOutline(r, origin, 4);
        EXPECT_EQ(w.Steps, 30);
        EXPECT_NEAR(w.Gap, 4, 1e-4);
        EXPECT_FALSE(w.Endless);
        EXPECT_DOUBLE_EQ(estimateClosedPitch(4, w.Gap, w.Steps), 4 - (4 - w.Gap) / 30);
    }
}

// The circle about a hole next to a corner meets the next side at exactly one pitch, so
// the walk cuts every corner a little; a trial pitch 0.001 mm off 4 therefore does not
// shift the ring by 30 x 0.001 mm but by what the four corners make of it. The gaps below
// are those of the exact circle (checked against an independent computation).
TEST(HoleLaying, RectangleFortyByTwentyTrialsAroundFour) {
    TLayPath r = rectangle(0, 0, 40, 20);
    TClosedWalk up = walkClosedOutline(r, {0, 0}, 4.001);
    EXPECT_EQ(up.Steps, 30);
    EXPECT_NEAR(up.Gap, 0.87321, 1e-4);
    TClosedWalk w = walkClosedOutline(r, {0, 0}, 3.999);
    EXPECT_EQ(w.Steps, 31);
    EXPECT_NEAR(w.Gap, 0.00501, 1e-4);
    // The last centre lies just short of the start, where the first hole already is.
    ASSERT_EQ(w.Centres.size(), 31u);
    EXPECT_LT(dist(w.Centres.back(), {0, 0}), 3.999 / 2);
}

TEST(HoleLaying, RectangleFortyByTwentySearchEndsAtThreeNineNineNine) {
    TLayPath r = rectangle(0, 0, 40, 20);
    TClosedPitch s = searchClosedPitch(r, {0, 0}, 4, true, TAutoPitchOptions{});
    EXPECT_DOUBLE_EQ(s.Estimate, 4);
    EXPECT_DOUBLE_EQ(s.Pitch, 3.999);
    EXPECT_LT(s.Gap, 0.1);
    // The first walk, then 4 (i = 0), then 4.001 and 3.999 (i = 1).
    EXPECT_EQ(s.Walks, 4);
}

TEST(HoleLaying, RectangleFortyOneByTwentySearchesAboutTheEstimate) {
    TLayPath r = rectangle(0, 0, 41, 20);
    TClosedWalk dry = walkClosedOutline(r, {0, 0}, 4);
    // The cut corners take up most of the extra millimetre: the ring misses by 0.13 mm,
    // under half a pitch, so the estimate stretches the pitch over one hole fewer.
    EXPECT_EQ(dry.Steps, 31);
    EXPECT_NEAR(dry.Gap, 0.12754, 1e-4);
    double e = estimateClosedPitch(4, dry.Gap, dry.Steps);
    EXPECT_NEAR(e, 4 + dry.Gap / 30, 1e-12);
    TAutoPitchOptions o;
    TClosedPitch s = searchClosedPitch(r, {0, 0}, 4, true, o);
    EXPECT_NEAR(s.Pitch, e, 0.05 + 1e-9);
    EXPECT_LT(s.Gap, o.StopGap);
    // Every pitch tried before the one found leaves a larger gap.
    double d = std::abs(s.Pitch - e);
    for (double t = 0; t < d - 1e-9; t += o.Precision)
        for (double trial : {e + t, e - t})
            EXPECT_GE(walkClosedOutline(r, {0, 0}, trial).Gap, s.Gap) << trial;
}

TEST(HoleLaying, SqueezedEstimate) {
    // A gap of half a pitch or more keeps the number of holes and squeezes the pitch.
    EXPECT_DOUBLE_EQ(estimateClosedPitch(4, 2, 31), 4 - 2.0 / 31);
    EXPECT_DOUBLE_EQ(estimateClosedPitch(4, 1, 31), 4 + 1.0 / 30);
    EXPECT_DOUBLE_EQ(estimateClosedPitch(4, 1, 1), 4);
}

TEST(HoleLaying, FixedPitchWalksExactlyThePitch) {
    TLayPath r = rectangle(0, 0, 41, 20);
    TClosedPitch s = searchClosedPitch(r, {0, 0}, 4, false, TAutoPitchOptions{});
    EXPECT_DOUBLE_EQ(s.Pitch, 4);
    EXPECT_EQ(s.Walks, 1);
    const auto& c = s.Walk.Centres;
    for (size_t i = 1; i < c.size(); ++i)
        EXPECT_NEAR(dist(c[i - 1], c[i]), 4, 1e-4) << i;
}

TEST(HoleLaying, SharpCornerDoesNotEndTheRing) {
    // A narrow triangle: its apex is far sharper than 60 degrees.
    TPointF a(0, 0), b(60, 5), c(60, -5);
    TLayPath t{layShapeFromPolyline({a, b}), layShapeFromPolyline({b, c}),
               layShapeFromPolyline({c, a})};
    TClosedWalk w = walkClosedOutline(t, {60, -5}, 3);
    EXPECT_FALSE(w.Endless);
    // The perimeter is about 130 mm: the ring goes all the way round.
    EXPECT_GE(w.Steps, 40);
    EXPECT_LT(w.Gap, 3.0 + 1e-6);
}

TEST(HoleLaying, OutlineSmallerThanThePitchStops) {
    TLayPath r = rectangle(0, 0, 1, 1);
    TClosedWalk w = walkClosedOutline(r, {0, 0}, 4);
    EXPECT_EQ(w.Steps, 1);
    EXPECT_FALSE(w.Endless);
}

TEST(HoleLaying, RouteOfFortyFiveWithTenHoles) {
    TLayPath route = straight(45);
    TAutoPitchOptions o;
    TRoutePitch r =
        searchRoutePitch(route, {0, 0}, {45, 0}, TPitchMode::NumOfHoles, 45.0 / 9, 10, o, kNoHoles);
    EXPECT_EQ(r.Count, 10);
    ASSERT_EQ(r.Positions.size(), 10u);
    EXPECT_NEAR(r.Pitch, 5, 1e-4);
    EXPECT_EQ(r.Trials, 1); // the first trial already closes
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(r.Positions[i].X, 5 * i, 1e-3);
}

TEST(HoleLaying, NumberOfHolesKeepsOnlyTrialsWithThatCount) {
    // 45 mm over a bend: the straight pitch 5 no longer gives 10 positions on the first try.
    TLayPath route{layShapeFromPolyline({{0, 0}, {25, 0}}),
                   layShapeFromPolyline({{25, 0}, {25, 20}})};
    TAutoPitchOptions o;
    TRoutePitch r = searchRoutePitch(route, {0, 0}, {25, 20}, TPitchMode::NumOfHoles, 45.0 / 9, 10,
                                     o, kNoHoles);
    EXPECT_EQ(r.Count, 10);
    EXPECT_EQ(r.Positions.size(), 10u);
}

TEST(HoleLaying, RouteWalkEstimates) {
    struct Case {
        float Length;
        double Pitch;
        size_t Positions;
        double Estimate;
        double Gap;
    };
    // 41 at 4: ten steps reach 40, 1 mm short: stretched over ten intervals.
    // 43 at 4: 3 mm short: squeezed, and the goal itself is the twelfth position.
    for (const Case& c :
         {Case{41, 4, 11, 4.1, 1}, Case{43, 4, 12, 4 - 1.0 / 11, 1}, Case{40, 4, 11, 4, 0}}) {
        TRouteWalk w = walkRoute(straight(c.Length), {0, 0}, {c.Length, 0}, c.Pitch, kNoHoles);
        EXPECT_EQ(w.Positions.size(), c.Positions) << c.Length;
        EXPECT_NEAR(w.Estimate, c.Estimate, 1e-4) << c.Length;
        EXPECT_NEAR(w.Gap, c.Gap, 1e-4) << c.Length;
        EXPECT_FALSE(w.Ambiguous);
    }
}

TEST(HoleLaying, RouteAutoPitchForcesTheLastHoleOntoTheGoal) {
    TAutoPitchOptions o;
    TRoutePitch r =
        searchRoutePitch(straight(41), {0, 0}, {41, 0}, TPitchMode::Auto, 4, 10, o, kNoHoles);
    ASSERT_FALSE(r.Positions.empty());
    EXPECT_FLOAT_EQ(r.Positions.back().X, 41);
    EXPECT_LT(r.Gap, o.StopGap);
    TRoutePitch f =
        searchRoutePitch(straight(41), {0, 0}, {41, 0}, TPitchMode::Fixed, 4, 10, o, kNoHoles);
    EXPECT_EQ(f.Trials, 1);
    EXPECT_NEAR(f.Positions.back().X, 40, 1e-4);
    EXPECT_NEAR(f.Pitch, 4.1, 1e-4);
}

TEST(HoleLaying, FirstStepAmbiguityTriesTheOtherBranch) {
    // Start in the middle of a line whose both ends lead on; the piece to the right is
    // listed first, but the goal is reached sooner going left and down.
    TLayPath route{layShapeFromPolyline({{10, 0}, {0, 0}}),
                   layShapeFromPolyline({{0, 0}, {0, 10}})};
    TRouteWalk w = walkRoute(route, {5, 0}, {0, 10}, 2, kNoHoles);
    EXPECT_FALSE(w.Failed);
    TRouteWalk w2 = walkRoute(route, {5, 0}, {0, 10}, 2, kNoHoles, true);
    EXPECT_EQ(w.Positions.size() > 1, true);
    EXPECT_NE(w.Positions[1].X, w2.Positions[1].X);
}

TEST(HoleLaying, RouteWalkSkipsExistingHoles) {
    THoleNear everywhere = [](TPointF p, double) { return p.X > 0.5f; };
    TRouteWalk w = walkRoute(straight(20), {0, 0}, {20, 0}, 4, everywhere);
    EXPECT_TRUE(w.Failed);
}

TEST(HoleLaying, EndlessRouteIsStopped) {
    // A goal the walk can never come near: it walks out along a line longer than the limit.
    TLayPath route = straight(6000);
    TRouteWalk w = walkRoute(route, {0, 0}, {0, 100}, 1, kNoHoles);
    EXPECT_TRUE(w.Endless);
    EXPECT_EQ(w.Estimate, 0);
}

TEST(HoleLaying, PressRanges) {
    struct Case {
        int Blades, Count;
        bool Preview, Skip;
        int First, Last;
    };
    for (const Case& c : {Case{4, 2, false, false, 0, 3}, Case{4, 3, false, false, 1, 4},
                          Case{4, 1, true, false, 0, 3}, Case{4, 2, true, false, 1, 4},
                          Case{1, 2, false, false, 0, 1}, Case{1, 3, false, false, 1, 1},
                          Case{1, 1, true, false, 0, 0}, Case{1, 2, true, false, 1, 1},
                          Case{4, 2, false, true, 1, 3}}) {
        TPressRange r = pressRange(c.Blades, c.Count, c.Preview, c.Skip);
        EXPECT_EQ(r.First, c.First) << c.Blades << " " << c.Count << " " << c.Preview;
        EXPECT_EQ(r.Last, c.Last) << c.Blades << " " << c.Count << " " << c.Preview;
    }
}

TEST(HoleLaying, NextHoleCount) {
    EXPECT_EQ(nextHoleCount(1, 1, true), 1);
    EXPECT_EQ(nextHoleCount(4, 1, false), 3);
    EXPECT_EQ(nextHoleCount(4, 2, true), 3);
    EXPECT_EQ(nextHoleCount(4, 2, false), 4);
}

TEST(HoleLaying, PressPositionsStepByThePitch) {
    auto h = pressPositions({1, 1}, {0, 1}, 3, 3, {1, 3});
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].Index, 1);
    EXPECT_FLOAT_EQ(h[2].Centre.Y, 10);
}
