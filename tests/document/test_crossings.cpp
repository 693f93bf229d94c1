#include "document/Crossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using TShapePtr = TShapeList::TShapePtr;

TShapePtr newShape(int id) {
    return std::make_shared<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, id);
}

TShapePtr makeLine(int id, TPointF a, TPointF b) {
    TShapePtr p = newShape(id);
    p->drawLinePath(a, b);
    return p;
}

TShapePtr makeCircle(int id, TPointF c, float r) {
    TShapePtr p = newShape(id);
    p->drawEllipsePath(c, 2 * r, 2 * r);
    return p;
}

TPointF onCircle(TPointF c, float r, double deg) {
    return TPointF::fromDouble(c.X + r * std::cos(degToRad(deg)),
                               c.Y + r * std::sin(degToRad(deg)));
}

TShapePtr makeArc(int id, TPointF c, float r, double startDeg, double sweepDeg) {
    TShapePtr p = newShape(id);
    p->drawArcPath(c, {r, r}, onCircle(c, r, startDeg), onCircle(c, r, startDeg + sweepDeg),
                   float(sweepDeg));
    return p;
}

TShapePtr makeBezier(int id, TPointF a, TPointF c1, TPointF c2, TPointF b) {
    TShapePtr p = newShape(id);
    p->drawBezierPath(a, c1, c2, b);
    return p;
}

// Rebuilds a shape displaced by d, as a move command does.
void moveBy(TSV_Path& p, TPointF d) {
    if (p.isType(TSV_Path::kLine))
        p.drawLinePath(p.FStartPt + d, p.FEndPt + d);
    else if (p.isType(TSV_Path::kBezier))
        p.drawBezierPath(p.FStartPt + d, p.FBezierCp1 + d, p.FBezierCp2 + d, p.FEndPt + d);
    else if (p.isType(TSV_Path::kArc))
        p.drawArcPath(p.FCenter + d, {p.FWidth, p.FHeight}, p.FStartPt + d, p.FEndPt + d,
                      p.FSweepAngle);
    else if (p.isType(TSV_Path::kEllipse))
        p.drawEllipsePath(p.FCenter + d, p.FWidth, p.FHeight);
    else {
        p.FStartPt += d;
        p.FCenter += d;
    }
}

void expectSameList(const TIntersections& got, const TIntersections& want,
                    const std::string& what) {
    ASSERT_EQ(got.count(), want.count()) << what;
    for (size_t i = 0; i < got.count(); ++i) {
        const TIntersection& g = got[i];
        const TIntersection& w = want[i];
        EXPECT_EQ(g.FPoint, w.FPoint) << what << " entry " << i;
        EXPECT_EQ(g.FPath1, w.FPath1) << what << " entry " << i;
        EXPECT_EQ(g.FPath2, w.FPath2) << what << " entry " << i;
        EXPECT_EQ(g.FIsCrossing, w.FIsCrossing) << what << " entry " << i;
        EXPECT_EQ(g.FPathID1, w.FPathID1) << what << " entry " << i;
        EXPECT_EQ(g.FPathID2, w.FPathID2) << what << " entry " << i;
    }
}

// --- the plain loops the index must reproduce ---

bool plainPartner(const TShapeList& doc, const TSV_Path& x, const TSV_Path& y) {
    if (&x == &y || !countsForCrossings(y))
        return false;
    bool indep = doc.GetIsIndependentLayer(x.FLayerID) || doc.GetIsIndependentLayer(y.FLayerID);
    return x.FLayerID == y.FLayerID || !indep;
}

void plainAdd(TShapeList& doc, TIntersections& list, TSV_Path& x) {
    if (!countsForCrossings(x))
        return;
    for (size_t i = 0; i < doc.count(); ++i)
        if (plainPartner(doc, x, doc[i]))
            addPairMeetingPoints(list, x, doc[i]);
}

