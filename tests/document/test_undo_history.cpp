// Undo and redo restore only what differs between the document and the snapshot: the
// records of unchanged shapes stay the very same objects, the changed ones come back as
// copies of what was recorded, and the crossings' index is told which records changed.
#include "document/Crossings.h"
#include "document/UndoHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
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

// The points are recorded by shape id: a step that only gave a shape with points a new id
// (the list of points itself unchanged) records them under that id.
TEST(UndoHistory, MeetingPointsAreRecordedUnderTheIdsTheShapesHaveNow) {
    TDrawing d(5);
    ASSERT_EQ(d.crossings.intersections().count(), 4u);
    TUndoHistory::markChanged(d.doc[2]);
    d.doc[2].FID = 999;
    d.history.takeSnapshot(d.doc, d.crossings.intersections());
    std::vector<std::pair<int, int>> ids;
    for (const TIntersection& p : d.history.current()->intersections())
        ids.emplace_back(p.FPathID1, p.FPathID2);
    std::vector<std::pair<int, int>> want;
    for (const TIntersection& p : d.crossings.intersections().items())
        want.emplace_back(p.FPath1->FID, p.FPath2->FID);
    EXPECT_EQ(ids, want);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::make_pair(d.doc[1].FID, 999)) +
                  std::count(ids.begin(), ids.end(), std::make_pair(999, d.doc[1].FID)),
              1);
}

namespace {
// A document of `count` lines in rows (several chunks of the history's list), without
// meeting points, and its history started.
struct TRows {
    TShapeList doc;
    TIntersections crossings;
    TUndoHistory history;

    explicit TRows(int count) {
        for (int i = 0; i < count; ++i)
            doc.add(newLine(float(i)), 0);
        history.takeSnapshot(doc, crossings);
    }
    std::shared_ptr<TSV_Path> newLine(float y) {
        auto s = std::make_shared<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, doc.nextId());
        s->drawLinePath({0, y * 3}, {10, y * 3});
        return s;
    }
    void move(size_t i) {
        TUndoHistory::markChanged(doc[i]);
        doc[i].drawLinePath(doc[i].FStartPt + TPointF(1, 0), doc[i].FEndPt);
    }
    // What a snapshot must hold of the document: order, ids, layers, groups, ends and the
    // selection.
    std::string state() const {
        std::string out;
        for (const auto& s : doc.shapes())
            out += describe(*s) + (s->FSelected ? " sel\n" : "\n");
        for (int32_t l : doc.Layers())
            out += "layer " + std::to_string(l) + " " + doc.GetLayerName(l) + "\n";
        return out;
    }
    static std::string describe(const TSV_Path& s) {
        return std::to_string(s.FID) + " L" + std::to_string(s.FLayerID) + " G" +
               std::to_string(s.FGroupID) + " " + std::to_string(s.FStartPt.X) + "," +
               std::to_string(s.FStartPt.Y) + " " + std::to_string(s.FEndPt.X) + "," +
               std::to_string(s.FEndPt.Y);
    }
    // The state a snapshot recorded, read from its copies.
    static std::string recorded(const TUndoSnapshot& snap) {
        std::string out;
        for (size_t i = 0; i < snap.shapeCount(); ++i) {
            EXPECT_EQ(snap.idAt(i), snap.shapeAt(i)->FID) << i;
            out += describe(*snap.shapeAt(i)) + (snap.selectedAt(i) ? " sel\n" : "\n");
        }
        for (int32_t l : snap.layers().Layers())
            out += "layer " + std::to_string(l) + " " + snap.layers().GetLayerName(l) + "\n";
        return out;
    }
};

std::string withoutSelection(std::string s) {
    for (size_t at; (at = s.find(" sel\n")) != std::string::npos;)
        s.replace(at, 5, "\n");
    return s;
}

struct TStepCase {
    const char* Name;
    std::function<void(TRows&)> Apply;
};

