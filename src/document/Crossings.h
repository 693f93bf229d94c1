#pragma once

#include "document/ShapeList.h"
#include "model/Intersections.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The document's meeting points (crossings and touches of outlines), kept up to date as
// shapes are added, changed and removed, with the full recalculation and the rebuild of a
// loaded document.
//
// Every editing command brackets a change the same way: removeIntersectionsOf(shape)
// before the shape is moved, reshaped, moved to another layer or deleted, and
// addIntersectionsOf(shape) once it is in place. addIntersectionsOf meets the shape with
// the document's other shapes in document order, as the pairwise rules require, but only
// with those whose bounds can reach it: a pattern of thousands of shapes must not make
// every edit visit all of them.
//
// The spatial index is a uniform grid over each shape's reach (its bounds, its end points
// and, for a circle, the full circle). A shape sits in every cell its reach covers; one
// that would cover too many cells sits in a short list checked on every query. The cell
// size is the typical shape size (twice the median extent), chosen when the grid is
// built and again whenever the document has doubled since. Each entry remembers its
// document position and the reach it was filed under.
//
// How the index follows the document without looking at all of it on every edit:
// - removeIntersectionsOf and shapeChanged mark a shape; at the next query every marked
//   shape is filed again under its current reach. addIntersectionsOf always refiles the
//   shape it was given. So a command that removes the crossings of several shapes,
//   changes them all and then adds them back sees every one of them where it is now.
// - Shapes appended to the document are filed when the next query finds the document
//   longer than what was filed (after checking that the filed stretch still ends with
//   the shape it ended with).
// - Every candidate's remembered position is checked against the document before it is
//   used; a shorter document, a moved or deleted marked shape, a shape inserted in the
//   middle or a changed drawing order trigger one pass over the document that refiles
//   what changed (O(n), as the deletion itself was).
// - After the document was replaced wholesale (loading, clear, an undo that added or
//   removed shapes), call documentReplaced() (clear() does so); the grid is then rebuilt
//   on next use. An undo or redo that only put new records in the places of old ones
//   calls shapesReplacedInPlace(), which refiles just those.
// - A shape between removeIntersectionsOf and addIntersectionsOf is open: its geometry
//   may change at any moment without a word (a drag moves it on every mouse move while
//   the crossings are suspended), so the hit-test queries below refile every open shape
//   before they look.
// What the index cannot see is a shape whose geometry changed without either call; the
// editing protocol never does that, and shapeChanged() exists for code that must.
//
// The same index answers the canvas's hit test and snapping (shapesMeeting,
// meetingPointsNear): every shape of the document is filed, those that never meet
// others (text, dots, holes, compound outlines, dimension annotations) too, but only
// shapes that count are offered as partners for meeting points. For those queries a
// shape is filed under its area: its reach and, for a Bezier, its control points, which
// may lie outside its outline and are snapped to.
//
// Layer visibility plays no part in meeting points, on any path: hiding or showing a
// layer neither loses nor changes a point, and a loaded file gives the same points
// whatever the order of its shapes. (Commands that must not reach hidden shapes, such as
// box stitching, check visibility themselves.)
class TDocumentCrossings {
public:
    explicit TDocumentCrossings(TShapeList& document);
    TDocumentCrossings(const TDocumentCrossings&) = delete;
    TDocumentCrossings& operator=(const TDocumentCrossings&) = delete;

    const TIntersections& intersections() const { return FIntersections; }
    // For restoring a stored list as it stands (undo, redo). The index does not depend on
    // the entries, but a restore changes the document's records too: call
    // shapesReplacedInPlace() or documentReplaced().
    TIntersections& intersections() { return FIntersections; }

    // The shape's meeting points with every other shape of the document (independent
    // layers meet only themselves). Nothing while suspended and
    // nothing for shapes that do not count (countsForCrossings).
    void addIntersectionsOf(TSV_Path& shape);
    // Drops every entry of the shape; the shape is refiled at the next query.
    void removeIntersectionsOf(TSV_Path& shape);
    // The shape's geometry changed outside the remove/add bracket: refile it.
    void shapeChanged(TSV_Path& shape);

    // From scratch: every pair i < j of the document, layer independence applied, layer
    // visibility not considered.
    // `progress` (optional) hears the share done, 0..1, every few hundred shapes.
    void recalcAll(const std::function<void(double)>& progress = {});
    // From scratch, as a document is loaded: each shape meets the shapes before it, by
    // the rules of addIntersectionsOf.
    void addAllInOrder(const std::function<void(double)>& progress = {});
    // Recomputes the points of every shape on the layer (after its independence
    // changed); pairs within the layer are computed once, the later
    // shape meeting the earlier one.
    void recalcLayer(int layerId);
    // Frees every entry and forgets the index (the document is about to change wholesale).
    void clear();
    // The document's shapes were replaced (undo, redo, load): rebuild the index on next use.
    void documentReplaced();

