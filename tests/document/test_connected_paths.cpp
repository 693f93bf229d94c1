#include "document/ConnectedPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr TAlphaColor kBlack = 0xFF000000;
constexpr TAlphaColor kRed = 0xFFFF0000;

struct TDoc {
    TShapeList list;
    std::vector<TIntersection> meets;

    TSV_Path* add(std::unique_ptr<TSV_Path> s) {
        TSV_Path* raw = s.get();
        list.add(std::move(s), 0);
        return raw;
    }
    TSV_Path* line(TPointF a, TPointF b, TAlphaColor color = kBlack) {
        auto s = std::make_unique<TSV_Path>(0, color, 0.1f, TDashStyle::Solid, list.nextId());
        s->drawLinePath(a, b);
        return add(std::move(s));
    }
    TSV_Path* bezier(TPointF a, TPointF c1, TPointF c2, TPointF b, TAlphaColor color = kBlack) {
        auto s = std::make_unique<TSV_Path>(0, color, 0.1f, TDashStyle::Solid, list.nextId());
        s->drawBezierPath(a, c1, c2, b);
        return add(std::move(s));
    }
    TSV_Path* circle(TPointF c, float diameter) {
        auto s = std::make_unique<TSV_Path>(0, kBlack, 0.1f, TDashStyle::Solid, list.nextId());
        s->drawEllipsePath(c, diameter, diameter);
        return add(std::move(s));
    }
    TSV_Path* other(const std::string& text) {
        auto s = std::make_unique<TSV_Path>(0, kBlack, 0.1f, TDashStyle::Solid, list.nextId());
        s->FData = TPathData::fromText(text);
        s->getBoundary(true); // as the document keeps it: bounds in FStartPt/FEndPt
        return add(std::move(s));
    }
    void meet(TPointF p, TSV_Path* a, TSV_Path* b, bool crossing) {
        TIntersection i(p, a, b);
        i.FIsCrossing = crossing;
        meets.push_back(i);
    }
};

// Ids handed out by a test: 100, 101, ...
struct TIds {
    int next = 100;
    int calls = 0;
    std::function<int()> source() {
        return [this] {
            ++calls;
            return next++;
        };
    }
};

TPointF onCircle(TPointF c, float r, double deg) {
    return TPointF::fromDouble(c.X + r * std::cos(degToRad(deg)),
                               c.Y + r * std::sin(degToRad(deg)));
}
} // namespace

// --- connection places ---

TEST(ConnectedPaths, PlacesAtAPoint) {
    TDoc d;
    TSV_Path* a = d.line({0, 0}, {10, 0});
    TSV_Path* b = d.line({10, 0}, {10, 10});
    TSV_Path* c = d.line({5, -5}, {5, 0}); // ends on the middle of a
    d.meet({10, 0}, a, b, false);          // a touch at two ends
    d.meet({5, 0}, c, a, true);
    TVertexNetwork net(d.list, d.meets);

    struct Case {
        TPointF p;
        size_t places;
        size_t meetingPlaces;
        size_t middlePlaces; // neither an end nor a meeting point
    } cases[] = {
        {{10, 0}, 2, 0, 0},      // both ends; their touch adds nothing
        {{10.015f, 0}, 2, 0, 0}, // ends within 0.02 still count
        {{5, 0}, 2, 1, 0},       // c's end and the meeting point on a's middle
        {{2, 0}, 1, 0, 1},       // only when nothing else is there: the shape p lies on
        {{2, 1}, 0, 0, 0},
    };
    for (const Case& k : cases) {
        auto places = net.searchEdgeAndIntersections(k.p);
        size_t meeting = 0, middle = 0;
        for (const auto& pl : places) {
            meeting += pl.FIntersection.has_value();
            middle += !pl.FIntersection && !pl.FIsStartPt && !pl.FIsEndPt;
        }
        EXPECT_EQ(places.size(), k.places) << k.p.X << "," << k.p.Y;
        EXPECT_EQ(meeting, k.meetingPlaces) << k.p.X << "," << k.p.Y;
        EXPECT_EQ(middle, k.middlePlaces) << k.p.X << "," << k.p.Y;
    }
}

// --- routes ---