// Changes at the ends and borders of the history's chunks, in the order of shapes and in
// the layers, each alone and after the ones before it.
const std::vector<TStepCase>& stepCases() {
    static const std::vector<TStepCase> cases = {
        {"move the first", [](TRows& r) { r.move(0); }},
        {"move both sides of a chunk border",
         [](TRows& r) {
             r.move(63);
             r.move(64);
         }},
        {"move the last", [](TRows& r) { r.move(r.doc.count() - 1); }},
        {"append five",
         [](TRows& r) {
             for (int k = 0; k < 5; ++k)
                 r.doc.add(r.newLine(-1 - float(k)), 0);
         }},
        {"remove the first", [](TRows& r) { r.doc.removeAt(0); }},
        {"remove at a chunk border", [](TRows& r) { r.doc.removeAt(64); }},
        {"remove a whole chunk's worth",
         [](TRows& r) {
             std::vector<size_t> at;
             for (size_t i = 70; i < 150; ++i)
                 at.push_back(i);
             r.doc.removePositions(at);
         }},
        {"insert in the middle", [](TRows& r) { r.doc.insert(64, r.newLine(-20)); }},
        {"reverse the order",
         [](TRows& r) {
             std::vector<TShapeList::TShapePtr> order(r.doc.shapes().rbegin(),
                                                      r.doc.shapes().rend());
             for (size_t i = 0; i < order.size(); ++i)
                 r.doc.replaceAt(i, order[i]);
         }},
        {"select some",
         [](TRows& r) {
             r.doc[3].FSelected = true;
             r.doc[r.doc.count() - 2].FSelected = true;
         }},
        {"group two and rename a layer",
         [](TRows& r) {
             for (size_t i : {size_t(10), size_t(200)}) {
                 TUndoHistory::markChanged(r.doc[i]);
                 r.doc[i].FGroupID = 9000;
             }
             r.doc.SetLayerName(0, "renamed");
         }},
        {"a new layer and a shape moved onto it",
         [](TRows& r) {
             const int layer = r.doc.addLayer(-1);
             TUndoHistory::markChanged(r.doc[100]);
             r.doc[100].FLayerID = layer;
         }},
        {"change, remove and append at once",
         [](TRows& r) {
             r.move(5);
             r.doc.removeAt(6);
             r.doc.add(r.newLine(-30), 0);
         }},
    };
    return cases;
}
} // namespace

// A snapshot after any of these steps holds exactly the document, and shares with the one
// before the copy of every record the step did not change, while the earlier snapshot
// keeps what it recorded.
TEST(UndoHistory, ASnapshotRecordsTheStepAndSharesWhatItLeftAlone) {
    for (const TStepCase& c : stepCases()) {
        SCOPED_TRACE(c.Name);
        TRows r(300);
        r.doc[7].FSelected = true;
        r.history.takeSnapshot(r.doc, r.crossings);
        const TUndoSnapshot& before = *r.history.current();
        const std::string recordedBefore = TRows::recorded(before);
        std::map<const TSV_Path*, TUndoSnapshot::TConstShape> copyOf;
        for (size_t i = 0; i < r.doc.count(); ++i)
            copyOf[&r.doc[i]] = before.shapeAt(i);

        c.Apply(r);
        std::set<const TSV_Path*> changed;
        for (const auto& s : r.doc.shapes())
            if (s->FUndoDirty)
                changed.insert(s.get());
        r.history.takeSnapshot(r.doc, r.crossings);
        const TUndoSnapshot& after = *r.history.current();

        EXPECT_EQ(TRows::recorded(after), r.state());
        EXPECT_EQ(TRows::recorded(before), recordedBefore);
        for (size_t i = 0; i < r.doc.count(); ++i) {
            auto it = copyOf.find(&r.doc[i]);
            if (it != copyOf.end() && !changed.count(&r.doc[i])) {
                EXPECT_EQ(after.shapeAt(i), it->second) << i;
            }
        }
    }
}

