#include "generators/DiceCup.h"
#include "generators/Proportions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

TEST(DiceCup, TheSideDevelopsIntoTheSectorOfTheCone) {
    // The defaults measured on the neutral line: 50 + 2 x 0.58 x 2 and 60 + the same.
    const auto dev = developFrustum(90, 52.32, 62.32);
    ASSERT_TRUE(dev);
    EXPECT_NEAR(dev->largeRadius, 31.16, 1e-9);
    EXPECT_NEAR(dev->smallRadius, 26.16, 1e-9);
    EXPECT_NEAR(dev->slantHeight, 90.1388, 1e-3);
    EXPECT_NEAR(dev->outerRadius, 561.7, 0.05);
    EXPECT_NEAR(dev->innerRadius, 471.6, 0.05);
    EXPECT_NEAR(dev->angleDeg, 19.97, 0.01);
    // The arcs are as long as the rims they become.
    EXPECT_NEAR(dev->outerRadius * dev->angleRad, dev->outerCircumference, 1e-9);
    EXPECT_NEAR(dev->innerRadius * dev->angleRad, dev->innerCircumference, 1e-9);
    // A cup wider at the bottom develops into the same sector.
    const auto reversed = developFrustum(90, 62.32, 52.32);
    EXPECT_DOUBLE_EQ(reversed->outerRadius, dev->outerRadius);
    std::string why;
    EXPECT_FALSE(developFrustum(90, 50, 50, &why));
    EXPECT_NE(why.find("cylinder"), std::string::npos);
    EXPECT_FALSE(developFrustum(0, 50, 60, &why));
}

TEST(DiceCup, SectorPathText) {
    EXPECT_EQ(annularSectorPath(0, 90, 10, 20),
              "M 20.000000 0.000000 A 20.000000 20.000000 0 0 1 0.000000 20.000000 L 0.000000 "
              "10.000000 A 10.000000 10.000000 0 0 0 10.000000 0.000000 Z");
    EXPECT_NE(annularSectorPath(1, 200, 10, 20).find(" 0 1 1 "), std::string::npos);
    EXPECT_THROW(annularSectorPath(0, 0, 10, 20), std::invalid_argument);
    EXPECT_THROW(annularSectorPath(0, 360, 10, 20), std::invalid_argument);
    EXPECT_THROW(annularSectorPath(0, 30, 20, 20), std::invalid_argument);
    EXPECT_THROW(annularSectorPath(0, 30, -1, 20), std::invalid_argument);
}

TEST(DiceCup, TheLowerEdgeIsTheRimSewnToTheBottom) {
    struct TCase {
        float Top, Bottom;
        bool Cylinder;
    };
    // Narrower at the bottom, wider at the bottom, straight; and a wide sector.
    const TCase cases[] = {{60, 50, false}, {50, 60, false}, {50, 50, true}, {120, 20, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Top) + " / " + std::to_string(c.Bottom));
        TDiceCupInput in;
        in.TopDiameter = c.Top;
        in.BottomDiameter = c.Bottom;
        in.CupHeight = 40;
        ASSERT_FALSE(checkDiceCup(in));
        const TDiceCupPattern cup = makeDiceCup(in);
        EXPECT_EQ(cup.Cylinder, c.Cylinder);
        // On the neutral line the lower edge is as long as the bottom's rim there.
        const double neutral = c.Bottom + 2 * 0.58 * 2;
        EXPECT_NEAR(cup.LowerEdgeLength, 3.14159265358979 * neutral, 0.01);
        // The lower stitching line lies sd inside the lower edge, the upper st inside the
        // upper one; both are as long as their rims at that place.
        const TSV_Path& lower = *cup.Stitching[cup.LowerStitch];
        const TSV_Path& upper = *cup.Stitching[cup.UpperStitch];
        if (c.Cylinder) {
            EXPECT_TRUE(lower.isType(TSV_Path::kLine));
            EXPECT_NEAR(lower.calcTotalLength(), cup.LowerEdgeLength, 0.01);
        } else {
            const auto dev = developFrustum(40, neutral, c.Top + 2 * 0.58 * 2);
            const double lowerEdgeR = c.Bottom < c.Top ? dev->innerRadius : dev->outerRadius;
            const double upperEdgeR = c.Bottom < c.Top ? dev->outerRadius : dev->innerRadius;
            const double inward = c.Bottom < c.Top ? 1 : -1;
            EXPECT_NEAR(lower.FWidth, lowerEdgeR + inward * 3, 1e-3);
            EXPECT_NEAR(upper.FWidth, upperEdgeR - inward * 3, 1e-3);
        }
        // The seams' corners lie ss from the ends of the stitching lines, A-D and B-C
        // across the panel, and the bottom sits clear of the panel.
        auto dist = [](TPointF a, TPointF b) { return std::hypot(a.X - b.X, a.Y - b.Y); };
        EXPECT_NEAR(dist(cup.A, lower.FStartPt), 2.5, 1e-3);
        EXPECT_NEAR(dist(cup.B, lower.FEndPt), 2.5, 1e-3);
        EXPECT_NEAR(dist(cup.C, upper.FStartPt), 2.5, 1e-3);
        EXPECT_NEAR(dist(cup.D, upper.FEndPt), 2.5, 1e-3);
        float panelLeft = 1e9f;
        for (size_t i = 0; i < 4; ++i)
            panelLeft = std::min(panelLeft, cup.Outline[i]->FData.outlineBounds().Left);
        const TRectF bottom = cup.Outline[4]->FData.outlineBounds();
        EXPECT_NEAR(panelLeft - bottom.Right, 4, 0.01);
        EXPECT_NEAR(bottom.Top, 0, 0.01);
    }
}