void plainRecalc(TShapeList& doc, TIntersections& list) {
    list.clear();
    TLayerIndependence layers = [&](int id) { return doc.GetIsIndependentLayer(id); };
    for (size_t i = 0; i < doc.count(); ++i)
        for (size_t j = i + 1; j < doc.count(); ++j) {
            if (!countsForCrossings(doc[i]) || !countsForCrossings(doc[j]))
                continue;
            for (const TIntersection& t : findCrossings(doc[i], doc[j], &layers, false))
                list.Add(t);
        }
}

void plainLoad(TShapeList& doc, TIntersections& list) {
    list.clear();
    for (size_t k = 0; k < doc.count(); ++k) {
        if (!countsForCrossings(doc[k]))
            continue;
        for (size_t j = 0; j < k; ++j)
            if (plainPartner(doc, doc[k], doc[j]))
                addPairMeetingPoints(list, doc[k], doc[j]);
    }
}

void plainRecalcLayer(TShapeList& doc, TIntersections& list, int layer) {
    std::unordered_set<const TSV_Path*> on;
    for (size_t i = 0; i < doc.count(); ++i)
        if (doc[i].FLayerID == layer && countsForCrossings(doc[i]))
            on.insert(&doc[i]);
    list.removeIf([&](const TIntersection& t) { return on.count(t.FPath1) || on.count(t.FPath2); });
    for (size_t k = 0; k < doc.count(); ++k) {
        if (!on.count(&doc[k]))
            continue;
        for (size_t j = 0; j < doc.count(); ++j) {
            if (j > k && on.count(&doc[j]))
                continue;
            if (plainPartner(doc, doc[k], doc[j]))
                addPairMeetingPoints(list, doc[k], doc[j]);
        }
    }
}

struct Doc {
    TShapeList doc;
    TDocumentCrossings crossings{doc};
    int lastId = 0;

    TSV_Path& add(TShapePtr p, int layer = 0) {
        TSV_Path& ref = *p;
        doc.add(std::move(p), layer);
        crossings.addIntersectionsOf(ref);
        return ref;
    }
    TSV_Path& line(TPointF a, TPointF b, int layer = 0) {
        return add(makeLine(++lastId, a, b), layer);
    }
    TSV_Path& circle(TPointF c, float r, int layer = 0) {
        return add(makeCircle(++lastId, c, r), layer);
    }
    const TIntersections& list() const { return crossings.intersections(); }
};

} // namespace

TEST(DocumentCrossings, LineThroughCircleGivesTwoExactCrossings) {
    for (bool circleFirst : {true, false}) {
        Doc d;
        TShapePtr c = makeCircle(1, {50, 50}, 10);
        TShapePtr l = makeLine(2, {30, 50}, {70, 50});
        if (circleFirst) {
            d.add(c);
            d.add(l);
        } else {
            d.add(l);
            d.add(c);
        }
        ASSERT_EQ(d.list().count(), 2u) << circleFirst;
        const TSV_Path* later = circleFirst ? l.get() : c.get();
        for (size_t i = 0; i < 2; ++i) {
            const TIntersection& t = d.list()[i];
            EXPECT_TRUE(t.FIsCrossing);
            EXPECT_EQ(t.FPath2, later); // the shape being added is the second shape
            EXPECT_NEAR(t.FPoint.Y, 50, 1e-4);
            EXPECT_NEAR(std::abs(t.FPoint.X - 50), 10, 1e-4); // on the true circle
        }
        EXPECT_NE(d.list()[0].FPoint, d.list()[1].FPoint);
    }
}

