#include "document/UndoHistory.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {
// Lines are stored and compared with their ends on a 0.0001 mm grid.
void normaliseLine(TSV_Path& s) {
    TPointF st = roundTo4(s.FStartPt), ep = roundTo4(s.FEndPt);
    TPointF ct = roundTo4(s.FCenter);
    if (st == s.FStartPt && ep == s.FEndPt && ct == s.FCenter)
        return;
    s.drawLinePath(st, ep);
    s.FCenter = ct;
}

std::vector<TIntersection> byIds(const TIntersections& crossings) {
    std::vector<TIntersection> out;
    out.reserve(crossings.count());
    for (const TIntersection& ict : crossings.items()) {
        TIntersection c = ict.createCopy();
        c.FPathID1 = ict.FPath1 ? ict.FPath1->FID : -1;
        c.FPathID2 = ict.FPath2 ? ict.FPath2->FID : -1;
        c.FPath1 = c.FPath2 = nullptr;
        out.push_back(c);
    }
    return out;
}

bool sameMeetingPoints(const std::vector<TIntersection>& a, const std::vector<TIntersection>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].FPoint == b[i].FPoint) || a[i].FPathID1 != b[i].FPathID1 ||
            a[i].FPathID2 != b[i].FPathID2 || a[i].FIsCrossing != b[i].FIsCrossing)
            return false;
    return true;
}
// The first shape of the restored document with a given id, found through the ids the
// snapshot keeps beside its copies (the document holds the snapshot's shapes in the
// snapshot's order) rather than by visiting the shapes. Ids are handed out in sequence,
// so a table from the smallest to the largest id is the usual index; ids spread far
// apart get a hash map.
class TFirstShapeById {
public:
    TFirstShapeById(const TUndoSnapshot& snap, const TShapeList& doc) : FDoc(doc) {
        const size_t n = snap.shapeCount();
        if (n == 0)
            return;
        int64_t lo = snap.idAt(0), hi = lo;
        for (size_t i = 1; i < n; ++i) {
            lo = std::min<int64_t>(lo, snap.idAt(i));
            hi = std::max<int64_t>(hi, snap.idAt(i));
        }
        if (hi - lo < int64_t(4 * n + 64)) {
            FLow = lo;
            FTable.assign(size_t(hi - lo + 1), kNone);
            for (size_t i = 0; i < n; ++i) {
                uint32_t& first = FTable[size_t(snap.idAt(i) - lo)];
                if (first == kNone)
                    first = uint32_t(i);
            }
            return;
        }
        FSpread.reserve(n);
        for (size_t i = 0; i < n; ++i)
            FSpread.emplace(snap.idAt(i), uint32_t(i));
    }

    TSV_Path* operator()(int32_t id) const {
        uint32_t pos = kNone;
        if (!FTable.empty()) {
            int64_t k = int64_t(id) - FLow;
            if (k >= 0 && k < int64_t(FTable.size()))
                pos = FTable[size_t(k)];
        } else {
            auto it = FSpread.find(id);
            if (it != FSpread.end())
                pos = it->second;
        }
        return pos == kNone ? nullptr : FDoc.sharedAt(pos).get();
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    const TShapeList& FDoc;
    int64_t FLow = 0;
    std::vector<uint32_t> FTable;
    std::unordered_map<int32_t, uint32_t> FSpread; // emplace keeps the first
};

// How many records ahead restore asks the memory for.
constexpr size_t kPrefetchAhead = 8;

void prefetchRecord(const TSV_Path& s) {
    // The fields restore reads lie together (see TSV_Path), from the twin to the flags.
    __builtin_prefetch(&s.FUndoTwin);
    __builtin_prefetch(&s.FAlwaysShowStitchSimulator);
}
} // namespace

