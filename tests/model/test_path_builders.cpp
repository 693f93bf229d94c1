/*
 * Tests the TSV_Path shape builders. Each test starts from a fresh shape(), calls a draw*Path
 * builder to fill FData and the defining fields (FShapeType, start and end points, sweep, control
 * points), then checks either the generated points or a later operation on them: splitting,
 * conversion to a Bezier, reversal, cleanup, hit tests, range tests and the text round trip.
 * Flattened outlines are checked by counting entries of each kind with countKind. Curves are
 * compared to the true circle or ellipse within kOnCurveTol or tighter bounds.
 */
#include "model/SV_Path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Every test builds from the same constructor arguments, so only the builder under test decides
// what FData and the defining fields hold.
TSV_Path shape() {
    return TSV_Path(0, 0xFF000000, 0.1f, TDashStyle::Solid, 1);
}

// Counts by comparing each entry's Kind; empty data gives 0.
size_t countKind(const TPathData& d, TPathPointKind k) {
    size_t n = 0;
    for (const TPathPoint& e : d)
        n += e.Kind == k;
    return n;
}
constexpr double kOnCurveTol = 0.02; // mm: a flattened/cubic outline vs the true circle
} // namespace

// The line-to counts are pinned values for each radius, so any change to the flattening step or
// its tolerance shows up here; no CurveTo may survive.
TEST(PathBuilders, FlatteningPointCounts) {
    struct Case {
        const char* what;
        float radius;
        float sweep;
        size_t lineTos;
    } arcs[] = {
        {"r8", 8, -90, 42}, {"r2 (flattened at the 0.05 floor)", 2, -90, 63}, {"r5", 5, -90, 26}};
    for (const Case& c : arcs) {
        TSV_Path a = shape();
        a.drawArcPath({0, 0}, {c.radius, c.radius}, {c.radius, 0}, {0, -c.radius}, c.sweep);
        EXPECT_EQ(countKind(a.FData, TPathPointKind::LineTo), c.lineTos) << c.what;
        EXPECT_EQ(countKind(a.FData, TPathPointKind::CurveTo), 0u);
    }

    // Entry 0 is a MoveTo at the centre and entry 1 a second MoveTo; with the 312 line-tos that
    // makes 1 + 1 + 312 = 314, so the circle holds no curve or close entries.
    TSV_Path circle = shape();
    circle.drawEllipsePath({50, 50}, 30, 30);
    EXPECT_EQ(countKind(circle.FData, TPathPointKind::LineTo), 312u);
    ASSERT_GE(circle.FData.count(), 2u);
    EXPECT_EQ(circle.FData[0], (TPathPoint{TPathPointKind::MoveTo, {50, 50}}));
    EXPECT_EQ(circle.FData[1].Kind, TPathPointKind::MoveTo);
    EXPECT_EQ(circle.FData.count(), 314u);

    // A cubic is flattened too, and its last line-to lands exactly on the given end point.
    TSV_Path b = shape();
    b.drawBezierPath({-19.722f, 6.667f}, {5.278f, 6.667f}, {0.278f, 11.667f}, {20.278f, 11.667f});
    EXPECT_EQ(countKind(b.FData, TPathPointKind::LineTo), 135u);
    // The first line-to repeats the start point.
    EXPECT_EQ(b.FData[1].Point, b.FData[0].Point);
    EXPECT_EQ(b.FData.lastPoint(), TPointF(20.278f, 11.667f));

    // A cubic whose four points coincide still yields one move-to and one line-to, not an empty
    // path.
    TSV_Path dot = shape();
    dot.drawBezierPath({3, 3}, {3, 3}, {3, 3}, {3, 3});
    EXPECT_EQ(dot.FData.toText(), "M3,3 L3,3 ");
}

// Tolerances under 0.05 are raised to 0.05, so 0.01 and 0.05 give identical output while 0.1 gives
// a coarser one.
TEST(PathBuilders, FlatnessBelowTheFloorActsLikeTheFloor) {
    TPathData d;
    d.moveTo({0, 0});
    d.curveTo({0, 20}, {20, 20}, {20, 0});
    EXPECT_EQ(d.flattened(0.01f), d.flattened(0.05f));
    EXPECT_NE(d.flattened(0.05f), d.flattened(0.1f));
}

