#include "model/Geometry.h"

#include <gtest/gtest.h>

namespace {
constexpr double kTol = 1e-5; // mm, for values computed in double and stored as float
}

TEST(Geometry, SamePointRoundsToHundredthsWhenToleranceIsZero) {
    struct Case {
        float x1, x2;
        bool same;
    } cases[] = {
        {10.001f, 10.004f, true},  // both 10.00
        {10.004f, 10.006f, false}, // 10.00 against 10.01
        {-10.004f, -10.001f, true},
        {-0.004f, 0.004f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSamePoint({c.x1, 5}, {c.x2, 5}, 0), c.same) << c.x1 << " " << c.x2;
    EXPECT_TRUE(isSamePoint({0, 0}, {0.09f, 0}, 0.1f));
    EXPECT_FALSE(isSamePoint({0, 0}, {0.1f, 0}, 0.1f)); // strictly less than the tolerance
}

TEST(Geometry, FuzzyEqualIsSinglePrecisionEquality) {
    EXPECT_TRUE(fuzzyEqual(1.0f, 1.0f));
    EXPECT_TRUE(fuzzyEqual(1.0f, std::nextafter(1.0f, 2.0f)));
    EXPECT_FALSE(fuzzyEqual(1.0f, 1.000003f));
    EXPECT_TRUE(fuzzyEqual(0.0f, 0.0f));
    EXPECT_FALSE(fuzzyEqual(0.0f, 1e-30f));
}

TEST(Geometry, AnglesAndTurns) {
    EXPECT_NEAR(vectorAngle({1, 0}), 0, kTol);
    EXPECT_NEAR(vectorAngle({0, 1}), kPi / 2, kTol); // y grows downwards
    EXPECT_NEAR(vectorAngle({0, -1}), 3 * kPi / 2, kTol);
    EXPECT_NEAR(vectorAngle({-1, 0}), kPi, kTol);
    EXPECT_EQ(vectorAngle({0, 0}), 0);

    EXPECT_NEAR(angleBetweenVectors({1, 0}, {0, 5}), 90, kTol);
    EXPECT_NEAR(angleBetweenVectors({1, 0}, {-2, 0}), 180, kTol);
    EXPECT_NEAR(angleBetweenVectors({0, 0}, {1, 0}), 180, kTol); // zero vector

    TPointF t = turnPointAboutCenter({11, 5}, {10, 5}, 90);
    EXPECT_NEAR(t.X, 10, kTol);
    EXPECT_NEAR(t.Y, 6, kTol);
    TPointF u = unitVectorAtAngle({1, 0}, 90);
    EXPECT_NEAR(u.X, 0, kTol);
    EXPECT_NEAR(u.Y, 1, kTol);
    EXPECT_EQ(unitVector({3, 3}, {3, 3}), TPointF(0, 0));
}

TEST(Geometry, TriangleHeightAndRounding) {
    EXPECT_NEAR(triangleHeight(4, 3, 5) /* right angle between 4 and 3 */, 3, 1e-12);
    EXPECT_EQ(triangleHeight(1, 1, 5), 0); // impossible triangle
    TPointF r = roundTo4({1.23456f, -1.23456f});
    EXPECT_NEAR(r.X, 1.2346, 1e-6);
    EXPECT_NEAR(r.Y, -1.2346, 1e-6);
}

TEST(Geometry, SegmentAndCircle) {
    auto two = segmentCircleIntersections({-10, 0}, {10, 0}, {0, 0}, 5, 0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0].X, -5, kTol);
    EXPECT_NEAR(two[1].X, 5, kTol);
    // Tangent: the double root is reported once.
    EXPECT_EQ(segmentCircleIntersections({-10, 5}, {10, 5}, {0, 0}, 5, 0).size(), 1u);
    // Outside the segment's parameter range.
    EXPECT_TRUE(segmentCircleIntersections({-10, 0}, {-6, 0}, {0, 0}, 5, 0).empty());
    EXPECT_EQ(segmentCircleIntersections({-10, 0}, {-6, 0}, {0, 0}, 5, 0.5).size(), 1u);
    // A segment shorter than the tolerance yields its start when that is on the circle.
    auto dotOn = segmentCircleIntersections({5, 0}, {5, 0}, {0, 0}, 5, 0.01);
    ASSERT_EQ(dotOn.size(), 1u);
    EXPECT_EQ(dotOn[0], TPointF(5, 0));
}
