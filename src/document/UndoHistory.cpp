#include "document/UndoHistory.h"

#include <algorithm>
#include <atomic>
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
        snap.forEachShape([&](size_t, const TUndoSnapshot::TConstShape&, int32_t id) {
            lo = std::min<int64_t>(lo, id);
            hi = std::max<int64_t>(hi, id);
        });
        if (hi - lo < int64_t(4 * n + 64)) {
            FLow = lo;
            FTable.assign(size_t(hi - lo + 1), kNone);
            snap.forEachShape([&](size_t i, const TUndoSnapshot::TConstShape&, int32_t id) {
                uint32_t& first = FTable[size_t(id - lo)];
                if (first == kNone)
                    first = uint32_t(i);
            });
            return;
        }
        FSpread.reserve(n);
        snap.forEachShape([&](size_t i, const TUndoSnapshot::TConstShape&, int32_t id) {
            FSpread.emplace(id, uint32_t(i));
        });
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

namespace {
// The marks of records that had recorded copies, in every history, as (position, copy):
// numbered from the start of the program, the oldest let go once the log is long. A
// history whose last match is older than what is kept reads every record next time.
struct TMarkLog {
    uint64_t First = 0; // the number of Entries.front()
    std::vector<std::pair<size_t, const TSV_Path*>> Entries;
    uint64_t end() const { return First + Entries.size(); }
};
TMarkLog& markLog() {
    static TMarkLog log;
    return log;
}
constexpr size_t kMarkLogKeep = 4096;

// The recorded copy of the record at `pos`: its twin, or a new copy when it has none or
// was changed since. `hasPoints` learns whether a new copy's record has meeting points.
const TUndoSnapshot::TConstShape& recordedCopy(const TShapeList::TShapePtr& live, size_t pos,
                                               const TIntersections& crossings, bool& hasPoints) {
    live->FUndoPos = pos;
    if (live->FUndoDirty || !live->FUndoTwin) {
        if (live->FShapeType == TSV_Path::kLine)
            normaliseLine(*live);
        live->FUndoTwin = live->createCopy();
        live->FUndoDirty = false;
        live->FUndoClickedPoint = live->FClickedPoint;
        if (!hasPoints && crossings.countOf(live.get()) > 0)
            hasPoints = true;
    }
    return live->FUndoTwin;
}

// Appends the copies of positions from .. from + len - 1 as new chunks: one when they fit
// in the longest chunk, else pieces of about kChunk, split evenly. `record(i)` gives the
// copy of position i.
template <class Chunks, class Record>
void appendChunks(Chunks& chunks, std::vector<size_t>& starts, size_t from, size_t len,
                  Record record) {
    const size_t pieces = len <= TUndoSnapshot::kMaxChunk
                              ? 1
                              : (len + TUndoSnapshot::kChunk - 1) / TUndoSnapshot::kChunk;
    for (size_t p = 0; p < pieces; ++p) {
        const size_t a = from + len * p / pieces, b = from + len * (p + 1) / pieces;
        auto data = std::make_shared<TUndoSnapshot::TChunkData>();
        data->Shapes.reserve(b - a);
        data->Ids.reserve(b - a);
        for (size_t i = a; i < b; ++i) {
            data->Shapes.push_back(record(i));
            data->Ids.push_back(data->Shapes.back()->FID);
        }
        chunks.push_back(std::move(data));
        starts.push_back(a);
    }
}

// Builds the chunk list of a new snapshot over the document, reusing the previous
// snapshot's chunks wherever a run of records still holds exactly their copies.
class TChunkBuilder {
public:
    using TChunk = std::shared_ptr<const TUndoSnapshot::TChunkData>;

    TChunkBuilder(TShapeList& doc, const TIntersections& crossings, const std::vector<TChunk>* prev,
                  std::vector<bool>& selected)
        : FDoc(doc), FCrossings(crossings), FPrev(prev), FSelected(selected) {}

