/*
 * Tests the watch-strap generator: calculateWatchBand derives the strap lengths from the wrist
 * length, and makeWatchBand turns the default sizes into an ordered list of shapes (outline lines,
 * punch holes, then guide lines) whose positions are matched one by one.
 */
#include "generators/WatchBand.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(WatchBand, LengthsFollowTheWrist) {
    struct TCase {
        float Wrist;
        double APlusB;
    };
    // The strap's share of the wrist: 0.827027 at 185 mm, 0.0011869273 more per mm less.
    const TCase cases[] = {{185, 185 * 0.827027},
                           {160, 160 * (0.827027 + 25 * 0.0011869273)},
                           {210, 210 * (0.827027 - 25 * 0.0011869273)}};
    // Every length follows from APlusB alone: A gets 60% of it less 10 mm, B 40% at its centre and
    // 55 mm more at its end, and the total adds 52 mm.
    for (const TCase& c : cases) {
        TWatchBandInput in;
        in.WristLength = c.Wrist;
        const TWatchBandSizes s = calculateWatchBand(in);
        EXPECT_NEAR(s.APlusB, c.APlusB, 1e-6) << c.Wrist;
        EXPECT_NEAR(s.ALength, c.APlusB * 0.6 - 10, 1e-6);
        EXPECT_NEAR(s.BLengthCenter, c.APlusB * 0.4, 1e-6);
        EXPECT_NEAR(s.BLengthEnd, c.APlusB * 0.4 + 55, 1e-6);
        EXPECT_NEAR(s.TotalLength, 44 + 8 + c.APlusB, 1e-6);
    }
    // For the default input APlusB is 153, so A = 91.8 - 10 = 81.8, B centre 61.2, B end 116.2 and
    // total 205.
    const TWatchBandSizes d = calculateWatchBand({});
    EXPECT_NEAR(d.APlusB, 153, 0.01);
    EXPECT_NEAR(d.ALength, 81.8, 0.01);
    EXPECT_NEAR(d.BLengthCenter, 61.2, 0.01);
    EXPECT_NEAR(d.BLengthEnd, 116.2, 0.01);
    EXPECT_NEAR(d.TotalLength, 205, 0.01);
    EXPECT_DOUBLE_EQ(d.YCenter, 12);
}

TEST(WatchBand, TheStrapPieceWithItsHoles) {
    const auto shapes = makeWatchBand({});
    ASSERT_EQ(shapes.size(), 6u + 5u + 2u + 3u);
    // The outline: lug end, taper of C = 3 mm, pointed tip at (116.2, 12), back.
    const float C = 3, L = 116.2f;
    const TPointF outline[7] = {{0, 0},       {20, C},  {L - 23, C}, {L, 12},
                                {L - 23, 21}, {20, 21}, {0, 24}};
    // Six lines join the seven outline points in order, all in palette index 0.
    for (size_t i = 0; i < 6; ++i) {
        const TSV_Path& s = *shapes[i];
        EXPECT_TRUE(s.isType(TSV_Path::kLine));
        EXPECT_NEAR(s.FStartPt.X, outline[i].X, 0.01) << i;
        EXPECT_NEAR(s.FStartPt.Y, outline[i].Y, 0.01) << i;
        EXPECT_NEAR(s.FEndPt.X, outline[i + 1].X, 0.01) << i;
        EXPECT_NEAR(s.FEndPt.Y, outline[i + 1].Y, 0.01) << i;
        EXPECT_EQ(s.FPalletIndex, 0);
    }
    // Five 1 mm holes, 7 mm apart, centred on B's centre length 61.2 and on the centre height 12.
    const float holes[5] = {47.2f, 54.2f, 61.2f, 68.2f, 75.2f};
    for (size_t k = 0; k < 5; ++k) {
        const TSV_Path& s = *shapes[6 + k];
        EXPECT_TRUE(s.isType(TSV_Path::kDot));
        EXPECT_NEAR(s.FCenter.X, holes[k], 0.01);
        EXPECT_NEAR(s.FCenter.Y, 12, 0.01);
        EXPECT_FLOAT_EQ(s.FWidth, 1);
    }
    // Fold lines and the centre line are guides in line type 5.
    for (size_t i = 13; i < 16; ++i)
        EXPECT_EQ(shapes[i]->FPalletIndex, 4);
    // The last guide runs 5 mm past the tip.
    EXPECT_NEAR(shapes[15]->FEndPt.X, L + 5, 0.01);
}

TEST(WatchBand, EqualLugAndBuckleRunTheTaperAlongTheEdges) {
    TWatchBandInput in;
    in.BuckleWidth = in.LugWidth;
    const auto shapes = makeWatchBand(in);
    // With equal widths there is no taper, so the first edge stays on y = 0 and the last on y =
    // 24.
    EXPECT_NEAR(shapes[0]->FEndPt.Y, 0, 1e-6);
    EXPECT_NEAR(shapes[5]->FStartPt.Y, 24, 1e-6);
}
