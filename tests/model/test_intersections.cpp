/*
 * Checks the search for where two shapes meet and the list that stores those meetings.
 * findCrossings takes two paths, an optional layer-independence callback and a force flag, and
 * returns TIntersection entries with the point, a crossing-or-touch flag, both path pointers and
 * both ids. The doesItIntersectWith bounds check and the two infinite-line cross-point functions
 * are also checked, each against the other argument order or the other function. TIntersections
 * refuses a second entry for the same pair of shapes at the same point. Its assign must end in
 * exactly the state that clear followed by an Add of each entry would leave.
 */
#include "model/Intersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds a one-segment shape. Every shape in this file uses the same constructor arguments; only
// the id differs, and the tests read it back through FPathID1 and FPathID2.
std::unique_ptr<TSV_Path> line(TPointF a, TPointF b, int id = 1) {
    auto p = std::make_unique<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, id);
    p->drawLinePath(a, b);
    return p;
}

// drawEllipsePath takes a width and a height, so the diameter is passed: circle({50, 50}, 10)
// gives a 20 by 20 outline centred on (50, 50).
std::unique_ptr<TSV_Path> circle(TPointF c, float r, int id = 2) {
    auto p = std::make_unique<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, id);
    p->drawEllipsePath(c, 2 * r, 2 * r);
    return p;
}

// The expected point of one result and its expected FIsCrossing. In the table, an X or a T
// junction gives true, and shapes meeting only end to end give false.
struct TExpected {
    TPointF Point;
    bool Crossing;
};

} // namespace

// The pair rules on two lines: one table row per situation the rules single out.
TEST(FindCrossings, LinePairs) {
    // One row per situation: segment a1-a2 is the first argument and b1-b2 the second. expected
    // lists the results in the order findCrossings returns them, and is empty when no point may be
    // reported.
    struct Case {
        const char* name;
        TPointF a1, a2, b1, b2;
        std::vector<TExpected> expected;
    } cases[] = {
        {"X crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, {{{5, 5}, true}}},
        {"end to end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, {{{10, 0}, false}}},
        {"ends within 0.1, bounds apart",
         {0, 0},
         {10, 0},
         {10.05f, 0},
         {20, 5},
         {{{10, 0}, false}}},
        {"T junction", {0, 0}, {10, 0}, {5, 0}, {5, 5}, {{{5, 0}, true}}},
        {"T junction, stem first", {5, 0}, {5, 5}, {0, 0}, {10, 0}, {{{5, 0}, true}}},
        {"near miss", {0, 0}, {10, 0}, {5, 0.5f}, {5, 5}, {}},
        {"overlapping horizontals", {0, 0}, {10, 0}, {5, 0}, {15, 0}, {}},
        {"overlapping horizontals, shared start",
         {0, 0},
         {10, 0},
         {0, 0},
         {5, 0},
         {{{0, 0}, false}}},
        {"overlapping slanted", {0, 0}, {10, 10}, {5, 5}, {15, 15}, {}},
        {"overlapping slanted, shared start", {0, 0}, {10, 10}, {0, 0}, {5, 5}, {{{0, 0}, false}}},
        // Both vertical: the point is the second one's start, kept when it lies on the first.
        {"overlapping verticals", {0, 0}, {0, 10}, {0, 5}, {0, 15}, {{{0, 5}, true}}},
        {"overlapping verticals, start off the first", {0, 5}, {0, 15}, {0, 0}, {0, 10}, {}},
        {"verticals in line, apart", {0, 0}, {0, 10}, {0, 12}, {0, 20}, {}},
    };
    // Ids 1 and 2 are given so the loop can confirm each result carries both shapes' ids and
    // pointers. No layer callback and no force are passed, so only the segment rules apply.
    for (const Case& c : cases) {
        auto a = line(c.a1, c.a2, 1);
        auto b = line(c.b1, c.b2, 2);
        std::vector<TIntersection> got = findCrossings(*a, *b, nullptr, false);
        // ASSERT rather than EXPECT, so a row with the wrong count stops before the loop indexes
        // expected past its end.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].FPoint.X, c.expected[i].Point.X, 1e-4) << c.name;
            EXPECT_NEAR(got[i].FPoint.Y, c.expected[i].Point.Y, 1e-4) << c.name;
            EXPECT_EQ(got[i].FIsCrossing, c.expected[i].Crossing) << c.name;
            EXPECT_EQ(got[i].FPath1, a.get()) << c.name;
            EXPECT_EQ(got[i].FPath2, b.get()) << c.name;
            EXPECT_EQ(got[i].FPathID1, 1) << c.name;
            EXPECT_EQ(got[i].FPathID2, 2) << c.name;
        }
    }
}

// a lies on y = 0 from x 0 to 10, and b on x = 20 from y 5 to 10, so the segments never meet. With
// force the lines are taken as infinite and meet at (20, 0), which is reported as a crossing.
TEST(FindCrossings, ForceTakesTheLinesAsInfinite) {
    auto a = line({0, 0}, {10, 0});
    auto b = line({20, 5}, {20, 10});
    EXPECT_TRUE(findCrossings(*a, *b, nullptr, false).empty());
    std::vector<TIntersection> got = findCrossings(*a, *b, nullptr, true);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].FPoint, TPointF(20, 0));
    EXPECT_TRUE(got[0].FIsCrossing);
}

