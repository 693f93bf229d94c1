/*
 * Records every change to the shape document in a journal held by the editor, so that a scoped
 * edit can be committed or rolled back. Each TEdit notes where the journal stood when it began:
 * the entry count, the count of opened shapes and its nesting level. It also pushes a mark holding
 * the last ID, and later the crossings and layers, each saved at most once. Mutating calls write
 * the state they are about to replace before they alter the document. commit closes the shapes
 * this edit opened, and only the outermost edit clears the journal and takes an undo snapshot.
 * cancel replays entries backwards to its own mark, and an edit destroyed without either is
 * cancelled.
 */
#include "editor/Edit.h"

#include "editor/Prompts.h"
#include "editor/SV_Editor.h"

#include <algorithm>
#include <unordered_set>

// Each non-null shape appears once, in the order of its first entry. Reordered entries carry no
// shape and are skipped.
std::vector<TSV_Path*> TEditJournal::touchedShapes() const {
    std::vector<TSV_Path*> out;
    std::unordered_set<const TSV_Path*> seen;
    for (const TEntry& e : FEntries)
        if (e.Shape && seen.insert(e.Shape).second)
            out.push_back(e.Shape);
    return out;
}

// A shape with any Added or Removed entry is left out even if it also has Changed entries. A shape
// added and then edited in the same edit therefore counts as new, not as changed.
std::vector<TSV_Path*> TEditJournal::changedShapes() const {
    std::unordered_set<const TSV_Path*> addedOrRemoved;
    for (const TEntry& e : FEntries)
        if (e.Kind == TEntry::TKind::Added || e.Kind == TEntry::TKind::Removed)
            addedOrRemoved.insert(e.Shape);
    std::vector<TSV_Path*> out;
    std::unordered_set<const TSV_Path*> seen;
    for (const TEntry& e : FEntries)
        if (e.Kind == TEntry::TKind::Changed && e.Shape && !addedOrRemoved.count(e.Shape) &&
            seen.insert(e.Shape).second)
            out.push_back(e.Shape);
    return out;
}

std::vector<TSV_Path*> TEdit::changedShapes() const {
    return FJournal.changedShapes();
}

namespace {
// Pending calls openPendingEdit, and any other step calls commitIdlePendingEdit first. Both return
// the same editor journal.
TEditJournal& journalFor(TSV_Editor& ed, TEdit::TStep step) {
    if (step == TEdit::TStep::Pending)
        ed.openPendingEdit();
    else
        ed.commitIdlePendingEdit();
    return ed.editJournal();
}
} // namespace

// FLevel is read before this edit's mark is pushed, and it is used as the index of that mark in
// FMarks. FOuter holds when the journal had no open edit.
TEdit::TEdit(TSV_Editor& ed, TStep step)
    : FEd(ed), FJournal(journalFor(ed, step)), FMark(FJournal.FEntries.size()),
      FOpenMark(FJournal.FOpen.size()), FLevel(FJournal.depth()), FOuter(!FJournal.isOpen()) {
    FJournal.FMarks.emplace_back();
    FJournal.FMarks.back().LastId = ed.PathList.FLastID;
}

// An edit left without commit or cancel, for example by an exception, is rolled back.
TEdit::~TEdit() {
    if (!FDone)
        cancel();
}

bool TEdit::isTouched() const {
    // The FDone guard matters because commit and cancel pop this edit's mark, so FMarks[FLevel]
    // may no longer exist.
    return FJournal.FEntries.size() > FMark || FJournal.FOpen.size() > FOpenMark ||
           (!FDone && FJournal.FMarks[FLevel].Layers.has_value());
}

void TEdit::saveCrossings() {
    TEditJournal::TMarkState& m = FJournal.FMarks[FLevel];
    // Only the first call at this level copies the intersections, so cancel restores them as they
    // were before the edit's first change.
    if (!m.Crossings)
        m.Crossings = FEd.FCrossings.intersections().items();
}

TSV_Path& TEdit::change(TSV_Path& shape) {
    saveCrossings();
    touch(shape);
    // A shape is opened, and beginChange called, only while it is absent from FOpenSet. It stays
    // open until changed() is called or commit runs.
    if (FJournal.FOpenSet.insert(&shape).second) {
        FEd.beginChange(shape);
        FJournal.FOpen.push_back(&shape);
    }
    return shape;
}

void TEdit::change(const std::vector<TSV_Path*>& shapes) {
    for (TSV_Path* s : shapes)
        change(*s);
}

