/*
 * Tests the stitch simulator. simulateStitches walks holes linked by previous and next stitch ids
 * into threads and numbered segments. threadPointsBetween picks the points a stitch joins,
 * nearestNeighbourOrder orders holes greedily by distance, and linkAsThread rewrites the links.
 * The fixture lays holes with createStichPath using a 4 mm French iron, gives each a fresh id, and
 * chain wires neighbours in both directions.
 */
#include "stitching/StitchSimulator.h"

#include "stitching/HoleShapes.h"
#include "stitching/PrickingIron.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

// A document of holes laid along +x (rotation -90) with a 4 mm French iron.
class SimulatorTest : public ::testing::Test {
protected:
    // doc takes shared ownership of each hole. createStichPath is given &iron, so the iron is a
    // fixture member that lives as long as the holes.
    TShapeList doc;
    TPrickingIron iron;
    // Pre-incremented in hole, so ids start at 1.
    int nextId = 0;

    SimulatorTest() {
        iron.FBladeType = "F";
        iron.FPitch = 4;
        iron.FWidth = 0.25f;
        iron.FHeight = 2;
        iron.FAngle = 45;
    }

    // The returned reference stays valid while doc holds the shared pointer.
    TSV_Path& hole(TPointF c, int layer = 0) {
        auto s = std::make_shared<TSV_Path>(36, 0xFFFFFFFF, 1.0f, TDashStyle::Solid, ++nextId);
        createStichPath(*s, c, false, 0, -90, &iron);
        doc.add(s, layer);
        return *s;
    }
    // Spaces the holes 4 mm apart along x from 0, matching the iron's pitch.
    std::vector<TSV_Path*> row(int n, float y = 0, int layer = 0) {
        std::vector<TSV_Path*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(&hole({4.0f * float(i), y}, layer));
        return out;
    }
    // Sets both directions for each neighbour pair. With ring, it also links the last hole back to
    // the first.
    static void chain(const std::vector<TSV_Path*>& holes, bool ring = false) {
        for (size_t i = 0; i + 1 < holes.size(); ++i) {
            holes[i]->FNextStitchID = holes[i + 1]->FID;
            holes[i + 1]->FPrevStitchID = holes[i]->FID;
        }
        if (ring) {
            holes.back()->FNextStitchID = holes.front()->FID;
            holes.front()->FPrevStitchID = holes.back()->FID;
        }
    }
    // TStitchDisplay{} leaves the pattern off, as the always-shown test relies on.
    static TStitchDisplay on() {
        TStitchDisplay d;
        d.ShowStitchPattern = true;
        return d;
    }
    static std::vector<int> fromIds(const TStitchSimulation& sim) {
        std::vector<int> out;
        for (const TThreadSegment& s : sim.segments())
            out.push_back(s.FromId);
        return out;
    }
};

// A six-hole ring gives one ring thread with six segments, each starting at a different hole. Each
// segment ends where the next one starts, and the last returns to the first.
TEST_F(SimulatorTest, RingIsDrawnOnceAllRound) {
    auto holes = row(6);
    chain(holes, true);
    TStitchSimulation sim = simulateStitches(doc, on());
    ASSERT_EQ(sim.Threads.size(), 1u);
    EXPECT_TRUE(sim.Threads[0].IsRing);
    EXPECT_EQ(sim.Threads[0].HoleCount, 6);
    std::vector<int> from = fromIds(sim);
    ASSERT_EQ(from.size(), 6u);
    EXPECT_EQ(std::set<int>(from.begin(), from.end()).size(), 6u) << "every hole once";
    // Each stitch ends where the next one starts its hole.
    auto segs = sim.segments();
    for (size_t i = 0; i + 1 < segs.size(); ++i)
        EXPECT_EQ(segs[i].ToId, segs[i + 1].FromId);
    EXPECT_EQ(segs.back().ToId, segs.front().FromId) << "the ring closes";
}

