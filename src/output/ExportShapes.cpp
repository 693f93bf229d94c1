#include "output/ExportShapes.h"

#include "document/UndoHistory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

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

class TChainWalker {
public:
    TChainWalker(std::vector<TSV_Path*>& list, const std::function<void(TSV_Path&)>& beforeChange)
        : FList(list), FBeforeChange(beforeChange) {}

    // The beginning of the chain `cur` belongs to: shapes whose end meets the current
    // start are followed backwards, turned round where they meet with their start.
    TSV_Path* walkBack(TSV_Path* cur) {
        std::set<const TSV_Path*> visited{cur};
        for (;;) {
            TSV_Path* found = nullptr;
            for (TSV_Path* s : FList) {
                if (visited.count(s) || !isChainableShape(*s) || !sameLineType(*s, *cur))
                    continue;
                if (meets(s->FEndPt, cur->FStartPt) || meets(s->FStartPt, cur->FStartPt)) {
                    found = s;
                    break;
                }
            }
            if (!found)
                return cur;
            if (dist(found->FEndPt, cur->FStartPt) > dist(found->FStartPt, cur->FStartPt))
                turnRound(*found);
            visited.insert(found);
            cur = found;
        }
    }

    // The shape that continues the chain at the end of `cur`, turned round when it meets
    // with its end; nullptr when none.
    TSV_Path* nextLink(const TSV_Path& cur) {
        for (TSV_Path* s : FList) {
            if (s == &cur || !isChainableShape(*s) || !sameLineType(*s, cur))
                continue;
            if (meets(s->FStartPt, cur.FEndPt) || meets(s->FEndPt, cur.FEndPt)) {
                if (dist(s->FStartPt, cur.FEndPt) > dist(s->FEndPt, cur.FEndPt))
                    turnRound(*s);
                return s;
            }
        }
        return nullptr;
    }

private:
    void turnRound(TSV_Path& s) {
        if (FBeforeChange)
            FBeforeChange(s);
        s.reversePath();
        TUndoHistory::markChanged(s);
    }

    std::vector<TSV_Path*>& FList;
    const std::function<void(TSV_Path&)>& FBeforeChange;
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
    for (std::vector<TSV_Path*>& list : lists) {
        TChainWalker walker(list, beforeChange);
        TSV_Path* next = nullptr;
        while (!list.empty()) {
            const bool continuing = next != nullptr;
            TSV_Path* cur = continuing ? next : list.front();
            next = nullptr;
            const bool chainable = isChainableShape(*cur);
            // Only a new chain looks for its beginning; a shape reached as the next link
            // already has its place, and walking back from it could leave the chain.
            if (chainable && !continuing)
                cur = walker.walkBack(cur);
            TSV_Path* link = chainable ? walker.nextLink(*cur) : nullptr;
            if (!chainable || (!continuing && !link)) {
                bool hole = isType(*cur, TSV_Path::kHole);
                sink.writeAlone(*cur, hole && holeColor ? *holeColor : cur->FColor);
            } else {
                sink.writeChained(*cur, continuing, link == nullptr);
            }
            ++written;
            list.erase(std::find(list.begin(), list.end(), cur));
            next = link;
        }
    }
    return written;
}