void TEdit::changed(TSV_Path& shape) {
    // The shape stays in FOpen, and commit's loop skips it because erasing it from FOpenSet then
    // returns 0.
    FJournal.FOpenSet.erase(&shape);
    FEd.endChange(shape);
}

TSV_Path& TEdit::touch(TSV_Path& shape) {
    // One saved state per shape and edit level is enough: whatever happened to it since
    // is put back by that one record.
    auto last = FJournal.FLastChange.find(&shape);
    // FLastChange holds the index of the shape's latest entry, and an index below FMark belongs to
    // an outer edit. For example, with an outer record at 3 and this edit's FMark at 5, a new
    // record is written at index 5.
    if (last == FJournal.FLastChange.end() || last->second < FMark) {
        TEditJournal::TEntry e{TEditJournal::TEntry::TKind::Changed, &shape};
        e.Saved = shape.savedState();
        FJournal.FLastChange[&shape] = FJournal.FEntries.size();
        FJournal.FEntries.push_back(std::move(e));
    }
    // Cached group bounds go stale once a member changes.
    if (shape.FGroupID != 0)
        FEd.PathList.forgetGroupBounds(shape.FGroupID);
    TUndoHistory::markChanged(shape);
    return shape;
}

void TEdit::changeLayers() {
    saveCrossings(); // a change of independence brings other meeting points
    TEditJournal::TMarkState& m = FJournal.FMarks[FLevel];
    // Saved once per level, like the crossings.
    if (!m.Layers) {
        m.Layers.emplace();
        m.Layers->copyLayersFrom(FEd.PathList);
    }
}

TSV_Path& TEdit::add(std::shared_ptr<TSV_Path> shape, int layer) {
    saveCrossings();
    TSV_Path& s = FEd.addShape(std::move(shape), layer);
    // Pointing FLastChange at the Added entry stops a later touch at this level from recording a
    // Changed entry. cancel removes the shape outright instead.
    FJournal.FLastChange[&s] = FJournal.FEntries.size();
    FJournal.FEntries.push_back({TEditJournal::TEntry::TKind::Added, &s});
    return s;
}

void TEdit::remove(TSV_Path& shape) {
    saveCrossings();
    FJournal.FOpenSet.erase(&shape);
    size_t index = 0;
    std::shared_ptr<TSV_Path> owned = FEd.takeShape(shape, index);
    // A shape takeShape does not own is not journalled.
    if (!owned)
        return;
    TEditJournal::TEntry e{TEditJournal::TEntry::TKind::Removed, &shape};
    // The entry keeps ownership, so cancel can put back the very same object at Index.
    e.Owned = std::move(owned);
    e.Index = index;
    FJournal.FEntries.push_back(std::move(e));
}

void TEdit::removePositions(const std::vector<size_t>& ascending) {
    saveCrossings();
    TShapeList& doc = FEd.PathList;
    // Crossings, group bounds and the open set are cleared first, while the positions still name
    // the right shapes.
    for (size_t i : ascending) {
        TSV_Path& s = doc[i];
        FEd.FCrossings.removeIntersectionsOf(s);
        if (s.FGroupID != 0)
            doc.forgetGroupBounds(s.FGroupID);
        FJournal.FOpenSet.erase(&s);
    }
    std::vector<std::shared_ptr<TSV_Path>> removed = doc.removePositions(ascending);
    // Journalled from the back, so that putting them back in reverse order lands each on
    // its own position.
    for (size_t k = removed.size(); k-- > 0;) {
        TSV_Path* s = removed[k].get();
        TEditJournal::TEntry e{TEditJournal::TEntry::TKind::Removed, s};
        e.Owned = std::move(removed[k]);
        e.Index = ascending[k];
        FJournal.FEntries.push_back(std::move(e));
    }
}

void TEdit::recalcCrossings() {
    saveCrossings();
    // Busy is held for the whole recalculation, and progress is reported as the fraction f.
    TBusyScope busy(FEd.prompts());
    FEd.FCrossings.recalcAll([this](double f) { FEd.prompts().busyProgress(f); });
}

void TEdit::reorder(const std::vector<std::shared_ptr<TSV_Path>>& order) {
    TShapeList& doc = FEd.PathList;
    // An order of the wrong length changes nothing and leaves no entry.
    if (order.size() != doc.count())
        return;
    TEditJournal::TEntry e{TEditJournal::TEntry::TKind::Reordered, nullptr};
    e.Order = doc.shapes();
    FJournal.FEntries.push_back(std::move(e));
    for (size_t i = 0; i < order.size(); ++i)
        doc.replaceAt(i, order[i]);
    // The meeting points do not depend on the order, but the index remembers positions.
    FEd.FCrossings.documentReplaced();
}

