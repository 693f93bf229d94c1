#include "document/ShapeList.h"
#include "infra/MultiLang.h"

#include <gtest/gtest.h>

namespace {
std::shared_ptr<TSV_Path> lineShape(int id, TPointF a, TPointF b) {
    auto p = std::make_shared<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, id);
    p->drawLinePath(a, b);
    return p;
}
} // namespace

TEST(ShapeList, NewListHasOneDefaultLayerAndOnePrintAreaAfterClear) {
    TShapeList list;
    ASSERT_EQ(list.Layers(), std::vector<int32_t>{0});
    EXPECT_EQ(list.GetLayerName(0), "Layer 1");
    EXPECT_TRUE(list.GetlayerVisible(0));

    list.addLayer(3, "Lining", false);
    list.add(lineShape(1, {0, 0}, {1, 1}), 3);
    list.FMemo = "calf, 1.2 mm";
    list.FPrintTarget = {false, true};
    list.FPrintOffset = {{1, 1}, {2, 2}};
    list.FPrintScalePos = {1, 2};
    list.FPrintOffsetInPixels = true;
    list.setChanged(true);
    EXPECT_NE(list.FLastChangeTime, TShapeList::TTime{});
    list.clearAll();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.Layers(), std::vector<int32_t>{0});
    EXPECT_TRUE(list.FMemo.empty());
    EXPECT_EQ(list.FPrintTarget, std::vector<bool>{true});
    EXPECT_EQ(list.FPrintOffset, std::vector<TPointF>{TPointF()});
    EXPECT_EQ(list.FPrintScalePos, std::vector<int32_t>{0});
    EXPECT_FALSE(list.FPrintOffsetInPixels);
    EXPECT_FALSE(list.FIsChanged);
    EXPECT_EQ(list.FLastChangeTime, TShapeList::TTime{});
}

TEST(ShapeList, AddLayerNumbersAndTranslatesNewLayers) {
    TMultiLang ml;
    ml.setText("en", "lblLayerCaption", "Layer");
    ml.setText("de", "lblLayerCaption", "Ebene");
    TShapeList list(&ml, "en");
    list.deleteLayer(0);
    list.addLayer(0, "Outer", true);
    list.addLayer(3, "Hidden", false);
    EXPECT_EQ(list.addLayer(-1, "ignored", false), 4);
    EXPECT_EQ(list.GetLayerName(4), "Layer 5");
    EXPECT_TRUE(list.GetlayerVisible(4)); // new layers are always shown
    EXPECT_FALSE(list.GetlayerVisible(3));
    list.setLanguage(&ml, "de");
    EXPECT_EQ(list.GetLayerName(list.addLayer(-1)), "Ebene 6");
    EXPECT_THROW(list.addLayer(3, "again", true), TDuplicateLayerError);
    EXPECT_EQ(list.Layers(), (std::vector<int32_t>{0, 3, 4, 5}));

    // Unknown ids answer false or the empty name.
    EXPECT_FALSE(list.GetlayerVisible(99));
    EXPECT_FALSE(list.GetIsIndependentLayer(99));
    EXPECT_EQ(list.GetLayerName(99), "");
    list.SetLayerName(99, "ghost");
    EXPECT_FALSE(list.hasLayer(99));
}

TEST(ShapeList, RestoreLayersAddsMissingLayersUntranslated) {
    TMultiLang ml;
    ml.setText("de", "lblLayerCaption", "Ebene");
    TShapeList list(&ml, "de");
    list.add(lineShape(1, {0, 0}, {1, 1}), 9);
    list.add(lineShape(2, {0, 0}, {2, 1}), 0);
    list.restoreLayers();
    EXPECT_EQ(list.Layers(), (std::vector<int32_t>{0, 9}));
    EXPECT_EQ(list.GetLayerName(9), "Layer 10");
    EXPECT_EQ(list.shapesOnLayer(9), 1);
}

TEST(ShapeList, LastIdCoversShapeAndGroupIds) {
    TShapeList list;
    EXPECT_EQ((list.recalcLastId(), list.FLastID), 0);
    auto a = lineShape(40, {0, 0}, {1, 0});
    auto b = lineShape(7, {0, 0}, {2, 0});
    b->FGroupID = 55;
    list.add(a, 0);
    list.add(b, 0);
    list.recalcLastId();
    EXPECT_EQ(list.nextId(), 56);
    EXPECT_EQ(list.nextId(), 57);
}

TEST(ShapeList, DuplicatesOnTheSameLayer) {
    TShapeList list;
    list.addLayer(1, "Other", true);
    for (int id = 1; id <= 3; ++id)
        list.add(lineShape(id, {0, 0}, {10, 10}), 0);
    list.add(lineShape(4, {10, 10}, {0, 0}), 1); // same line, other layer: not a duplicate
    list.add(lineShape(5, {0, 0}, {10, 11}), 0);
    EXPECT_EQ(list.deleteDuplicates(true), 2);
    EXPECT_EQ(list.count(), 5u);
    std::vector<int> removed;
    EXPECT_EQ(list.deleteDuplicates(false, [&](TSV_Path& s) { removed.push_back(s.FID); }), 2);
    EXPECT_EQ(removed, (std::vector<int>{2, 3}));
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list[0].FID, 1);
    EXPECT_EQ(list.deleteDuplicates(true), 0);
}