// Segments that are nearly level but not level, with equal slopes, would divide by zero;
// with force there is no range check to throw the result away, so none may be made.
TEST(FindCrossings, NearlyLevelParallelsGiveNoPointEvenWithForce) {
    // All three have slope 0.0625 / 100. offset is the same line moved 2 up, and inLine lies on
    // a's own line further along: at x = 200, 0.000625 * 200 = 0.125.
    auto a = line({0, 0}, {100, 0.0625f});
    auto offset = line({0, 2}, {100, 2.0625f});
    auto inLine = line({200, 0.125f}, {300, 0.1875f});
    EXPECT_TRUE(findCrossings(*a, *offset, nullptr, true).empty());
    EXPECT_TRUE(findCrossings(*a, *inLine, nullptr, true).empty());
}

// tiny starts 0.02 above a's start. Exactly one result is expected, placed on a's start (0, 0) and
// counted as a touch, not a crossing.
TEST(FindCrossings, ShortSegmentAtAnEndGivesOnePoint) {
    auto a = line({0, 0}, {10, 0});
    auto tiny = line({0, 0.02f}, {0.03f, 0.05f});
    std::vector<TIntersection> got = findCrossings(*a, *tiny, nullptr, false);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].FPoint, TPointF(0, 0));
    EXPECT_FALSE(got[0].FIsCrossing);
}

// An ellipse's outline starts with a move to its centre, which is not on the outline: a
// line starting there meets the circle once, at the rim.
TEST(FindCrossings, EllipseCentreIsNotAPointOfTheOutline) {
    // The circle has radius 10 about (50, 50), and the line runs from the centre out to x = 100,
    // so the only point on the outline is the rim at (60, 50).
    auto c = circle({50, 50}, 10);
    auto l = line({50, 50}, {100, 50});
    std::vector<TIntersection> got = findCrossings(*l, *c, nullptr, false);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].FPoint.X, 60, 0.01);
    EXPECT_NEAR(got[0].FPoint.Y, 50, 0.01);
    EXPECT_TRUE(got[0].FIsCrossing);
}

// The curve's y is 30t(1 - t), which peaks at 7.5 when t = 0.5, so y = 5 is reached twice. t(1 -
// t) = 1/6 gives t of about 0.2113, where x = 30t^2 - 20t^3 is about 1.151. That is 3.849 left of
// 5, and the other root mirrors it.
TEST(FindCrossings, BezierAcrossALine) {
    auto bz = std::make_unique<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, 1);
    bz->drawBezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0});
    auto l = line({-5, 5}, {15, 5});
    std::vector<TIntersection> got = findCrossings(*bz, *l, nullptr, false);
    ASSERT_EQ(got.size(), 2u);
    for (const TIntersection& t : got) {
        EXPECT_NEAR(t.FPoint.Y, 5, 0.01);
        EXPECT_TRUE(t.FIsCrossing);
        // On the curve: its x lies where the curve reaches y = 5 (symmetric about x = 5).
        EXPECT_NEAR(std::abs(t.FPoint.X - 5), 3.849, 0.05);
    }
}

