#include "model/BezierOffset.h"
#include "model/OffsetGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// Geometry worked out by hand is compared to a few micrometres: the functions compute in
// double but hand back floats.
constexpr float kTol = 1e-4f;

void expectNear(TPointF actual, TPointF expected, float tol = kTol) {
    EXPECT_NEAR(actual.X, expected.X, tol);
    EXPECT_NEAR(actual.Y, expected.Y, tol);
}

std::unique_ptr<TSV_Path> arcShape(TPointF c, float r, float startDeg, float sweepDeg) {
    auto p = std::make_unique<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, 1);
    TPointF st = turnPointAboutCenter(c + TPointF(r, 0), c, startDeg);
    TPointF ep = turnPointAboutCenter(st, c, sweepDeg);
    p->drawArcPath(c, {r, r}, st, ep, sweepDeg);
    return p;
}

} // namespace

TEST(OffsetPoint, MovesAcrossTheLineTowardsTheMouse) {
    const float s = std::sqrt(0.5f) * 2; // 2 mm along the diagonal normal
    struct Case {
        const char* name;
        TPointF a, b, p, mouse, expected;
    } cases[] = {
        {"horizontal, mouse above", {0, 0}, {10, 0}, {5, 0}, {5, -4}, {5, -2}},
        {"horizontal, mouse below", {0, 0}, {10, 0}, {5, 0}, {5, 4}, {5, 2}},
        {"vertical, mouse right", {0, 0}, {0, 10}, {0, 5}, {3, 5}, {2, 5}},
        {"vertical, mouse left", {0, 0}, {0, 10}, {0, 5}, {-3, 5}, {-2, 5}},
        // Ends 0.004 mm apart in x still make a vertical line.
        {"almost vertical", {0, 0}, {0.004f, 10}, {0, 5}, {3, 5}, {2, 5}},
        {"diagonal, mouse left of it", {0, 0}, {10, 10}, {5, 5}, {0, 10}, {5 - s, 5 + s}},
        {"diagonal, mouse right of it", {0, 0}, {10, 10}, {5, 5}, {10, 0}, {5 + s, 5 - s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(offsetPoint(c.p, c.a, c.b, 2, c.mouse), c.expected);
    }
}

TEST(OffsetLineSegment, BothEndsMoveToTheSameSide) {
    // The mouse close to one end must not tip the far end to the other side.
    TSegmentF s = offsetLineSegment({0, 0}, {30, 10}, 1, {29, 10.5f});
    TPointF n = unitVector(TPointF(), TPointF(-10, 30)); // the normal towards the mouse
    expectNear(s.St, n);
    expectNear(s.Ep, TPointF(30, 10) + n);
}

TEST(OffsetEllipseSize, GrowsOutsideShrinksInside) {
    struct Case {
        const char* name;
        float width, height, d;
        TPointF mouse;
        std::optional<TEllipseSize> expected;
    } cases[] = {
        {"circle, mouse outside", 20, 20, 3, {15, 0}, TEllipseSize{26, 26}},
        {"circle, mouse inside", 20, 20, 3, {5, 0}, TEllipseSize{14, 14}},
        {"circle, mouse on the outline", 20, 20, 3, {10, 0}, TEllipseSize{14, 14}},
        {"oval, mouse inside its long axis", 40, 10, 1, {15, 0}, TEllipseSize{38, 8}},
        {"oval, mouse outside its short axis", 40, 10, 1, {0, 8}, TEllipseSize{42, 12}},
        {"shrunk to nothing", 20, 20, 10, {1, 0}, std::nullopt},
        {"shrunk beyond nothing", 20, 20, 12, {1, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = offsetEllipseSize({0, 0}, c.width, c.height, c.d, c.mouse);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_FLOAT_EQ(got->Width, c.expected->Width);
            EXPECT_FLOAT_EQ(got->Height, c.expected->Height);
        }
    }
}

TEST(OffsetArc, SideIsOutsideOrInsideTheCircle) {
    struct Case {
        const char* name;
        TPointF mouse;
        float d;
        std::optional<float> radius;
    } cases[] = {
        {"outside, within the sweep", {10, 10}, 2, 12.0f},
        {"inside", {2, 2}, 2, 8.0f},
        // Outside the circle is outwards also where the mouse lies beyond the sweep.
        {"outside, beyond the sweep", {-10, -10}, 2, 12.0f},
        {"inside, beyond the sweep", {-2, -3}, 2, 8.0f},
        {"inwards by the radius", {2, 2}, 10, std::nullopt},
        {"inwards by more than the radius", {2, 2}, 12, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto arc = arcShape({0, 0}, 10, 0, 90);
        auto g = offsetArc(*arc, c.d, c.mouse);
        ASSERT_EQ(g.has_value(), c.radius.has_value());
        if (!g)
            continue;
        EXPECT_FLOAT_EQ(g->Radius.X, *c.radius);
        EXPECT_FLOAT_EQ(g->Radius.Y, *c.radius);
        expectNear(g->StartPt, {*c.radius, 0});
        expectNear(g->EndPt, {0, *c.radius});
        EXPECT_FLOAT_EQ(g->Sweep, 90);
        expectNear(g->Center, {0, 0});
    }
}

namespace {

// The source curve as a dense polyline, for measuring distances to it independently of
// the code under test.
std::vector<TPointF> densePolyline(const TBezierPoints& bz, int n = 4000) {
    std::vector<TPointF> out;
    for (int i = 0; i <= n; ++i)
        out.push_back(bezierPoint(bz.P0, bz.P1, bz.P2, bz.P3, double(i) / n));
    return out;
}

double distanceToPolyline(const std::vector<TPointF>& poly, TPointF p) {
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < poly.size(); ++i)
        best = std::min(best, distanceToSegment(p, poly[i], poly[i + 1]));
    return best;
}

// The largest gap between the requested distance and the distance of the offset pieces
// from the curve, sampled along every piece.
double worstDeviation(const TBezierPoints& bz, const std::vector<TBezierPoints>& pieces, double d) {
    const std::vector<TPointF> poly = densePolyline(bz);
    double worst = 0;
    for (const TBezierPoints& p : pieces)
        for (int i = 0; i <= 40; ++i) {
            TPointF q = bezierPoint(p.P0, p.P1, p.P2, p.P3, i / 40.0);
            worst = std::max(worst, std::abs(distanceToPolyline(poly, q) - d));
        }
    return worst;
}

double minRadiusOfCurvature(const TBezierPoints& bz) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= 2000; ++i) {
        double t = i / 2000.0, u = 1 - t;
        TPointF d1 = (bz.P1 - bz.P0) * float(3 * u * u) + (bz.P2 - bz.P1) * float(6 * u * t) +
                     (bz.P3 - bz.P2) * float(3 * t * t);
        TPointF d2 =
            (bz.P2 - bz.P1 * 2 + bz.P0) * float(6 * u) + (bz.P3 - bz.P2 * 2 + bz.P1) * float(6 * t);
        double c = std::abs(double(d1.X) * d2.Y - double(d1.Y) * d2.X);
        if (c > 0)
            best = std::min(best, std::pow(double(d1.length()), 3) / c);
    }
    return best;
}

void expectPiecesJoin(const TBezierPoints& bz, const std::vector<TBezierPoints>& pieces) {
    ASSERT_FALSE(pieces.empty());
    for (size_t i = 1; i < pieces.size(); ++i)
        EXPECT_TRUE(pieces[i].P0 == pieces[i - 1].P3) << "piece " << i;
    // The ends lie across the curve's ends, in the curve's direction.
    EXPECT_LT(distance(pieces.front().P0, bz.P0), distance(pieces.front().P0, bz.P3));
    EXPECT_LT(distance(pieces.back().P3, bz.P3), distance(pieces.back().P3, bz.P0));
}

} // namespace

TEST(OffsetBezier, PiecesLieAtTheRequestedDistance) {
    const float k = 50 * 0.5522847f;
    struct Case {
        const char* name;
        TBezierPoints bz;
        float d;
        TPointF mouse;
    } cases[] = {
        {"U curve, outside", {{0, 0}, {0, 40}, {60, 40}, {60, 0}}, 3, {30, 40}},
        {"U curve, inside", {{0, 0}, {0, 40}, {60, 40}, {60, 0}}, 3, {30, 20}},
        {"quarter circle r 50, outside", {{50, 0}, {50, k}, {k, 50}, {0, 50}}, 3, {50, 50}},
        {"quarter circle r 50, inside", {{50, 0}, {50, k}, {k, 50}, {0, 50}}, 3, {10, 10}},
        {"S curve",
         {{-19.722f, 6.667f}, {5.278f, 6.667f}, {0.278f, 11.667f}, {20.278f, 11.667f}},
         3,
         {0, 0}},
        {"S curve, other side",
         {{-19.722f, 6.667f}, {5.278f, 6.667f}, {0.278f, 11.667f}, {20.278f, 11.667f}},
         3,
         {0, 20}},
        {"wide stitch margin", {{0, 0}, {0, 40}, {60, 40}, {60, 0}}, 8, {30, 40}},
        {"control point on its end", {{0, 0}, {0, 0}, {40, 30}, {60, 0}}, 3, {30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TBezierPoints> pieces = offsetBezier(c.bz, c.d, c.mouse);
        expectPiecesJoin(c.bz, pieces);
        EXPECT_LE(worstDeviation(c.bz, pieces, c.d), 0.01);
        EXPECT_LE(pieces.size(), 16u); // a handful of pieces, not a flattened polyline
    }
}

TEST(OffsetBezier, RandomCurvesLieAtTheRequestedDistance) {
    // Arches and S curves of a pattern's size; curves that bend tighter than twice the
    // offset have no clean parallel on their inner side and are left out.
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    int measured = 0;
    for (int i = 0; i < 40; ++i) {
        TBezierPoints bz{{0, 0},
                         {next() * 60, next() * 60 - 30},
                         {next() * 60, next() * 60 - 30},
                         {30 + next() * 40, next() * 20 - 10}};
        const float d = 1 + next() * 4;
        if (minRadiusOfCurvature(bz) < 2 * d)
            continue;
        SCOPED_TRACE(i);
        for (float side : {1.0f, -1.0f}) {
            std::vector<TBezierPoints> pieces = offsetBezierPieces(bz, side * d);
            expectPiecesJoin(bz, pieces);
            EXPECT_LE(worstDeviation(bz, pieces, d), 0.01);
        }
        ++measured;
    }
    EXPECT_GE(measured, 10);
}

TEST(OffsetBezier, SideIsTakenFromTheNearestPointOfTheCurve) {
    // The U opens upwards on the screen (y grows downwards): below its bottom is outside.
    const TBezierPoints u{{0, 0}, {0, 40}, {60, 40}, {60, 0}};
    struct Case {
        const char* name;
        TPointF mouse;
        float apexY; // where the offset crosses x = 30
    } cases[] = {
        {"below the bottom", {30, 40}, 33},
        {"inside, above the bottom", {30, 20}, 27},
        {"right of the right arm", {70, 5}, 33},
        {"between the arms near the top", {55, 2}, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TBezierPoints> pieces = offsetBezier(u, 3, c.mouse);
        const std::vector<TPointF> poly = [&] {
            std::vector<TPointF> all;
            for (const TBezierPoints& p : pieces)
                for (TPointF q : densePolyline(p, 400))
                    all.push_back(q);
            return all;
        }();
        // The apex of the offset lies straight below or above the curve's apex.
        float apex = 0;
        for (TPointF q : poly)
            if (std::abs(q.X - 30) < 0.5f)
                apex = q.Y;
        EXPECT_NEAR(apex, c.apexY, 0.05);
    }
}

TEST(OffsetBezier, StraightCurvesMoveAsAWhole) {
    struct Case {
        const char* name;
        TBezierPoints bz;
        TPointF mouse;
        TPointF shift;
    } cases[] = {
        {"vertical, mouse right", {{0, 0}, {0, 3}, {0, 6}, {0, 10}}, {5, 5}, {2, 0}},
        {"vertical, mouse left", {{0, 0}, {0, 3}, {0, 6}, {0, 10}}, {-5, 5}, {-2, 0}},
        {"horizontal, mouse below", {{0, 0}, {3, 0}, {6, 0}, {10, 0}}, {5, 5}, {0, 2}},
        {"horizontal, mouse above", {{0, 0}, {3, 0}, {6, 0}, {10, 0}}, {5, -5}, {0, -2}},
        // A slanted straight curve has its middle edge parallel to both end arms: the
        // control points move with their ends.
        {"slanted",
         {{0, 0}, {3, 3}, {6, 6}, {10, 10}},
         {0, 10},
         {-std::sqrt(2.0f), std::sqrt(2.0f)}},
        // Control points on their ends leave the arms without length.
        {"controls on the ends",
         {{0, 0}, {0, 0}, {10, 10}, {10, 10}},
         {0, 10},
         {-std::sqrt(2.0f), std::sqrt(2.0f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TBezierPoints> pieces = offsetBezier(c.bz, 2, c.mouse);
        ASSERT_EQ(pieces.size(), 1u);
        const TBezierPoints& o = pieces.front();
        expectNear(o.P0, c.bz.P0 + c.shift);
        expectNear(o.P1, c.bz.P1 + c.shift);
        expectNear(o.P2, c.bz.P2 + c.shift);
        expectNear(o.P3, c.bz.P3 + c.shift);
    }
}

TEST(OffsetSupportLines, MarksStartEndAndEveryHalfMillimetre) {
    TSV_Path curve(0, 0xFF000000, 0.1f, TDashStyle::Solid, 1);
    curve.drawBezierPath({0, 0}, {3, 0}, {7, 0}, {10, 0});
    std::vector<TSegmentF> marks = offsetSupportLines(curve, 3);
    ASSERT_GE(marks.size(), 3u);
    auto middle = [](const TSegmentF& s) { return (s.St + s.Ep) / 2; };
    expectNear(middle(marks.front()), {0, 0});
    expectNear(middle(marks.back()), {10, 0});
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        // Across the curve, reaching 3 mm to each side.
        EXPECT_NEAR(marks[i].St.X, marks[i].Ep.X, kTol);
        EXPECT_NEAR(std::abs(marks[i].St.Y - marks[i].Ep.Y), 6, kTol);
        if (i > 0 && i + 1 < marks.size()) {
            EXPECT_GE(distance(middle(marks[i]), middle(marks[i - 1])), 0.5f - kTol);
        }
    }
    // Dense enough to show the offset band: no gap much wider than the spacing.
    EXPECT_GE(marks.size(), 15u);
}

TEST(FilletGeometry, TangentPointsLieAtTheRightDistanceFromTheCorner) {
    // Arms from the corner at the origin along +x and at `angle` degrees; the tangent
    // points lie r / tan(angle / 2) from the corner and the arc turns by 180 - angle.
    const double r = 5;
    for (double angle : {90.0, 60.0, 120.0, 30.0}) {
        SCOPED_TRACE(angle);
        TPointF arm2 = TPointF::fromDouble(std::cos(degToRad(angle)), std::sin(degToRad(angle)));
        auto g = filletGeometry({0, 0}, {1, 0}, arm2, {10, 0}, arm2 * 10, r);
        ASSERT_TRUE(g);
        double t = r / std::tan(degToRad(angle / 2));
        expectNear(g->T1, TPointF::fromDouble(t, 0));
        expectNear(g->T2, arm2 * float(t));
        EXPECT_NEAR(distance(g->Center, g->T1), r, kTol);
        EXPECT_NEAR(distance(g->Center, g->T2), r, kTol);
        EXPECT_NEAR(std::abs(g->Sweep), 180 - angle, 1e-3);
    }
}

TEST(FilletGeometry, ClickedArmsPickTheQuadrant) {
    // Two lines crossing at the origin: the clicked arms decide which of the four
    // corners is rounded.
    struct Case {
        TPointF click1, click2, center;
    } cases[] = {
        {{5, 0}, {0, 5}, {2, 2}},
        {{-5, 0}, {0, 5}, {-2, 2}},
        {{-5, 0}, {0, -5}, {-2, -2}},
        {{5, 0}, {0, -5}, {2, -2}},
    };
    for (const Case& c : cases) {
        auto g = filletGeometry({0, 0}, {1, 0}, {0, 1}, c.click1, c.click2, 2);
        ASSERT_TRUE(g);
        expectNear(g->Center, c.center);
        EXPECT_NEAR(std::abs(g->Sweep), 90, 1e-3);
    }
}

TEST(FilletGeometry, NoCircleForParallelLinesOrNoRadius) {
    EXPECT_FALSE(filletGeometry({0, 0}, {1, 0}, {-2, 0}, {5, 0}, {-5, 0}, 2));
    EXPECT_FALSE(filletGeometry({0, 0}, {1, 0}, {0, 1}, {5, 0}, {0, 5}, 0));
    EXPECT_FALSE(filletGeometry({0, 0}, {0, 0}, {0, 1}, {5, 0}, {0, 5}, 2));
}

TEST(SplitBezier, PiecesRetraceTheCurve) {
    const TBezierPoints bz{{0, 0}, {0, 10}, {20, 10}, {20, 0}};
    auto on = [&](double t) { return bezierPoint(bz.P0, bz.P1, bz.P2, bz.P3, t); };
    auto at = [](const TBezierPoints& b, double t) {
        return bezierPoint(b.P0, b.P1, b.P2, b.P3, t);
    };
    for (double t : {0.1, 0.5, 0.73}) {
        SCOPED_TRACE(t);
        auto [first, second] = splitBezier(bz, t);
        expectNear(first.P3, on(t));
        expectNear(second.P0, on(t));
        for (double s : {0.0, 0.25, 0.5, 0.9, 1.0}) {
            expectNear(at(first, s), on(t * s));
            expectNear(at(second, s), on(t + (1 - t) * s));
        }
    }
    TBezierPoints piece = bezierPiece(bz, 0.2, 0.6);
    for (double s : {0.0, 0.3, 1.0})
        expectNear(at(piece, s), on(0.2 + 0.4 * s));
}

TEST(NotchGeometry, VPointsAwayFromTheMouse) {
    // Mouse below the outline point: the tip lies `depth` below it, the flanks open
    // upwards by the notch angle and are 1.5 * depth long.
    TNotchGeometry g = notchGeometry({20, 0}, {20, 10}, 4, 90);
    expectNear(g.Tip, {20, 4});
    const float h = 6 * std::sqrt(0.5f);
    expectNear(g.FlankPlus, {20 + h, 4 - h});
    expectNear(g.FlankMinus, {20 - h, 4 - h});
    EXPECT_NEAR(angleBetweenVectors(g.FlankPlus - g.Tip, g.FlankMinus - g.Tip), 90, 1e-3);

    // The mouse on the point itself: the V opens to the left.
    TNotchGeometry same = notchGeometry({0, 0}, {0, 0}, 2, 60);
    expectNear(same.Tip, {2, 0});
    EXPECT_LT(same.FlankPlus.X, same.Tip.X);
    EXPECT_NEAR(angleBetweenVectors(same.FlankPlus - same.Tip, same.FlankMinus - same.Tip), 60,
                1e-3);
}

TEST(ArcPosition, AngleTravelledFromTheStartInTheSweepDirection) {
    struct Case {
        float startDeg, sweep;
        TPointF p;
        double expected;
    } cases[] = {
        {0, 90, {0, 10}, 90},
        {0, 90, {7.0710678f, 7.0710678f}, 45},
        {0, -90, {0, -10}, 90},
        {0, -90, {7.0710678f, -7.0710678f}, 45},
        {270, 180, {10, 0}, 90}, // across the 0/360 seam
        // Beyond the ends: the nearer end.
        {0, 90, {-10, 0.5f}, 90},
        {0, 90, {10, -0.5f}, 0},
    };
    for (const Case& c : cases) {
        TPointF st = turnPointAboutCenter({10, 0}, {0, 0}, c.startDeg);
        EXPECT_NEAR(arcPositionDeg({0, 0}, st, c.sweep, c.p), c.expected, 1e-3);
    }
}

TEST(NearestOnOutline, ProjectsOntoTheNearestInterval) {
    TSV_Path l(0, 0xFF000000, 0.1f, TDashStyle::Solid, 1);
    l.drawLinePath({0, 0}, {100, 0});
    auto n = nearestOnOutline(l, {30, 0.2f});
    ASSERT_TRUE(n);
    expectNear(n->first, {30, 0});
    EXPECT_NEAR(n->second, 0.2, 1e-6);
    n = nearestOnOutline(l, {-3, 4});
    ASSERT_TRUE(n);
    expectNear(n->first, {0, 0});
    EXPECT_NEAR(n->second, 5, 1e-6);
    TSV_Path empty(0, 0xFF000000, 0.1f, TDashStyle::Solid, 2);
    EXPECT_FALSE(nearestOnOutline(empty, {0, 0}));
}