TEST(DocumentCrossings, EndsOnACircle) {
    struct Case {
        const char* name;
        TShapePtr round;
        TPointF a, b;
        std::vector<TPointF> touches;
    } cases[] = {
        {"line ending on a circle", makeCircle(1, {50, 50}, 10), {60, 50}, {80, 50}, {{60, 50}}},
        {"line between two points of a circle",
         makeCircle(1, {50, 50}, 10),
         {40, 50},
         {60, 50},
         {{40, 50}, {60, 50}}},
        {"line ending on an arc", makeArc(1, {0, 0}, 10, 0, 90), {10, 0}, {20, 0}, {{10, 0}}},
        // On the arc's circle but where the arc is not drawn: no meeting.
        {"line ending beside an arc", makeArc(1, {0, 0}, 10, 0, 90), {-10, 0}, {-20, 0}, {}},
    };
    for (Case& c : cases) {
        Doc d;
        d.add(c.round);
        TSV_Path& l = d.line(c.a, c.b);
        // The pair rule on its own, without the index choosing partners, agrees.
        TIntersections direct;
        addPairMeetingPoints(direct, l, *c.round);
        expectSameList(direct, d.list(), c.name);
        ASSERT_EQ(d.list().count(), c.touches.size()) << c.name;
        for (size_t i = 0; i < c.touches.size(); ++i) {
            EXPECT_NEAR(d.list()[i].FPoint.X, c.touches[i].X, 1e-4) << c.name;
            EXPECT_NEAR(d.list()[i].FPoint.Y, c.touches[i].Y, 1e-4) << c.name;
            EXPECT_FALSE(d.list()[i].FIsCrossing) << c.name;
        }
    }
}

TEST(DocumentCrossings, LayerRules) {
    struct Case {
        const char* name;
        bool sameLayer, firstIndependent, secondIndependent, secondHidden;
        size_t incremental, recalculated;
    } cases[] = {
        {"two plain layers", false, false, false, false, 1, 1},
        {"first layer independent", false, true, false, false, 0, 0},
        {"second layer independent", false, false, true, false, 0, 0},
        {"same independent layer", true, true, true, false, 1, 1},
        // Visibility plays no part, on either path.
        {"partner hidden", false, false, false, true, 1, 1},
    };
    for (const Case& c : cases) {
        Doc d;
        int second = c.sameLayer ? 0 : d.doc.addLayer(-1);
        d.doc.SetIsIndependentLayer(0, c.firstIndependent);
        d.doc.SetIsIndependentLayer(second, c.secondIndependent);
        d.doc.SetlayerVisible(second, !c.secondHidden);
        d.line({0, 10}, {10, 0}, second);
        d.line({0, 0}, {10, 10}, 0);
        EXPECT_EQ(d.list().count(), c.incremental) << c.name;
        d.crossings.recalcAll();
        EXPECT_EQ(d.list().count(), c.recalculated) << c.name;
    }
}

// Hiding a layer neither loses nor changes a point: an edit while it is hidden meets the
// hidden shapes too, and showing it changes nothing.
TEST(DocumentCrossings, HidingALayerNeverLosesItsPoints) {
    Doc d;
    int hidden = d.doc.addLayer(-1);
    TSV_Path& x = d.line({0, 0}, {10, 10});
    d.line({0, 10}, {10, 0});        // visible partner
    d.line({0, 5}, {10, 5}, hidden); // partner on the layer about to be hidden
    ASSERT_EQ(d.list().count(), 3u);
    d.doc.SetlayerVisible(hidden, false);
    EXPECT_EQ(d.list().count(), 3u);
    d.crossings.removeIntersectionsOf(x);
    moveBy(x, {1, 0});
    d.crossings.addIntersectionsOf(x);
    // Every pair of the three lines crosses once, as a full recalculation also finds.
    EXPECT_EQ(d.list().count(), 3u);
    d.doc.SetlayerVisible(hidden, true);
    EXPECT_EQ(d.list().count(), 3u);
    TIntersections all;
    plainRecalc(d.doc, all);
    EXPECT_EQ(all.count(), 3u);
}

TEST(DocumentCrossings, NothingWhileSuspended) {
    Doc d;
    d.line({0, 0}, {10, 10});
    {
        TDocumentCrossings::TSuspendScope drag(d.crossings);
        { TDocumentCrossings::TSuspendScope nested(d.crossings); }
        EXPECT_TRUE(d.crossings.isSuspended());
        d.line({0, 10}, {10, 0});
        EXPECT_EQ(d.list().count(), 0u);
    }
    EXPECT_FALSE(d.crossings.isSuspended());
    d.crossings.addIntersectionsOf(d.doc[1]);
    EXPECT_EQ(d.list().count(), 1u);
}

