#include "model/SV_Path.h"

#include <gtest/gtest.h>

TEST(Measure, LineParameters) {
    struct Case {
        TPointF a, b;
        bool vertical, horizontal;
        float slope, intercept;
    } cases[] = {
        {{0, 0}, {0.004f, 10}, true, false, 2147483648.0f, 0},
        {{0, 0}, {0.006f, 10}, false, false, 10 / 0.006f, 0}, // 0.006 rounds to 0.01: not vertical
        {{1, 7}, {9, 7.004f}, false, true, 0, 7},
        {{0, 1}, {2, 5}, false, false, 2, 1},
    };
    for (const Case& c : cases) {
        TSV_Path l(0, 0, 0.1f, TDashStyle::Solid, 1);
        l.drawLinePath(c.a, c.b);
        EXPECT_EQ(l.FIsVerticalLine, c.vertical) << c.b.X;
        EXPECT_EQ(l.FIsHorizontalLine, c.horizontal) << c.b.X;
        EXPECT_NEAR(l.FLine_param_a, c.slope, std::abs(c.slope) * 1e-3 + 1e-6) << c.b.X;
        EXPECT_NEAR(l.FLine_param_b, c.intercept, 1e-5) << c.b.X;
    }
}

TEST(Measure, BezierLengthsAndPointAtDistance) {
    // A Bezier with controls on the chord at thirds is a straight line of uniform speed.
    TBezierPoints straight{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_NEAR(bezierTotalLength(straight), 30, 1e-9);
    EXPECT_NEAR(bezierArcLength(straight, 0.25, 0.75), 15, 1e-9);
    TPointF p = bezierPointAtDistance(straight, 12);
    EXPECT_NEAR(p.X, 12, 1e-4);

    TBezierPoints curve{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    double len = 0;
    EXPECT_EQ(bezierPointAtDistance(curve, 0, &len), curve.P0);
    EXPECT_GT(len, 19);
    EXPECT_EQ(bezierPointAtDistance(curve, len + 1), curve.P3);
    // A fine polyline of the curve is a little shorter than the curve itself.
    double poly = 0;
    TPointF prev = curve.P0;
    for (int i = 1; i <= 2000; ++i) {
        TPointF q = bezierPoint(curve.P0, curve.P1, curve.P2, curve.P3, i / 2000.0);
        poly += (q - prev).length();
        prev = q;
    }
    EXPECT_NEAR(len, poly, 1e-4);
    // The point at a distance lies that far along the curve.
    TPointF q = bezierPointAtDistance(curve, len / 4);
    TPointF actual;
    TSV_Path b(0, 0, 0.1f, TDashStyle::Solid, 1);
    b.drawBezierPath(curve.P0, curve.P1, curve.P2, curve.P3);
    double t = b.findNearestBezierT(q, actual);
    EXPECT_NEAR(bezierArcLength(curve, 0, t), len / 4, 2e-3);
}
