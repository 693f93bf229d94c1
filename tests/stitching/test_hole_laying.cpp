#include "model/SV_Path.h"
#include "stitching/HoleLaying.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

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

// An outline of real shapes as the stitch tool hands it to the walks, with its start.
struct TOutline {
    TLayPath Path;
    TPointF Start;
};

TLayShape layShapeOf(const TSV_Path& s) {
    return makeLayShape(s.getIntervals(), s.FStartPt, s.FEndPt);
}

TOutline circleOutline(float diameter) {
    TSV_Path c(0, 0xFF000000, 1, TDashStyle::Solid, 1);
    c.drawEllipsePath({0, 0}, diameter, diameter);
    TPointF start, second;
    c.getFirstTwoPoints(start, second);
    return {{makeLayShape(c.getIntervals(), start, start)}, start};
}

// A rectangle with corners rounded to radius r, drawn as four lines and four arcs from
// the top edge's left end, clockwise on screen.
TOutline roundedRectangle(float w, float h, float r) {
    TOutline o;
    auto line = [&](TPointF a, TPointF b) {
        TSV_Path s(0, 0xFF000000, 1, TDashStyle::Solid, 1);
        s.drawLinePath(a, b);
        o.Path.push_back(layShapeOf(s));
    };
    auto arc = [&](TPointF c, TPointF a, TPointF b) {
        TSV_Path s(0, 0xFF000000, 1, TDashStyle::Solid, 1);
        s.drawArcPath(c, {r, r}, a, b, 90);
        o.Path.push_back(layShapeOf(s));
    };
    line({r, 0}, {w - r, 0});
    arc({w - r, r}, {w - r, 0}, {w, r});
    line({w, r}, {w, h - r});
    arc({w - r, h - r}, {w, h - r}, {w - r, h});
    line({w - r, h}, {r, h});
    arc({r, h - r}, {r, h}, {0, h - r});
    line({0, h - r}, {0, r});
    arc({r, r}, {0, r}, {r, 0});
    o.Start = {r, 0};
    return o;
}

// Every interval of a ring, the closing one included, against the pitch.
double worstRingInterval(const TClosedPitch& s, TPointF start) {
    const auto& c = s.Walk.Centres;
    double worst = std::abs(dist(c[size_t(s.Holes - 1)], start) - s.Pitch);
    for (int i = 1; i < s.Holes; ++i)
        worst = std::max(worst, std::abs(dist(c[size_t(i - 1)], c[size_t(i)]) - s.Pitch));
    return worst;
}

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

TEST(HoleLaying, TheIndexAnswersWhatThePlainScanAnswers) {
    // Random polylines and circles: the grid must give the same crossings in the same
    // order, and the same direction and shape at points on the pieces.
    unsigned seed = 7;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int round = 0; round < 20; ++round) {
        TLayPath path;
        for (int s = 0; s < 5; ++s) {
            std::vector<TPointF> pts;
            for (int k = 0; k < 8; ++k)
                pts.push_back({next() * 100, next() * 60});
            path.push_back(layShapeFromPolyline(pts));
        }
        const TLayIndex index(path, 0.5 + next() * 8);
        for (int q = 0; q < 50; ++q) {
            SCOPED_TRACE(round * 100 + q);
            const TPointF c(next() * 110 - 5, next() * 70 - 5);
            const double r = 0.5 + next() * 20;
            auto plain = circleCrossings(path, c, r);
            auto indexed = index.circleCrossings(c, r);
            ASSERT_EQ(plain.size(), indexed.size());
            for (size_t i = 0; i < plain.size(); ++i) {
                EXPECT_EQ(plain[i].Point, indexed[i].Point);
                EXPECT_EQ(plain[i].Shape, indexed[i].Shape);
            }
            // A point on a piece, and one beside it.
            const TLayShape& s = path[size_t(q) % path.size()];
            const TInterval& iv = s.Segments[size_t(q) % s.Segments.size()];
            for (TPointF p : {(iv.StartPt + iv.EndPt) / 2, c}) {
                TPointF d1, d2;
                int s1 = -1, s2 = -1;
                EXPECT_EQ(segmentDirectionAt(path, p, d1, &s1),
                          index.segmentDirectionAt(p, d2, &s2));
                EXPECT_EQ(d1, d2);
                EXPECT_EQ(s1, s2);
            }
        }
    }
}

