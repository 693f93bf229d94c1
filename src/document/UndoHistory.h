#pragma once

#include "document/ShapeList.h"
#include "model/Intersections.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// One recorded state of the document: its layers, copies of its shapes with their
// selection flags, its meeting points (by shape id) and its changed flag.
//
// Shape copies are immutable once recorded and are shared between snapshots: a snapshot
// after an edit that moved one shape of five thousand stores one new copy and reuses the
// others. The list of copies is itself a row of shared chunks (about kChunk copies each,
// of any length up to twice that), so a step that changed, added or removed a few shapes
// makes new chunks only where they lie and points at the previous snapshot's chunks for
// the rest; the layers, the selection and the meeting points are shared the same way when
// the step left them alone. Memory per step follows the size of the edit, not of the
// document.
class TUndoSnapshot {
public:
    using TConstShape = std::shared_ptr<const TSV_Path>;
    static constexpr size_t kChunk = 64;            // the usual length of a chunk
    static constexpr size_t kMaxChunk = 2 * kChunk; // no chunk is longer
    // One chunk: consecutive copies, never changed once recorded.
    struct TChunkData {
        std::vector<TConstShape> Shapes;
        // The copies' ids, so that a restore finds the shapes its meeting points name
        // without visiting the copies.
        std::vector<int32_t> Ids;
    };

    size_t shapeCount() const { return FCount; }
    const TConstShape& shapeAt(size_t i) const {
        const size_t k = chunkOf(i);
        return FChunks[k]->Shapes[i - FStarts[k]];
    }
    int32_t idAt(size_t i) const {
        const size_t k = chunkOf(i);
        return FChunks[k]->Ids[i - FStarts[k]];
    }
    bool selectedAt(size_t i) const { return (*FSelected)[i]; }
    const TShapeList& layers() const { return *FLayers; }
    const std::vector<TIntersection>& intersections() const { return *FIntersections; }
    bool isChanged() const { return FIsChanged; }
    // Calls f(position, copy, id) for every recorded shape in order, without the search
    // shapeAt makes for its chunk.
    template <class F> void forEachShape(F f) const {
        for (size_t k = 0; k < FChunks.size(); ++k) {
            const TChunkData& c = *FChunks[k];
            for (size_t j = 0; j < c.Shapes.size(); ++j)
                f(FStarts[k] + j, c.Shapes[j], c.Ids[j]);
        }
    }

private:
    friend class TUndoHistory;
    size_t chunkOf(size_t i) const {
        return size_t(std::upper_bound(FStarts.begin(), FStarts.end(), i) - FStarts.begin()) - 1;
    }

    std::vector<std::shared_ptr<const TChunkData>> FChunks;
    std::vector<size_t> FStarts; // the position of each chunk's first copy
    size_t FCount = 0;
    std::shared_ptr<const std::vector<bool>> FSelected;
    // Layer order, names, visibility, independence; no shapes.
    std::shared_ptr<const TShapeList> FLayers;
    std::shared_ptr<const std::vector<TIntersection>> FIntersections;
    bool FIsChanged = true;
};

// What a restore did to the document's list, for whoever keeps something per record (the
// crossings' index refiles only the records that changed).
struct TRestoreReport {
    // The list kept its length and every record its position; the records at the
    // positions in Replaced are new copies that took the place of the record named.
    bool InPlace = false;
    std::vector<std::pair<size_t, const TSV_Path*>> Replaced;
    // The records that left the document, kept alive as long as the report so that no new
    // record can take an old one's address before the report has been read.
    std::vector<std::shared_ptr<TSV_Path>> Dropped;
};