// Undo walks back over every step, one at a time and all in one history, and redo
// forward again; shapes appended one by one (a chunk each, were they not joined) are
// part of the walk.
TEST(UndoHistory, UndoAndRedoOverManyKindsOfStepsRestoreEachStateExactly) {
    TRows r(300);
    std::vector<std::string> states = {r.state()};
    auto record = [&] {
        r.history.takeSnapshot(r.doc, r.crossings);
        states.push_back(r.state());
    };
    for (const TStepCase& c : stepCases()) {
        c.Apply(r);
        record();
    }
    for (int k = 0; k < 150; ++k) {
        r.doc.add(r.newLine(100 + float(k)), 0);
        record();
    }
    r.move(300);
    record();

    for (size_t k = states.size() - 1; k-- > 0;) {
        ASSERT_TRUE(r.history.undo(r.doc, r.crossings));
        EXPECT_EQ(r.state(), withoutSelection(states[k])) << "undo to " << k;
    }
    EXPECT_FALSE(r.history.canUndo());
    for (size_t k = 1; k < states.size(); ++k) {
        ASSERT_TRUE(r.history.redo(r.doc, r.crossings));
        EXPECT_EQ(r.state(), states[k]) << "redo to " << k;
        EXPECT_EQ(TRows::recorded(*r.history.current()), states[k]) << k;
    }
}

// Between two snapshots records are marked, selected, removed, swapped and appended in
// many mixes, and records of another document are marked too: the second snapshot holds
// exactly the document, and undo and redo over it land on the states before and after.
TEST(UndoHistory, ASnapshotRecordsEveryMixOfChangesSinceTheLastOne) {
    const std::vector<TStepCase> cases = {
        {"marked records in two chunks and two appended",
         [](TRows& r) {
             r.move(5);
             r.move(64);
             r.doc.add(r.newLine(-1), 0);
             r.doc.add(r.newLine(-2), 0);
         }},
        {"a selection besides a marked record",
         [](TRows& r) {
             r.doc[9].FSelected = true;
             r.move(5);
         }},
        {"a marked record moved down by a removal before it",
         [](TRows& r) {
             r.move(100);
             r.doc.removeAt(10);
         }},
        {"a removal, then a marked record before it",
         [](TRows& r) {
             r.doc.removeAt(200);
             r.move(20);
         }},
        {"two records swapped",
         [](TRows& r) {
             TShapeList::TShapePtr a = r.doc.sharedAt(3), b = r.doc.sharedAt(250);
             r.doc.replaceAt(3, b);
             r.doc.replaceAt(250, a);
         }},
        {"records of another document marked",
         [](TRows& r) {
             TRows other(300);
             other.move(7);
             other.move(8);
             r.move(8);
         }},
        {"a change taken back by restoring the saved record",
         [](TRows& r) {
             std::unique_ptr<TSV_Path> saved = r.doc[30].savedState();
             r.move(30);
             r.doc[30].restoreState(*saved);
             r.move(31);
         }},
        {"the last records removed and others appended",
         [](TRows& r) {
             r.doc.removeAt(r.doc.count() - 1);
             r.doc.removeAt(r.doc.count() - 1);
             r.doc.add(r.newLine(-3), 0);
         }},
    };
    for (const TStepCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRows r(300);
        const std::string before = r.state();
        c.Apply(r);
        const std::string after = r.state();
        r.history.takeSnapshot(r.doc, r.crossings);
        EXPECT_EQ(TRows::recorded(*r.history.current()), after);
        ASSERT_TRUE(r.history.undo(r.doc, r.crossings));
        EXPECT_EQ(r.state(), before);
        ASSERT_TRUE(r.history.redo(r.doc, r.crossings));
        EXPECT_EQ(r.state(), after);
        // And a step after the restore is recorded as exactly.
        r.move(1);
        r.history.takeSnapshot(r.doc, r.crossings);
        EXPECT_EQ(TRows::recorded(*r.history.current()), r.state());
    }
}
