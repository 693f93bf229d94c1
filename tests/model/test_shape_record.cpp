/*
 * Tests of the TSV_Path shape record. They cover the defaults a new shape gets and what createCopy
 * keeps or resets. They also cover how boundary, centre and control points are derived for each
 * shape type, the tolerances of isIdentical, and when fillPath reports a filled outline. Each test
 * builds shapes with the two helpers, gives them geometry through a draw method or path text in
 * FData, then checks fields and query results.
 */
#include "model/SV_Path.h"

#include <gtest/gtest.h>

namespace {
// Palette index 3 with a fixed colour, width and dash; only the id varies between calls.
TSV_Path shape(int id = 1) {
    return TSV_Path(3, 0xFF112233, 0.25f, TDashStyle::Dash, id);
}
// A solid black line on palette 0, returned on the heap so the duplicate test can compare lines
// through pointers.
std::unique_ptr<TSV_Path> line(TPointF a, TPointF b) {
    auto p = std::make_unique<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, 1);
    p->drawLinePath(a, b);
    return p;
}
} // namespace

TEST(ShapeRecord, CreateDefaults) {
    TSV_Path p = shape(7);
    EXPECT_EQ(p.FShapeType, "OTHER");
    EXPECT_EQ(p.FPalletIndex, 3);
    EXPECT_EQ(p.FColor, 0xFF112233u);
    EXPECT_EQ(p.FDash, TDashStyle::Dash);
    EXPECT_EQ(p.FID, 7);
    EXPECT_FALSE(p.FGUID.isEmpty());
    EXPECT_TRUE(p.FCatalogGUID.isEmpty());
    EXPECT_EQ(p.FFontFamily, "Meiryo UI");
    EXPECT_EQ(p.FFontSize, 10);
    EXPECT_EQ(p.FTextStretch, 1);
    EXPECT_EQ(p.FOpacity, 0.5f);
    EXPECT_EQ(p.FArrowLen, 1);
    EXPECT_EQ(p.FThreadColor, 0xFFFFFFFFu);
    EXPECT_EQ(p.FCatalogScale, TPointF(1, 1));
    EXPECT_EQ(p.FPrevStitchID, -1);
    EXPECT_EQ(p.FNextStitchID, -1);
    EXPECT_EQ(p.FPrickingIron, nullptr);
    EXPECT_TRUE(p.FData.isEmpty());
    // Two shapes built the same way still get different GUIDs, so the GUID does not come from the
    // id or the style.
    EXPECT_NE(shape().FGUID, shape().FGUID);
}

TEST(ShapeRecord, CopyIsAnExactTwinExceptEditingState) {
    TSV_Path p = shape(42);
    p.drawArcPath({0, 0}, {10, 10}, {10, 0}, {0, 10}, 90);
    p.FName = "gusset";
    p.FGroupID = 5;
    p.FLayerID = 2;
    p.FThreadColor = 0xFF0000FF;
    p.FArrowLen = 3;
    p.FExportStrokeDashToSVG = true;
    p.FIsManuallyClicked = true;
    p.FClickedPathIndex = 4;
    p.FTemp_HasStichingHole = true;
    // Computing the boundary first gives the source a cached boundary, which the copy must not
    // carry over.
    p.getBoundary(false);
    auto c = p.createCopy();
    EXPECT_EQ(c->FID, 42);
    EXPECT_EQ(c->FGUID, p.FGUID);
    EXPECT_EQ(c->FData, p.FData);
    EXPECT_EQ(c->FShapeType, "ARC");
    EXPECT_EQ(c->FSweepAngle, 90);
    EXPECT_EQ(c->FName, "gusset");
    EXPECT_EQ(c->FGroupID, 5);
    EXPECT_EQ(c->FLayerID, 2);
    EXPECT_EQ(c->FThreadColor, 0xFF0000FFu);
    // Arrow length, SVG dash export, click state and the stitching hole flag go back to their
    // defaults in the copy; everything else checked above is copied.
    EXPECT_EQ(c->FArrowLen, 1);
    EXPECT_FALSE(c->FExportStrokeDashToSVG);
    EXPECT_FALSE(c->FIsManuallyClicked);
    EXPECT_EQ(c->FClickedPathIndex, 0);
    EXPECT_FALSE(c->FTemp_HasStichingHole);
    EXPECT_FALSE(c->FIsBoundaryCalculated); // computed afresh
    EXPECT_EQ(c->getBoundary(false), p.getBoundary(false));
}

