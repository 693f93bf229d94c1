#include "generators/Jigsaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

bool near(TPointF a, TPointF b, float e = 0.01f) {
    return std::abs(a.X - b.X) <= e && std::abs(a.Y - b.Y) <= e;
}

TJigsawInput puzzle(float length, int nx, int ny, int32_t seed, bool flat, bool flatten = false) {
    TJigsawInput in;
    in.PieceLength = length;
    in.PiecesX = nx;
    in.PiecesY = ny;
    in.Seed = seed;
    in.FlatEdge = flat;
    in.FlattenPath = flatten;
    return in;
}

// Everything that makes the puzzle what it is, as text: equal text, equal puzzle.
std::string fingerprint(const TJigsawPuzzle& p) {
    std::string out;
    for (const auto& list : p.Lists) {
        for (const auto& s : list)
            out += s->FShapeType + ":" + s->FData.toText() + "\n";
        out += "--\n";
    }
    return out;
}

} // namespace

TEST(Jigsaw, OnePieceWithStraightEdgesIsASquareOfFourLines) {
    const TJigsawPuzzle p = makeJigsaw(puzzle(30, 1, 1, 65535, true));
    ASSERT_EQ(p.Lists.size(), 4u); // two rows, two columns
    const TPointF ends[4][2] = {
        {{0, 0}, {30, 0}}, {{0, 30}, {30, 30}}, {{0, 0}, {0, 30}}, {{30, 0}, {30, 30}}};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(p.Lists[i].size(), 1u);
        const TSV_Path& s = *p.Lists[i][0];
        EXPECT_TRUE(s.isType(TSV_Path::kLine));
        EXPECT_TRUE(near(s.FStartPt, ends[i][0]) && near(s.FEndPt, ends[i][1])) << i;
    }
}

TEST(Jigsaw, EveryEdgeRunsFromGridPointToGridPointThroughItsKnob) {
    const float L = 25;
    const TJigsawPuzzle p = makeJigsaw(puzzle(L, 3, 2, -77, false));
    ASSERT_EQ(p.Lists.size(), 3u + 4u);
    int knobsUp = 0, knobsDown = 0;
    for (size_t li = 0; li < p.Lists.size(); ++li) {
        const bool vertical = li >= 3;
        const auto& list = p.Lists[li];
        // Without straight edges the outer edges carry knobs too.
        ASSERT_EQ(list.size(), 3u * (vertical ? 2u : 3u));
        for (size_t e = 0; e < list.size(); e += 3) {
            const TSV_Path &b1 = *list[e], &arc = *list[e + 1], &b2 = *list[e + 2];
            ASSERT_TRUE(b1.isType(TSV_Path::kBezier) && arc.isType(TSV_Path::kArc) &&
                        b2.isType(TSV_Path::kBezier));
            const float n = float(e / 3);
            const float fixed = float(vertical ? li - 3 : li) * L;
            const TPointF start = vertical ? TPointF(fixed, n * L) : TPointF(n * L, fixed);
            const TPointF end =
                vertical ? TPointF(fixed, (n + 1) * L) : TPointF((n + 1) * L, fixed);
            EXPECT_TRUE(near(b1.FStartPt, start));
            EXPECT_TRUE(near(b2.FEndPt, end));
            // The knob joins the two necks.
            EXPECT_TRUE(near(arc.FData[0].Point, b1.FEndPt));
            EXPECT_TRUE(near(arc.FData.lastPoint(), b2.FStartPt));
            // Necks turn 35 up to 45 degrees, so a knob sweeps more than 270 degrees and
            // at most 290.
            EXPECT_GT(std::abs(arc.FSweepAngle), 270);
            EXPECT_LE(std::abs(arc.FSweepAngle), 290);
            EXPECT_NEAR(arc.FWidth, 0.15 * L, 1e-4);
            // The knob's centre lies L/6 off the edge, on one side or the other.
            const float off = vertical ? arc.FCenter.X - fixed : arc.FCenter.Y - fixed;
            EXPECT_NEAR(std::abs(off), L / 6, 1e-3);
            (off < 0 ? knobsUp : knobsDown)++;
        }
    }
    EXPECT_GT(knobsUp, 0);
    EXPECT_GT(knobsDown, 0);
}

TEST(Jigsaw, TheSameSeedGivesTheSamePuzzle) {
    const TJigsawInput in = puzzle(30, 3, 3, 65535, true);
    EXPECT_EQ(fingerprint(makeJigsaw(in)), fingerprint(makeJigsaw(in)));
    TJigsawInput other = in;
    other.Seed = 65536;
    EXPECT_NE(fingerprint(makeJigsaw(in)), fingerprint(makeJigsaw(other)));
}

TEST(Jigsaw, TheSequenceIsFixedForEveryMachine) {
    // The generator's own numbers, so a change of the generator shows here rather than
    // as a user's puzzle changing shape.
    TJigsawRandom r(65535);
    EXPECT_EQ(r.below(2), 0u);
    EXPECT_NEAR(r.real(), 0.3583428815472871, 1e-12);
    TJigsawRandom n(-1);
    EXPECT_EQ(n.below(1000), 968u);
    // The sides of the knobs of a 2 x 2 puzzle with the default seed, rows then columns:
    // -1 above or left of the edge, +1 below or right.
    const TJigsawPuzzle p = makeJigsaw(puzzle(30, 2, 2, 65535, false));
    std::string sides;
    for (size_t li = 0; li < p.Lists.size(); ++li)
        for (size_t e = 1; e < p.Lists[li].size(); e += 3) {
            const TSV_Path& arc = *p.Lists[li][e];
            const float off =
                li >= 3 ? arc.FCenter.X - float(li - 3) * 30 : arc.FCenter.Y - float(li) * 30;
            sides += off < 0 ? '-' : '+';
        }
    EXPECT_EQ(sides, "--+--++-+--+");
}

TEST(Jigsaw, VectorPathsMakeOneOutlinePerRowAndColumn) {
    const TJigsawPuzzle p = makeJigsaw(puzzle(20, 3, 2, 5, true, true));
    ASSERT_EQ(p.Lists.size(), 7u);
    for (const auto& list : p.Lists) {
        ASSERT_EQ(list.size(), 1u);
        const TSV_Path& s = *list[0];
        EXPECT_TRUE(s.isType(TSV_Path::kOther));
        for (const TPathPoint& pt : s.FData)
            EXPECT_NE(pt.Kind, TPathPointKind::CurveTo);
        const TRectF b = s.FData.outlineBounds();
        EXPECT_TRUE(near(s.FStartPt, b.TopLeft()) && near(s.FEndPt, b.BottomRight()));
    }
    // The first row is straight: one line across 60 mm.
    EXPECT_EQ(p.Lists[0][0]->FData.count(), 6u);
}