// Each row gives both layers, whether each is independent, and whether the X-shaped pair may meet.
// A point is kept when neither layer is independent, or when both shapes sit on the same
// independent layer (row 4).
TEST(FindCrossings, IndependentLayersMeetOnlyThemselves) {
    struct Case {
        int layerA, layerB;
        bool independentA, independentB;
        bool meet;
    } cases[] = {
        {0, 1, false, false, true},
        {0, 1, true, false, false},
        {0, 1, false, true, false},
        {2, 2, true, true, true},
    };
    for (const Case& c : cases) {
        auto a = line({0, 0}, {10, 10});
        auto b = line({0, 10}, {10, 0});
        a->FLayerID = c.layerA;
        b->FLayerID = c.layerB;
        // The callback answers for layerA first, so when both ids are equal it always returns
        // independentA. Row 4 sets both flags true, so that does not change the outcome.
        TLayerIndependence layers = [&](int id) {
            return id == c.layerA ? c.independentA : c.independentB;
        };
        EXPECT_EQ(findCrossings(*a, *b, &layers, false).size(), c.meet ? 1u : 0u)
            << c.layerA << "/" << c.layerB;
        // Without the document, layers do not matter.
        EXPECT_EQ(findCrossings(*a, *b, nullptr, false).size(), 1u);
    }
}

// Forcing does not help here: a shape whose FShapeType is kHole, kText or kOther gives no points
// in either argument order.
TEST(FindCrossings, HolesTextAndCompoundOutlinesNeverMeet) {
    auto l = line({0, 0}, {10, 10});
    for (const char* type : {TSV_Path::kHole, TSV_Path::kText, TSV_Path::kOther}) {
        auto other = line({0, 10}, {10, 0});
        other->FShapeType = type;
        EXPECT_TRUE(findCrossings(*l, *other, nullptr, true).empty()) << type;
        EXPECT_TRUE(findCrossings(*other, *l, nullptr, true).empty()) << type;
    }
}

// a's bounds span 0 to 10 on both axes. A b starting 0.005 beyond them still counts as meeting and
// one 0.02 beyond does not. Each row is checked both ways round, so the test is symmetric.
TEST(Intersections, BoundsTest) {
    auto a = line({0, 0}, {10, 10});
    struct Case {
        TPointF b1, b2;
        bool meet;
    } cases[] = {
        {{5, 5}, {20, 20}, true},         // overlapping
        {{10.005f, 0}, {20, 10}, true},   // 0.005 apart
        {{10.02f, 0}, {20, 10}, false},   // 0.02 apart
        {{0, 10.02f}, {10, 20}, false},   // apart below
        {{-20, -20}, {-0.005f, 0}, true}, // touching at a corner
    };
    for (const Case& c : cases) {
        auto b = line(c.b1, c.b2);
        EXPECT_EQ(a->doesItIntersectWith(*b), c.meet) << c.b1.X << "," << c.b1.Y;
        EXPECT_EQ(b->doesItIntersectWith(*a), c.meet) << c.b1.X << "," << c.b1.Y;
    }
}

