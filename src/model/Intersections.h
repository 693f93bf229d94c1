#pragma once

#include "model/SV_Path.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// One meeting point of two outlines: a crossing in the middle of them, or a touch where
// an end of each lies on the other. The shapes are referred to, not owned; the ids are
// kept alongside so a list can be rebuilt against another copy of the document (undo).
struct TIntersection {
    TPointF FPoint;
    TSV_Path* FPath1 = nullptr;
    TSV_Path* FPath2 = nullptr;
    bool FIsCrossing = false;
    int32_t FPathID2 = -1;
    int32_t FPathID1 = -1;

    TIntersection() = default;
    TIntersection(TPointF point, TSV_Path* path1, TSV_Path* path2)
        : FPoint(point), FPath1(path1), FPath2(path2) {}
    // Same point, shapes and crossing flag; ids unset.
    TIntersection createCopy() const {
        TIntersection c(FPoint, FPath1, FPath2);
        c.FIsCrossing = FIsCrossing;
        return c;
    }
};

// An owning list of meeting points that refuses a second entry for the same two shapes
// (either order) at the same point (to 0.01 mm).
//
// A document of thousands of shapes holds tens of thousands of entries, and every edit
// removes one shape's entries and adds a few. So the list keeps, next to the entries in
// insertion order, a count per duplicate key (Add is O(1) instead of a scan) and a count
// per shape (removeOf walks back from the end only until it has found all of that
// shape's entries, which after an edit sit at the tail). The key of an entry is taken
// when it is added: change ids and the crossing flag through operator[], never the point
// or the shapes (remove and add instead).
//
// version() tells whoever keeps something worked out from the entries (the snapping's
// lookup of points by shape) whether it still holds: every change takes a number never
// used before, and a copy carries the number of the entries it copied.
class TIntersections {
public:
    uint64_t version() const { return FVersion; }
    // Index of the appended entry, or -1 when an equal one exists.
    int Add(const TIntersection& ict);
    size_t count() const { return FItems.size(); }
    const TIntersection& operator[](size_t i) const { return FItems[i]; }
    TIntersection& operator[](size_t i) {
        touch();
        return FItems[i];
    }
    const std::vector<TIntersection>& items() const { return FItems; }
    // Makes the list what clear() and then Add() of every entry of `target`, in order,
    // would make it, at a cost that follows what differs: the common head and tail stay,
    // and in the stretch between them an entry equal in every field (the point bit for
    // bit) to one of `target` stays too, so only the entries that leave or arrive touch
    // the duplicate keys. An arriving entry whose key is already taken (which Add would
    // refuse) makes it fall back to clear() and Add().
    void assign(const std::vector<TIntersection>& target);
    // Room for this many entries, so that filling the list anew for a large drawing
    // does not grow its tables step by step.
    void reserve(size_t entries) {
        FItems.reserve(entries);
        FKeys.reserve(entries);
        FKeyCount.reserve(entries);
        FShapeCount.reserve(entries);
    }
    void clear() {
        touch();
        FItems.clear();
        FKeys.clear();
        FKeyCount.clear();
        FShapeCount.clear();
    }
    // Removes every entry whose first or second shape is `shape`; returns how many.
    size_t removeOf(const TSV_Path* shape);
    template <class Pred> size_t removeIf(Pred pred) {
        touch();
        size_t before = FItems.size();
        size_t out = 0;
        for (size_t i = 0; i < FItems.size(); ++i) {
            if (pred(FItems[i])) {
                forget(FKeys[i]);
                continue;
            }
            if (out != i) {
                FItems[out] = FItems[i];
                FKeys[out] = FKeys[i];
            }
            ++out;
        }
        FItems.resize(out);
        FKeys.resize(out);
        return before - FItems.size();
    }
    // Number of entries whose first or second shape is `shape`.
    size_t countOf(const TSV_Path* shape) const;

private:
    // What Add compares: the unordered pair of shapes and the point rounded to 0.01 mm.
    struct TKey {
        const TSV_Path* A = nullptr;
        const TSV_Path* B = nullptr;
        double X = 0;
        double Y = 0;
        bool Keyed = false; // false for a point with a NaN: it equals nothing
        friend bool operator==(const TKey& a, const TKey& b) {
            return a.A == b.A && a.B == b.B && a.X == b.X && a.Y == b.Y;
        }
    };
    struct TKeyHash {
        size_t operator()(const TKey& k) const;
    };
    static TKey keyOf(const TIntersection& ict);
    void forget(const TKey& key);
    void touch();

    std::vector<TIntersection> FItems;
    std::vector<TKey> FKeys; // parallel to FItems
    std::unordered_map<TKey, uint32_t, TKeyHash> FKeyCount;
    std::unordered_map<const TSV_Path*, uint32_t> FShapeCount;
    uint64_t FVersion = 0;
};

// What findCrossings needs to know about layers when it is given the document: whether a
// layer is independent (its shapes meet only shapes of the same layer).
using TLayerIndependence = std::function<bool(int layerId)>;

// All meeting points of shape a with shape b. `layers` is set when the caller passes
// the document (layer independence applies); `force` drops the bounds pre-test and the
// range checks.
std::vector<TIntersection> findCrossings(TSV_Path& a, TSV_Path& b, const TLayerIndependence* layers,
                                         bool force);

// Only lines, Beziers, arcs and ellipses have meeting points; holes, text, compound
// outlines, dots and dimension annotations never do.
bool countsForCrossings(const TSV_Path& p);

// An ELLIPSE or ARC whose width and height differ by at most 0.01 mm.
bool isCircleShape(const TSV_Path& p);

// The radius of a circle shape: an ARC keeps it in FWidth, an ELLIPSE keeps diameters.
float circleRadius(const TSV_Path& p);

// The crossing of segment p1->p2 with segment r->s taken as lines, after rounding every
// coordinate to 0.0001 mm; none for parallel segments (and never a point that is not
// finite). The point may lie outside both segments: callers check the ranges.
std::optional<TPointF> segmentCrossing(TPointF p1, TPointF p2, TPointF r, TPointF s);

// calcCrossPointWith returning the point as one value.
std::optional<TPointF> crossPointOf(const TSV_Path& line1, const TSV_Path& line2);
