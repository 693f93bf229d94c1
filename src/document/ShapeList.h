#pragma once

#include "model/SV_Path.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TMultiLang;

// Adds a shape's extent as group bounds measure it: its control points plus, for shapes
// other than lines, every line-to and curve point of its outline.
void addShapeExtent(TSV_Path& shape, TBoundsAccumulator& acc);

// Thrown for a layer id that already exists: the layer maps must stay consistent, and
// a file with a repeated layer id is refused rather than half-loaded.
class TDuplicateLayerError : public std::runtime_error {
public:
    explicit TDuplicateLayerError(int layerId)
        : std::runtime_error("Layer id " + std::to_string(layerId) + " occurs twice") {}
};

// The document: all shapes in drawing order (later shapes paint over earlier ones),
// their layers, the print areas, the memo and the change times. Further instances serve
// as undo snapshots, clipboard buffers and scratch lists.
//
// Shapes are held by shared pointer so that undo snapshots can share unchanged records
// instead of copying them. Layers are ordered (first = top of the layer panel), named,
// individually visible and may be independent (their shapes are not intersected with
// other layers'). Groups are not objects: members share a non-zero FGroupID.
//
// Invariants: layer ids are non-negative and unique; FLayers, FLayerDict, FLayerVisible
// and FIsIndependentLayer hold the same ids; the three print lists have equal length.
class TShapeList {
public:
    using TClock = std::chrono::system_clock;
    using TTime = TClock::time_point; // the epoch stands for "never"
    using TShapePtr = std::shared_ptr<TSV_Path>;

    explicit TShapeList(const TMultiLang* AMultilang = nullptr, std::string ALangID = "en");

    // --- shapes ---
    size_t count() const { return FShapes.size(); }
    bool isEmpty() const { return FShapes.empty(); }
    TSV_Path& operator[](size_t i) { return *FShapes[i]; }
    const TSV_Path& operator[](size_t i) const { return *FShapes[i]; }
    const TShapePtr& sharedAt(size_t i) const { return FShapes[i]; }
    const std::vector<TShapePtr>& shapes() const { return FShapes; }
    // Sets the shape's layer and appends it; returns its index.
    int add(TShapePtr shape, int layer);
    int add(std::unique_ptr<TSV_Path> shape, int layer) {
        return add(TShapePtr(std::move(shape)), layer);
    }
    void insert(size_t index, TShapePtr shape);
    // Removes the shape at `index` from the list and hands it back.
    TShapePtr removeAt(size_t index);
    // Removes the shapes at the ascending positions in one pass and hands them back in
    // the same order.
    std::vector<TShapePtr> removePositions(const std::vector<size_t>& ascending);
    void replaceAt(size_t index, TShapePtr shape) {
        FShapes[index] = std::move(shape);
        changedFrom(index);
    }
    // Which records are where they were: a stamp names a moment, and
    // unchangedBelow(stamp) how many records at the front of the list have stayed in
    // their places since (no record before that position left, arrived or was replaced;
    // appending changes nothing). The caller takes the smaller of that and the count it
    // saw at the stamp. A copy of the list carries its source's stamps.
    using TStamp = uint64_t;
    TStamp stamp() const;
    size_t unchangedBelow(TStamp since) const {
        return FPlaceChanges.unchangedBelow(since, count());
    }
    // Index of that record, -1 when it is not in the list.
    int indexOf(const TSV_Path* shape) const;
    // Index of the shape with that id, -1 when none.
    int indexOfId(int id) const;
    TSV_Path* findById(int id) const;
    // Empties memo, shapes and layers, adds one default layer and one print area, and
    // resets the change flag, times and counters.
    void clearAll();

    // --- layers ---
    const std::vector<int32_t>& Layers() const { return FLayers; }
    // A negative id takes one more than the largest existing id and the name "Layer n"
    // (translated), visible whatever `visible` says. Throws TDuplicateLayerError when
    // the id exists. Returns the id used.
    int addLayer(int layerId, const std::string& name = {}, bool visible = true);
    void deleteLayer(int layerId);
    bool hasLayer(int layerId) const { return FLayerDict.count(layerId) != 0; }
    // Gives every layer id used by a shape but missing from the list a layer "Layer n".
    void restoreLayers();
    void copyLayersFrom(const TShapeList& other);
    // The same layers as `other` in the same order, with the same names, visibility and
    // independence: what copyLayersFrom would copy.
    bool sameLayersAs(const TShapeList& other) const;
    // Replaces the layer order (a permutation of the existing ids).
    void setLayerOrder(std::vector<int32_t> order);
    bool GetlayerVisible(int id) const;
    bool GetIsIndependentLayer(int id) const;
    std::string GetLayerName(int id) const;
    void SetlayerVisible(int id, bool value);
    void SetIsIndependentLayer(int id, bool value);
    void SetLayerName(int id, const std::string& value);
    int shapesOnLayer(int layerId) const;