TEST(DocumentCrossings, RemoveThenAddRestoresTheList) {
    Doc d;
    d.circle({20, 20}, 8);
    d.line({0, 20}, {40, 20});
    d.line({20, 0}, {20, 40});
    TSV_Path& last = d.line({0, 0}, {40, 40});
    TIntersections before;
    for (const TIntersection& t : d.list().items())
        before.Add(t);
    ASSERT_GE(before.count(), 6u);
    d.crossings.removeIntersectionsOf(last);
    EXPECT_EQ(d.list().countOf(&last), 0u);
    d.crossings.addIntersectionsOf(last);
    expectSameList(d.list(), before, "after remove and add");
}

TEST(DocumentCrossings, MovedShapesMeetTheirNewNeighbours) {
    Doc d;
    TSV_Path& a = d.line({0, 0}, {10, 10});
    TSV_Path& b = d.line({0, 10}, {10, 0});
    d.line({100, 5}, {110, 5});
    ASSERT_EQ(d.list().count(), 1u);
    // One command moves a and b together next to the third line: both crossings are
    // removed first, both shapes change, then both are added back.
    d.crossings.removeIntersectionsOf(a);
    d.crossings.removeIntersectionsOf(b);
    moveBy(a, {100, 0});
    moveBy(b, {100, 0});
    d.crossings.addIntersectionsOf(a);
    d.crossings.addIntersectionsOf(b);
    TIntersections want;
    plainAdd(d.doc, want, a);
    plainAdd(d.doc, want, b);
    expectSameList(d.list(), want, "moved pair");
    // a meets b and the third line; b's meeting with a is the same one and is refused.
    EXPECT_EQ(d.list().count(), 3u);
}

TEST(DocumentCrossings, DeletedReplacedAndReorderedShapes) {
    Doc d;
    TSV_Path& x = d.line({0, 5}, {50, 5});
    for (int i = 0; i < 5; ++i)
        d.line({float(5 + 10 * i), 0}, {float(5 + 10 * i), 10});
    ASSERT_EQ(d.list().count(), 5u);

    // Delete the second upright (its crossings first, then the record is freed).
    d.crossings.removeIntersectionsOf(d.doc[2]);
    d.doc.removeAt(2);
    // Replace the third upright by a new record in place, as undo of a change would.
    d.crossings.removeIntersectionsOf(d.doc[3]);
    TShapePtr fresh = makeLine(++d.lastId, {35, -1}, {35, 11});
    d.doc.replaceAt(3, fresh);
    d.crossings.addIntersectionsOf(*fresh);
    // Bring the first upright to the front of the drawing order.
    TShapePtr first = d.doc.removeAt(1);
    d.doc.insert(d.doc.count(), first);

    d.crossings.removeIntersectionsOf(x);
    d.crossings.addIntersectionsOf(x);
    TIntersections want;
    for (const TIntersection& t : d.list().items())
        if (t.FPath1 != &x && t.FPath2 != &x)
            want.Add(t);
    plainAdd(d.doc, want, x);
    expectSameList(d.list(), want, "after delete, replace and reorder");
    ASSERT_EQ(d.list().count(), 4u);
    EXPECT_EQ(d.list()[3].FPath1, first.get()); // now last in the drawing order
}

TEST(DocumentCrossings, AddingLooksOnlyAtNearbyShapes) {
    Doc d;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 40; ++j)
            d.line({float(i * 30), float(j * 30)}, {float(i * 30 + 10), float(j * 30 + 10)});
    // A line crossing the two short lines at (300, 300) and (330, 300).
    d.line({302, 308}, {338, 302});
    EXPECT_LE(d.crossings.lastExaminedCount(), 10u);
    EXPECT_EQ(d.list().count(), 2u);
}

TEST(DocumentCrossings, DocumentReplacedWholesale) {
    Doc d;
    d.line({0, 0}, {10, 10});
    d.line({0, 10}, {10, 0});
    // Undo: the document is rebuilt from copies (new records, same ids).
    std::vector<TShapePtr> copies;
    for (const TShapePtr& p : d.doc.shapes())
        copies.push_back(TShapePtr(p->createCopy()));
    d.crossings.clear();
    d.doc.clearAll();
    for (const TShapePtr& p : copies)
        d.doc.add(p, 0);
    d.crossings.addIntersectionsOf(*copies[1]);
    ASSERT_EQ(d.list().count(), 1u);
    EXPECT_EQ(d.list()[0].FPath1, copies[0].get());
}