TEST(ShapeList, DuplicateInAMandalaSetRemovesTheWholeSet) {
    TShapeList list;
    list.add(lineShape(1, {0, 0}, {10, 0}), 0);
    for (int id = 2; id <= 4; ++id) {
        auto s = lineShape(id, {0, 0}, {10, float(id - 2) * 5});
        s->FMandalaID = 77;
        list.add(s, 0);
    }
    EXPECT_EQ(list.deleteDuplicates(true), 1); // one set, counted once
    list.deleteDuplicates(false);
    ASSERT_EQ(list.count(), 1u);
    EXPECT_EQ(list[0].FID, 1);
}

TEST(ShapeList, DuplicatesFoundByTheGridAreThoseOfEveryPair) {
    // Random lines (either way round), curves, dots and holes on two layers, on a coarse
    // lattice so that many coincide, some only after rounding to a hundredth, and some
    // straddling a grid cell's edge: the positions found must be those a comparison of
    // every pair finds.
    unsigned seed = 2024;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    auto coord = [&] {
        // On a 0.5 mm lattice near cell edges, now and then nudged by under 0.005 mm.
        float v = float(next(8)) * 0.5f - 0.25f;
        if (next(4) == 0)
            v += float(next(5)) * 0.001f;
        return v;
    };
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        TShapeList list;
        list.addLayer(1, "Other", true);
        for (int id = 1; id <= 300; ++id) {
            auto p = std::make_shared<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, id);
            const TPointF a(coord(), coord()), b(coord(), coord());
            switch (next(4)) {
            case 0:
                p->drawLinePath(next(2) ? a : b, next(2) ? b : a);
                break;
            case 1:
                p->drawBezierPath(a, a + TPointF(1, 0), b + TPointF(0, 1), b);
                break;
            case 2:
                p->drawDotPath(a, 0.5f);
                break;
            default:
                p->drawDotPath(a, 0.5f);
                p->FShapeType = TSV_Path::kHole;
                p->FStartPt = a;
                break;
            }
            list.add(p, next(2));
        }
        std::vector<bool> marked(list.count(), false);
        for (size_t i = 0; i < list.count(); ++i)
            for (size_t j = i + 1; j < list.count(); ++j)
                if (list[i].FLayerID == list[j].FLayerID &&
                    list[i].FShapeType == list[j].FShapeType && list[i].isIdentical(list[j]))
                    marked[j] = true;
        std::vector<size_t> expected;
        for (size_t j = 0; j < marked.size(); ++j)
            if (marked[j])
                expected.push_back(j);
        int found = 0;
        EXPECT_EQ(list.duplicatePositions(found), expected);
        EXPECT_EQ(found, int(expected.size()));
        EXPECT_GT(found, 0);
    }
}

TEST(ShapeList, GroupBoundsAreCachedUntilForgotten) {
    TShapeList list;
    auto a = lineShape(1, {0, 0}, {10, 0});
    auto b = std::make_shared<TSV_Path>(0, 0, 0.1f, TDashStyle::Solid, 2);
    b->drawEllipsePath({20, 0}, 4, 2);
    a->FGroupID = b->FGroupID = 9;
    list.add(a, 0);
    list.add(b, 0);
    list.add(lineShape(3, {-50, -50}, {50, 50}), 0); // not a member
    TRectF r = list.groupBounds(9);
    EXPECT_EQ(r.Left, 0);
    EXPECT_NEAR(r.Right, 22, 1e-4);
    EXPECT_NEAR(r.Top, -1, 1e-4);
    b->drawEllipsePath({40, 0}, 4, 2);
    EXPECT_EQ(list.groupBounds(9), r); // cached
    list.forgetGroupBounds(9);
    EXPECT_NEAR(list.groupBounds(9).Right, 42, 1e-4);

    EXPECT_TRUE(list.selectGroup(9, true));
    EXPECT_FALSE(list.selectGroup(9, true));
    EXPECT_TRUE(a->FSelected && b->FSelected);
    EXPECT_FALSE(list[2].FSelected);
}

TEST(ShapeList, LayerOrderAndCopy) {
    TShapeList list;
    list.addLayer(1, "B", true);
    list.addLayer(2, "C", false);
    list.SetIsIndependentLayer(2, true);
    list.setLayerOrder({2, 0, 1});
    EXPECT_THROW(list.setLayerOrder({2, 0}), std::invalid_argument);
    TShapeList other;
    other.copyLayersFrom(list);
    EXPECT_EQ(other.Layers(), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_TRUE(other.GetIsIndependentLayer(2));
    EXPECT_FALSE(other.GetlayerVisible(2));
    other.deleteLayer(0);
    EXPECT_EQ(other.Layers(), (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(list.hasLayer(0));
}
