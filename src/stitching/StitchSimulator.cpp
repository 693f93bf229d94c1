// The sewing order and the simulated thread.
#include "stitching/StitchSimulator.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

double dist(TPointF a, TPointF b) {
    return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y);
}

// The holes of the document by id. A link to an id that is no hole (a file that points
// at a deleted hole, or at a shape that is not one) counts as no link at all.
class THoleIndex {
public:
    explicit THoleIndex(const TShapeList& doc) {
        for (size_t i = 0; i < doc.count(); ++i)
            if (doc[i].isType(TSV_Path::kHole))
                FById.emplace(doc[i].FID, &doc[i]);
    }
    const TSV_Path* find(int id) const {
        if (id == -1)
            return nullptr;
        auto it = FById.find(id);
        return it == FById.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<int, const TSV_Path*> FById;
};

} // namespace

std::vector<TThreadSegment> TStitchSimulation::segments() const {
    std::vector<TThreadSegment> out;
    for (const TSimulatedThread& t : Threads)
        out.insert(out.end(), t.Segments.begin(), t.Segments.end());
    return out;
}

std::pair<TPointF, TPointF> threadPointsBetween(const TSV_Path& p, const TSV_Path& n) {
    const std::pair<TPointF, TPointF> pairs[] = {{p.FStitchOut, n.FStitchIn},
                                                 {p.FStitchIn, n.FStitchOut},
                                                 {p.FStitchIn, n.FStitchIn},
                                                 {p.FStitchOut, n.FStitchOut}};
    size_t best = 0;
    double bestDist = dist(pairs[0].first, pairs[0].second);
    for (size_t i = 1; i < 4; ++i) {
        double d = dist(pairs[i].first, pairs[i].second);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return pairs[best];
}

TStitchSimulation simulateStitches(const TShapeList& doc, const TStitchDisplay& display) {
    TStitchSimulation sim;
    THoleIndex holes(doc);

    // The collection: shown holes with a link, in document order. `pending` holds the
    // ids still to be drawn; `order` keeps document order for "take the first".
    std::vector<const TSV_Path*> order;
    std::unordered_set<int> pending;
    for (size_t i = 0; i < doc.count(); ++i) {
        const TSV_Path& s = doc[i];
        if (!s.isType(TSV_Path::kHole))
            continue;
        bool shown = display.ShowStitchPattern || s.FAlwaysShowStitchSimulator;
        bool linked = s.FPrevStitchID != -1 || s.FNextStitchID != -1;
        if (shown && linked && pending.insert(s.FID).second)
            order.push_back(&s);
    }

    size_t cursor = 0;
    while (!pending.empty()) {
        while (!pending.count(order[cursor]->FID))
            ++cursor;
        const TSV_Path* first = order[cursor];

        // Back to the start of the thread. The walk also stops at a hole it has passed:
        // besides the ring through `first`, inconsistent links can form a loop that
        // `first` only leads into, and that walk would never come back to `first`.
        const TSV_Path* start = first;
        std::unordered_set<int> walked{first->FID};
        for (;;) {
            const TSV_Path* prev = holes.find(start->FPrevStitchID);
            if (prev == first) { // a ring: it starts where we took it up
                start = first;
                break;
            }
            if (!prev || !pending.count(prev->FID) || !walked.insert(prev->FID).second)
                break;
            start = prev;
        }

        TSimulatedThread thread;
        thread.StartId = start->FID;
        bool forward = holes.find(start->FNextStitchID) != nullptr;
        std::unordered_set<int> drawn;
        int c = 0;
        const TSV_Path* p = start;
        for (;;) {
            const TSV_Path* n = holes.find(forward ? p->FNextStitchID : p->FPrevStitchID);
            ++c;
            ++thread.HoleCount;
            bool wanted = (c % 2 == 0) ? display.ShowEven : display.ShowOdd;
            if (n && wanted && doc.GetlayerVisible(p->FLayerID)) {
                auto [from, to] = threadPointsBetween(*p, *n);
                TThreadSegment seg;
                seg.From = from;
                seg.To = to;
                seg.Color = p->FThreadColor;
                seg.Thickness = display.Thickness;
                seg.Opacity = display.Opacity;
                seg.Arrow = display.Arrows;
                seg.FromId = p->FID;
                seg.ToId = n->FID;
                seg.StitchNo = c;
                thread.Segments.push_back(seg);
            }
            pending.erase(p->FID);
            drawn.insert(p->FID);
            if (!n)
                break;
            if (drawn.count(n->FID)) {
                thread.IsRing = true;
                break;
            }
            if (!pending.count(n->FID))
                break;
            p = n;
        }
        sim.Threads.push_back(std::move(thread));
    }
    return sim;
}

std::vector<TSV_Path*> nearestNeighbourOrder(const std::vector<TSV_Path*>& holes, TPointF start) {
    std::vector<TSV_Path*> rest = holes;
    std::vector<TSV_Path*> out;
    out.reserve(holes.size());
    TPointF from = start;
    while (!rest.empty()) {
        size_t best = 0;
        double bestDist = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < rest.size(); ++i) {
            double d = dist(from, rest[i]->FCenter);
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        out.push_back(rest[best]);
        from = rest[best]->FCenter;
        // erase keeps the document order of the rest, which decides ties
        rest.erase(rest.begin() + std::ptrdiff_t(best));
    }
    return out;
}

bool linkAsThread(const std::vector<TSV_Path*>& order) {
    bool changed = false;
    auto set = [&changed](int32_t& field, int32_t value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    for (size_t i = 0; i < order.size(); ++i) {
        set(order[i]->FPrevStitchID, i == 0 ? -1 : order[i - 1]->FID);
        set(order[i]->FNextStitchID, i + 1 == order.size() ? -1 : order[i + 1]->FID);
    }
    return changed;
}