// Both functions take the segments as infinite lines. Worked rows: y = 2x meets y = 8 at x = 4,
// and x = 2 meets y = 3x at y = 6. Horizontal, vertical and equal-slope pairs report nothing
// found.
TEST(Intersections, CrossPointOfInfiniteLines) {
    struct Case {
        const char* name;
        TPointF a1, a2, b1, b2;
        bool found;
        TPointF point;
    } cases[] = {
        {"vertical, horizontal beyond both", {3, -5}, {3, -1}, {10, 7}, {20, 7}, true, {3, 7}},
        {"horizontal, vertical beyond both", {10, 7}, {20, 7}, {3, -5}, {3, -1}, true, {3, 7}},
        {"both horizontal", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {}},
        {"both vertical", {0, 0}, {0, 1}, {1, 0}, {1, 1}, false, {}},
        {"parallel", {0, 0}, {1, 1}, {0, 1}, {1, 2}, false, {}},
        {"general", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {"slanted, horizontal", {0, 0}, {2, 4}, {5, 8}, {9, 8}, true, {4, 8}},
        {"vertical, slanted", {2, 0}, {2, 1}, {0, 0}, {1, 3}, true, {2, 6}},
    };
    for (const Case& c : cases) {
        auto a = line(c.a1, c.a2);
        auto b = line(c.b1, c.b2);
        // Preset to -1, so a found case that leaves x or y unwritten fails the value checks.
        float x = -1, y = -1;
        ASSERT_EQ(a->calcCrossPointWith(*b, x, y), c.found) << c.name;
        std::optional<TPointF> p = crossPointOf(*a, *b);
        ASSERT_EQ(p.has_value(), c.found) << c.name;
        if (!c.found)
            continue;
        EXPECT_NEAR(x, c.point.X, 1e-4) << c.name;
        EXPECT_NEAR(y, c.point.Y, 1e-4) << c.name;
        // EXPECT_EQ, not NEAR: both functions must give the same point exactly.
        EXPECT_EQ(*p, TPointF(x, y)) << c.name;
    }
}

// Add returns the new entry's index, or -1 when refused. Here a shift of 0.004 is refused and a
// shift of 0.006 is kept.
TEST(IntersectionList, AddRefusesTheSameMeeting) {
    auto a = line({0, 0}, {10, 10}, 1);
    auto b = line({0, 10}, {10, 0}, 2);
    auto c = line({0, 5}, {10, 5}, 3);
    TIntersections list;
    EXPECT_EQ(list.Add(TIntersection({5, 5}, a.get(), b.get())), 0);
    // Same shapes in either order, same point to 0.01 mm: refused.
    EXPECT_EQ(list.Add(TIntersection({5.004f, 5}, a.get(), b.get())), -1);
    EXPECT_EQ(list.Add(TIntersection({5, 4.996f}, b.get(), a.get())), -1);
    // Another point, or another pair: kept.
    EXPECT_EQ(list.Add(TIntersection({5.006f, 5}, a.get(), b.get())), 1);
    EXPECT_EQ(list.Add(TIntersection({5, 5}, a.get(), c.get())), 2);
    EXPECT_EQ(list.count(), 3u);
    // a appears in (a,b) at 5, (a,b) at 5.006 and (a,c), giving 3. b appears only in the first
    // two.
    EXPECT_EQ(list.countOf(a.get()), 3u);
    EXPECT_EQ(list.countOf(b.get()), 2u);

    // Removing a shape's entries keeps the order of the rest and frees its keys.
    EXPECT_EQ(list.removeOf(b.get()), 2u);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list[0].FPath2, c.get());
    EXPECT_EQ(list.countOf(b.get()), 0u);
    // Accepted again at (5, 5), so removing b's entries also released their pair-and-point key.
    EXPECT_EQ(list.Add(TIntersection({5, 5}, b.get(), a.get())), 1);
    // removeIf drops the one (a,c) entry, so re-adding it is kept at index 1.
    EXPECT_EQ(list.removeIf([&](const TIntersection& t) { return t.FPath2 == c.get(); }), 1u);
    EXPECT_EQ(list.Add(TIntersection({5, 5}, a.get(), c.get())), 1);
    EXPECT_EQ(list.countOf(c.get()), 1u);
    // clear releases every key, so the first meeting is accepted again at index 0.
    list.clear();
    EXPECT_EQ(list.Add(TIntersection({5, 5}, a.get(), b.get())), 0);
}