// A ring starts at the hole first in document order, holes[0], not where chain began, and then
// follows next links.
TEST_F(SimulatorTest, RingTakenUpAnywhereStartsWhereItWasTakenUp) {
    auto holes = row(4);
    // Document order 0..3, ring 2 -> 0 -> 3 -> 1 -> 2.
    chain({holes[2], holes[0], holes[3], holes[1]}, true);
    TStitchSimulation sim = simulateStitches(doc, on());
    ASSERT_EQ(sim.Threads.size(), 1u);
    EXPECT_EQ(sim.Threads[0].StartId, holes[0]->FID);
    EXPECT_EQ(fromIds(sim),
              (std::vector<int>{holes[0]->FID, holes[3]->FID, holes[1]->FID, holes[2]->FID}));
}

// An open thread starts at the hole with no previous link. Its n holes give n−1 segments.
TEST_F(SimulatorTest, OpenThreadStartsAtItsHeadWhateverTheDocumentOrder) {
    auto holes = row(5);
    chain({holes[3], holes[1], holes[4], holes[0], holes[2]});
    TStitchSimulation sim = simulateStitches(doc, on());
    ASSERT_EQ(sim.Threads.size(), 1u);
    EXPECT_FALSE(sim.Threads[0].IsRing);
    EXPECT_EQ(sim.Threads[0].StartId, holes[3]->FID);
    EXPECT_EQ(sim.Threads[0].HoleCount, 5);
    EXPECT_EQ(fromIds(sim),
              (std::vector<int>{holes[3]->FID, holes[1]->FID, holes[4]->FID, holes[0]->FID}));
}

// StitchNo counts from 1 along the thread. ShowOdd keeps 1 and 3, ShowEven keeps 2 and 4, and both
// off keeps none.
TEST_F(SimulatorTest, EvenOddFilter) {
    struct Case {
        bool even, odd;
        std::vector<int> stitches;
    };
    const Case cases[] = {
        {true, true, {1, 2, 3, 4}},
        {false, true, {1, 3}},
        {true, false, {2, 4}},
        {false, false, {}},
    };
    auto holes = row(5);
    chain(holes);
    for (const Case& c : cases) {
        TStitchDisplay d = on();
        d.ShowEven = c.even;
        d.ShowOdd = c.odd;
        std::vector<int> got;
        for (const TThreadSegment& s : simulateStitches(doc, d).segments())
            got.push_back(s.StitchNo);
        EXPECT_EQ(got, c.stitches) << "even " << c.even << " odd " << c.odd;
    }
}

// Only stitch 2, which starts at the hidden hole, is dropped. The numbering of stitches 1 and 3 is
// unchanged.
TEST_F(SimulatorTest, HiddenLayerOnlyDropsTheStitchesStartingThere) {
    int hidden = doc.addLayer(-1);
    doc.SetlayerVisible(hidden, false);
    std::vector<TSV_Path*> holes{&hole({0, 0}), &hole({4, 0}, hidden), &hole({8, 0}),
                                 &hole({12, 0})};
    chain(holes);
    TStitchSimulation sim = simulateStitches(doc, on());
    ASSERT_EQ(sim.Threads.size(), 1u) << "the thread goes on through the hidden hole";
    std::vector<int> stitches;
    for (const TThreadSegment& s : sim.segments())
        stitches.push_back(s.StitchNo);
    EXPECT_EQ(stitches, (std::vector<int>{1, 3}));
    EXPECT_EQ(sim.segments()[0].ToId, holes[1]->FID) << "a stitch into the hidden hole stays";
}

// With the pattern off, only flagged holes start stitches. The stitch from holes[1] still reaches
// holes[2].
TEST_F(SimulatorTest, DisplayOffShowsOnlyAlwaysShownHoles) {
    auto holes = row(4);
    chain(holes);
    EXPECT_TRUE(simulateStitches(doc, TStitchDisplay{}).Threads.empty());
    holes[0]->FAlwaysShowStitchSimulator = true;
    holes[1]->FAlwaysShowStitchSimulator = true;
    // The stitch from the last shown hole still reaches its neighbour; the walk ends there.
    EXPECT_EQ(fromIds(simulateStitches(doc, TStitchDisplay{})),
              (std::vector<int>{holes[0]->FID, holes[1]->FID}));
}