    // One pass over the records: each is read once, and only the runs that match no
    // earlier chunk are copied into new ones.
    void build() {
        const size_t n = FDoc.count();
        size_t i = 0;
        while (i < n) {
            ahead(i);
            const TSV_Path& rec = FDoc[i];
            FSelected[i] = rec.FSelected;
            rec.FUndoPos = i;
            // A changed record still names its old copy, which tells where the previous
            // snapshot's chunks lie even when that chunk cannot be taken.
            const size_t k =
                FPrev && rec.FUndoTwin ? chunkStartingWith(rec.FUndoTwin.get(), i) : kNone;
            if (k != kNone) {
                const TUndoSnapshot::TChunkData& chunk = *(*FPrev)[k];
                if (!rec.FUndoDirty && matches(chunk, i)) {
                    flush(i);
                    FChunks.push_back((*FPrev)[k]);
                    FStarts.push_back(i);
                    i += chunk.Shapes.size();
                    FPending = i;
                    FExpect = k + 1;
                    continue;
                }
                // This chunk's records go into a new chunk; the next one is expected
                // about where this one ends, and the records between need no look-up.
                FExpect = k + 1;
                FQuietUntil = i + chunk.Shapes.size() + 2;
            }
            ++i;
        }
        flush(n);
        // Far more chunks than the usual length gives (many short runs over time): lay
        // them out again from the copies just recorded.
        if (FChunks.size() > 4 * (n / TUndoSnapshot::kChunk) + 8) {
            FChunks.clear();
            FStarts.clear();
            FPending = 0;
            flush(n);
        }
    }

    std::vector<TChunk> FChunks;
    std::vector<size_t> FStarts;
    bool FNewCopyHasPoints = false; // a record copied anew has meeting points

private:
    static constexpr size_t kNone = SIZE_MAX;
    TShapeList& FDoc;
    const TIntersections& FCrossings;
    const std::vector<TChunk>* FPrev;
    std::vector<bool>& FSelected;
    size_t FPending = 0;    // the first position not yet in a chunk
    size_t FExpect = 0;     // the previous chunk that follows the last one met
    size_t FQuietUntil = 0; // no look-up before this position: inside a chunk being redone
    std::unordered_map<const TSV_Path*, size_t> FByFirst;
    bool FByFirstBuilt = false;

    // The previous chunk whose first copy is `twin`: usually the one after the last met,
    // or the one after that (a chunk's records all left); else looked up.
    size_t chunkStartingWith(const TSV_Path* twin, size_t at) {
        const std::vector<TChunk>& prev = *FPrev;
        for (size_t k = FExpect; k < prev.size() && k < FExpect + 2; ++k)
            if (prev[k]->Shapes.front().get() == twin)
                return k;
        if (at < FQuietUntil)
            return kNone;
        if (!FByFirstBuilt) {
            FByFirstBuilt = true;
            FByFirst.reserve(prev.size());
            for (size_t k = 0; k < prev.size(); ++k)
                FByFirst.emplace(prev[k]->Shapes.front().get(), k);
        }
        auto it = FByFirst.find(twin);
        return it == FByFirst.end() ? kNone : it->second;
    }

    // The pass is bound by the loads of records scattered over the heap: ask for the
    // ones a few steps ahead, so that their loads overlap instead of queueing.
    void ahead(size_t i) const {
        if (i + kPrefetchAhead < FDoc.count())
            prefetchRecord(FDoc[i + kPrefetchAhead]);
    }

    bool matches(const TUndoSnapshot::TChunkData& chunk, size_t at) {
        const size_t len = chunk.Shapes.size();
        if (at + len > FDoc.count())
            return false;
        for (size_t j = 0; j < len; ++j) {
            ahead(at + j);
            const TSV_Path& rec = FDoc[at + j];
            if (rec.FUndoDirty || rec.FUndoTwin.get() != chunk.Shapes[j].get())
                return false;
            FSelected[at + j] = rec.FSelected;
            rec.FUndoPos = at + j;
        }
        return true;
    }