// Shapes 0 to 5 get ids 1 to 6. Shape 0 meets shapes 1 to 5 at the front of the list and shape 5
// again, as the second path, at the back: six entries in all. The four entries that remain are
// shape 1's, still in order of Y from 2 to 5.
TEST(IntersectionList, RemoveOfFindsEntriesAnywhere) {
    std::vector<std::unique_ptr<TSV_Path>> shapes;
    for (int i = 0; i < 6; ++i)
        shapes.push_back(line({0, float(i)}, {10, float(i)}, i + 1));
    TIntersections list;
    // Shape 0 meets every other shape, at the front and at the back of the list.
    for (int i = 1; i < 6; ++i)
        list.Add(TIntersection({1, float(i)}, shapes[0].get(), shapes[size_t(i)].get()));
    for (int i = 2; i < 6; ++i)
        list.Add(TIntersection({2, float(i)}, shapes[1].get(), shapes[size_t(i)].get()));
    list.Add(TIntersection({3, 3}, shapes[5].get(), shapes[0].get()));
    EXPECT_EQ(list.removeOf(shapes[0].get()), 6u);
    ASSERT_EQ(list.count(), 4u);
    for (size_t i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list[i].FPath1, shapes[1].get());
        EXPECT_EQ(list[i].FPoint.Y, float(i + 2));
    }
    // A second removeOf finds nothing left and returns 0.
    EXPECT_EQ(list.removeOf(shapes[0].get()), 0u);
}

namespace {
// Compares the raw bits of both floats, so -0.0 and 0.0 count as different and a NaN equals a NaN
// stored the same way.
uint64_t pointBits(TPointF p) {
    uint32_t x, y;
    std::memcpy(&x, &p.X, sizeof x);
    std::memcpy(&y, &p.Y, sizeof y);
    return uint64_t(x) << 32 | y;
}
} // namespace