void TUndoHistory::takeSnapshot(TShapeList& doc, const TIntersections& crossings) {
    auto snap = std::make_unique<TUndoSnapshot>();
    const TUndoSnapshot* prev = current();
    snap->FLayers.copyLayersFrom(doc);
    snap->FIsChanged = true;
    snap->FCount = doc.count();
    snap->FSelected.resize(doc.count());

    for (size_t base = 0; base < doc.count(); base += TUndoSnapshot::kChunk) {
        size_t end = std::min(doc.count(), base + TUndoSnapshot::kChunk);
        std::vector<TUndoSnapshot::TConstShape> chunk;
        chunk.reserve(end - base);
        for (size_t i = base; i < end; ++i) {
            const TShapeList::TShapePtr& live = doc.sharedAt(i);
            snap->FSelected[i] = live->FSelected;
            if (live->FUndoDirty || !live->FUndoTwin) {
                if (live->FShapeType == TSV_Path::kLine)
                    normaliseLine(*live);
                live->FUndoTwin = live->createCopy();
                live->FUndoDirty = false;
                live->FUndoClickedPoint = live->FClickedPoint;
            }
            chunk.push_back(live->FUndoTwin);
        }
        // Reuse the previous snapshot's chunk when it holds exactly these copies.
        size_t k = base / TUndoSnapshot::kChunk;
        if (prev && k < prev->FChunks.size() && prev->FChunks[k]->Shapes == chunk) {
            snap->FChunks.push_back(prev->FChunks[k]);
            continue;
        }
        auto data = std::make_shared<TUndoSnapshot::TChunkData>();
        for (size_t i = 0; i < chunk.size(); ++i)
            data->Ids[i] = chunk[i]->FID;
        data->Shapes = std::move(chunk);
        snap->FChunks.push_back(std::move(data));
    }

    std::vector<TIntersection> ids = byIds(crossings);
    if (prev && sameMeetingPoints(*prev->FIntersections, ids))
        snap->FIntersections = prev->FIntersections;
    else
        snap->FIntersections = std::make_shared<const std::vector<TIntersection>>(std::move(ids));

    FUndo.push_back(std::move(snap));
    FRedo.clear();
}

