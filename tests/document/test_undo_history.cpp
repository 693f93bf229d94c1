// Undo and redo restore only what differs between the document and the snapshot: the
// records of unchanged shapes stay the very same objects, the changed ones come back as
// copies of what was recorded, and the crossings' index is told which records changed.
#include "document/Crossings.h"
#include "document/UndoHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct TDrawing {
    TShapeList doc;
    TDocumentCrossings crossings{doc};
    TUndoHistory history;

    // A zigzag of lines, each meeting the next end to end.
    explicit TDrawing(int count) {
        for (int i = 0; i < count; ++i) {
            auto s =
                std::make_shared<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, doc.nextId());
            s->drawLinePath({float(i) * 10, float(i % 2) * 5},
                            {float(i + 1) * 10, float((i + 1) % 2) * 5});
            doc.add(s, 0);
            crossings.addIntersectionsOf(*s);
        }
        history.takeSnapshot(doc, crossings.intersections());
    }
    std::vector<const TSV_Path*> records() const {
        std::vector<const TSV_Path*> out;
        for (const auto& s : doc.shapes())
            out.push_back(s.get());
        return out;
    }
    // The shapes whose area meets a small square about p.
    std::vector<int> idsNear(TPointF p) {
        std::vector<TSV_Path*> found;
        crossings.shapesMeeting(p.X - 0.5, p.Y - 0.5, p.X + 0.5, p.Y + 0.5, found);
        std::vector<int> ids;
        for (TSV_Path* s : found)
            ids.push_back(s->FID);
        return ids;
    }
};

TEST(UndoHistory, UndoAndRedoOfAOneShapeEditReplaceOnlyThatRecord) {
    TDrawing d(50);
    const size_t pointsAsDrawn = d.crossings.intersections().count();
    ASSERT_EQ(pointsAsDrawn, 49u);
    TSV_Path& moved = d.doc[20];
    const int id = moved.FID;
    d.crossings.removeIntersectionsOf(moved);
    TUndoHistory::markChanged(moved);
    moved.drawLinePath({200, 30}, {210, 35});
    d.crossings.addIntersectionsOf(moved);
    d.doc[7].FSelected = true;
    d.history.takeSnapshot(d.doc, d.crossings.intersections());
    const size_t pointsAfterEdit = d.crossings.intersections().count();
    ASSERT_EQ(d.idsNear({205, 32.5f}), std::vector<int>{id});
    ASSERT_LT(pointsAfterEdit, pointsAsDrawn);

    std::vector<const TSV_Path*> before = d.records();
    TRestoreReport undone;
    ASSERT_TRUE(d.history.undo(d.doc, d.crossings.intersections(), &undone));
    d.crossings.shapesReplacedInPlace(undone.Replaced);
    ASSERT_TRUE(undone.InPlace);
    ASSERT_EQ(undone.Replaced.size(), 1u);
    EXPECT_EQ(undone.Replaced[0].first, 20u);
    EXPECT_EQ(undone.Replaced[0].second, before[20]);
    std::vector<const TSV_Path*> after = d.records();
    for (size_t i = 0; i < after.size(); ++i)
        if (i != 20) {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    EXPECT_EQ(d.doc[20].FID, id);
    EXPECT_EQ(d.doc[20].FStartPt, TPointF(200, 0));
    EXPECT_FALSE(d.doc[7].FSelected); // undo deselects
    EXPECT_EQ(d.crossings.intersections().count(), pointsAsDrawn);
    for (const TIntersection& x : d.crossings.intersections().items())
        EXPECT_TRUE(d.doc.indexOf(x.FPath1) >= 0 && d.doc.indexOf(x.FPath2) >= 0);
    // The index sees the restored record where it is and nothing where it was.
    EXPECT_EQ(d.idsNear({205, 2.5f}), std::vector<int>{id});
    EXPECT_TRUE(d.idsNear({205, 32.5f}).empty());

    TRestoreReport redone;
    ASSERT_TRUE(d.history.redo(d.doc, d.crossings.intersections(), &redone));
    d.crossings.shapesReplacedInPlace(redone.Replaced);
    ASSERT_TRUE(redone.InPlace);
    ASSERT_EQ(redone.Replaced.size(), 1u);
    EXPECT_EQ(redone.Replaced[0].first, 20u);
    EXPECT_EQ(d.doc[20].FStartPt, TPointF(200, 30));
    EXPECT_TRUE(d.doc[7].FSelected); // redo brings the recorded selection back
    EXPECT_EQ(d.records()[7], before[7]);
    EXPECT_EQ(d.crossings.intersections().count(), pointsAfterEdit);
    EXPECT_EQ(d.idsNear({205, 32.5f}), std::vector<int>{id});
}

TEST(UndoHistory, AnUndoneDeletionPutsTheRecordBackAndKeepsTheOthers) {
    TDrawing d(30);
    const size_t pointsAsDrawn = d.crossings.intersections().count();
    std::vector<int> ids;
    for (const auto& s : d.doc.shapes())
        ids.push_back(s->FID);
    std::vector<const TSV_Path*> before = d.records();
    d.crossings.removeIntersectionsOf(d.doc[12]);
    d.doc.removeAt(12);
    d.history.takeSnapshot(d.doc, d.crossings.intersections());

    TRestoreReport undone;
    ASSERT_TRUE(d.history.undo(d.doc, d.crossings.intersections(), &undone));
    EXPECT_FALSE(undone.InPlace);
    d.crossings.documentReplaced();
    ASSERT_EQ(d.doc.count(), ids.size());
    std::vector<const TSV_Path*> after = d.records();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(d.doc[i].FID, ids[i]) << i;
        if (i != 12) {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    }
    EXPECT_EQ(d.crossings.intersections().count(), pointsAsDrawn);
    EXPECT_EQ(d.idsNear({125, 2.5f}), std::vector<int>{ids[12]});
}

// The meeting points a restore must leave: the snapshot's list with each id taken to the
// first shape of the document that has it, added one by one as to an empty list.
std::vector<TIntersection> recordedPoints(const TUndoSnapshot& snap, const TShapeList& doc) {
    auto firstWithId = [&](int32_t id) -> TSV_Path* {
        for (const auto& s : doc.shapes())
            if (s->FID == id)
                return s.get();
        return nullptr;
    };
    TIntersections list;
    for (const TIntersection& recorded : snap.intersections()) {
        TIntersection t = recorded.createCopy();
        t.FPathID1 = recorded.FPathID1;
        t.FPathID2 = recorded.FPathID2;
        t.FPath1 = firstWithId(recorded.FPathID1);
        t.FPath2 = firstWithId(recorded.FPathID2);
        list.Add(t);
    }
    return list.items();
}

void expectRecordedPoints(const TDrawing& d, const char* step) {
    const std::vector<TIntersection> want = recordedPoints(*d.history.current(), d.doc);
    const std::vector<TIntersection>& got = d.crossings.intersections().items();
    ASSERT_EQ(got.size(), want.size()) << step;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].FPoint, want[i].FPoint) << step << " " << i;
        EXPECT_EQ(got[i].FPath1, want[i].FPath1) << step << " " << i;
        EXPECT_EQ(got[i].FPath2, want[i].FPath2) << step << " " << i;
        EXPECT_EQ(got[i].FPathID1, want[i].FPathID1) << step << " " << i;
        EXPECT_EQ(got[i].FPathID2, want[i].FPathID2) << step << " " << i;
        EXPECT_EQ(got[i].FIsCrossing, want[i].FIsCrossing) << step << " " << i;
    }
}