    // --- print areas (parallel lists, entry i describes area i) ---
    // One page at the boundary's corner, printed, scales bottom right; offsets in mm.
    void clearPrintPagesInfo();
    // Corner of the page that carries the two 100 mm scales: 0 bottom right, 1 bottom
    // left, 2 top left, 3 top right, 4 none (output/PrintLayout.h).
    std::vector<int32_t> FPrintScalePos;
    std::vector<bool> FPrintTarget;
    // The page's top-left corner relative to the top-left of the print boundary, in mm.
    // Files of older versions kept preview pixels instead, which mean millimetres only at
    // the resolution of the preview that showed them: such offsets are read as they are
    // and FPrintOffsetInPixels says so until the preview converts them once
    // (TPrintLayout::adoptPixelOffsets).
    std::vector<TPointF> FPrintOffset;
    bool FPrintOffsetInPixels = false;

    // --- ids ---
    int32_t FLastID = 0;
    // The only source of shape, group and mandala ids.
    int nextId() { return ++FLastID; }
    // The largest FID or FGroupID of any shape (0 when empty).
    void recalcLastId();

    // --- change state ---
    bool FIsChanged = false;
    TTime FLastChangeTime{};
    TTime FLastSavedTime{};
    TTime FLastOperatedTime{};
    // Marking the project changed stamps FLastChangeTime with `now`; marking it unchanged
    // leaves the times alone.
    void setChanged(bool flag, TTime now = TClock::now());

    int32_t FNumAlwaysShowStitchSimulator = 0;
    void countNumOfAlwaysShowStitchSimulator();
    std::string FMemo;
    std::string LangID() const { return FLangID; }
    void setLanguage(const TMultiLang* ml, std::string langId);

    // --- duplicates ---
    // Pairs on the same layer for which isIdentical holds: the later shape of each pair is
    // a duplicate; a duplicate in a mandala set marks its whole set. Returns the number of
    // marked shapes plus marked sets. Unless `countOnly`, removes the marked shapes,
    // calling `beforeRemove` for each first (to drop its crossings).
    int deleteDuplicates(bool countOnly, const std::function<void(TSV_Path&)>& beforeRemove = {});
    // The positions deleteDuplicates would remove, ascending, and its count in `found`.
    std::vector<size_t> duplicatePositions(int& found) const;

    // --- groups ---
    // Cached bounds of a group's members: their control points plus, for members other
    // than lines, every line-to and curve point of their outlines.
    TRectF groupBounds(int groupId);
    void forgetGroupBounds(int groupId) { FGroupBoundary.erase(groupId); }
    void forgetAllGroupBounds() { FGroupBoundary.clear(); }
    // Sets the selection flag of every member; true when any flag changed.
    bool selectGroup(int groupId, bool flag);

private:
    // The changes of places, oldest first, as (stamp, first position changed); an older
    // change at a position no lower than a newer one's says nothing more and is dropped,
    // so the positions rise from the oldest to the newest. A list copied or assigned
    // starts with every place changed: its records are not those any stamp saw there.
    class TPlaceChanges {
    public:
        TPlaceChanges() = default;
        TPlaceChanges(const TPlaceChanges&) { changedFrom(0); }
        TPlaceChanges& operator=(const TPlaceChanges&) {
            changedFrom(0);
            return *this;
        }
        void changedFrom(size_t index);
        size_t unchangedBelow(TStamp since, size_t count) const;

    private:
        std::vector<std::pair<TStamp, size_t>> FChanges;
    };
    // Positions from `index` on hold other records than before.
    void changedFrom(size_t index) { FPlaceChanges.changedFrom(index); }

    std::vector<TShapePtr> FShapes;
    TPlaceChanges FPlaceChanges;
    std::map<int32_t, std::string> FLayerDict;
    std::vector<int32_t> FLayers;
    std::map<int32_t, bool> FLayerVisible;
    std::map<int32_t, bool> FIsIndependentLayer;
    const TMultiLang* FMultiLang = nullptr;
    std::string FLangID;
    std::map<int32_t, TRectF> FGroupBoundary;
};