TEST(PathBuilders, BuildersSetTheirDefiningFields) {
    TSV_Path l = shape();
    l.drawLinePath({1, 2}, {3, 4});
    EXPECT_EQ(l.FShapeType, "LINE");
    EXPECT_EQ(l.FData.toText(), "M1,2 L3,4 ");

    TSV_Path e = shape();
    // The passed 8 and 4 act as full sizes: the boundary is centre ± half of each, Left = 10 - 8/2
    // = 6 and Bottom = 10 + 4/2 = 12, and FEndPt is centre + (4, 2).
    e.drawEllipsePath({10, 10}, 8, 4);
    EXPECT_EQ(e.FStartPt, TPointF(10, 10));
    EXPECT_EQ(e.FEndPt, TPointF(14, 12));
    TRectF eb = e.getBoundary(false);
    EXPECT_NEAR(eb.Left, 6, 1e-4);
    EXPECT_NEAR(eb.Bottom, 12, 1e-4);

    TSV_Path d = shape();
    // FWidth is twice the given 1.5 radius; the dot keeps its cubics, 12 CurveTo entries.
    d.drawDotPath({5, 5}, 1.5f);
    EXPECT_EQ(d.FShapeType, "DOT");
    EXPECT_EQ(d.FWidth, 3);
    EXPECT_EQ(countKind(d.FData, TPathPointKind::CurveTo), 12u); // not flattened
}

TEST(PathBuilders, ArcStartAngleAndSweepNormalisation) {
    TSV_Path a = shape();
    // Start (0,-10) about (0,0) lies at -90 degrees; a 90 degree sweep from there must end exactly
    // at (10,0), with every point on radius 10.
    a.drawArcPath({0, 0}, {10, 10}, {0, -10}, {10, 0}, 90);
    EXPECT_NEAR(a.FStartAngle, -90, 1e-4); // a start above the centre has a negative angle
    for (const TPathPoint& p : a.FData)
        EXPECT_NEAR(p.Point.length(), 10, kOnCurveTol);
    EXPECT_NEAR(a.FData.lastPoint().X, 10, 1e-4);
    EXPECT_NEAR(a.FData.lastPoint().Y, 0, 1e-4);

    TSV_Path full = shape();
    // A sweep of exactly 360 is normalised to 0 and yields no data, while 359.9 is kept as given.
    full.drawArcPath({0, 0}, {10, 10}, {10, 0}, {10, 0}, 360);
    EXPECT_EQ(full.FSweepAngle, 0);
    EXPECT_TRUE(full.FData.isEmpty());

    TSV_Path almost = shape();
    almost.drawArcPath({0, 0}, {10, 10}, {10, 0}, {10, 0}, 359.9f);
    EXPECT_FLOAT_EQ(almost.FSweepAngle, 359.9f);
    EXPECT_FALSE(almost.FData.isEmpty());

    TSV_Path neg = shape();
    // Sweeps beyond a full turn are reduced: -400 + 360 = -40.
    neg.drawArcPath({0, 0}, {10, 10}, {10, 0}, {10, 0}, -400);
    EXPECT_FLOAT_EQ(neg.FSweepAngle, -40);
}

// splitArc returns all pieces but the last and leaves the last in the shape itself. For example
// 270 gives four pieces of 67.5, three returned. 180 gives three pieces of 60, two returned. 90 is
// not split. Every piece copies FID, and each starts where the previous one ended.
TEST(PathBuilders, SplitArc) {
    struct Case {
        float sweep;
        size_t pieces;
        float pieceSweep;
    } cases[] = {{270, 3, 67.5f}, {180, 2, 60}, {-180, 2, -60}, {90, 0, 90}};
    for (const Case& c : cases) {
        TSV_Path a = shape();
        a.FID = 9;
        TPointF end = turnPointAboutCenter({10, 0}, {0, 0}, c.sweep);
        a.drawArcPath({0, 0}, {10, 10}, {10, 0}, end, c.sweep);
        auto list = a.splitArc();
        ASSERT_EQ(list.size(), c.pieces) << c.sweep;
        TPointF expectStart{10, 0};
        for (auto& p : list) {
            EXPECT_FLOAT_EQ(p->FSweepAngle, c.pieceSweep);
            EXPECT_EQ(p->FID, 9);
            EXPECT_NEAR(p->FStartPt.X, expectStart.X, 1e-4);
            EXPECT_NEAR(p->FStartPt.Y, expectStart.Y, 1e-4);
            expectStart = p->FEndPt;
        }
        // After the split the original shape is the final piece: it starts at the last returned
        // piece's end and keeps the old end point.
        EXPECT_FLOAT_EQ(a.FSweepAngle, c.pieceSweep);
        EXPECT_NEAR(a.FStartPt.X, expectStart.X, 1e-4);
        EXPECT_NEAR(a.FEndPt.X, end.X, 1e-4);
        EXPECT_NEAR(a.FEndPt.Y, end.Y, 1e-4);
    }
}

