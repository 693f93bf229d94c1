#include "document/ShapeList.h"

#include "infra/MultiLang.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

TShapeList::TShapeList(const TMultiLang* AMultilang, std::string ALangID)
    : FMultiLang(AMultilang), FLangID(std::move(ALangID)) {
    addLayer(-1);
}

void TShapeList::setLanguage(const TMultiLang* ml, std::string langId) {
    FMultiLang = ml;
    FLangID = std::move(langId);
}

int TShapeList::add(TShapePtr shape, int layer) {
    shape->FLayerID = layer;
    FShapes.push_back(std::move(shape));
    return int(FShapes.size()) - 1;
}

namespace {
std::atomic<uint64_t> gLastStamp{0};
} // namespace

TShapeList::TStamp TShapeList::stamp() const {
    return ++gLastStamp;
}

size_t TShapeList::TPlaceChanges::unchangedBelow(TStamp since, size_t count) const {
    // The oldest change after the stamp has the lowest position of all changes since.
    auto it = std::upper_bound(
        FChanges.begin(), FChanges.end(), since,
        [](TStamp s, const std::pair<TStamp, size_t>& change) { return s < change.first; });
    return it == FChanges.end() ? count : std::min(count, it->second);
}

void TShapeList::TPlaceChanges::changedFrom(size_t index) {
    while (!FChanges.empty() && FChanges.back().second >= index)
        FChanges.pop_back();
    FChanges.emplace_back(++gLastStamp, index);
}

void TShapeList::insert(size_t index, TShapePtr shape) {
    const size_t at = std::min(index, FShapes.size());
    FShapes.insert(FShapes.begin() + std::ptrdiff_t(at), std::move(shape));
    changedFrom(at);
}

TShapeList::TShapePtr TShapeList::removeAt(size_t index) {
    TShapePtr s = std::move(FShapes[index]);
    FShapes.erase(FShapes.begin() + std::ptrdiff_t(index));
    changedFrom(index);
    return s;
}

std::vector<TShapeList::TShapePtr>
TShapeList::removePositions(const std::vector<size_t>& ascending) {
    std::vector<TShapePtr> removed;
    removed.reserve(ascending.size());
    size_t out = 0, next = 0;
    for (size_t i = 0; i < FShapes.size(); ++i) {
        if (next < ascending.size() && ascending[next] == i) {
            removed.push_back(std::move(FShapes[i]));
            ++next;
        } else {
            FShapes[out++] = std::move(FShapes[i]);
        }
    }
    FShapes.resize(out);
    if (!ascending.empty())
        changedFrom(ascending.front());
    return removed;
}

int TShapeList::indexOf(const TSV_Path* shape) const {
    for (size_t i = 0; i < FShapes.size(); ++i)
        if (FShapes[i].get() == shape)
            return int(i);
    return -1;
}

int TShapeList::indexOfId(int id) const {
    for (size_t i = 0; i < FShapes.size(); ++i)
        if (FShapes[i]->FID == id)
            return int(i);
    return -1;
}

TSV_Path* TShapeList::findById(int id) const {
    int i = indexOfId(id);
    return i < 0 ? nullptr : FShapes[size_t(i)].get();
}

void TShapeList::clearAll() {
    FMemo.clear();
    FShapes.clear();
    changedFrom(0);
    FLayerDict.clear();
    FLayers.clear();
    FLayerVisible.clear();
    FIsIndependentLayer.clear();
    FGroupBoundary.clear();
    addLayer(-1);
    clearPrintPagesInfo();
    FIsChanged = false;
    FLastChangeTime = FLastSavedTime = FLastOperatedTime = TTime{};
    FNumAlwaysShowStitchSimulator = 0;
}

int TShapeList::addLayer(int layerId, const std::string& name, bool visible) {
    int id = layerId;
    std::string layerName = name;
    bool shown = visible;
    if (layerId < 0) {
        id = FLayers.empty() ? 0 : *std::max_element(FLayers.begin(), FLayers.end()) + 1;
        std::string word = FMultiLang ? FMultiLang->textOr(FLangID, "lblLayerCaption", "Layer")
                                      : std::string("Layer");
        layerName = word + " " + std::to_string(id + 1);
        shown = true;
    }
    if (FLayerDict.count(id))
        throw TDuplicateLayerError(id);
    FLayers.push_back(id);
    FLayerDict[id] = layerName;
    FLayerVisible[id] = shown;
    FIsIndependentLayer[id] = false;
    return id;
}

void TShapeList::deleteLayer(int layerId) {
    FLayerDict.erase(layerId);
    FLayerVisible.erase(layerId);
    FIsIndependentLayer.erase(layerId);
    FLayers.erase(std::remove(FLayers.begin(), FLayers.end(), layerId), FLayers.end());
}

void TShapeList::restoreLayers() {
    for (const TShapePtr& s : FShapes)
        if (!hasLayer(s->FLayerID) && s->FLayerID >= 0)
            addLayer(s->FLayerID, "Layer " + std::to_string(s->FLayerID + 1), true);
}