// The incremental add through the index, the full recalculation and the rebuild of a
// loaded document give exactly what the plain loops over the document give, entry by
// entry, through a random history of adds, moves, deletions, reorders and layer changes.
TEST(DocumentCrossings, RandomDocumentsMatchThePlainLoops) {
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        auto uni = [&](double lo, double hi) {
            return std::uniform_real_distribution<>(lo, hi)(rng);
        };
        auto pick = [&](size_t n) {
            return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng));
        };
        auto pt = [&] { return TPointF::fromDouble(uni(0, 100), uni(0, 100)); };

        Doc d;
        TIntersections ref;
        int independent = d.doc.addLayer(-1);
        int hidden = d.doc.addLayer(-1);
        int plain = d.doc.addLayer(-1);
        d.doc.SetIsIndependentLayer(independent, true);
        d.doc.SetlayerVisible(hidden, false);
        const int layers[] = {0, independent, hidden, plain};

        // Points shapes may start at so that ends meet ends and circles.
        auto anchor = [&]() -> TPointF {
            if (d.doc.count() == 0 || uni(0, 1) < 0.3)
                return pt();
            TSV_Path& o = d.doc[pick(d.doc.count())];
            if (o.isType(TSV_Path::kEllipse))
                return onCircle(o.FCenter, o.FWidth / 2, uni(0, 360));
            return uni(0, 1) < 0.5 ? o.FStartPt : o.FEndPt;
        };
        auto randomShape = [&]() -> TShapePtr {
            int id = ++d.lastId;
            double kind = uni(0, 1);
            TPointF a = anchor();
            TPointF b =
                uni(0, 1) < 0.3 ? anchor() : a + TPointF::fromDouble(uni(-30, 30), uni(-30, 30));
            if (kind < 0.4)
                return makeLine(id, a, uni(0, 1) < 0.2 ? TPointF(a.X, b.Y) : b);
            if (kind < 0.6)
                return makeBezier(id, a, a + TPointF::fromDouble(uni(-20, 20), uni(-20, 20)),
                                  b + TPointF::fromDouble(uni(-20, 20), uni(-20, 20)), b);
            if (kind < 0.75)
                return makeArc(id, pt(), float(uni(2, 15)), uni(0, 360), uni(-300, 300));
            if (kind < 0.9)
                return makeCircle(id, pt(), float(uni(1, 12)));
            TShapePtr p = newShape(id);
            if (kind < 0.95) {
                p->drawEllipsePath(pt(), float(uni(4, 24)), float(uni(4, 24)));
            } else if (kind < 0.975) {
                p->drawLinePath(a, b);
                p->FIsDimensionLine = true;
            } else {
                p->drawDotPath(a, 1);
            }
            return p;
        };
        auto addNew = [&] {
            TShapePtr p = randomShape();
            TSV_Path& ref0 = *p;
            d.doc.add(std::move(p), layers[pick(4)]);
            d.crossings.addIntersectionsOf(ref0);
            plainAdd(d.doc, ref, ref0);
        };

        for (int i = 0; i < 150; ++i)
            addNew();
        expectSameList(d.list(), ref, "built, seed " + std::to_string(seed));

        for (int step = 0; step < 50; ++step) {
            std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            double op = uni(0, 1);
            if (op < 0.35) { // move one or two shapes in one command
                std::vector<TSV_Path*> moved{&d.doc[pick(d.doc.count())]};
                if (uni(0, 1) < 0.5)
                    moved.push_back(&d.doc[pick(d.doc.count())]);
                if (moved.size() == 2 && moved[0] == moved[1])
                    moved.pop_back();
                TPointF delta = TPointF::fromDouble(uni(-40, 40), uni(-40, 40));
                for (TSV_Path* m : moved) {
                    d.crossings.removeIntersectionsOf(*m);
                    ref.removeOf(m);
                }
                for (TSV_Path* m : moved)
                    moveBy(*m, delta);
                for (TSV_Path* m : moved) {
                    d.crossings.addIntersectionsOf(*m);
                    plainAdd(d.doc, ref, *m);
                }
            } else if (op < 0.5) { // delete
                size_t i = pick(d.doc.count());
                d.crossings.removeIntersectionsOf(d.doc[i]);
                ref.removeOf(&d.doc[i]);
                d.doc.removeAt(i);
            } else if (op < 0.6) { // bring to front
                TShapePtr p = d.doc.removeAt(pick(d.doc.count()));
                d.doc.insert(d.doc.count(), p);
            } else if (op < 0.7) { // send to back
                TShapePtr p = d.doc.removeAt(pick(d.doc.count()));
                d.doc.insert(0, p);
            } else if (op < 0.8) { // show or hide a layer
                int layer = layers[pick(4)];
                bool show = !d.doc.GetlayerVisible(layer);
                d.doc.SetlayerVisible(layer, show); // changes no point
                if (show) {
                    // Working a layer's points out again gives what the plain loops give.
                    d.crossings.recalcLayer(layer);
                    plainRecalcLayer(d.doc, ref, layer);
                }
            } else {
                addNew();
            }
            expectSameList(d.list(), ref, what);
            if (::testing::Test::HasFailure())
                return;
        }

        d.crossings.recalcAll();
        plainRecalc(d.doc, ref);
        expectSameList(d.list(), ref, "recalculated, seed " + std::to_string(seed));
        // The drawing must be dense enough to exercise every kind of meeting.
        size_t touches = 0, crossings = 0;
        for (const TIntersection& t : ref.items())
            ++(t.FIsCrossing ? crossings : touches);
        EXPECT_GT(touches, 20u) << "seed " << seed;
        EXPECT_GT(crossings, 100u) << "seed " << seed;
        d.crossings.addAllInOrder();
        plainLoad(d.doc, ref);
        expectSameList(d.list(), ref, "loaded, seed " + std::to_string(seed));
    }
}