TEST(PathBuilders, ArcToBezier) {
    // For sweeps up to 180 the arc becomes one cubic whose point at t = 0.5 lies on the circle at
    // half the sweep.
    for (float sweep : {90.0f, -90.0f, 180.0f, 45.0f}) {
        TSV_Path a = shape();
        TPointF end = turnPointAboutCenter({10, 0}, {0, 0}, sweep);
        a.drawArcPath({0, 0}, {10, 10}, {10, 0}, end, sweep);
        a.convertArcToBezier();
        ASSERT_EQ(a.FShapeType, "BEZIER") << sweep;
        TPointF mid = bezierPoint(a.FStartPt, a.FBezierCp1, a.FBezierCp2, a.FEndPt, 0.5);
        EXPECT_NEAR(mid.length(), 10, kOnCurveTol) << sweep;
        TPointF expectMid = turnPointAboutCenter({10, 0}, {0, 0}, sweep / 2);
        EXPECT_NEAR(mid.X, expectMid.X, kOnCurveTol) << sweep;
        EXPECT_NEAR(mid.Y, expectMid.Y, kOnCurveTol) << sweep;
    }
    // At 181 degrees the conversion is refused: the type stays "ARC" and FData is untouched.
    TSV_Path big = shape();
    big.drawArcPath({0, 0}, {10, 10}, {10, 0}, turnPointAboutCenter({10, 0}, {0, 0}, 181), 181);
    TPathData before = big.FData;
    big.convertArcToBezier();
    EXPECT_EQ(big.FShapeType, "ARC");
    EXPECT_EQ(big.FData, before);
}

// Reversal swaps start and end. For a line the text simply runs backwards.
TEST(PathBuilders, Reverse) {
    TSV_Path l = shape();
    l.drawLinePath({1, 2}, {3, 4});
    l.reversePath();
    EXPECT_EQ(l.FData.toText(), "M3,4 L1,2 ");
    EXPECT_EQ(l.FStartPt, TPointF(3, 4));
    EXPECT_EQ(l.FEndPt, TPointF(1, 2));

    // Reversing a flattened cubic drops the duplicated start line-to, so one fewer LineTo remains,
    // and the control points swap: Cp1 becomes the old Cp2 (10,10).
    TSV_Path b = shape();
    b.drawBezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0});
    size_t lineTos = countKind(b.FData, TPathPointKind::LineTo);
    b.reversePath();
    EXPECT_EQ(b.FData[0].Point, TPointF(10, 0));
    EXPECT_EQ(b.FData.lastPoint(), TPointF(0, 0));
    EXPECT_EQ(countKind(b.FData, TPathPointKind::LineTo), lineTos - 1); // repeated start gone
    EXPECT_EQ(b.FBezierCp1, TPointF(10, 10));

    // An arc reverses by negating its sweep and starting from its old end.
    TSV_Path a = shape();
    a.drawArcPath({0, 0}, {10, 10}, {10, 0}, {0, 10}, 90);
    a.reversePath();
    EXPECT_EQ(a.FSweepAngle, -90);
    EXPECT_EQ(a.FStartPt, TPointF(0, 10));

    // Ellipse data is left as it was.
    TSV_Path e = shape();
    e.drawEllipsePath({0, 0}, 10, 10);
    TPathData before = e.FData;
    e.reversePath();
    EXPECT_EQ(e.FData, before);
}