TEST(ConnectedPaths, RouteOverLinesSharingAnEnd) {
    // Two lines share an end and a third leaves from it; however each is drawn, the route
    // from the far end of the first to the far end of the third is the two lines.
    for (bool firstReversed : {false, true}) {
        for (bool thirdReversed : {false, true}) {
            TDoc d;
            TSV_Path* l1 = firstReversed ? d.line({10, 0}, {0, 0}) : d.line({0, 0}, {10, 0});
            d.line({10, 0}, {10, 10});
            TSV_Path* l3 = thirdReversed ? d.line({25, 0}, {10, 0}) : d.line({10, 0}, {25, 0});
            TVertexNetwork net(d.list, d.meets);
            ASSERT_TRUE(net.dpConnect({0, 0}, {25, 0}));
            EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 25);
            EXPECT_EQ(net.getActualPathList(net.EndVertex()), (std::vector<TSV_Path*>{l3, l1}));
            ASSERT_TRUE(net.dpConnect({0, 0}, {10, 10}));
            EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 20);
        }
    }
}

TEST(ConnectedPaths, RouteTakesTheShortestWay) {
    TDoc d;
    // The long way comes first in the document, so it is found first and then corrected.
    d.line({0, 0}, {0, 50});
    d.line({0, 50}, {3, 0});
    TSV_Path* cd = d.line({2, 0}, {3, 0});
    TSV_Path* bc = d.line({1, 0}, {2, 0});
    TSV_Path* ab = d.line({0, 0}, {1, 0});
    TVertexNetwork net(d.list, d.meets);
    ASSERT_TRUE(net.dpConnect({0, 0}, {3, 0}));
    EXPECT_NEAR(net.EndVertex()->FMinDist, 3, 1e-5);
    EXPECT_EQ(net.getActualPathList(net.EndVertex()), (std::vector<TSV_Path*>{cd, bc, ab}));

    EXPECT_FALSE(net.dpConnect({0, 0}, {0, 0}));   // origin and goal are one point
    EXPECT_FALSE(net.dpConnect({0, 0}, {40, 40})); // nothing leads there
}

TEST(ConnectedPaths, GoalInTheMiddleOfAShapeMustBeAMeetingPoint) {
    for (bool crossingFirst : {false, true}) {
        TDoc d;
        d.line({0, 0}, {10, 0});
        TSV_Path* l2 = d.line({10, 0}, {30, 0});
        TSV_Path* l3 = d.line({20, -5}, {20, 5});
        TVertexNetwork net(d.list, d.meets);
        EXPECT_FALSE(net.dpConnect({0, 0}, {20, 0}));

        if (crossingFirst)
            d.meet({20, 0}, l3, l2, true);
        else
            d.meet({20, 0}, l2, l3, true);
        ASSERT_TRUE(net.dpConnect({0, 0}, {20, 0}));
        EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 20);
        const TJointInfo* last = net.EndVertex()->FMinDistJoint;
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->FPath, l2);
        EXPECT_TRUE(last->hasPoint(l2, {20, 0}));
        auto piece = last->getActualPath();
        EXPECT_EQ(piece->FStartPt, TPointF(10, 0));
        EXPECT_EQ(piece->FEndPt, TPointF(20, 0));
        EXPECT_FLOAT_EQ(piece->calcTotalLength(), 10);
    }
}

TEST(ConnectedPaths, PieceOfACurveEndsAtTheGoal) {
    TDoc d;
    TBezierPoints bz{{0, 0}, {0, 20}, {30, 20}, {30, 0}};
    TSV_Path* b = d.bezier(bz.P0, bz.P1, bz.P2, bz.P3);
    TSV_Path* post = d.line({15, 15}, {15, 30});
    TPointF mid = bezierPoint(bz.P0, bz.P1, bz.P2, bz.P3, 0.5); // (15, 15)
    d.meet(mid, post, b, false);
    TVertexNetwork net(d.list, d.meets);
    ASSERT_TRUE(net.dpConnect({0, 0}, mid));
    const TJointInfo* last = net.EndVertex()->FMinDistJoint;
    ASSERT_NE(last, nullptr);
    auto piece = last->getActualPath();
    EXPECT_EQ(piece->FData[0].Point, TPointF(0, 0));
    EXPECT_EQ(piece->FData.lastPoint(), mid);
    EXPECT_NEAR(piece->calcTotalLength(), net.EndVertex()->FMinDist, 0.01);
    // Half of a symmetric curve.
    EXPECT_NEAR(net.EndVertex()->FMinDist, b->calcTotalLength() / 2, 0.01);
}