    // The records from FPending to `end` go into new chunks. A short run joins the chunk
    // before it (shapes appended one at a time would otherwise leave a chunk each).
    void flush(size_t end) {
        size_t from = FPending;
        if (from == end)
            return;
        if (end - from < TUndoSnapshot::kChunk && !FChunks.empty() &&
            FChunks.back()->Shapes.size() + (end - from) <= TUndoSnapshot::kMaxChunk) {
            from = FStarts.back();
            FChunks.pop_back();
            FStarts.pop_back();
        }
        appendChunks(FChunks, FStarts, from, end - from, [&](size_t i) {
            return recordedCopy(FDoc.sharedAt(i), i, FCrossings, FNewCopyHasPoints);
        });
        FPending = end;
    }
};
} // namespace

void TUndoHistory::logMark(size_t pos, const TSV_Path* twin) {
    TMarkLog& log = markLog();
    if (log.Entries.size() >= 2 * kMarkLogKeep) {
        log.Entries.erase(log.Entries.begin(), log.Entries.begin() + kMarkLogKeep);
        log.First += kMarkLogKeep;
    }
    log.Entries.emplace_back(pos, twin);
}

void TUndoHistory::stampMatch(const TShapeList& doc) {
    FMatched = &doc;
    FOrderStamp = doc.stamp();
    FSelectionVersion = TSelectedFlag::version();
    FMarkStamp = markLog().end();
}

bool TUndoHistory::currentMatches(const TShapeList& doc) const {
    return current() && FMatched == &doc && FMarkStamp == markLog().end() &&
           current()->shapeCount() == doc.count() && doc.unchangedBelow(FOrderStamp) >= doc.count();
}

bool TUndoHistory::takeSnapshotOfChanges(TShapeList& doc, const TIntersections& crossings,
                                         TUndoSnapshot& snap, bool& newCopyHasPoints) {
    const TUndoSnapshot& prev = *current();
    const TMarkLog& log = markLog();
    if (FMatched != &doc || TSelectedFlag::version() != FSelectionVersion || FMarkStamp < log.First)
        return false;
    const size_t n = doc.count(), m = prev.FCount;
    // The records before `keep` are the ones recorded there; from it on, records left,
    // arrived or changed places and are all looked at.
    const size_t keep = std::min({m, n, doc.unchangedBelow(FOrderStamp)});
    // Of those kept, the ones marked since (a mark that names a position and copy the
    // previous snapshot does not hold there is another record's, or another document's).
    std::vector<size_t> changed;
    for (uint64_t e = FMarkStamp; e < log.end(); ++e) {
        const auto& [pos, twin] = log.Entries[e - log.First];
        if (pos < keep && prev.shapeAt(pos).get() == twin)
            changed.push_back(pos);
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());

    // The previous chunks up to `keep`, the last one cut there.
    for (size_t c = 0; c < prev.FChunks.size() && prev.FStarts[c] < keep; ++c) {
        const TUndoSnapshot::TChunkData& chunk = *prev.FChunks[c];
        const size_t start = prev.FStarts[c];
        if (start + chunk.Shapes.size() <= keep) {
            snap.FChunks.push_back(prev.FChunks[c]);
        } else {
            auto cut = std::make_shared<TUndoSnapshot::TChunkData>();
            const auto len = std::ptrdiff_t(keep - start);
            cut->Shapes.assign(chunk.Shapes.begin(), chunk.Shapes.begin() + len);
            cut->Ids.assign(chunk.Ids.begin(), chunk.Ids.begin() + len);
            snap.FChunks.push_back(std::move(cut));
        }
        snap.FStarts.push_back(start);
    }
    for (size_t c = 0; c < changed.size();) {
        const size_t k = snap.chunkOf(changed[c]);
        auto data = std::make_shared<TUndoSnapshot::TChunkData>(*snap.FChunks[k]);
        for (; c < changed.size() && snap.chunkOf(changed[c]) == k; ++c) {
            const size_t j = changed[c] - snap.FStarts[k];
            data->Shapes[j] =
                recordedCopy(doc.sharedAt(changed[c]), changed[c], crossings, newCopyHasPoints);
            data->Ids[j] = data->Shapes[j]->FID;
        }
        snap.FChunks[k] = std::move(data);
    }
    // The records from `keep` on: a short run joins the last chunk, a longer one gets
    // chunks of its own.
    if (n > keep) {
        size_t from = keep;
        std::shared_ptr<const TUndoSnapshot::TChunkData> head;
        if (!snap.FChunks.empty() &&
            snap.FChunks.back()->Shapes.size() + (n - keep) <= TUndoSnapshot::kMaxChunk) {
            head = snap.FChunks.back();
            from = snap.FStarts.back();
            snap.FChunks.pop_back();
            snap.FStarts.pop_back();
        }
        appendChunks(snap.FChunks, snap.FStarts, from, n - from,
                     [&](size_t i) -> TUndoSnapshot::TConstShape {
                         if (i < keep)
                             return head->Shapes[i - from];
                         return recordedCopy(doc.sharedAt(i), i, crossings, newCopyHasPoints);
                     });
    }

    if (keep == m && n == m) {
        snap.FSelected = prev.FSelected;
    } else {
        // Copied whole and cut, which copies words rather than one flag at a time.
        auto selected = std::make_shared<std::vector<bool>>(*prev.FSelected);
        selected->resize(keep);
        for (size_t i = keep; i < n; ++i)
            selected->push_back(doc[i].FSelected);
        snap.FSelected = std::move(selected);
    }
    return true;
}