TEST(ShapeRecord, EmptyPathBoundsAreStartToEndAndNotCached) {
    TSV_Path p = shape();
    p.FStartPt = {5, 6};
    p.FEndPt = {1, 2}; // deliberately not normalised
    // With no path data the bounds are just start and end taken as they are: Left 5, Top 6, Right
    // 1, Bottom 2, with no reordering and nothing cached.
    EXPECT_EQ(p.getBoundary(false), TRectF(5, 6, 1, 2));
    EXPECT_FALSE(p.FIsBoundaryCalculated);
    EXPECT_TRUE(p.getControlPoints(false, true, false).empty());
}

TEST(ShapeRecord, EllipseControlPointsCircleTolerance) {
    struct Case {
        float w, h;
        size_t count;
    } cases[] = {{20, 20, 9}, {10.001f, 10, 9}, {2.5f, 2.499f, 9}, {10.0011f, 10, 5}, {20, 10, 5}};
    for (const Case& c : cases) {
        TSV_Path p = shape();
        p.drawEllipsePath({0, 0}, c.w, c.h);
        EXPECT_EQ(p.getControlPoints(false, false, false).size(), c.count) << c.w << "x" << c.h;
    }
}

TEST(ShapeRecord, ControlPointsPerType) {
    TSV_Path l = shape();
    l.drawLinePath({0, 0}, {8, 0});
    auto lp = l.getControlPoints(false, false, false);
    // For a line of length 8, the points at index 1 and 3 lie at a quarter and three quarters of
    // its length.
    ASSERT_EQ(lp.size(), 5u);
    EXPECT_EQ(lp[1], TPointF(2, 0));
    EXPECT_EQ(lp[3], TPointF(6, 0));

    TSV_Path a = shape();
    // Centre (0,0), radius 10, from (10,0) to (-10,0) over 180 degrees; with the first flag set
    // the last point is the centre.
    a.drawArcPath({0, 0}, {10, 10}, {10, 0}, {-10, 0}, 180);
    auto ap = a.getControlPoints(true, false, false);
    ASSERT_EQ(ap.size(), 6u);
    EXPECT_NEAR(ap[2].X, 0, 1e-4); // half way round: straight below the centre
    EXPECT_NEAR(ap[2].Y, 10, 1e-4);
    EXPECT_EQ(ap[5], TPointF(0, 0));

    TSV_Path b = shape();
    b.drawBezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0});
    // Without the last flag a curve gives 2 points, and with it 5. That longer result is cached in
    // FControlPointsCache until resetBoundary clears it.
    EXPECT_EQ(b.getControlPoints(false, false, false).size(), 2u);
    auto bq = b.getControlPoints(false, false, true);
    ASSERT_EQ(bq.size(), 5u);
    EXPECT_NEAR(bq[2].X, 5, 1e-4); // symmetric curve: the half-length point is the middle
    EXPECT_EQ(b.FControlPointsCache.size(), 5u);
    b.resetBoundary();
    EXPECT_TRUE(b.FControlPointsCache.empty());

    TSV_Path o = shape();
    // The four entries give four points; the third is the end of the second line, (4,2).
    o.FData = TPathData::fromText("M0,0 L4,0 L4,2 Z ");
    auto op = o.getControlPoints(false, false, false);
    ASSERT_EQ(op.size(), 4u);
    EXPECT_EQ(op[2], TPointF(4, 2));
}

