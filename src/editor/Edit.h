#pragma once

#include "document/ShapeList.h"
#include "model/Intersections.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TSV_Editor;
class TEditJournal;

// The one way a command changes the document. A command opens an edit, names every
// shape before it changes it (`change`), adds and removes shapes through it, and calls
// `commit` when it is done:
//
//     TEdit edit(ed);
//     for (TSV_Path* s : shapes)
//         moveShape(edit.change(*s), d);
//     edit.commit();
//
// `change` drops the shape's meeting points and tells the undo history that the record
// is no longer what it recorded; commit computes the meeting points of every shape that
// is still open, runs what must happen once per edit on the changed shapes, takes exactly
// one undo snapshot, marks the document unsaved and asks for a repaint. An edit that is
// never committed (an early return, an exception, a refused input, an abandoned drag)
// puts every shape, layer and id back exactly as they were when the edit opened and takes
// no snapshot.
//
// Edits nest: an edit opened while another is open joins it. Its commit computes the
// meeting points of the shapes it opened but leaves the snapshot to the outermost edit,
// so a helper that commits its own edit (drawing one line) can be called on its own or
// as part of a larger command (drawing a rectangle from four lines) and the user sees one
// undo step either way. An inner edit that is abandoned puts back only its own changes.
class TEdit {
public:
    // A new undo step, or a part of the step the session's pending edit is collecting
    // (the wheel's notches). A new step first commits a pending edit that nothing else
    // holds open, so what the user did before stays an undo step of its own.
    enum class TStep { New, Pending };
    explicit TEdit(TSV_Editor& ed, TStep step = TStep::New);
    ~TEdit();
    TEdit(const TEdit&) = delete;
    TEdit& operator=(const TEdit&) = delete;

    // The shape is about to change its outline or place: its meeting points go until the
    // edit closes it. Naming a shape twice is harmless.
    TSV_Path& change(TSV_Path& shape);
    void change(const std::vector<TSV_Path*>& shapes);
    // The shape is in its final place before the edit ends and later steps of the
    // command need its meeting points now.
    void changed(TSV_Path& shape);
    // Changes several shapes by `f` together: every one's meeting points go first, so
    // that each one's new points are worked out against the others in their new places.
    template <class F> void changeEach(const std::vector<TSV_Path*>& shapes, F f) {
        change(shapes);
        for (TSV_Path* s : shapes)
            f(*s);
        for (TSV_Path* s : shapes)
            changed(*s);
    }
    // Only values that do not move the outline change (group, line type, links, flags):
    // the meeting points stay, the undo history still records the new values.
    TSV_Path& touch(TSV_Path& shape);
    // The layer list (order, names, visibility) is about to change.
    void changeLayers();
    // Appends the shape on `layer` with its meeting points.
    TSV_Path& add(std::shared_ptr<TSV_Path> shape, int layer);
    // Removes the shape with its meeting points. The reference stays valid until the
    // edit is closed (an abandoned edit puts the same record back).
    void remove(TSV_Path& shape);
    // Removes the shapes at these ascending positions of the document, in one pass.
    void removePositions(const std::vector<size_t>& ascending);
    // Every meeting point worked out again from scratch (busy meanwhile).
    void recalcCrossings();
    // A new drawing order: the same records, rearranged.
    void reorder(const std::vector<std::shared_ptr<TSV_Path>>& order);

    // Closes the edit: see the class comment. A second commit does nothing.
    void commit();
    // Puts back what this edit changed now, without waiting for the end of the scope.
    void cancel();
    bool isCommitted() const { return FDone && FCommitted; }
    // The shapes changed in place so far in the whole edit (see TEditJournal).
    std::vector<TSV_Path*> changedShapes() const;
    // Something was named, added, removed or the layers were touched.
    bool isTouched() const;

private:
    TSV_Editor& FEd;
    TEditJournal& FJournal;
    size_t FMark;        // the journal's length when this edit opened
    size_t FOpenMark;    // likewise for the list of open shapes
    size_t FLevel;       // this edit's place among the journal's marks
    bool FOuter = false; // the outermost edit takes the snapshot
    bool FDone = false;
    bool FCommitted = false;

    void saveCrossings();
};

// The session's record of the edit in progress: what to put back when an edit is
// abandoned, which shapes are open and which were changed. Owned by the session, used
// only by TEdit.
class TEditJournal {
public:
    struct TEntry {
        enum class TKind { Changed, Added, Removed, Reordered };
        TEntry(TKind kind, TSV_Path* shape) : Kind(kind), Shape(shape) {}
        TKind Kind;
        TSV_Path* Shape;
        std::unique_ptr<TSV_Path> Saved;              // Changed: the record as it was
        std::shared_ptr<TSV_Path> Owned;              // Removed: the record, kept alive
        size_t Index = 0;                             // Removed: where it stood
        std::vector<std::shared_ptr<TSV_Path>> Order; // Reordered: the order before
    };
    struct TMarkState {
        int32_t LastId = 0;
        std::optional<TShapeList> Layers; // saved when the layers are first touched
        // The meeting points as they stood before the first change of this level that
        // can alter them: recomputing them would give the same points, but not in the
        // same order and orientation, and an abandoned edit must leave no trace.
        std::optional<std::vector<TIntersection>> Crossings;
    };

    size_t depth() const { return FMarks.size(); }
    bool isOpen() const { return !FMarks.empty(); }
    // The shapes changed, added or removed since the outermost edit opened, each once,
    // in the order they were first named. Removed ones are no longer in the document.
    std::vector<TSV_Path*> touchedShapes() const;
    // The shapes changed in place since the outermost edit opened (not added, not
    // removed), each once, in the order they were first named.
    std::vector<TSV_Path*> changedShapes() const;

private:
    friend class TEdit;
    std::vector<TEntry> FEntries;
    std::vector<TMarkState> FMarks;
    // Shapes whose meeting points are dropped and not yet computed again: FOpenSet holds
    // them, FOpen the order they were opened in (an entry closed early by `changed` or
    // `remove` stays there, skipped), so that naming and closing thousands of shapes
    // costs no search.
    std::vector<TSV_Path*> FOpen;
    std::unordered_set<const TSV_Path*> FOpenSet;
    // The last entry of each shape recorded as Changed, by record.
    std::unordered_map<const TSV_Path*, size_t> FLastChange;
};

// Busy indication for the length of a scope: the shell shows its busy cursor or
// overlay, and an early return or exception cannot leave it on.
class TSV_Prompts;
class TBusyScope {
public:
    explicit TBusyScope(TSV_Prompts& prompts);
    ~TBusyScope();
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
    // Ends the busy state before the scope does (a message follows that must not wait).
    void release();

private:
    TSV_Prompts& FPrompts;
    bool FActive = true;
};