void TShapeList::copyLayersFrom(const TShapeList& other) {
    FLayers = other.FLayers;
    FLayerDict = other.FLayerDict;
    FLayerVisible = other.FLayerVisible;
    FIsIndependentLayer = other.FIsIndependentLayer;
}

bool TShapeList::sameLayersAs(const TShapeList& other) const {
    return FLayers == other.FLayers && FLayerDict == other.FLayerDict &&
           FLayerVisible == other.FLayerVisible && FIsIndependentLayer == other.FIsIndependentLayer;
}

void TShapeList::setLayerOrder(std::vector<int32_t> order) {
    std::vector<int32_t> a = order, b = FLayers;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        throw std::invalid_argument("New layer order is not a permutation of the layers");
    FLayers = std::move(order);
}

bool TShapeList::GetlayerVisible(int id) const {
    auto it = FLayerVisible.find(id);
    return it != FLayerVisible.end() && it->second;
}

bool TShapeList::GetIsIndependentLayer(int id) const {
    auto it = FIsIndependentLayer.find(id);
    return it != FIsIndependentLayer.end() && it->second;
}

std::string TShapeList::GetLayerName(int id) const {
    auto it = FLayerDict.find(id);
    return it == FLayerDict.end() ? std::string() : it->second;
}

void TShapeList::SetlayerVisible(int id, bool value) {
    if (auto it = FLayerVisible.find(id); it != FLayerVisible.end())
        it->second = value;
}

void TShapeList::SetIsIndependentLayer(int id, bool value) {
    if (auto it = FIsIndependentLayer.find(id); it != FIsIndependentLayer.end())
        it->second = value;
}

void TShapeList::SetLayerName(int id, const std::string& value) {
    if (auto it = FLayerDict.find(id); it != FLayerDict.end())
        it->second = value;
}

int TShapeList::shapesOnLayer(int layerId) const {
    return int(std::count_if(FShapes.begin(), FShapes.end(),
                             [&](const TShapePtr& s) { return s->FLayerID == layerId; }));
}

void TShapeList::clearPrintPagesInfo() {
    FPrintScalePos = {0};
    FPrintTarget = {true};
    FPrintOffset = {TPointF()};
    FPrintOffsetInPixels = false;
}

void TShapeList::recalcLastId() {
    int32_t last = 0;
    for (const TShapePtr& s : FShapes)
        last = std::max({last, s->FID, s->FGroupID});
    FLastID = last;
}

void TShapeList::setChanged(bool flag, TTime now) {
    FIsChanged = flag;
    if (flag)
        FLastChangeTime = now;
}

void TShapeList::countNumOfAlwaysShowStitchSimulator() {
    FNumAlwaysShowStitchSimulator =
        int32_t(std::count_if(FShapes.begin(), FShapes.end(),
                              [](const TShapePtr& s) { return s->FAlwaysShowStitchSimulator; }));
}

namespace {

// A point every duplicate of a shape shares within a hundredth of a millimetre: the middle
// of its two ends (whichever way round it was drawn), its centre, or its hole position.
// nullopt for shapes compared by their outline text, or with no finite point (which
// nothing equals).
std::optional<TPointF> duplicateAnchor(const TSV_Path& s) {
    TPointF p;
    if (s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kArc) || s.isType(TSV_Path::kBezier))
        p = TPointF::fromDouble((double(s.FStartPt.X) + s.FEndPt.X) / 2,
                                (double(s.FStartPt.Y) + s.FEndPt.Y) / 2);
    else if (s.isType(TSV_Path::kDot) || s.isType(TSV_Path::kEllipse))
        p = s.FCenter;
    else if (s.isType(TSV_Path::kHole))
        p = s.FStartPt;
    else
        return std::nullopt;
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        return std::nullopt;
    return p;
}

} // namespace