    // Set while a shape is dragged or a Bezier edited: addIntersectionsOf does nothing.
    void setSuspended(bool value) { FSuspended = value; }
    bool isSuspended() const { return FSuspended; }
    // Suspends for its lifetime and restores the previous state, so nested scopes and
    // early returns cannot leave the crossings switched off.
    class TSuspendScope {
    public:
        explicit TSuspendScope(TDocumentCrossings& c) : FOwner(c), FWas(c.FSuspended) {
            c.FSuspended = true;
        }
        ~TSuspendScope() { FOwner.FSuspended = FWas; }
        TSuspendScope(const TSuspendScope&) = delete;
        TSuspendScope& operator=(const TSuspendScope&) = delete;

    private:
        TDocumentCrossings& FOwner;
        bool FWas;
    };

    // How many other shapes the last addIntersectionsOf took from the index.
    size_t lastExaminedCount() const { return FLastExamined; }

    // --- the index as the hit test and the snapping ask it ---
    // Every shape of the document whose area meets the rectangle (mm), or whose area
    // cannot be measured (NaN coordinates), in document order.
    void shapesMeeting(double left, double top, double right, double bottom,
                       std::vector<TSV_Path*>& out);
    // Positions in intersections(), ascending, of the meeting points that may lie in the
    // rectangle: those filed with the shapes shapesMeeting finds there, and those the
    // index cannot place by their shapes. A point within the rectangle is never missing.
    void meetingPointsNear(double left, double top, double right, double bottom,
                           std::vector<size_t>& out);
    // After a restore that kept the document's list as it was except for new records at
    // some positions (undo and redo copy only what differs): `replaced` holds each such
    // position with the record that was there. Refiles just those; anything that does
    // not fit falls back to documentReplaced().
    void shapesReplacedInPlace(const std::vector<std::pair<size_t, const TSV_Path*>>& replaced);

private:
    struct TEntry {
        TSV_Path* Shape = nullptr; // not dereferenced unless the document holds it at Pos
        size_t Pos = 0;
        TRectF Reach; // what the meeting rules can reach
        TRectF Area;  // the reach with a Bezier's control points: the cells filed under
        int32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
        bool Counts = false;     // countsForCrossings when filed
        bool Unmeasured = false; // the area has a NaN: every area query returns it
        bool Big = false;
        bool Live = false;
        uint32_t Stamp = 0;
    };
    enum class TQueryKind { Partners, Area };
    static constexpr uint32_t kNoSlot = UINT32_MAX;

    bool heldAt(const TEntry& e) const;
    void rebuildIndex();
    void resyncIndex();
    void syncIndex();
    // Files the shape (held by the document at `pos`) under its current reach and area,
    // noting whether it counts for crossings. Returns its slot.
    uint32_t refile(TSV_Path& shape, size_t pos);
    void file(uint32_t slot);
    void unfile(uint32_t slot);
    void dropSlot(uint32_t slot);
    // Other shapes whose reach comes within the touch tolerance of `shape`'s, in document
    // order, positions checked.
    void candidatesOf(TSV_Path& shape, std::vector<uint32_t>& out);
    // candidatesOf for the shape filed at `slot` of an index that is known to hold the
    // document as it is (just built, nothing moved since).
    void filedPartnersOf(uint32_t slot, std::vector<uint32_t>& out);
    void query(double l, double t, double r, double b, TQueryKind kind, std::vector<uint32_t>& out);
    void refileOpenShapes();
    void forgetOpen(const TSV_Path& shape);
    // The meeting points by shape, worked out again when the list or a filed area changed.
    void placeMeetingPoints();
    void forgetMeetingPointsOf(const TSV_Path* shape);

    TShapeList& FDoc;
    TIntersections FIntersections;
    bool FSuspended = false;
    size_t FLastExamined = 0;

    bool FIndexValid = false;
    double FCellMm = 20;
    size_t FTunedForCount = 0;
    size_t FIndexedCount = 0;
    const TSV_Path* FLastIndexed = nullptr; // the document's last shape when filed
    std::vector<TEntry> FEntries;
    std::vector<uint32_t> FFreeSlots;
    std::unordered_map<const TSV_Path*, uint32_t> FSlotOf;
    std::unordered_map<uint64_t, std::vector<uint32_t>> FCells;
    std::vector<uint32_t> FBig;
    std::vector<const TSV_Path*> FMarked;
    std::unordered_set<const TSV_Path*> FOpen; // removed and not yet added back
    uint32_t FStamp = 0;

    bool FPointsPlaced = false;
    uint64_t FPointsVersion = 0; // intersections().version() when placed
    std::unordered_map<const TSV_Path*, std::vector<uint32_t>> FPointsOf;
    std::vector<uint32_t> FUnplacedPoints;
};

// The partner rule of addIntersectionsOf: `y` counts, and either neither layer is
// independent or both shapes share the layer.
bool isIncrementalPartner(const TShapeList& doc, const TSV_Path& x, const TSV_Path& y);

// Adds the meeting points of shape x with shape y to `list` as addIntersectionsOf does:
// the circle special case first, then findCrossings of y against x.
void addPairMeetingPoints(TIntersections& list, TSV_Path& x, TSV_Path& y);

// The full recalculation's shortcut: two circles too far apart to meet.
bool isSkippedCirclePair(const TSV_Path& a, const TSV_Path& b);