// A segment takes its colour from its start hole, so stitch 1 has the default colour and stitch 2
// has holes[1]'s own colour. Thickness, opacity and arrows come from the display.
TEST_F(SimulatorTest, SegmentsCarryTheThreadColourOfTheirStartAndTheLook) {
    auto holes = row(3);
    chain(holes);
    holes[1]->FThreadColor = 0xFFFF0000;
    TStitchDisplay d = on();
    d.Thickness = 5;
    d.Opacity = 0.5f;
    d.Arrows = true;
    auto segs = simulateStitches(doc, d).segments();
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].Color, TSV_Path::kDefaultThreadColor);
    EXPECT_EQ(segs[1].Color, 0xFFFF0000u);
    EXPECT_EQ(segs[1].Thickness, 5.0f);
    EXPECT_EQ(segs[1].Opacity, 0.5f);
    EXPECT_TRUE(segs[1].Arrow);
}

// The pairs are tried as out→in, in→out, in→in and out→out, and the shortest wins. On equal
// lengths the earliest pair in that order wins.
TEST_F(SimulatorTest, ThreadJoinsTheNearestPairOfThreadPoints) {
    TSV_Path& p = hole({0, 0});
    TSV_Path& n = hole({4, 0});
    struct Case {
        TPointF pIn, pOut, nIn, nOut;
        TPointF wantFrom, wantTo;
    };
    const Case cases[] = {
        // out -> in is nearest
        {{0, -1}, {1, 0}, {3, 0}, {4, 1}, {1, 0}, {3, 0}},
        // in -> out
        {{1, 0}, {0, -1}, {4, 1}, {3, 0}, {1, 0}, {3, 0}},
        // in -> in
        {{1, 0}, {0, -1}, {3, 0}, {4, 1}, {1, 0}, {3, 0}},
        // out -> out
        {{0, -1}, {1, 0}, {4, 1}, {3, 0}, {1, 0}, {3, 0}},
        // all four the same length: the first pair, out -> in
        {{0, 0}, {0, 0}, {4, 0}, {4, 0}, {0, 0}, {4, 0}},
    };
    for (const Case& c : cases) {
        p.FStitchIn = c.pIn;
        p.FStitchOut = c.pOut;
        n.FStitchIn = c.nIn;
        n.FStitchOut = c.nOut;
        auto [from, to] = threadPointsBetween(p, n);
        EXPECT_EQ(from, c.wantFrom);
        EXPECT_EQ(to, c.wantTo);
    }
}

// The result is two threads but only one segment: holes[1] back to holes[0]. A link naming no hole
// counts as no link.
TEST_F(SimulatorTest, OneWayAndDanglingLinksEndTheWalk) {
    auto holes = row(3);
    holes[1]->FPrevStitchID = holes[0]->FID; // holes[0] knows nothing of it
    holes[2]->FNextStitchID = 999;           // no such hole
    TStitchSimulation sim = simulateStitches(doc, on());
    // holes[1] has no next, so its thread runs backwards to holes[0].
    EXPECT_EQ(fromIds(sim), (std::vector<int>{holes[1]->FID}));
    EXPECT_EQ(sim.segments()[0].ToId, holes[0]->FID);
    EXPECT_EQ(sim.Threads.size(), 2u);
}

// Previous links form a cycle between holes 1 and 2, so the walk must not revisit a hole. The hole
// counts over all threads must total 3.
TEST_F(SimulatorTest, LoopThatTheFirstHoleOnlyLeadsIntoEnds) {
    auto holes = row(3);
    // 0 -> 1 -> 2 -> 1 by previous links: walking back from 0 circles between 1 and 2.
    holes[0]->FPrevStitchID = holes[1]->FID;
    holes[1]->FPrevStitchID = holes[2]->FID;
    holes[2]->FPrevStitchID = holes[1]->FID;
    holes[1]->FNextStitchID = holes[0]->FID;
    TStitchSimulation sim = simulateStitches(doc, on());
    int walked = 0;
    for (const TSimulatedThread& t : sim.Threads)
        walked += t.HoleCount;
    EXPECT_EQ(walked, 3) << "every hole is walked once";
}