// assign gives what clear() and an Add of every entry give, whatever the list held: the
// same entries in the same order, the same counts per shape, and the same keys taken (an
// Add of any entry afterwards is refused or kept alike).
TEST(IntersectionList, AssignEndsAsClearAndAddWould) {
    auto a = line({0, 0}, {10, 10}, 1);
    auto b = line({0, 10}, {10, 0}, 2);
    auto c = line({0, 5}, {10, 5}, 3);
    auto d = line({5, 0}, {5, 10}, 4);
    // Same geometry and FID as b but a different object, so its entries hold a different pointer
    // with the same id.
    auto bAgain = line({0, 10}, {10, 0}, 2); // a new record of b, as undo makes
    // Builds an entry and fills both path ids from the shapes.
    auto at = [](float x, float y, const std::unique_ptr<TSV_Path>& p,
                 const std::unique_ptr<TSV_Path>& q) {
        TIntersection t({x, y}, p.get(), q.get());
        t.FPathID1 = p->FID;
        t.FPathID2 = q->FID;
        return t;
    };
    using TList = std::vector<TIntersection>;
    const TList base = {at(1, 1, a, b), at(2, 2, a, c), at(3, 3, b, c), at(4, 4, b, d),
                        at(5, 5, c, d)};
    const float nan = std::nanf("");
    // Copies a list and applies one change to the copy.
    auto with = [&](TList l, auto change) {
        change(l);
        return l;
    };
    const TList more = with(base, [&](TList& l) { l.push_back(at(9, 9, a, d)); });
    struct TCase {
        const char* name;
        TList from, to;
    };
    // The rows cover kept lists, reordered lists and replaced records, plus entries Add would
    // refuse. Appending (b,a) at 1.004 meets the staying (a,b) at 1, and of two arrivals at 7 and
    // 7.003 only the first survives.
    const TCase cases[] = {
        {"unchanged", base, base},
        {"an entry dropped at the tail", more, base},
        {"from empty", {}, base},
        {"to empty", base, {}},
        {"a crossing flag set", base, with(base, [](TList& l) { l[2].FIsCrossing = true; })},
        {"an id changed", base, with(base, [](TList& l) { l[1].FPathID1 = 9; })},
        {"one shape's points moved to the tail",
         base,
         {at(2, 2, a, c), at(5, 5, c, d), at(1.5f, 1, a, b), at(4.5f, 4, b, d)}},
        {"a shape's record replaced",
         base,
         {at(1, 1, a, bAgain), at(2, 2, a, c), at(3, 3, bAgain, c), at(4, 4, bAgain, d),
          at(5, 5, c, d)}},
        {"the order reversed", base, TList(base.rbegin(), base.rend())},
        {"an arrival on a staying entry's key", base,
         with(base, [&](TList& l) { l.push_back(at(1.004f, 1, b, a)); })},
        {"two arrivals on one key", base, {at(2, 2, a, c), at(7, 7, a, b), at(7.003f, 7, b, a)}},
        {"an arrival on a leaving entry's key", base,
         with(base, [](TList& l) { l[0].FPoint.X = 1.003f; })},
        {"zero turned negative", base, with(base, [](TList& l) { l[3].FPoint.X = -0.0f; })},
        {"points that are not numbers",
         {at(nan, 1, a, b), at(2, 2, a, c)},
         {at(nan, 1, a, b), at(nan, 1, a, b), at(2, 2, a, c), at(nan, 1, a, b)}},
        {"an entry without shapes", base,
         with(base,
              [](TList& l) {
                  l.insert(l.begin() + 2, TIntersection({6, 6}, nullptr, nullptr));
              })},
    };
    // assigned is filled by Add and then overwritten by assign. added is built fresh by Add alone,
    // and the two must then agree on entries, counts and refusals.
    for (const TCase& tc : cases) {
        TIntersections assigned, added;
        for (const TIntersection& t : tc.from)
            assigned.Add(t);
        // The version must change even in the unchanged row.
        const uint64_t before = assigned.version();
        assigned.assign(tc.to);
        for (const TIntersection& t : tc.to)
            added.Add(t);
        EXPECT_NE(assigned.version(), before) << tc.name;
        ASSERT_EQ(assigned.count(), added.count()) << tc.name;
        for (size_t i = 0; i < added.count(); ++i) {
            // std::as_const selects the const operator[] for both lists.
            const TIntersection &x = std::as_const(assigned)[i], &y = std::as_const(added)[i];
            EXPECT_EQ(pointBits(x.FPoint), pointBits(y.FPoint)) << tc.name << " " << i;
            EXPECT_EQ(x.FPath1, y.FPath1) << tc.name << " " << i;
            EXPECT_EQ(x.FPath2, y.FPath2) << tc.name << " " << i;
            EXPECT_EQ(x.FIsCrossing, y.FIsCrossing) << tc.name << " " << i;
            EXPECT_EQ(x.FPathID1, y.FPathID1) << tc.name << " " << i;
            EXPECT_EQ(x.FPathID2, y.FPathID2) << tc.name << " " << i;
        }
        // Counts are compared for every shape, including bAgain and a null path.
        for (const TSV_Path* s : std::vector<const TSV_Path*>{a.get(), b.get(), c.get(), d.get(),
                                                              bAgain.get(), nullptr})
            EXPECT_EQ(assigned.countOf(s), added.countOf(s)) << tc.name;
        // Re-adding every target entry plus two new meetings must be refused or kept the same way
        // by both lists, so both hold the same keys. removeOf(b) must then drop the same number
        // from each.
        std::vector<TIntersection> probes = tc.to;
        probes.push_back(at(9, 9, a, d));
        probes.push_back(at(1.004f, 1, a, b));
        for (const TIntersection& t : probes)
            EXPECT_EQ(assigned.Add(t) < 0, added.Add(t) < 0) << tc.name;
        EXPECT_EQ(assigned.removeOf(b.get()), added.removeOf(b.get())) << tc.name;
        EXPECT_EQ(assigned.count(), added.count()) << tc.name;
    }
}