void TUndoHistory::takeSnapshot(TShapeList& doc, const TIntersections& crossings) {
    auto snap = std::make_unique<TUndoSnapshot>();
    const TUndoSnapshot* prev = current();
    snap->FIsChanged = true;
    snap->FCount = doc.count();

    if (prev && prev->FLayers->sameLayersAs(doc)) {
        snap->FLayers = prev->FLayers;
    } else {
        auto layers = std::make_shared<TShapeList>();
        layers->copyLayersFrom(doc);
        snap->FLayers = std::move(layers);
    }

    bool newCopyHasPoints = false;
    if (!prev || !takeSnapshotOfChanges(doc, crossings, *snap, newCopyHasPoints)) {
        std::vector<bool> selected(doc.count());
        TChunkBuilder chunks(doc, crossings, prev ? &prev->FChunks : nullptr, selected);
        chunks.build();
        snap->FChunks = std::move(chunks.FChunks);
        snap->FStarts = std::move(chunks.FStarts);
        newCopyHasPoints = chunks.FNewCopyHasPoints;
        if (prev && *prev->FSelected == selected)
            snap->FSelected = prev->FSelected;
        else
            snap->FSelected = std::make_shared<const std::vector<bool>>(std::move(selected));
    }

    // The points are recorded by id. When the list is the one the last snapshot recorded
    // (same version) and no record that has points was copied anew (its id may have
    // changed), the ids are the same too.
    if (prev && FPointsRecorded && crossings.version() == FPointsVersion && !newCopyHasPoints) {
        snap->FIntersections = prev->FIntersections;
    } else {
        std::vector<TIntersection> ids = byIds(crossings);
        if (prev && sameMeetingPoints(*prev->FIntersections, ids))
            snap->FIntersections = prev->FIntersections;
        else
            snap->FIntersections =
                std::make_shared<const std::vector<TIntersection>>(std::move(ids));
    }
    FPointsVersion = crossings.version();
    FPointsRecorded = true;

    FUndo.push_back(std::move(snap));
    FRedo.clear();
    stampMatch(doc);
}