TEST(DiceCup, InputsThatMakeNoCupAreRefused) {
    TDiceCupInput in;
    in.BottomStitchOffset = 25;
    EXPECT_TRUE(checkDiceCup(in));
    in = {};
    in.CupHeight = 3; // the two stitching lines (3 mm each) would cross
    EXPECT_TRUE(checkDiceCup(in));
    in = {};
    in.TopDiameter = 0;
    EXPECT_TRUE(checkDiceCup(in));
}

TEST(Proportions, GoldenGuideSquaresShrinkByPhi) {
    const auto shapes = goldenRatioGuide(50);
    ASSERT_EQ(shapes.size(), 50u);
    const double phi = (1 + std::sqrt(5.0)) / 2;
    for (int i = 0; i < 10; ++i) {
        const TSV_Path& arc = *shapes[size_t(i) * 5];
        ASSERT_TRUE(arc.isType(TSV_Path::kArc));
        EXPECT_NEAR(arc.FWidth, 50 / std::pow(phi, i), 1e-3 * (i + 1)) << i;
        EXPECT_FLOAT_EQ(arc.FSweepAngle, 90);
    }
    // The first square spans (0, 0) to (50, -50).
    const TRectF first = shapes[0]->FData.outlineBounds();
    EXPECT_NEAR(first.Left, 0, 1e-3);
    EXPECT_NEAR(first.Top, -50, 1e-3);
    EXPECT_NEAR(first.Right, 50, 1e-3);
    EXPECT_NEAR(shapes[5]->FWidth, 30.9017, 1e-3);
    EXPECT_NEAR(shapes[45]->FWidth, 0.6578, 1e-3);
}

TEST(Proportions, WhiteSilverGuideHalvesItsRectangles) {
    const auto shapes = whiteSilverRatioGuide(50);
    ASSERT_EQ(shapes.size(), 50u);
    auto size = [&](size_t rect) {
        // The rectangle's two sides from its corner: the second and third lines.
        return std::make_pair(shapes[rect * 5 + 1]->calcTotalLength(),
                              shapes[rect * 5 + 2]->calcTotalLength());
    };
    EXPECT_NEAR(size(0).first, 35.355, 1e-3);
    EXPECT_NEAR(size(0).second, 50, 1e-3);
    EXPECT_NEAR(size(1).first, 25, 1e-3);
    EXPECT_NEAR(size(1).second, 35.355, 1e-3);
}

TEST(Proportions, GoldenSpiralQuartersTurnTheArcsWay) {
    for (float sweep : {60.0f, -60.0f}) {
        TSV_Path arc(2, 0xFF112233, 0.3f, TDashStyle::Solid, 7);
        const float a = sweep * 3.14159265f / 180;
        arc.drawArcPath({0, 0}, {20, 20}, {20, 0}, {20 * std::cos(a), 20 * std::sin(a)}, sweep);
        const auto q = goldenSpiral(arc);
        ASSERT_EQ(q.size(), 10u);
        const double phi = (1 + std::sqrt(5.0)) / 2;
        for (size_t i = 0; i < q.size(); ++i) {
            EXPECT_TRUE(q[i]->isType(TSV_Path::kArc));
            EXPECT_FLOAT_EQ(q[i]->FSweepAngle, sweep > 0 ? 90 : -90);
            EXPECT_NEAR(q[i]->FWidth, 20 / std::pow(phi, double(i)), 1e-3);
            EXPECT_EQ(q[i]->FPalletIndex, 2);
            // Each quarter starts where the last one ended.
            if (i > 0) {
                EXPECT_NEAR(q[i]->FStartPt.X, q[i - 1]->FEndPt.X, 1e-3);
                EXPECT_NEAR(q[i]->FStartPt.Y, q[i - 1]->FEndPt.Y, 1e-3);
            }
        }
        // Turning clockwise on screen from (20, 0) the first quarter ends at (0, 20).
        EXPECT_NEAR(q[0]->FEndPt.Y, sweep > 0 ? 20 : -20, 1e-3);
    }
}