// --- nearest-neighbour order ----------------------------------------------------------------

TEST_F(SimulatorTest, NearestNeighbourSortsAShuffledRow) {
    // Starting left of the row gives ascending x, and starting at x = 40, past the right end,
    // gives descending x.
    std::vector<TSV_Path*> holes;
    for (int i : {5, 2, 7, 0, 9, 1, 4, 8, 3, 6})
        holes.push_back(&hole({4.0f * float(i), 0}));
    struct Case {
        TPointF start;
        bool ascending;
    };
    for (const Case& c : {Case{{-3, 1}, true}, Case{{40, 0}, false}}) {
        std::vector<TSV_Path*> order = nearestNeighbourOrder(holes, c.start);
        ASSERT_EQ(order.size(), holes.size());
        for (size_t i = 0; i + 1 < order.size(); ++i)
            EXPECT_EQ(order[i]->FCenter.X < order[i + 1]->FCenter.X, c.ascending);
    }
}

// With rows 1 mm apart, the other row is nearer than the next hole in the same row, so the order
// zigzags. A row 20 mm away is reached only after the near row ends, entering at its nearest end,
// far[2], and walking back.
TEST_F(SimulatorTest, NearestNeighbourZigzagsBetweenCloseRowsAndFollowsFarOnes) {
    auto near1 = row(3, 0);
    auto near2 = row(3, 1); // 1 mm apart, pitch 4: zigzag
    std::vector<TSV_Path*> all = near1;
    all.insert(all.end(), near2.begin(), near2.end());
    std::vector<TSV_Path*> order = nearestNeighbourOrder(all, {-1, 0});
    EXPECT_EQ(order,
              (std::vector<TSV_Path*>{near1[0], near2[0], near2[1], near1[1], near1[2], near2[2]}));

    auto far = row(3, 20);
    std::vector<TSV_Path*> two = near1;
    two.insert(two.end(), far.begin(), far.end());
    order = nearestNeighbourOrder(two, {-1, 0});
    EXPECT_EQ(order,
              (std::vector<TSV_Path*>{near1[0], near1[1], near1[2], far[2], far[1], far[0]}));
}

// At equal distance the hole earlier in the input wins. Empty input gives empty output.
TEST_F(SimulatorTest, NearestNeighbourTiesGoToTheEarlierHole) {
    TSV_Path& a = hole({4, 0});
    TSV_Path& b = hole({-4, 0});
    EXPECT_EQ(nearestNeighbourOrder({&a, &b}, {0, 0}).front(), &a);
    EXPECT_EQ(nearestNeighbourOrder({&b, &a}, {0, 0}).front(), &b);
    EXPECT_TRUE(nearestNeighbourOrder({}, {0, 0}).empty());
}

// linkAsThread links holes in vector order and sets the first previous and the last next to -1. It
// returns true only when some link actually changed.
TEST_F(SimulatorTest, LinkAsThreadMakesOneThreadAndReportsChange) {
    auto holes = row(3);
    holes[0]->FPrevStitchID = 77;
    EXPECT_TRUE(linkAsThread(holes));
    EXPECT_EQ(holes[0]->FPrevStitchID, -1);
    EXPECT_EQ(holes[0]->FNextStitchID, holes[1]->FID);
    EXPECT_EQ(holes[1]->FPrevStitchID, holes[0]->FID);
    EXPECT_EQ(holes[2]->FNextStitchID, -1);
    EXPECT_FALSE(linkAsThread(holes)) << "already so";

    // A single hole is a thread of its own: both ends cut.
    TSV_Path& lone = hole({50, 0});
    lone.FNextStitchID = holes[0]->FID;
    EXPECT_TRUE(linkAsThread({&lone}));
    EXPECT_EQ(lone.FPrevStitchID, -1);
    EXPECT_EQ(lone.FNextStitchID, -1);
}

} // namespace
