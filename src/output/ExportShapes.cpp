#include "output/ExportShapes.h"

#include "document/UndoHistory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

std::string fixedText(double value, int decimals) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return "0"; // only for magnitudes no drawing holds; the finiteness check comes first
    return std::string(buf, res.ptr);
}

namespace {

bool isType(const TSV_Path& s, const char* type) {
    return s.FShapeType == type;
}

// Types whose outline (path data) is what the writers put into the file.
bool isWrittenFromOutline(const TSV_Path& s, const TExportOptions& opt) {
    if (isType(s, TSV_Path::kOther) || isType(s, TSV_Path::kText))
        return true;
    return isType(s, TSV_Path::kHole) && opt.rbHole_AsIs();
}

bool finite(TPointF p) {
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// Every value a writer may put into the file.
bool hasFiniteValues(const TSV_Path& s) {
    if (!finite(s.FStartPt) || !finite(s.FEndPt) || !finite(s.FCenter) || !finite(s.FBezierCp1) ||
        !finite(s.FBezierCp2))
        return false;
    for (float v : {s.FWidth, s.FHeight, s.FSweepAngle, s.FRotation, s.FThickness})
        if (!std::isfinite(v))
            return false;
    return std::all_of(s.FData.begin(), s.FData.end(),
                       [](const TPathPoint& e) { return finite(e.Point); });
}

bool sameLineType(const TSV_Path& a, const TSV_Path& b) {
    return a.FColor == b.FColor && a.FThickness == b.FThickness && a.FDash == b.FDash &&
           a.FPalletIndex == b.FPalletIndex;
}

bool meets(TPointF a, TPointF b) {
    return isSamePoint(a, b, kChainJoinTolerance);
}

double dist(TPointF a, TPointF b) {
    return (a - b).length();
}

// The shapes of one list that a chain can take, filed under the cells of their two ends,
// so that finding the shape that meets a point looks at the few shapes ending near it
// rather than at the whole list. Turning a shape round swaps its ends, so the filing stays
// right while the chains are walked; the ends themselves are compared as they are then.
class TEndPointGrid {
public:
    // Cells larger than the join tolerance: a point meets only shapes ending in its own
    // cell or one of the eight around it.
    static constexpr double kCellMm = 1.0;

    explicit TEndPointGrid(const std::vector<TSV_Path*>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!isChainableShape(*list[i]))
                continue;
            const uint64_t a = keyOf(list[i]->FStartPt), b = keyOf(list[i]->FEndPt);
            FCells[a].push_back(i);
            if (b != a)
                FCells[b].push_back(i);
        }
    }

    // The positions filed within a cell of p (each at most twice, unordered).
    template <class Visit> void near(TPointF p, Visit visit) const {
        const int64_t cx = cellOf(p.X), cy = cellOf(p.Y);
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            for (int64_t y = cy - 1; y <= cy + 1; ++y) {
                auto it = FCells.find(key(x, y));
                if (it != FCells.end())
                    for (size_t i : it->second)
                        visit(i);
            }
    }

private:
    // Coordinates beyond this many cells share the outermost ones: still found, only
    // less sharply. Chosen shapes hold finite values only.
    static constexpr double kMaxCell = double(1 << 30);
    static int64_t cellOf(float v) {
        return int64_t(std::clamp(std::floor(double(v) / kCellMm), -kMaxCell, kMaxCell));
    }
    static uint64_t key(int64_t x, int64_t y) {
        return (uint64_t(uint32_t(int32_t(x))) << 32) | uint64_t(uint32_t(int32_t(y)));
    }
    static uint64_t keyOf(TPointF p) { return key(cellOf(p.X), cellOf(p.Y)); }

    std::unordered_map<uint64_t, std::vector<size_t>> FCells;
};

// Walks one list into chains. A shape written is left out of every later search; among
// the shapes that could continue a chain the first in the list wins, as a look through
// the list from its front would find it.
class TChainWalker {
public:
    TChainWalker(const std::vector<TSV_Path*>& list,
                 const std::function<void(TSV_Path&)>& beforeChange)
        : FList(list), FBeforeChange(beforeChange), FGrid(list), FWritten(list.size(), 0) {}

    bool empty() const { return FFront >= FList.size(); }
    // The first shape not written yet.
    size_t front() const { return FFront; }
    TSV_Path* at(size_t i) const { return FList[i]; }

    void markWritten(size_t i) {
        FWritten[i] = 1;
        while (FFront < FList.size() && FWritten[FFront])
            ++FFront;
    }