// Leading M0,0 entries directly followed by another move-to are dropped; an M0,0 after another
// point, or one followed by a line-to, is kept.
TEST(PathBuilders, CleanPathData) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"M0,0 M0,0 M5,5 L6,6 ", "M5,5 L6,6 "},
        {"M1,1 M0,0 L6,6 ", "M1,1 M0,0 L6,6 "},
        {"M0,0 L6,6 ", "M0,0 L6,6 "},
    };
    for (const Case& c : cases) {
        TSV_Path p = shape();
        p.FData = TPathData::fromText(c.in);
        p.cleanPathData();
        EXPECT_EQ(p.FData.toText(), c.out) << c.in;
    }
}

// Distance from a segment is tested as the cross product of the point offset with the segment,
// against 0.01, so the allowed distance shrinks as the segment grows: 0.001 off a segment under
// 0.4 long gives under 0.0004 and passes, while 0.001 off the 100-long line gives 0.1 and fails.
TEST(PathBuilders, OnPathToleranceIsOnTheCrossProduct) {
    TSV_Path b = shape();
    b.drawBezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0});
    auto ivs = b.getIntervals();
    ASSERT_GT(ivs.size(), 10u);
    const TInterval& iv = ivs[10];
    ASSERT_LT(iv.length(), 0.4);
    TPointF mid = (iv.StartPt + iv.EndPt) / 2;
    TPointF normal = turnPointAboutCenter(unitVector(iv.StartPt, iv.EndPt), {0, 0}, 90);
    int idx = -1;
    EXPECT_TRUE(b.isOnPath(mid + normal * 0.001f, idx));

    TSV_Path l = shape();
    l.drawLinePath({0, 0}, {100, 0});
    EXPECT_TRUE(l.isOnPath({50, 0}, idx));
    // idx receives the index of the interval that was hit, here the only one.
    EXPECT_EQ(idx, 0);
    EXPECT_FALSE(l.isOnPath({50, 0.001f}, idx)); // cross product 0.1 > 0.01
    EXPECT_FALSE(l.isOnPath({101, 0}, idx));
}

// A close entry adds no interval; backwards intervals start at the last point and walk to the
// first.
TEST(PathBuilders, IntervalsReverse) {
    TSV_Path o = shape();
    o.FData = TPathData::fromText("M0,0 L1,0 L1,1 Z ");
    auto fw = o.getIntervals(false);
    auto bw = o.getIntervals(true);
    ASSERT_EQ(fw.size(), 2u); // close adds no interval
    ASSERT_EQ(bw.size(), 2u);
    EXPECT_EQ(bw[0].StartPt, TPointF(1, 1));
    EXPECT_EQ(bw[0].EndPt, TPointF(1, 0));
    EXPECT_EQ(bw[1].EndPt, TPointF(0, 0));
}

// (0,0) is the curve's start, so t is exactly 0. (5,20) sits above the symmetric curve's apex,
// where t = 0.5 and Y = 0.375·10 + 0.375·10 = 7.5.
TEST(PathBuilders, NearestBezierT) {
    TSV_Path b = shape();
    b.drawBezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0});
    TPointF actual;
    EXPECT_EQ(b.findNearestBezierT({0, 0}, actual), 0);
    EXPECT_EQ(actual, TPointF(0, 0));
    double t = b.findNearestBezierT({5, 20}, actual);
    EXPECT_NEAR(t, 0.5, 1e-4);
    EXPECT_NEAR(actual.Y, 7.5, 1e-4);
}