TEST(ConnectedPaths, RouteOnACircleGoesTheShorterWayRound) {
    // Two spokes touch a circle on either side of its leftmost point, where its outline
    // begins and ends. From one touch to the other the way over that seam is 40 degrees.
    TDoc d;
    const TPointF c{0, 0};
    const float r = 10;
    TSV_Path* ring = d.circle(c, 2 * r);
    TPointF p1 = onCircle(c, r, 160), p2 = onCircle(c, r, 200);
    TSV_Path* s1 = d.line(p1, onCircle(c, 2 * r, 160));
    TSV_Path* s2 = d.line(p2, onCircle(c, 2 * r, 200));
    d.meet(p1, s1, ring, false);
    d.meet(p2, s2, ring, false);
    TVertexNetwork net(d.list, d.meets);
    ASSERT_TRUE(net.dpConnect(p1, p2));
    const double arc = 2 * kPi * r * 40 / 360;
    EXPECT_NEAR(net.EndVertex()->FMinDist, arc, 0.05);
    const TJointInfo* last = net.EndVertex()->FMinDistJoint;
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->FWrapsSeam);
    auto piece = last->getActualPath();
    EXPECT_NEAR(piece->calcTotalLength(), last->FLength, 0.01);
    EXPECT_TRUE(isSamePoint(piece->FData[0].Point, p1, 0.02f));
    EXPECT_TRUE(isSamePoint(piece->FData.lastPoint(), p2, 0.02f));
}

TEST(ConnectedPaths, RoutesFollowOutlinesNotTheirCentreOrBounds) {
    TDoc d;
    // A circle keeps its centre in FStartPt; a route must not step from the circle onto a
    // line that merely starts at that centre.
    TSV_Path* ring = d.circle({0, 0}, 20);
    TSV_Path* spoke = d.line({0, 10}, {0, 30});
    d.line({0, 0}, {0, -40});
    d.meet({0, 10}, spoke, ring, false);
    // A dimension line is an annotation, not a way.
    d.line({100, 0}, {110, 0});
    d.line({110, 0}, {110, 10});
    auto dim = std::make_unique<TSV_Path>(0, kBlack, 0.1f, TDashStyle::Solid, d.list.nextId());
    dim->drawLinePath({100, 0}, {110, 10});
    dim->FIsDimensionLine = true;
    d.add(std::move(dim));
    // A path template keeps its bounds in FStartPt/FEndPt; its ends are where it is drawn.
    TSV_Path* tpl = d.other("M200,5 L210,0 L220,5");
    d.line({220, 5}, {230, 5});

    TVertexNetwork net(d.list, d.meets);
    EXPECT_FALSE(net.dpConnect({0, 30}, {0, -40}));
    ASSERT_TRUE(net.dpConnect({100, 0}, {110, 10}));
    EXPECT_FLOAT_EQ(net.EndVertex()->FMinDist, 20);
    ASSERT_TRUE(net.dpConnect({200, 5}, {230, 5}));
    EXPECT_NEAR(net.EndVertex()->FMinDist, tpl->calcTotalLength() + 10, 1e-4);
}

TEST(ConnectedPaths, PlacesOnANarrowOutlineAreFoundOnTheirOwnSide) {
    // A strap drawn as one open path: out along the top, down, back along the bottom. A
    // point halfway along the bottom is also within reach of the long top side; the route
    // to it still runs all the way round.
    TDoc d;
    TSV_Path* strap = d.other("M0,0 L100,0 L100,10 L0,10");
    TSV_Path* mark = d.line({50, 5}, {50, 20});
    d.meet({50, 10}, mark, strap, true);
    TVertexNetwork net(d.list, d.meets);
    ASSERT_TRUE(net.dpConnect({0, 0}, {50, 10}));
    EXPECT_NEAR(net.EndVertex()->FMinDist, 160, 1e-3);
    auto piece = net.EndVertex()->FMinDistJoint->getActualPath();
    EXPECT_EQ(piece->FData.toText(), TPathData::fromText("M0,0 L100,0 L100,10 L50,10").toText());
}