    // The beginning of the chain the shape at `i` belongs to: shapes whose end meets the
    // current start are followed backwards, turned round where they meet with their start.
    size_t walkBack(size_t i) {
        std::unordered_set<size_t> visited{i};
        for (;;) {
            const TSV_Path& cur = *FList[i];
            const TPointF start = cur.FStartPt;
            size_t found = kNone;
            FGrid.near(start, [&](size_t k) {
                if (k >= found || FWritten[k] || visited.count(k))
                    return;
                const TSV_Path& s = *FList[k];
                if (sameLineType(s, cur) && (meets(s.FEndPt, start) || meets(s.FStartPt, start)))
                    found = k;
            });
            if (found == kNone)
                return i;
            TSV_Path& f = *FList[found];
            if (dist(f.FEndPt, start) > dist(f.FStartPt, start))
                turnRound(f);
            visited.insert(found);
            i = found;
        }
    }

    // The shape that continues the chain at the end of the shape at `i`, turned round when
    // it meets with its end; kNone when none.
    size_t nextLink(size_t i) {
        const TSV_Path& cur = *FList[i];
        const TPointF end = cur.FEndPt;
        size_t found = kNone;
        FGrid.near(end, [&](size_t k) {
            if (k >= found || k == i || FWritten[k])
                return;
            const TSV_Path& s = *FList[k];
            if (sameLineType(s, cur) && (meets(s.FStartPt, end) || meets(s.FEndPt, end)))
                found = k;
        });
        if (found != kNone) {
            TSV_Path& s = *FList[found];
            if (dist(s.FStartPt, end) > dist(s.FEndPt, end))
                turnRound(s);
        }
        return found;
    }

    static constexpr size_t kNone = std::numeric_limits<size_t>::max();

private:
    void turnRound(TSV_Path& s) {
        if (FBeforeChange)
            FBeforeChange(s);
        s.reversePath();
        TUndoHistory::markChanged(s);
    }

    const std::vector<TSV_Path*>& FList;
    const std::function<void(TSV_Path&)>& FBeforeChange;
    TEndPointGrid FGrid;
    std::vector<char> FWritten;
    size_t FFront = 0;
};

} // namespace

bool isChainableShape(const TSV_Path& s) {
    return isType(s, TSV_Path::kLine) || isType(s, TSV_Path::kBezier) || isType(s, TSV_Path::kArc);
}

std::optional<TAlphaColor> stitchingHoleColor(const std::vector<TDrawPallet>& pallets,
                                              const TExportView& view) {
    if (view.StitchingHoleColor)
        return view.StitchingHoleColor;
    if (pallets.size() > size_t(kStitchHolePalletIndex))
        return pallets[size_t(kStitchHolePalletIndex)].GetColor();
    return std::nullopt;
}

bool isExportedShape(const TSV_Path& s, const TShapeList& doc,
                     const std::vector<TDrawPallet>& pallets, const TExportOptions& opt,
                     const TExportView& view) {
    if (s.FIsDimensionLine && !view.ShowDimensionShapes)
        return false;
    if (opt.chkSVGOPT_DoNotExportHiddenLineType) {
        int idx = lineTypeIndexOf(pallets, s);
        if (idx >= 0 && size_t(idx) < pallets.size() && !pallets[size_t(idx)].FIsVisible)
            return false;
    }
    // A layer id the list does not know is no reason to lose the shape: only a layer the
    // user hid keeps its shapes out.
    if (!view.IncludeHiddenLayers && doc.hasLayer(s.FLayerID) && !doc.GetlayerVisible(s.FLayerID))
        return false;
    if (opt.chkSVGOPT_ExportOnlySelected && !s.FSelected)
        return false;
    // Templates and texts left out of the export are left out of its bounds too: a page
    // sized for shapes that are not on it would move the cut away from where it was drawn.
    if (isType(s, TSV_Path::kOther) && !opt.chkSVG_Out_Template)
        return false;
    if ((isType(s, TSV_Path::kText) || s.FIsDimensionLine) && !opt.chkSVG_Out_Text)
        return false;
    // An empty outline written as such would be an SVG path without data, which readers
    // treat as an error; there is nothing to cut either.
    if (isWrittenFromOutline(s, opt) && s.FData.isEmpty())
        return false;
    return true;
}