void TUndoHistory::restore(const TUndoSnapshot& snap, TShapeList& doc, TIntersections& crossings,
                           bool keepSelection, TRestoreReport* report) {
    TRestoreReport local;
    TRestoreReport& out = report ? *report : local;
    out = TRestoreReport();
    // The memo, print areas, change times and changed flag are not part of the history:
    // undoing a drawing step must not wipe the memo or the print layout.
    doc.copyLayersFrom(snap.FLayers);
    doc.forgetAllGroupBounds();

    using TShapePtr = TShapeList::TShapePtr;
    const size_t n = snap.shapeCount();
    auto isTwinOf = [](const TSV_Path& s, const TUndoSnapshot::TConstShape& copy) {
        return !s.FUndoDirty && s.FUndoTwin == copy;
    };
    // A kept record is set to what a fresh copy of its twin would hold: the recorded
    // selection, no editing state, and the click point the clicks write without marking
    // the record changed.
    auto settle = [&](TSV_Path& s, size_t i) {
        s.FArrowLen = 1;
        s.FClickedPathIndex = 0;
        s.FExportStrokeDashToSVG = false;
        s.FIsManuallyClicked = false;
        s.clearTempParams();
        s.FClickedPoint = s.FUndoClickedPoint;
        s.FSelected = keepSelection && snap.selectedAt(i);
    };
    auto copyOf = [&](size_t i) {
        const TUndoSnapshot::TConstShape& copy = snap.shapeAt(i);
        TShapePtr s(copy->createCopy());
        s->FUndoTwin = copy;
        s->FUndoDirty = false;
        s->FUndoClickedPoint = copy->FClickedPoint;
        s->FSelected = keepSelection && snap.selectedAt(i);
        return s;
    };

    out.InPlace = doc.count() == n;
    if (out.InPlace) {
        // The usual case: the edit changed some shapes and added or removed none, so the
        // records are compared position by position and only the changed ones copied.
        int32_t alwaysShown = 0; // countNumOfAlwaysShowStitchSimulator, in the same pass
        for (size_t i = 0; i < n; ++i) {
            // The records lie scattered over the heap and each is read once: ask for the
            // ones a few steps ahead now, so that their loads overlap instead of queueing.
            if (i + kPrefetchAhead < n)
                prefetchRecord(doc[i + kPrefetchAhead]);
            TSV_Path& s = doc[i];
            if (isTwinOf(s, snap.shapeAt(i))) {
                settle(s, i);
                alwaysShown += s.FAlwaysShowStitchSimulator;
                continue;
            }
            out.Replaced.emplace_back(i, &s);
            out.Dropped.push_back(doc.sharedAt(i));
            doc.replaceAt(i, copyOf(i));
            alwaysShown += doc[i].FAlwaysShowStitchSimulator;
        }
        doc.FNumAlwaysShowStitchSimulator = alwaysShown;
    } else {
        // Shapes were added or removed since: find each kept record by its twin.
        std::unordered_map<const TSV_Path*, TShapePtr> byTwin;
        byTwin.reserve(doc.count());
        for (const TShapePtr& s : doc.shapes())
            if (!s->FUndoDirty && s->FUndoTwin)
                byTwin.emplace(s->FUndoTwin.get(), s);
        std::vector<TShapePtr> next(n);
        for (size_t i = 0; i < n; ++i) {
            auto it = byTwin.find(snap.shapeAt(i).get());
            if (it == byTwin.end()) {
                next[i] = copyOf(i);
                continue;
            }
            next[i] = std::move(it->second);
            byTwin.erase(it);
            settle(*next[i], i);
        }
        std::unordered_set<const TSV_Path*> kept;
        for (const TShapePtr& s : next)
            kept.insert(s.get());
        for (const TShapePtr& s : doc.shapes())
            if (!kept.count(s.get()))
                out.Dropped.push_back(s);
        while (doc.count() > 0)
            doc.removeAt(doc.count() - 1);
        for (TShapePtr& s : next) {
            int layer = s->FLayerID;
            doc.add(std::move(s), layer);
        }
        doc.countNumOfAlwaysShowStitchSimulator();
    }

    // The recorded points name their shapes by id: each goes to the first shape with that
    // id. The list is then brought to that by assign, which leaves alone the entries that
    // are already so (the points of shapes the step did not touch).
    std::vector<TIntersection> points;
    if (!snap.intersections().empty()) {
        TFirstShapeById byId(snap, doc);
        points.reserve(snap.intersections().size());
        for (const TIntersection& ict : snap.intersections()) {
            TIntersection c = ict.createCopy();
            c.FPathID1 = ict.FPathID1;
            c.FPathID2 = ict.FPathID2;
            c.FPath1 = byId(ict.FPathID1);
            c.FPath2 = byId(ict.FPathID2);
            points.push_back(c);
        }
    }
    crossings.assign(points);
}

bool TUndoHistory::undo(TShapeList& doc, TIntersections& crossings, TRestoreReport* report) {
    if (FUndo.size() < 2)
        return false;
    FRedo.push_back(std::move(FUndo.back()));
    FUndo.pop_back();
    const TUndoSnapshot& snap = *FUndo.back();
    restore(snap, doc, crossings, false, report);
    doc.FIsChanged = snap.FIsChanged;
    return true;
}

bool TUndoHistory::redo(TShapeList& doc, TIntersections& crossings, TRestoreReport* report) {
    if (FRedo.empty())
        return false;
    FUndo.push_back(std::move(FRedo.back()));
    FRedo.pop_back();
    restore(*FUndo.back(), doc, crossings, true, report);
    return true;
}

void TUndoHistory::clearUndoHistory() {
    FUndo.clear();
}