TEST(ConnectedPaths, LongChainsBuildWithoutDeepRecursion) {
    TDoc d;
    constexpr int kLines = 10000;
    for (int i = 0; i < kLines; ++i)
        d.line({float(i), 0}, {float(i + 1), 0});
    TVertexNetwork net(d.list, d.meets);
    ASSERT_TRUE(net.dpConnect({0, 0}, {float(kLines), 0}));
    EXPECT_NEAR(net.EndVertex()->FMinDist, kLines, 0.5);
    EXPECT_EQ(net.getActualPathList(net.EndVertex()).size(), size_t(kLines));
    EXPECT_EQ(net.Vertices().size(), size_t(kLines + 1));
}

// --- touching shapes ---

TEST(ConnectedPaths, TouchingShapesOf) {
    TDoc d;
    TSV_Path* a = d.line({0, 0}, {10, 0});
    TSV_Path* b = d.line({10, 0}, {10, 10});
    TSV_Path* c = d.line({5, -5}, {5, 5});
    TSV_Path* e = d.line({0, 0}, {0, 10});
    TSV_Path gone(0, kBlack, 0.1f, TDashStyle::Solid, 99); // not in the document
    d.meet({10, 0}, a, b, false);
    d.meet({5, 0}, c, a, true);
    d.meet({0, 0}, e, a, false);
    d.meet({10, 0}, b, a, false); // the same touch seen from b
    d.meet({0, 0}, a, &gone, false);

    std::vector<TSV_Path*> touches{e};
    touchingShapesOf(*a, d.list, d.meets, touches, false);
    EXPECT_EQ(touches, (std::vector<TSV_Path*>{e, b}));
    std::vector<TSV_Path*> meeting;
    touchingShapesOf(*a, d.list, d.meets, meeting, true);
    EXPECT_EQ(meeting, (std::vector<TSV_Path*>{b, c, e}));
}

// --- joining shapes into one path ---

namespace {
std::vector<const TSV_Path*> all(const TDoc& d) {
    std::vector<const TSV_Path*> out;
    for (const auto& s : d.list.shapes())
        out.push_back(s.get());
    return out;
}

TPathData joined(const TDoc& d, bool closeLoops = true) {
    TIds ids;
    auto p = joinShapesToPath(all(d), false, closeLoops, TLineValues{}, ids.source());
    return p ? p->FData : TPathData();
}
} // namespace

TEST(ConnectedPaths, JoiningLines) {
    struct Case {
        const char* what;
        std::vector<std::pair<TPointF, TPointF>> lines;
        const char* expected;
    } cases[] = {
        {"touching", {{{0, 0}, {10, 0}}, {{10.1f, 0}, {20, 5}}}, "M0,0 L10,0 L20,5"},
        {"second drawn backwards", {{{0, 0}, {10, 0}}, {{20, 5}, {10.1f, 0}}}, "M0,0 L10,0 L20,5"},
        {"first drawn backwards", {{{10, 0}, {0, 0}}, {{10, 0}, {20, 5}}}, "M20,5 L10,0 L0,0"},
        {"gap of 0.3", {{{0, 0}, {10, 0}}, {{10.3f, 0}, {20, 5}}}, "M0,0 L10,0 M10.3,0 L20,5"},
        {"square",
         {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}},
         "M0,0 L10,0 L10,10 L0,10 L0,0 Z"},
        {"square, shuffled, one side backwards",
         {{{0, 0}, {10, 0}}, {{10, 10}, {0, 10}}, {{10, 10}, {10, 0}}, {{0, 10}, {0, 0}}},
         "M0,0 L10,0 L10,10 L0,10 L0,0 Z"},
        {"square without its last side",
         {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}},
         "M0,0 L10,0 L10,10 L0,10"},
    };
    for (const Case& c : cases) {
        TDoc d;
        for (auto [a, b] : c.lines)
            d.line(a, b);
        EXPECT_EQ(joined(d).toText(), TPathData::fromText(c.expected).toText()) << c.what;
    }
    TDoc square;
    square.line({0, 0}, {10, 0});
    square.line({10, 0}, {10, 10});
    square.line({10, 10}, {0, 0});
    EXPECT_EQ(joined(square, false).toText(),
              TPathData::fromText("M0,0 L10,0 L10,10 L0,0").toText());
}