TEST(HoleLaying, PointGridFindsHolesCloserThanTheDistance) {
    const TPointGrid grid({{0, 0}, {10, 10}, {-3.5f, 7}}, 2);
    EXPECT_TRUE(grid.anyCloserThan({0.9f, 0}, 1));
    EXPECT_FALSE(grid.anyCloserThan({1, 0}, 1)); // exactly at the distance is not closer
    EXPECT_TRUE(grid.anyCloserThan({-3, 7.2f}, 1));
    EXPECT_FALSE(grid.anyCloserThan({5, 5}, 4));
    EXPECT_FALSE(TPointGrid({}, 2).anyCloserThan({0, 0}, 100));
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

TEST(HoleLaying, AutoPitchLaysEvenRingsNearestTheIronsPitch) {
    // The hole count whose even pitch lies nearest the iron's 4 mm, the pitch solved so
    // that the ring closes with an interval equal to it.
    struct Case {
        const char* name;
        TOutline outline;
        int holes;
        double pitch;
    } cases[] = {
        {"rectangle 40 x 20", {rectangle(0, 0, 40, 20), {0, 0}}, 30, 4},
        {"rectangle 41 x 20", {rectangle(0, 0, 41, 20), {0, 0}}, 30, 4.01723},
        {"rectangle 60 x 40", {rectangle(0, 0, 60, 40), {0, 0}}, 50, 4},
        {"circle 50", circleOutline(50), 39, 4.02384},
        {"rounded rectangle 320 x 197", roundedRectangle(320, 197, 20), 250, 3.99790},
        // The drawn circle runs a little outside the true one between its four quarter
        // curves, so its even pitch is a little over 3000 / 750.
        {"circle of 3 m", circleOutline(float(3000 / kPi)), 750, 4.00055},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TClosedPitch s = searchClosedPitch(c.outline.Path, c.outline.Start, 4, true, {});
        EXPECT_EQ(s.Holes, c.holes);
        EXPECT_NEAR(s.Pitch, c.pitch, 1e-4);
        EXPECT_TRUE(s.Even);
        EXPECT_LE(worstRingInterval(s, c.outline.Start), kEvenIntervalMm);
        // A handful of walks, not a blind stepping of the pitch.
        EXPECT_LE(s.Walks, 40);
    }
}

TEST(HoleLaying, RingShorterThanThreePitchesTakesThreeHoles) {
    // A ring needs three holes at least; on an outline of 6 mm they stand closer than the
    // iron's pitch, evenly.
    TClosedPitch s = searchClosedPitch(rectangle(0, 0, 2, 1), {0, 0}, 4, true, {});
    EXPECT_GE(s.Holes, 3);
    EXPECT_LT(s.Pitch, 2.5);
    EXPECT_TRUE(s.Even);
    EXPECT_LE(worstRingInterval(s, {0, 0}), kEvenIntervalMm);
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
    // The 31st centre comes back 0.13 mm from the first hole and is not laid again.
    EXPECT_EQ(s.Holes, 30);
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

// Every interval of a row, the last included, against the pitch reported.
double worstRowInterval(const TRoutePitch& r) {
    double worst = 0;
    for (size_t i = 1; i < r.Positions.size(); ++i)
        worst = std::max(worst, std::abs(dist(r.Positions[i - 1], r.Positions[i]) - r.Pitch));
    return worst;
}

TEST(HoleLaying, EvenRowsAlongRoutes) {
    const TLayPath ell{layShapeFromPolyline({{0, 50}, {40, 50}}),
                       layShapeFromPolyline({{40, 50}, {40, 80}})};
    const TLayPath bend{layShapeFromPolyline({{0, 0}, {25, 0}}),
                        layShapeFromPolyline({{25, 0}, {25, 20}})};
    struct Case {
        const char* name;
        TLayPath route;
        TPointF a, z;
        double length;
        TPitchMode mode;
        int wanted;
        int holes;
        double pitch;
    } cases[] = {
        {"45 mm, ten holes", straight(45), {0, 0}, {45, 0}, 45, TPitchMode::NumOfHoles, 10, 10, 5},
        {"41 mm, auto", straight(41), {0, 0}, {41, 0}, 41, TPitchMode::Auto, 0, 11, 4.1},
        // The holes next to the corner cut across it: the even pitch is under 70 / 9.
        {"L route, ten holes", ell, {0, 50}, {40, 80}, 70, TPitchMode::NumOfHoles, 10, 10, 7.57576},
        // 19 holes would be 3.89 mm apart, 18 holes 4.04: nearer the iron's 4.
        {"L route, auto", ell, {0, 50}, {40, 80}, 70, TPitchMode::Auto, 0, 18, 4.03884},
        // The sixth hole falls on the corner itself: nothing is cut.
        {"45 mm over a bend, ten holes",
         bend,
         {0, 0},
         {25, 20},
         45,
         TPitchMode::NumOfHoles,
         10,
         10,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double p = c.mode == TPitchMode::NumOfHoles ? c.length / (c.wanted - 1) : 4.0;
        TRoutePitch r =
            searchRoutePitch(c.route, c.a, c.z, c.mode, p, c.wanted, c.length, {}, kNoHoles);
        EXPECT_EQ(r.Count, c.holes);
        ASSERT_EQ(r.Positions.size(), size_t(c.holes));
        EXPECT_NEAR(r.Pitch, c.pitch, 1e-3);
        EXPECT_LE(worstRowInterval(r), kEvenIntervalMm);
        EXPECT_EQ(r.Positions.front(), c.a);
        EXPECT_EQ(r.Positions.back(), c.z);
    }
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

TEST(HoleLaying, FixedPitchRouteIsLaidAtThePitch) {
    // 41 mm at 4: ten steps reach 40, a millimetre short of the goal; the row is laid as
    // walked and the even pitch it suggests is reported beside it.
    TRoutePitch f =
        searchRoutePitch(straight(41), {0, 0}, {41, 0}, TPitchMode::Fixed, 4, 10, 41, {}, kNoHoles);
    EXPECT_EQ(f.Trials, 1);
    EXPECT_NEAR(f.Positions.back().X, 40, 1e-4);
    EXPECT_DOUBLE_EQ(f.Pitch, 4);
    EXPECT_NEAR(f.Estimate, 4.1, 1e-4);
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