// In full mode the whole line must lie within the corners, edges included. In partial mode only a
// shape beyond the rectangle in both directions is rejected.
TEST(PathBuilders, RectangleTests) {
    TSV_Path l = shape();
    l.drawLinePath({0, 0}, {10, 10});
    struct Case {
        TPointF a, b;
        bool partial;
        bool expect;
    } cases[] = {
        {{-1, -1}, {11, 11}, false, true},
        {{11, 11}, {-1, -1}, false, true}, // corners in any order
        {{0, 0}, {10, 10}, false, true},   // edges included
        {{1, 1}, {11, 11}, false, false},
        {{5, 20}, {6, 30}, true, true},    // beyond only vertically: still drawn
        {{20, 20}, {30, 30}, true, false}, // beyond in both directions
    };
    for (const Case& c : cases)
        EXPECT_EQ(l.inRange(c.a, c.b, c.partial), c.expect) << c.a.X << "," << c.a.Y;

    // For "S_HOLE" partial mode needs a vertex inside the rectangle; merely crossing it is not
    // enough.
    TSV_Path h = shape();
    h.FShapeType = "S_HOLE";
    h.FData = TPathData::fromText("M0,0 L2,0 L2,1 L0,1 Z ");
    EXPECT_TRUE(h.inRange({1.5f, 0.5f}, {5, 5}, true));   // holds the corner (2, 1)
    EXPECT_FALSE(h.inRange({0.5f, -5}, {1.5f, 5}, true)); // crosses it but holds no corner

    // isInRect and isAPointInsideShape test against the bounding box: (0,10) is off the segment
    // but inside its box, and 10.01 lies outside it.
    EXPECT_TRUE(l.isInRect({10, 10}));
    EXPECT_FALSE(l.isInRect({10.01f, 5}));
    EXPECT_TRUE(l.isAPointInsideShape({0, 10}));
}

TEST(PathBuilders, EllipseToBeziers) {
    // IDs come from the callback in creation order, so the four quarters get 101 to 104; the line
    // values are copied into each piece.
    int ids = 100;
    TLineValues lv{4, 0xFF00FF00, 0.3f, TDashStyle::Dot};
    auto full = ellipseToBeziers({0, 0}, {20, 0}, 2 * kPi, 0, {0, 10}, lv, [&] { return ++ids; });
    ASSERT_EQ(full.size(), 4u);
    EXPECT_EQ(full[0]->FID, 101);
    EXPECT_EQ(full[3]->FID, 104);
    EXPECT_EQ(full[0]->FPalletIndex, 4);
    EXPECT_EQ(full[0]->FDash, TDashStyle::Dot);
    EXPECT_NEAR(full[0]->FEndPt.Y, 10, 1e-4); // y grows downwards: first quarter goes down
    EXPECT_NEAR(full[3]->FEndPt.X, 20, 1e-4);
    // Every quarter's midpoint must satisfy (x/20)² + (y/10)² = 1 on the 20 by 10 ellipse.
    for (auto& bz : full) {
        TPointF m = bezierPoint(bz->FStartPt, bz->FBezierCp1, bz->FBezierCp2, bz->FEndPt, 0.5);
        double onEllipse = std::pow(m.X / 20.0, 2) + std::pow(m.Y / 10.0, 2);
        EXPECT_NEAR(onEllipse, 1, 1e-3);
    }
    // A sweep of -π gives two quarters turning upwards.
    auto half = ellipseToBeziers({0, 0}, {20, 0}, -kPi, 0, {0, 10}, lv, [&] { return ++ids; });
    ASSERT_EQ(half.size(), 2u);
    EXPECT_NEAR(half[0]->FEndPt.Y, -10, 1e-4); // negative sweep turns the other way
}

// Text is written with enough digits that reading it back gives equal data and identical text.
TEST(PathBuilders, PathTextRoundTripOfBuiltShapes) {
    TSV_Path shapes[] = {shape(), shape(), shape(), shape()};
    shapes[0].drawBezierPath({-19.722f, 6.667f}, {5.278f, 6.667f}, {0.278f, 11.667f},
                             {20.278f, 11.667f});
    shapes[1].drawArcPath({1.5f, 2.5f}, {0.3f, 0.3f}, {1.8f, 2.5f}, {1.5f, 2.8f}, 90);
    shapes[2].drawEllipsePath({-3, 7}, 12.34f, 5.678f);
    shapes[3].drawDotPath({0.001f, -1e-7f}, 0.5f);
    for (TSV_Path& s : shapes) {
        std::string text = s.FData.toText();
        TPathData back = TPathData::fromText(text);
        EXPECT_EQ(back, s.FData) << s.FShapeType;
        EXPECT_EQ(back.toText(), text) << s.FShapeType;
    }
    // -19.722f is written as its exact float value, -19.7220001220703, not the shorter literal.
    EXPECT_EQ(shapes[0].FData.toText().substr(0, 40), "M-19.7220001220703,6.66699981689453 L-19");
}