TEST(ShapeRecord, EachPathPointHoldsBackMoveTos) {
    TSV_Path o = shape();
    // A MoveTo directly followed by another (M9,9) gives no point, the close gives none, a cubic
    // gives all three of its points, and a trailing MoveTo is kept.
    o.FData = TPathData::fromText("M9,9 M1,1 L2,2 C3,3 4,4 5,5 Z M7,7 ");
    auto pts = o.getControlPoints(false, true, false);
    std::vector<TPointF> want = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 7}};
    EXPECT_EQ(pts, want);
}

TEST(ShapeRecord, CenterOfOtherIsTheMeanOfItsPoints) {
    TSV_Path o = shape();
    // Mean of the five points: X (0+1+2+10+10)/5 = 23/5, Y 4/5. This differs from the centre of
    // the bounds, (5,2). GetCenter also sets start and end to the first and last points.
    o.FData = TPathData::fromText("M0,0 L1,0 L2,0 L10,0 L10,4 ");
    TPointF c = o.GetCenter();
    EXPECT_NEAR(c.X, 23.0 / 5, 1e-5);
    EXPECT_NEAR(c.Y, 4.0 / 5, 1e-5);
    EXPECT_EQ(o.FStartPt, TPointF(0, 0));
    EXPECT_EQ(o.FEndPt, TPointF(10, 4));
    EXPECT_EQ(o.getBoundary(false).CenterPoint(), TPointF(5, 2));

    TSV_Path m = shape();
    m.FData = TPathData::fromText("M2,2 L6,4 ");
    // calcCenter moves the data so that its mean, here (4,3), lands on the origin, and returns the
    // new centre (0,0).
    EXPECT_EQ(m.calcCenter(), TPointF(0, 0));
    EXPECT_EQ(m.FData.toText(), "M-2,-1 L2,1 ");
}

TEST(ShapeRecord, DuplicateTest) {
    // Endpoints 0.003 apart still match, even with the direction reversed; 0.005 apart they do
    // not.
    auto l1 = line({0, 0}, {10.001f, 5});
    auto l2 = line({10.004f, 5}, {0, 0});
    auto l3 = line({0, 0}, {10.006f, 5});
    EXPECT_TRUE(l1->isIdentical(*l2));
    EXPECT_FALSE(l1->isIdentical(*l3));

    // Swapping the two control points makes a different curve; reversing the end points alone does
    // not.
    TSV_Path b1 = shape(), b2 = shape(), b3 = shape();
    b1.drawBezierPath({0, 0}, {1, 5}, {5, 5}, {6, 0});
    b2.drawBezierPath({0, 0}, {5, 5}, {1, 5}, {6, 0});
    b3.drawBezierPath({6, 0}, {1, 5}, {5, 5}, {0, 0}); // reversed ends, same controls
    EXPECT_FALSE(b1.isIdentical(b2));
    EXPECT_TRUE(b1.isIdentical(b3));
    EXPECT_FALSE(b1.isIdentical(*l1));

    TSV_Path e1 = shape(), e2 = shape();
    e1.drawEllipsePath({1, 1}, 4, 2);
    e2.drawEllipsePath({1, 1}, 4, 2);
    EXPECT_TRUE(e1.isIdentical(e2));
    // Same ellipse, different rotation: no longer identical.
    e2.FRotation = 1;
    EXPECT_FALSE(e1.isIdentical(e2));

    TSV_Path o1 = shape(), o2 = shape();
    o1.FData = TPathData::fromText("M0,0 L1,1 Z");
    // Relative commands and space separators describing the same outline compare equal.
    o2.FData = TPathData::fromText("M0 0 l1 1 z");
    EXPECT_TRUE(o1.isIdentical(o2));
}

TEST(ShapeRecord, FillPath) {
    TSV_Path p = shape();
    // Empty and open outlines are not filled; a closed one is.
    EXPECT_FALSE(p.fillPath());
    p.FData = TPathData::fromText("M0,0 L1,1");
    EXPECT_FALSE(p.fillPath());
    p.FData = TPathData::fromText("M0,0 L1,1 L0,1 Z");
    EXPECT_TRUE(p.fillPath());
}