void TUndoHistory::restore(const TUndoSnapshot& snap, TShapeList& doc, TIntersections& crossings,
                           bool keepSelection, TRestoreReport* report) {
    TRestoreReport local;
    TRestoreReport& out = report ? *report : local;
    out = TRestoreReport();
    // The memo, print areas, change times and changed flag are not part of the history:
    // undoing a drawing step must not wipe the memo or the print layout.
    doc.copyLayersFrom(*snap.FLayers);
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
        s.FUndoPos = i;
    };
    auto copyOf = [&](size_t i, const TUndoSnapshot::TConstShape& copy) {
        TShapePtr s(copy->createCopy());
        s->FUndoTwin = copy;
        s->FUndoDirty = false;
        s->FUndoClickedPoint = copy->FClickedPoint;
        s->FSelected = keepSelection && snap.selectedAt(i);
        s->FUndoPos = i;
        return s;
    };

    out.InPlace = doc.count() == n;
    if (out.InPlace) {
        // The usual case: the edit changed some shapes and added or removed none, so the
        // records are compared position by position and only the changed ones copied.
        int32_t alwaysShown = 0; // countNumOfAlwaysShowStitchSimulator, in the same pass
        snap.forEachShape([&](size_t i, const TUndoSnapshot::TConstShape& copy, int32_t) {
            // The records lie scattered over the heap and each is read once: ask for the
            // ones a few steps ahead now, so that their loads overlap instead of queueing.
            if (i + kPrefetchAhead < n)
                prefetchRecord(doc[i + kPrefetchAhead]);
            TSV_Path& s = doc[i];
            if (isTwinOf(s, copy)) {
                settle(s, i);
                alwaysShown += s.FAlwaysShowStitchSimulator;
                return;
            }
            out.Replaced.emplace_back(i, &s);
            out.Dropped.push_back(doc.sharedAt(i));
            doc.replaceAt(i, copyOf(i, copy));
            alwaysShown += doc[i].FAlwaysShowStitchSimulator;
        });
        doc.FNumAlwaysShowStitchSimulator = alwaysShown;
    } else {
        // Shapes were added or removed since: find each kept record by its twin.
        std::unordered_map<const TSV_Path*, TShapePtr> byTwin;
        byTwin.reserve(doc.count());
        for (const TShapePtr& s : doc.shapes())
            if (!s->FUndoDirty && s->FUndoTwin)
                byTwin.emplace(s->FUndoTwin.get(), s);
        std::vector<TShapePtr> next(n);
        snap.forEachShape([&](size_t i, const TUndoSnapshot::TConstShape& copy, int32_t) {
            auto it = byTwin.find(copy.get());
            if (it == byTwin.end()) {
                next[i] = copyOf(i, copy);
                return;
            }
            next[i] = std::move(it->second);
            byTwin.erase(it);
            settle(*next[i], i);
        });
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
    bool resolved = true; // every point found the shapes it names
    if (!snap.intersections().empty()) {
        TFirstShapeById byId(snap, doc);
        points.reserve(snap.intersections().size());
        for (const TIntersection& ict : snap.intersections()) {
            TIntersection c = ict.createCopy();
            c.FPathID1 = ict.FPathID1;
            c.FPathID2 = ict.FPathID2;
            c.FPath1 = byId(ict.FPathID1);
            c.FPath2 = byId(ict.FPathID2);
            resolved = resolved && (c.FPath1 || c.FPathID1 == -1) && (c.FPath2 || c.FPathID2 == -1);
            points.push_back(c);
        }
    }
    crossings.assign(points);
    // Read back by id, the list is the snapshot's own unless a point lost its shape or
    // was refused as a repeat.
    FPointsVersion = crossings.version();
    FPointsRecorded = resolved && crossings.count() == points.size();
    stampMatch(doc);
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
    FPointsRecorded = false;
    FMatched = nullptr;
}