// Restores change only the meeting points that differ; stepping back and forth over
// edits that moved several shapes, deleted one and gave one another's id must still end
// every time with exactly the recorded list, in its order, on the restored records.
TEST(UndoHistory, RestoredMeetingPointsAreTheRecordedOnesInTheirOrder) {
    TDrawing d(40);
    auto move = [&](size_t i, float dy) {
        TSV_Path& s = d.doc[i];
        d.crossings.removeIntersectionsOf(s);
        TUndoHistory::markChanged(s);
        s.drawLinePath(s.FStartPt + TPointF(0, dy), s.FEndPt);
        d.crossings.addIntersectionsOf(s);
    };
    move(5, 2);
    move(6, -1);
    move(20, 3);
    d.history.takeSnapshot(d.doc, d.crossings.intersections());
    d.crossings.removeIntersectionsOf(d.doc[30]);
    d.doc.removeAt(30);
    d.history.takeSnapshot(d.doc, d.crossings.intersections());
    // A shape that carries another's id: its points come back on the first of the two.
    TUndoHistory::markChanged(d.doc[33]);
    d.doc[33].FID = d.doc[10].FID;
    d.history.takeSnapshot(d.doc, d.crossings.intersections());

    auto step = [&](bool back) {
        TRestoreReport report;
        ASSERT_TRUE(back ? d.history.undo(d.doc, d.crossings.intersections(), &report)
                         : d.history.redo(d.doc, d.crossings.intersections(), &report));
        if (report.InPlace)
            d.crossings.shapesReplacedInPlace(report.Replaced);
        else
            d.crossings.documentReplaced();
    };
    const bool kUndo = true, kRedo = false;
    const std::vector<bool> steps = {kUndo, kUndo, kUndo, kRedo, kRedo, kRedo, kUndo,
                                     kUndo, kRedo, kUndo, kUndo, kRedo, kRedo, kRedo};
    for (size_t k = 0; k < steps.size(); ++k) {
        step(steps[k]);
        expectRecordedPoints(
            d, (std::string(steps[k] ? "undo " : "redo ") + std::to_string(k)).c_str());
    }
    // Back to the drawing as made, its points are what drawing it gave.
    while (d.history.canUndo())
        step(kUndo);
    ASSERT_EQ(d.crossings.intersections().count(), 39u);
    for (size_t i = 0; i < 39; ++i) {
        const TIntersection& p = d.crossings.intersections().items()[i];
        EXPECT_EQ(p.FPath1, &d.doc[i]) << i;
        EXPECT_EQ(p.FPath2, &d.doc[i + 1]) << i;
    }
}

} // namespace