std::vector<size_t> TShapeList::duplicatePositions(int& found) const {
    // Duplicates share their type, their layer and (within a hundredth of a millimetre) an
    // anchor point: pairs are only compared within a grid cell of the anchor and its
    // neighbours, so a drawing of tens of thousands of shapes is not compared pair by pair.
    // The pairs that are compared, and the rule that decides them (isIdentical), are those
    // of a comparison of every pair.
    constexpr double kCellMm = 1;
    std::vector<bool> marked(FShapes.size(), false);
    std::set<int32_t> markedSets;
    int markedShapes = 0;
    auto mark = [&](size_t j) {
        TSV_Path& dup = *FShapes[j];
        if (dup.FMandalaID != 0) {
            markedSets.insert(dup.FMandalaID);
        } else if (!marked[j]) {
            marked[j] = true;
            ++markedShapes;
        }
    };
    // A cell: layer, type (numbered in order of appearance; a drawing has a handful) and
    // the anchor's grid coordinates.
    struct TCell {
        int32_t Layer;
        uint32_t Type;
        int64_t X, Y;
        bool operator==(const TCell&) const = default;
    };
    struct TCellHash {
        size_t operator()(const TCell& c) const {
            uint64_t h = uint64_t(uint32_t(c.Layer)) * 0x9E3779B97F4A7C15ull ^ c.Type;
            h = (h ^ uint64_t(c.X)) * 0xBF58476D1CE4E5B9ull;
            h = (h ^ uint64_t(c.Y)) * 0x94D049BB133111EBull;
            return size_t(h ^ (h >> 31));
        }
    };
    std::vector<const std::string*> types;
    auto typeNumber = [&types](const std::string& t) {
        for (size_t k = 0; k < types.size(); ++k)
            if (*types[k] == t)
                return uint32_t(k);
        types.push_back(&t);
        return uint32_t(types.size() - 1);
    };
    std::unordered_map<TCell, std::vector<size_t>, TCellHash> cells;
    cells.reserve(FShapes.size());
    std::map<std::tuple<int32_t, std::string, std::string>, std::vector<size_t>> byOutline;
    std::vector<std::optional<TCell>> cellOf(FShapes.size());
    for (size_t i = 0; i < FShapes.size(); ++i) {
        const TSV_Path& s = *FShapes[i];
        if (s.isType(TSV_Path::kText) || s.isType(TSV_Path::kOther)) {
            byOutline[{s.FLayerID, s.FShapeType, s.FData.toText()}].push_back(i);
            continue;
        }
        if (std::optional<TPointF> a = duplicateAnchor(s)) {
            TCell c{s.FLayerID, typeNumber(s.FShapeType), int64_t(std::floor(a->X / kCellMm)),
                    int64_t(std::floor(a->Y / kCellMm))};
            cells[c].push_back(i);
            cellOf[i] = c;
        }
    }
    for (size_t i = 0; i < FShapes.size(); ++i) {
        if (!cellOf[i])
            continue;
        const TCell& c = *cellOf[i];
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it = cells.find({c.Layer, c.Type, c.X + dx, c.Y + dy});
                if (it == cells.end())
                    continue;
                for (size_t j : it->second)
                    if (j > i && FShapes[i]->isIdentical(*FShapes[j]))
                        mark(j);
            }
    }
    // Outlines compared by their text are duplicates exactly when the texts are equal.
    for (const auto& [key, members] : byOutline)
        for (size_t k = 1; k < members.size(); ++k)
            mark(members[k]);
    found = markedShapes + int(markedSets.size());
    std::vector<size_t> out;
    if (found == 0)
        return out;
    for (size_t i = 0; i < FShapes.size(); ++i) {
        const TSV_Path& s = *FShapes[i];
        if (marked[i] || (s.FMandalaID != 0 && markedSets.count(s.FMandalaID)))
            out.push_back(i);
    }
    return out;
}

int TShapeList::deleteDuplicates(bool countOnly,
                                 const std::function<void(TSV_Path&)>& beforeRemove) {
    int found = 0;
    std::vector<size_t> drop = duplicatePositions(found);
    if (countOnly || found == 0)
        return found;
    std::vector<TShapePtr> kept;
    kept.reserve(FShapes.size());
    size_t next = 0;
    for (size_t i = 0; i < FShapes.size(); ++i) {
        TSV_Path& s = *FShapes[i];
        if (next >= drop.size() || drop[next] != i) {
            kept.push_back(std::move(FShapes[i]));
            continue;
        }
        ++next;
        if (s.FGroupID != 0)
            forgetGroupBounds(s.FGroupID);
        if (beforeRemove)
            beforeRemove(s);
    }
    FShapes = std::move(kept);
    changedFrom(drop.empty() ? FShapes.size() : drop.front());
    return found;
}

void addShapeExtent(TSV_Path& shape, TBoundsAccumulator& acc) {
    for (TPointF p : shape.getControlPoints(false, false, false))
        acc.add(p);
    if (shape.FShapeType != TSV_Path::kLine)
        for (const TPathPoint& e : shape.FData)
            if (e.Kind == TPathPointKind::LineTo || e.Kind == TPathPointKind::CurveTo)
                acc.add(e.Point);
}

TRectF TShapeList::groupBounds(int groupId) {
    if (auto it = FGroupBoundary.find(groupId); it != FGroupBoundary.end())
        return it->second;
    TBoundsAccumulator acc;
    for (const TShapePtr& s : FShapes)
        if (s->FGroupID == groupId)
            addShapeExtent(*s, acc);
    FGroupBoundary[groupId] = acc.Rect;
    return acc.Rect;
}

bool TShapeList::selectGroup(int groupId, bool flag) {
    bool changed = false;
    for (const TShapePtr& s : FShapes) {
        if (s->FGroupID == groupId && s->FSelected != flag) {
            s->FSelected = flag;
            changed = true;
        }
    }
    return changed;
}