bool hasExportedShapes(const TShapeList& doc, const std::vector<TDrawPallet>& pallets,
                       const TExportOptions& opt, const TExportView& view) {
    for (const auto& s : doc.shapes())
        if (isExportedShape(*s, doc, pallets, opt, view))
            return true;
    return false;
}

TRectF exportBounds(const std::vector<TSV_Path*>& shapes, const TExportOptions& opt) {
    TBoundsAccumulator b;
    const float dotR = opt.dotRadius();
    for (TSV_Path* s : shapes) {
        // A dot is written as a circle of the dot radius whatever its drawn size, and a
        // hole as a dot without its outline: the page holds that circle, no more, no less.
        bool writtenAsDot =
            isType(*s, TSV_Path::kDot) || (isType(*s, TSV_Path::kHole) && opt.rbHole_AsDot);
        if (writtenAsDot) {
            b.add(s->FCenter - TPointF(dotR, dotR));
            b.add(s->FCenter + TPointF(dotR, dotR));
            continue;
        }
        for (TPointF p : s->getControlPoints(false, false, false))
            b.add(p);
        if (!isType(*s, TSV_Path::kLine))
            for (const TPathPoint& e : s->FData)
                if (e.Kind == TPathPointKind::LineTo || e.Kind == TPathPointKind::CurveTo)
                    b.add(e.Point);
    }
    return b.Rect;
}

TExportSelection chooseExportShapes(TShapeList& doc, const std::vector<TDrawPallet>& pallets,
                                    const TExportOptions& opt, const TExportView& view) {
    std::vector<TSV_Path*> chosen;
    for (size_t i = 0; i < doc.count(); ++i) {
        TSV_Path& s = doc[i];
        s.FExportStrokeDashToSVG = !opt.chkSVGOPT_DoNotOutputStrokeDash;
        if (isExportedShape(s, doc, pallets, opt, view))
            chosen.push_back(&s);
    }
    for (const TSV_Path* s : chosen)
        if (!hasFiniteValues(*s))
            throw TExportError("", "Shape " + std::to_string(s->FID) +
                                       " holds a coordinate that is not a number; nothing "
                                       "was exported.");

    TExportSelection sel;
    sel.ShapeCount = chosen.size();
    sel.Bounds = exportBounds(chosen, opt);

    // Group numbers in order of their first occurrence in the document, chosen or not.
    std::map<int32_t, size_t> listOfGroup;
    for (size_t i = 0; i < doc.count(); ++i) {
        int32_t g = doc[i].FGroupID;
        if (g >= 1 && !listOfGroup.count(g)) {
            listOfGroup[g] = sel.Lists.size();
            sel.Lists.emplace_back();
        }
    }
    std::vector<TSV_Path*> ungrouped;
    for (TSV_Path* s : chosen) {
        if (s->FGroupID >= 1)
            sel.Lists[listOfGroup[s->FGroupID]].push_back(s);
        else
            ungrouped.push_back(s);
    }
    sel.Lists.push_back(std::move(ungrouped));
    std::erase_if(sel.Lists, [](const std::vector<TSV_Path*>& l) { return l.empty(); });
    return sel;
}

int writeShapeLists(std::vector<std::vector<TSV_Path*>> lists, TExportSink& sink,
                    const std::function<void(TSV_Path&)>& beforeChange,
                    std::optional<TAlphaColor> holeColor) {
    int written = 0;
    for (const std::vector<TSV_Path*>& list : lists) {
        TChainWalker walker(list, beforeChange);
        size_t next = TChainWalker::kNone;
        while (!walker.empty()) {
            const bool continuing = next != TChainWalker::kNone;
            size_t cur = continuing ? next : walker.front();
            next = TChainWalker::kNone;
            const bool chainable = isChainableShape(*walker.at(cur));
            // Only a new chain looks for its beginning; a shape reached as the next link
            // already has its place, and walking back from it could leave the chain.
            if (chainable && !continuing)
                cur = walker.walkBack(cur);
            size_t link = chainable ? walker.nextLink(cur) : TChainWalker::kNone;
            TSV_Path& shape = *walker.at(cur);
            if (!chainable || (!continuing && link == TChainWalker::kNone)) {
                bool hole = isType(shape, TSV_Path::kHole);
                sink.writeAlone(shape, hole && holeColor ? *holeColor : shape.FColor);
            } else {
                sink.writeChained(shape, continuing, link == TChainWalker::kNone);
            }
            ++written;
            walker.markWritten(cur);
            next = link;
        }
    }
    return written;
}
