#include "model/SV_Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {
std::unique_ptr<TSV_Path> newShape() {
    return std::make_unique<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, 1);
}

std::unique_ptr<TSV_Path> lineShape(TPointF a, TPointF b) {
    auto s = newShape();
    s->drawLinePath(a, b);
    return s;
}

std::unique_ptr<TSV_Path> otherShape(const std::string& text) {
    auto s = newShape();
    s->FData = TPathData::fromText(text);
    return s;
}

// Seven pieces along x of lengths 1 to 7 (interval i is i + 1 long); 28 in all.
std::unique_ptr<TSV_Path> stairs() {
    return otherShape("M0,0 L1,0 L3,0 L6,0 L10,0 L15,0 L21,0 L28,0");
}
} // namespace

TEST(MeasurePaths, LineIsOneIntervalOfItsLength) {
    auto l = lineShape({0, 0}, {30, 40});
    EXPECT_EQ(l->getIntervals().size(), 1u);
    EXPECT_FLOAT_EQ(l->calcTotalLength(), 50);
    EXPECT_FLOAT_EQ(l->calcLengthBetween(0, 0, 1), 50);
}

TEST(MeasurePaths, CurvesAreMeasuredAsDrawn) {
    // A Bezier measures its flattened outline: a chord polyline, a little shorter than the
    // curve itself.
    TBezierPoints bz{{-19.722f, 6.667f}, {5.278f, 6.667f}, {0.278f, 11.667f}, {20.278f, 11.667f}};
    auto b = newShape();
    b->drawBezierPath(bz.P0, bz.P1, bz.P2, bz.P3);
    double exact = bezierTotalLength(bz);
    EXPECT_LT(b->calcTotalLength(), exact);
    EXPECT_GT(b->calcTotalLength(), exact - 0.01);

    // An ellipse's outline closes through its last curve, so the whole ring is measured:
    // a circle of 30 mm measures a little under its four quarter curves.
    auto e = newShape();
    e->drawEllipsePath({0, 0}, 30, 30);
    const float k = 0.5522847498f * 15;
    TBezierPoints quarter{{-15, 0}, {-15, -k}, {-k, -15}, {0, -15}};
    double ring = 4 * bezierTotalLength(quarter);
    EXPECT_LT(e->calcTotalLength(), ring);
    EXPECT_GT(e->calcTotalLength(), ring - 0.05);

    // A close entry draws a side that is not measured.
    EXPECT_FLOAT_EQ(otherShape("M0,0 L10,0 L10,10 Z")->calcTotalLength(), 20);
}

TEST(MeasurePaths, LengthBetweenIntervals) {
    const float nan = std::nanf("");
    struct Case {
        int from, to, direction;
        float expected; // NaN: the walk would pass the end of the list
    } cases[] = {
        {2, 5, 1, 3 + 4 + 5 + 6},
        {5, 2, -1, 6 + 5 + 4 + 3},
        {3, 3, 1, 4},
        {3, 3, -1, 4},
        {5, 2, 1, nan},
        {2, 5, -1, nan},
        {0, 7, 1, nan}, // no interval 7
        {-1, 2, 1, nan},
        {2, 4, 0, nan}, // a direction that does not move
    };
    auto s = stairs();
    for (const Case& c : cases) {
        float got = s->calcLengthBetween(c.from, c.to, c.direction);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << c.from << "->" << c.to << " by " << c.direction;
        else
            EXPECT_FLOAT_EQ(got, c.expected) << c.from << "->" << c.to << " by " << c.direction;
    }
}

TEST(MeasurePaths, EllipseWalkWrapsRound) {
    auto e = newShape();
    e->drawEllipsePath({0, 0}, 20, 12);
    std::vector<TInterval> ivs = e->getIntervals();
    ASSERT_GT(ivs.size(), 10u);
    // From 5 forwards to 2, and from 2 backwards to 5, both pass the seam: everything but
    // intervals 3 and 4.
    double expected = e->calcTotalLength() - ivs[3].length() - ivs[4].length();
    EXPECT_NEAR(e->calcLengthBetween(5, 2, 1), expected, 1e-3);
    EXPECT_NEAR(e->calcLengthBetween(2, 5, -1), expected, 1e-3);
    // A curve of another type does not wrap.
    auto b = newShape();
    b->drawBezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0});
    EXPECT_TRUE(std::isnan(b->calcLengthBetween(5, 2, 1)));
}

TEST(MeasurePaths, LengthFromAnIndexCountsJumpsBetweenSubpaths) {
    auto s = otherShape("M0,0 L10,0 M10,10 L20,10");
    struct Case {
        int from, direction;
        float expected;
    } cases[] = {
        {0, 1, 30}, {3, -1, 30}, {2, 1, 10}, {1, -1, 10}, {3, 1, 0}, {4, 1, 0}, {-1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(s->calcLengthFromAnIndex(c.from, c.direction), c.expected)
            << c.from << " by " << c.direction;
}

TEST(MeasurePaths, LengthFromAPoint) {
    auto line = lineShape({0, 0}, {10, 0});
    auto s = stairs();
    struct Case {
        const TSV_Path* shape;
        TPointF pt;
        int direction;
        float expected;
    } cases[] = {
        {line.get(), {5, 0}, 1, 5},          {line.get(), {5, 0}, -1, 5},
        {line.get(), {0, 0}, -1, 0},         {line.get(), {0, 0}, 1, 10},
        {line.get(), {5, 1}, 1, 0}, // off the path
        {s.get(), {8, 0}, 1, 2 + 5 + 6 + 7}, {s.get(), {8, 0}, -1, 1 + 2 + 3 + 2},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.shape->calcLengthFromAPoint(c.pt, c.direction), c.expected)
            << c.pt.X << "," << c.pt.Y << " by " << c.direction;
}

TEST(MeasurePaths, FirstAndLastTwoPointsSkipRepeatedPoints) {
    struct Case {
        const char* path;
        TPointF first1, first2, last1, last2;
    } cases[] = {
        {"M0,0 L0,0 L0,0 L3,4 L6,8 L6,8", {0, 0}, {3, 4}, {3, 4}, {6, 8}},
        // A later move-to is where the path really starts.
        {"M5,5 M1,1 L1,1 L2,2", {1, 1}, {2, 2}, {1, 1}, {2, 2}},
        // Curve control points give the direction of leaving and arriving.
        {"M0,0 C0,5 10,5 10,0", {0, 0}, {0, 5}, {10, 5}, {10, 0}},
        // A single point: no direction.
        {"M1,1", {1, 1}, {1, 1}, {1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        auto s = otherShape(c.path);
        TPointF a, b;
        s->getFirstTwoPoints(a, b);
        EXPECT_EQ(a, c.first1) << c.path;
        EXPECT_EQ(b, c.first2) << c.path;
        s->getLastTwoPoints(a, b);
        EXPECT_EQ(a, c.last1) << c.path;
        EXPECT_EQ(b, c.last2) << c.path;
    }
    // A flattened Bezier repeats its start; the second point is the next one along it.
    auto b = newShape();
    b->drawBezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0});
    TPointF p1, p2;
    b->getFirstTwoPoints(p1, p2);
    EXPECT_EQ(p1, TPointF(0, 0));
    EXPECT_NE(p2, p1);
    EXPECT_LT(distance(p1, p2), 1);
}