TEST(ConnectedPaths, StrokeMattersOnlyWalkingBackwards) {
    // A red curve continues a black line: found going forwards from the line, but the
    // backward walk from the curve does not step onto a line of another colour.
    for (bool curveFirst : {false, true}) {
        TDoc d;
        if (curveFirst)
            d.bezier({10, 0}, {12, 5}, {18, 5}, {20, 0}, kRed);
        d.line({0, 0}, {10, 0}, kBlack);
        if (!curveFirst)
            d.bezier({10, 0}, {12, 5}, {18, 5}, {20, 0}, kRed);
        const char* expected =
            curveFirst ? "M10,0 C12,5 18,5 20,0 M0,0 L10,0" : "M0,0 L10,0 C12,5 18,5 20,0";
        EXPECT_EQ(joined(d).toText(), TPathData::fromText(expected).toText())
            << (curveFirst ? "curve first" : "line first");
    }
}

TEST(ConnectedPaths, JoiningCirclesArcsAndOtherShapes) {
    TDoc d;
    d.circle({50, 50}, 20);
    TPathData ringOnly = joined(d);
    ASSERT_EQ(ringOnly.count(), 1u + 12u + 1u); // move, four curves, close
    EXPECT_EQ(ringOnly[0].Point, TPointF(40, 50));
    const TPointF quarterEnds[] = {{50, 40}, {60, 50}, {50, 60}, {40, 50}};
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(ringOnly[size_t(3 * q + 3)].Kind, TPathPointKind::CurveTo);
        EXPECT_TRUE(isSamePoint(ringOnly[size_t(3 * q + 3)].Point, quarterEnds[q], 0)) << q;
    }
    EXPECT_EQ(ringOnly.points().back().Kind, TPathPointKind::Close);
    EXPECT_EQ(joined(d, false).count(), 13u);

    // A half circle arc becomes three curves of 60 degrees that end where the arc ends.
    TDoc arcDoc;
    auto arc = std::make_unique<TSV_Path>(0, kBlack, 0.1f, TDashStyle::Solid, 1);
    arc->drawArcPath({0, 0}, {10, 10}, {10, 0}, {-10, 0}, 180);
    arcDoc.add(std::move(arc));
    TPathData arcPath = joined(arcDoc);
    ASSERT_EQ(arcPath.count(), 10u);
    EXPECT_EQ(arcPath[0].Point, TPointF(10, 0));
    EXPECT_TRUE(isSamePoint(arcPath.lastPoint(), {-10, 0}, 0));
    EXPECT_TRUE(isSamePoint(arcPath[3].Point, onCircle({0, 0}, 10, 60), 0));

    // Templates and dimension lines are left out; alone they give no shape.
    TDoc skipped;
    skipped.other("M0,0 L5,5");
    auto dim = std::make_unique<TSV_Path>(0, kBlack, 0.1f, TDashStyle::Solid, 1);
    dim->drawLinePath({0, 0}, {5, 0});
    dim->FIsDimensionLine = true;
    skipped.add(std::move(dim));
    TIds ids;
    EXPECT_EQ(joinShapesToPath(all(skipped), false, true, TLineValues{}, ids.source()), nullptr);
    EXPECT_EQ(ids.calls, 0);
}