// The undo and redo lists of whole-document snapshots, oldest first; the last undo
// snapshot equals the document. The history has no limit and lives only in memory.
//
// A restore costs what differs, not the whole document: a record of the document that
// is unmarked and whose twin is the target snapshot's copy is that copy already, so it
// stays (only its selection and the editing state a fresh copy starts without are set);
// the other positions get new copies. Records keep their identity where they can. The
// meeting points, recorded by shape id, are mapped through the ids kept with the copies
// and handed to TIntersections::assign, which changes only the entries that differ.
//
// The document's own records stay mutable. Whoever changes a record calls markChanged
// for it (the editor does so in its one entry point for edits); a record not marked
// since the last snapshot is known to equal its recorded copy (TSV_Path::FUndoTwin) and
// that copy is shared. A record the history has never seen has no copy and is copied.
// Taking a snapshot reads each record's flags and twin once, in a single pass that makes
// no copies and touches no counts of shared owners where nothing changed: a run of
// records whose twins are, in order, one of the previous snapshot's chunks takes that
// chunk as it is, wherever the run now stands.
class TUndoHistory {
public:
    static void markChanged(const TSV_Path& shape) {
        if (!shape.FUndoDirty) {
            shape.FUndoDirty = true;
            if (shape.FUndoTwin)
                logMark(shape.FUndoPos, shape.FUndoTwin.get());
        }
    }

    // Records `doc` and its meeting points; clears the redo list. Lines are normalised
    // first (ends rounded to 0.0001 mm and rebuilt), in the document too, so that what is
    // recorded is what later comparisons and saves see.
    //
    // When no selection flag changed since the last snapshot or restore, the snapshot is
    // made from the previous one, the records marked since (each mark notes the position
    // and copy the record had) and the records from the first position whose record
    // changed places on, without a look at the others; otherwise it reads every record.
    void takeSnapshot(TShapeList& doc, const TIntersections& crossings);

    bool canUndo() const { return FUndo.size() > 1; }
    bool canRedo() const { return !FRedo.empty(); }
    size_t undoCount() const { return FUndo.size(); }
    size_t redoCount() const { return FRedo.size(); }
    const TUndoSnapshot* current() const { return FUndo.empty() ? nullptr : FUndo.back().get(); }
    // Whether `doc` still holds exactly what the last snapshot recorded: no record was
    // added, removed, moved or marked since (a mark anywhere counts, to be safe).
    bool currentMatches(const TShapeList& doc) const;

    // Moves the last snapshot to the redo list and restores the one before into `doc` and
    // `crossings`: shapes deselected, the changed flag of that snapshot. False when there
    // is nothing to undo.
    bool undo(TShapeList& doc, TIntersections& crossings, TRestoreReport* report = nullptr);
    // Moves the last redo snapshot back and restores it, with its selection flags; the
    // document's changed flag is left as it is.
    bool redo(TShapeList& doc, TIntersections& crossings, TRestoreReport* report = nullptr);

    void clearUndoHistory();
    void clearRedoHistory() { FRedo.clear(); }
    void clear() {
        clearUndoHistory();
        clearRedoHistory();
    }

private:
    void restore(const TUndoSnapshot& snap, TShapeList& doc, TIntersections& crossings,
                 bool keepSelection, TRestoreReport* report);
    // Notes that the record at `pos`, whose recorded copy is `twin`, was marked.
    static void logMark(size_t pos, const TSV_Path* twin);
    // The snapshot made from the marks and the moved records alone (see takeSnapshot);
    // false, with nothing changed, when it cannot be made so.
    bool takeSnapshotOfChanges(TShapeList& doc, const TIntersections& crossings,
                               TUndoSnapshot& snap, bool& newCopyHasPoints);
    // Notes the moment the document matched the last undo snapshot record for record,
    // each record unmarked, its twin the copy at its position and FUndoPos that position.
    void stampMatch(const TShapeList& doc);

    std::vector<std::unique_ptr<TUndoSnapshot>> FUndo;
    std::vector<std::unique_ptr<TUndoSnapshot>> FRedo;
    // The meeting points' version when the last snapshot was taken or restored, and
    // whether the list then named exactly the last snapshot's points: while both hold
    // and no record with points was copied anew, the next snapshot shares its points
    // without looking at them.
    uint64_t FPointsVersion = 0;
    bool FPointsRecorded = false;
    const TShapeList* FMatched = nullptr; // the document matched, none after a clear
    TShapeList::TStamp FOrderStamp = 0;
    uint64_t FSelectionVersion = 0;
    uint64_t FMarkStamp = 0; // the mark log's length then
};