void TEdit::commit() {
    if (FDone)
        return;
    if (FOuter) {
        // Once per edit, before anything is recorded: a hook may still change more
        // shapes through this edit (members that follow the one the user changed).
        FEd.editCommitting(*this, FJournal.touchedShapes());
    }
    // Set only after the hook, so calls the hook makes through this edit are still journalled.
    FDone = true;
    FCommitted = true;
    // The shapes this edit opened and nobody closed since get their meeting points back,
    // in the order named.
    std::vector<TSV_Path*> open;
    for (size_t i = FOpenMark; i < FJournal.FOpen.size(); ++i)
        if (FJournal.FOpenSet.erase(FJournal.FOpen[i]))
            open.push_back(FJournal.FOpen[i]);
    FJournal.FOpen.resize(FOpenMark);
    for (TSV_Path* s : open)
        FEd.endChange(*s);
    // An inner edit leaves its entries in the journal, so an outer cancel can still undo them.
    FJournal.FMarks.pop_back();
    if (!FOuter)
        return;
    // Only the outermost edit clears the journal and records undo.
    FJournal.FEntries.clear();
    FJournal.FLastChange.clear();
    FEd.takeUndoSnapshot();
    FEd.view().repaintCanvas();
}

void TEdit::cancel() {
    if (FDone)
        return;
    FDone = true;
    TShapeList& doc = FEd.PathList;
    std::vector<TEditJournal::TEntry>& entries = FJournal.FEntries;
    for (size_t i = FOpenMark; i < FJournal.FOpen.size(); ++i)
        FJournal.FOpenSet.erase(FJournal.FOpen[i]);
    FJournal.FOpen.resize(FOpenMark);

    bool structure = false; // shapes added, removed or reordered: the index starts again
    // Newest first, so each entry is undone against the document as it stood right after that
    // step.
    for (size_t i = entries.size(); i-- > FMark;) {
        TEditJournal::TEntry& e = entries[i];
        switch (e.Kind) {
        case TEditJournal::TEntry::TKind::Changed: {
            // The selection is the user's, not the edit's: it stays as it is now.
            const bool selected = e.Shape->FSelected;
            e.Shape->restoreState(*e.Saved);
            e.Shape->FSelected = selected;
            FEd.FCrossings.shapeChanged(*e.Shape);
            break;
        }
        case TEditJournal::TEntry::TKind::Added: {
            int at = doc.indexOf(e.Shape);
            if (at >= 0)
                doc.removeAt(size_t(at));
            structure = true;
            break;
        }
        case TEditJournal::TEntry::TKind::Removed:
            // Clamped to the current count, so an insert past the end lands at the end.
            doc.insert(std::min(e.Index, doc.count()), std::move(e.Owned));
            structure = true;
            break;
        case TEditJournal::TEntry::TKind::Reordered:
            for (size_t k = 0; k < e.Order.size() && k < doc.count(); ++k)
                doc.replaceAt(k, e.Order[k]);
            structure = true;
            break;
        }
    }
    TEditJournal::TMarkState& mark = FJournal.FMarks[FLevel];
    if (mark.Layers)
        doc.copyLayersFrom(*mark.Layers);
    // IDs handed out during the edit become available again.
    doc.FLastID = mark.LastId;
    doc.forgetAllGroupBounds();
    doc.countNumOfAlwaysShowStitchSimulator();
    // The records are the same objects as before, so the saved points refer to them.
    if (mark.Crossings)
        FEd.FCrossings.intersections().assign(*mark.Crossings);
    if (structure)
        FEd.FCrossings.documentReplaced();

    // FLastChange is rebuilt from the outer entries that remain. Removed entries are skipped,
    // since their Owned pointer was moved back into the document.
    entries.erase(entries.begin() + std::ptrdiff_t(FMark), entries.end());
    FJournal.FMarks.pop_back();
    FJournal.FLastChange.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Shape && entries[i].Kind != TEditJournal::TEntry::TKind::Removed)
            FJournal.FLastChange[entries[i].Shape] = i;
    FEd.view().repaintCanvas();
}

TBusyScope::TBusyScope(TSV_Prompts& prompts) : FPrompts(prompts) {
    // Busy is switched on at construction and off exactly once; FActive makes further release
    // calls do nothing.
    FPrompts.setBusy(true);
}

TBusyScope::~TBusyScope() {
    release();
}

void TBusyScope::release() {
    if (!FActive)
        return;
    FActive = false;
    FPrompts.setBusy(false);
}