TEST(ConnectedPaths, JoinedShapeAndItsSources) {
    TDoc d;
    TSV_Path* l1 = d.line({15, 12}, {25, 12});
    TSV_Path* l2 = d.line({35, 22}, {25, 12}); // joined backwards
    auto arc = std::make_unique<TSV_Path>(0, kBlack, 0.1f, TDashStyle::Solid, 7);
    arc->drawArcPath({50, 50}, {5, 5}, {55, 50}, {50, 55}, 90);
    TSV_Path* a = d.add(std::move(arc));
    const std::string before2 = l2->FData.toText(), beforeArc = a->FData.toText();
    const float sweep = a->FSweepAngle;

    TLineValues lv{3, kRed, 0.4f, TDashStyle::Dash};
    TIds ids;
    auto p = joinShapesToPath(all(d), true, true, lv, ids.source());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->FShapeType, TSV_Path::kOther);
    EXPECT_EQ(p->FID, 100);
    EXPECT_EQ(ids.calls, 1);
    EXPECT_EQ(p->FPalletIndex, 3);
    EXPECT_EQ(p->FColor, kRed);
    EXPECT_FLOAT_EQ(p->FThickness, 0.4f);
    EXPECT_EQ(p->FDash, TDashStyle::Dash);
    // Moved so that its bounds start at the origin.
    EXPECT_EQ(p->getBoundary(false).TopLeft(), TPointF(0, 0));
    EXPECT_EQ(p->FStartPt, TPointF(0, 0));
    // The sources are read, never changed: the document (and undo snapshots sharing its
    // records) keeps them as drawn.
    EXPECT_EQ(l2->FStartPt, TPointF(35, 22));
    EXPECT_EQ(l2->FData.toText(), before2);
    EXPECT_EQ(a->FData.toText(), beforeArc);
    EXPECT_EQ(a->FSweepAngle, sweep);
    EXPECT_EQ(l1->FEndPt, TPointF(25, 12));
}

TEST(ConnectedPaths, GroupsJoinSeparately) {
    TDoc d;
    d.line({0, 0}, {10, 0});                // ungrouped, written last
    TSV_Path* g = d.line({10, 0}, {20, 0}); // touches it, but is in a group
    g->FGroupID = 5;
    d.line({20, 0}, {30, 0})->FGroupID = 5;
    EXPECT_EQ(joined(d).toText(), TPathData::fromText("M10,0 L20,0 L30,0 M0,0 L10,0").toText());
}

// --- splitting a path into shapes ---

TEST(ConnectedPaths, SplittingPaths) {
    struct Case {
        const char* path;
        float scale;
        std::vector<const char*> types;
    } cases[] = {
        {"M0,0 L10,0 L10,5 L0,5 Z", 1, {"LINE", "LINE", "LINE"}},
        {"M0,0 L10,0 L10,5 L0,5 L0,0 Z", 1, {"LINE", "LINE", "LINE", "LINE"}},
        {"M0,0 C1,2 3,2 4,0 L6,0", 2, {"BEZIER", "LINE"}},
        {"M0,0 L0,0 L1,0", 1, {"LINE"}}, // a repeated point is no line
        {"", 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<TSV_Path>> out;
        TIds ids;
        splitPathIntoShapes(TPathData::fromText(c.path), out, c.scale, 9, TLineValues{},
                            ids.source());
        ASSERT_EQ(out.size(), c.types.size()) << c.path;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i]->FShapeType, c.types[i]) << c.path;
            EXPECT_EQ(out[i]->FGroupID, 9);
            EXPECT_EQ(out[i]->FID, 100 + int(i));
        }
    }
    // Scaled about the origin, controls included; a segment after a close starts where the
    // closed subpath began.
    std::vector<std::unique_ptr<TSV_Path>> out;
    TIds ids;
    splitPathIntoShapes(TPathData::fromText("M1,0 C1,2 3,2 4,0 L1,0 Z L5,5"), out, 2, 0,
                        TLineValues{}, ids.source());
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0]->FStartPt, TPointF(2, 0));
    EXPECT_EQ(out[0]->FBezierCp1, TPointF(2, 4));
    EXPECT_EQ(out[0]->FBezierCp2, TPointF(6, 4));
    EXPECT_EQ(out[0]->FEndPt, TPointF(8, 0));
    EXPECT_EQ(out[2]->FStartPt, TPointF(2, 0));
    EXPECT_EQ(out[2]->FEndPt, TPointF(10, 10));
}

TEST(ConnectedPaths, SplitUndoesJoin) {
    TDoc d;
    d.line({0, 0}, {10, 0});
    d.bezier({10, 0}, {12, 5}, {18, 5}, {20, 0});
    d.line({20, 0}, {0, 0});
    TPathData p = joined(d);
    std::vector<std::unique_ptr<TSV_Path>> out;
    TIds ids;
    splitPathIntoShapes(p, out, 1, 0, TLineValues{}, ids.source());
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i]->FShapeType, d.list[i].FShapeType);
        EXPECT_EQ(out[i]->FStartPt, d.list[i].FStartPt);
        EXPECT_EQ(out[i]->FEndPt, d.list[i].FEndPt);
    }
}