TEST(DocumentCrossings, TheFullRecalculationKeepsArcsThatCross) {
    // Two half circles of radius 10 whose centres are 15 apart cross once. An arc's radius
    // field is its radius already (an ellipse's is its diameter): halving it, or comparing
    // the distance with one radius alone, would skip the pair and lose the crossing.
    Doc d;
    for (float cx : {0.0f, 15.0f}) {
        TShapePtr arc = newShape(++d.lastId);
        arc->drawArcPath({cx, 0}, {10, 10}, {cx + 10, 0}, {cx - 10, 0}, 180);
        d.add(arc);
    }
    const size_t incremental = d.list().count();
    ASSERT_GE(incremental, 1u);
    d.crossings.recalcAll();
    EXPECT_EQ(d.list().count(), incremental);
}

TEST(DocumentCrossings, AFileGivesTheSamePointsWhateverItsOrderAndHiddenLayers) {
    // A line on a hidden layer crossing two visible ones: loading meets each shape with
    // the shapes before it, so a rule that looked at visibility would give 2 or 0 points
    // depending on which came first.
    for (bool hiddenFirst : {true, false}) {
        Doc d;
        int hidden = d.doc.addLayer(-1);
        d.doc.SetlayerVisible(hidden, false);
        TShapePtr h = makeLine(1, {0, 5}, {20, 5});
        TShapePtr a = makeLine(2, {5, 0}, {5, 10});
        TShapePtr b = makeLine(3, {15, 0}, {15, 10});
        if (hiddenFirst)
            d.doc.add(h, hidden);
        d.doc.add(a, 0);
        d.doc.add(b, 0);
        if (!hiddenFirst)
            d.doc.add(h, hidden);
        d.crossings.addAllInOrder();
        EXPECT_EQ(d.list().count(), 2u) << hiddenFirst;
        d.crossings.recalcAll();
        EXPECT_EQ(d.list().count(), 2u) << hiddenFirst;
    }
}
