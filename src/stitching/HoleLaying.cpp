#include "stitching/HoleLaying.h"

#include "stitching/WalkMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>

namespace {

using namespace walkmath;

// Angle in degrees, seen from c, between the directions towards q and towards x; 180 when
// either direction has no length (the first step from the origin itself).
double angleSeenFrom(TVec c, TVec q, TVec x) {
    double ax = q.x - c.x, ay = q.y - c.y, bx = x.x - c.x, by = x.y - c.y;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la == 0 || lb == 0)
        return 180;
    double cosv = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    return radToDeg(std::acos(cosv));
}

// --- the closed walk, one step at a time ---

class TClosedWalker {
public:
    TClosedWalker(const TLayIndex& index, TPointF start, double pitch)
        : FIndex(index), FPitch(pitch), FStart(vec(start)), FC(FStart) {}

    // Moves on by one pitch; false when there was nothing to walk on (the centre stays).
    bool step() {
        const std::vector<TCircleCrossing> x = FIndex.circleCrossings(pt(FC), FPitch);
        std::vector<TVec> cands;
        for (const TCircleCrossing& k : x)
            cands.push_back(vec(k.Point));
        if (x.size() == 1) {
            // The circle leaves the line only once: the line ends inside it, so its end
            // is the other way on.
            const int si = FIndex.shapeUnder(pt(FC), kOnLineTolerance);
            if (si >= 0) {
                const TLayShape& s = FIndex.path()[size_t(si)];
                TVec st = vec(s.Start), en = vec(s.End);
                cands.push_back(dist(st, FC) < dist(en, FC) ? st : en);
            }
        }
        TVec next = FC;
        if (cands.size() == 1) {
            next = cands[0];
        } else if (cands.size() >= 2) {
            double best = -1;
            for (const TVec& k : cands) {
                double a = angleSeenFrom(FC, FQ, k);
                if (a > best) {
                    best = a;
                    next = k;
                }
            }
        }
        FWalked.push_back(FC);
        FQ = FC;
        FC = next;
        return !cands.empty();
    }

    // The ring is closed when the centre has come back between two centres already
    // walked. The pair ending in the centre just left is not asked: the centre is one
    // pitch from it by construction, and behind a corner sharper than 60 degrees it would
    // seem to lie between that pair and stop the walk at the corner.
    bool closed() const {
        // Distances equal to float noise count as equal.
        constexpr double kStopTolerance = 1e-6;
        for (size_t i = 0; i + 2 < FWalked.size(); ++i) {
            double d = dist(FWalked[i], FWalked[i + 1]) + kStopTolerance;
            if (d >= dist(FWalked[i], FC) && d >= dist(FWalked[i + 1], FC))
                return true;
        }
        return false;
    }

    TClosedWalk result(bool endless) const {
        TClosedWalk w;
        for (const TVec& v : FWalked)
            w.Centres.push_back(pt(v));
        w.Steps = int(FWalked.size());
        w.Gap = dist(FStart, FQ);
        w.Endless = endless;
        return w;
    }

private:
    const TLayIndex& FIndex;
    double FPitch;
    TVec FStart;
    TVec FC;
    TVec FQ{0, 0}; // the previous centre; the drawing origin before the first step
    std::vector<TVec> FWalked;
};

// The side of a grid cell for a walk with this pitch: the circle about a centre then
// spans a few cells.
double cellFor(double pitch) {
    return std::max(pitch, 0.5);
}

// --- solving for an even row ---

// A function of the pitch that falls through zero once between lo and hi, where the row
// closes evenly. Returns the pitch where it is nearest zero, found by false position with
// the Illinois step (a handful of walks, where stepping the pitch blindly takes hundreds).
template <class F>
std::optional<double> solveEvenPitch(F&& h, double guess, int intervals, int& evaluations) {
    // How far the search may widen its bracket before it gives up.
    constexpr int kBracketTries = 12;
    constexpr int kMaxIterations = 60;
    // Far below anything a maker can measure, far above the noise of float coordinates.
    constexpr double kSolvedMm = 1e-4;
    auto eval = [&](double p) {
        ++evaluations;
        return h(p);
    };
    // At the guess the walk covers at least as much of the outline as the even row would
    // (a chord is never longer than its arc), so the closing interval is at most the pitch.
    double hi = guess, fHi = eval(hi);
    for (int i = 0; fHi > 0 && i < kBracketTries; ++i) {
        hi *= 1 + 1.0 / intervals;
        fHi = eval(hi);
    }
    // Two pitches back the walk ends well short of the goal.
    const double shrink = std::min(0.5, 2.0 / intervals);
    double lo = hi * (1 - shrink), fLo = eval(lo);
    for (int i = 0; fLo <= 0 && i < kBracketTries; ++i) {
        lo *= 1 - shrink;
        fLo = eval(lo);
    }
    if (fHi > 0 || fLo <= 0)
        return std::nullopt;
    double best = std::abs(fLo) < std::abs(fHi) ? lo : hi;
    double bestF = std::min(std::abs(fLo), std::abs(fHi));
    int side = 0;
    for (int i = 0; i < kMaxIterations && bestF > kSolvedMm && hi - lo > 1e-9; ++i) {
        double p = (lo * fHi - hi * fLo) / (fHi - fLo);
        if (!(p > lo && p < hi))
            p = (lo + hi) / 2;
        double f = eval(p);
        if (std::abs(f) < bestF) {
            bestF = std::abs(f);
            best = p;
        }
        if (f > 0) {
            lo = p;
            fLo = f;
            if (side == 1)
                fHi /= 2;
            side = 1;
        } else {
            hi = p;
            fHi = f;
            if (side == -1)
                fLo /= 2;
            side = -1;
        }
    }
    return best;
}

// Of the hole counts about length / pitch, the one whose even pitch is nearest `p0`:
// solve for the nearest count first, then for its neighbour on the side of p0.
template <class Solve>
std::optional<std::pair<int, double>> nearestEvenCount(double length, double p0, int minHoles,
                                                       int holesForIntervals, Solve&& solve) {
    const int n0 = std::max(minHoles, int(std::lround(length / p0)) + holesForIntervals);
    std::optional<double> at0 = solve(n0);
    std::optional<std::pair<int, double>> best;
    if (at0)
        best = std::make_pair(n0, *at0);
    // More holes, shorter pitch: the neighbour worth trying lies towards p0. Its even
    // pitch is close to at0 * (intervals at n0) / (intervals at n1); it is solved for only
    // when that could come out nearer p0.
    const int n1 = at0 && *at0 < p0 ? n0 - 1 : n0 + 1;
    auto intervals = [&](int n) { return double(n - holesForIntervals); };
    const double predicted = at0 ? *at0 * intervals(n0) / intervals(n1) : p0;
    const bool worthIt =
        !at0 || std::abs(predicted - p0) < std::abs(*at0 - p0) + 0.1 * std::abs(*at0 - predicted);
    if (n1 >= minHoles && intervals(n1) > 0 && worthIt) {
        std::optional<double> at1 = solve(n1);
        if (at1 && (!best || std::abs(*at1 - p0) < std::abs(best->second - p0)))
            best = std::make_pair(n1, *at1);
    }
    return best;
}

} // namespace

TClosedWalk walkClosedOutline(const TLayIndex& index, TPointF start, double pitch) {
    if (!(pitch > 0) || index.path().empty()) {
        TClosedWalk w;
        w.Centres.push_back(start);
        w.Steps = 1;
        return w;
    }
    // A ring goes round once: each step covers at least one pitch of the outline, so a
    // walk that has covered twice the outline's length has missed its start and would
    // circle for ever.
    const double limit = 2 * index.length() + 2 * pitch;
    TClosedWalker walker(index, start, pitch);
    for (int steps = 1;; ++steps) {
        // With nothing to walk on the centre would stay where it is: that ends it too.
        if (!walker.step() || walker.closed())
            return walker.result(false);
        if (steps * pitch > limit)
            return walker.result(true);
    }
}

TClosedWalk walkClosedOutline(const TLayPath& path, TPointF start, double pitch) {
    return walkClosedOutline(TLayIndex(path, cellFor(pitch)), start, pitch);
}

TClosedWalk walkClosedRing(const TLayIndex& index, TPointF start, double pitch, int holes) {
    TClosedWalker walker(index, start, pitch);
    for (int i = 0; i < holes; ++i)
        walker.step();
    return walker.result(false);
}

double estimateClosedPitch(double p0, double gap, int steps) {
    if (steps <= 1)
        return p0;
    if (gap < p0 / 2)
        return p0 + gap / (steps - 1);
    return p0 - (p0 - gap) / steps;
}

TClosedPitch searchClosedPitch(const TLayPath& path, TPointF start, double p0, bool autoAdjust,
                               const TAutoPitchOptions& options) {
    // A ring needs three holes to go round anything.
    constexpr int kMinRingHoles = 3;
    const TLayIndex index(path, cellFor(p0));
    TClosedPitch r;
    auto fixed = [&] {
        r.Pitch = p0;
        r.Walk = walkClosedOutline(index, start, p0);
        ++r.Walks;
        // The last centre may have come back onto the first hole: it is not laid again.
        const auto& c = r.Walk.Centres;
        const bool backOnStart = c.size() > 1 && dist(vec(c.back()), vec(start)) < p0 / 2;
        r.Holes = int(c.size()) - (backOnStart ? 1 : 0);
        r.Closing = dist(vec(c[size_t(r.Holes - 1)]), vec(start));
        r.Even = std::abs(r.Closing - r.Pitch) <= kEvenIntervalMm;
        return r;
    };
    if (!autoAdjust || !(p0 > 0) || path.empty())
        return fixed();
    const double length = index.length();
    int solves = 0;
    auto solve = [&](int holes) -> std::optional<double> {
        if (options.Progress)
            options.Progress(std::min(0.9, 0.45 * solves));
        ++solves;
        auto closingMinusPitch = [&](double p) {
            return walkClosedRing(index, start, p, holes).Gap - p;
        };
        std::optional<double> p = solveEvenPitch(closingMinusPitch, length / holes, holes, r.Walks);
        if (!p)
            return std::nullopt;
        TClosedWalk w = walkClosedRing(index, start, *p, holes);
        ++r.Walks;
        // Every hole one pitch from the last, the ring closing with the same interval.
        if (std::abs(w.Gap - *p) > kEvenIntervalMm)
            return std::nullopt;
        for (size_t i = 1; i < w.Centres.size(); ++i)
            if (std::abs(dist(vec(w.Centres[i - 1]), vec(w.Centres[i])) - *p) > kEvenIntervalMm)
                return std::nullopt;
        return p;
    };
    auto found = nearestEvenCount(length, p0, kMinRingHoles, 0, solve);
    if (!found)
        return fixed();
    r.Pitch = found->second;
    r.Walk = walkClosedRing(index, start, r.Pitch, found->first);
    ++r.Walks;
    r.Holes = found->first;
    r.Closing = r.Walk.Gap;
    r.Even = true;
    return r;
}

// --- routes ---

namespace {

class TRouteWalker {
public:
    TRouteWalker(const TLayIndex& route, TPointF a, TPointF z, double pitch,
                 const THoleNear& holeNear, bool firstStepTakesFirst)
        : FRoute(route), FZ(vec(z)), FPitch(pitch), FHoleNear(holeNear),
          FFirstTakesFirst(firstStepTakesFirst), FC(vec(a)) {}

    TRouteWalk W;

    void record(TVec p) {
        TPointF d(0, 0);
        FRoute.segmentDirectionAt(pt(p), d);
        FRecorded[cellOf(p)].push_back(W.Positions.size());
        W.Positions.push_back(pt(p));
        W.Directions.push_back(d);
    }
    TVec centre() const { return FC; }
    double toGoal() const { return dist(FC, FZ); }

    // One pitch on along the route; false when no crossing would do (W.Failed) or the
    // walk ran too long (W.Endless).
    bool step() {
        const double half = FPitch / 2;
        std::vector<TCircleCrossing> x = FRoute.circleCrossings(pt(FC), FPitch);
        std::vector<TCircleCrossing> ok;
        for (const TCircleCrossing& k : x) {
            TVec p = vec(k.Point);
            if (nearRecorded(p, half) || (FHoleNear && FHoleNear(k.Point, half)))
                continue;
            bool isNew = std::find(FWalked.begin(), FWalked.end(), k.Shape) == FWalked.end();
            if (!isNew && k.Shape != FWalked.back())
                continue;
            ok.push_back(k);
        }
        if (ok.empty()) {
            W.Failed = true;
            return false;
        }
        size_t pick = 0;
        for (size_t i = 1; i < ok.size(); ++i)
            if (dist(vec(ok[i].Point), FZ) < dist(vec(ok[pick].Point), FZ))
                pick = i;
        if (FFirstStep) {
            // A nearer crossing after an earlier one: the route may leave the start along
            // either branch, so the caller tries the other one too.
            for (size_t i = 1; i < ok.size() && !W.Ambiguous; ++i)
                for (size_t j = 0; j < i; ++j)
                    if (dist(vec(ok[i].Point), FZ) < dist(vec(ok[j].Point), FZ)) {
                        W.Ambiguous = true;
                        break;
                    }
            if (FFirstTakesFirst)
                pick = 0;
        }
        FFirstStep = false;
        FLength += FPitch;
        if (FLength > kRouteWalkLimitMm) {
            W.Endless = true;
            W.Estimate = 0;
            return false;
        }
        if (FWalked.empty() || FWalked.back() != ok[pick].Shape)
            FWalked.push_back(ok[pick].Shape);
        FC = vec(ok[pick].Point);
        return true;
    }

private:
    const TLayIndex& FRoute;
    TVec FZ;
    double FPitch;
    const THoleNear& FHoleNear;
    bool FFirstTakesFirst;
    TVec FC;
    std::vector<int> FWalked; // pieces walked on, in order
    // The recorded positions by grid cell of one pitch: every step asks whether a
    // crossing is back near one of them, and a long row must not ask all of them.
    std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> FRecorded;

    std::pair<int64_t, int64_t> cellOf(TVec p) const {
        return {int64_t(std::floor(p.x / FPitch)), int64_t(std::floor(p.y / FPitch))};
    }
    // Is a recorded position closer than `d` (at most a pitch) to p?
    bool nearRecorded(TVec p, double d) const {
        const auto [cx, cy] = cellOf(p);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it = FRecorded.find({cx + dx, cy + dy});
                if (it == FRecorded.end())
                    continue;
                for (size_t i : it->second)
                    if (dist(vec(W.Positions[i]), p) < d)
                        return true;
            }
        return false;
    }
    double FLength = 0;
    bool FFirstStep = true;
};

} // namespace

TRouteWalk walkRoute(const TLayIndex& route, TPointF a, TPointF z, double pitch,
                     const THoleNear& holeNear, bool firstStepTakesFirst) {
    if (!(pitch > 0)) {
        TRouteWalk w;
        w.Failed = true;
        return w;
    }
    TRouteWalker walker(route, a, z, pitch, holeNear, firstStepTakesFirst);
    for (;;) {
        walker.record(walker.centre());
        if (walker.toGoal() < pitch)
            break;
        if (!walker.step()) {
            if (walker.W.Endless)
                return walker.W;
            break;
        }
    }
    TRouteWalk& w = walker.W;
    const double r = walker.toGoal();
    const size_t k = w.Positions.size();
    if (r < pitch / 2) {
        w.Estimate = k > 1 ? pitch + r / double(k - 1) : pitch;
        w.Gap = r;
    } else {
        w.Estimate = pitch - (pitch - r) / double(k);
        walker.record(vec(z));
        w.Gap = std::abs(r - pitch);
    }
    return w;
}

TRouteWalk walkRoute(const TLayPath& route, TPointF a, TPointF z, double pitch,
                     const THoleNear& holeNear, bool firstStepTakesFirst) {
    return walkRoute(TLayIndex(route, cellFor(pitch)), a, z, pitch, holeNear, firstStepTakesFirst);
}

TRouteWalk walkRouteHoles(const TLayIndex& route, TPointF a, TPointF z, double pitch, int holes,
                          const THoleNear& holeNear, bool firstStepTakesFirst) {
    TRouteWalker walker(route, a, z, pitch, holeNear, firstStepTakesFirst);
    walker.record(walker.centre());
    for (int i = 2; i < holes; ++i) {
        if (!walker.step())
            break;
        walker.record(walker.centre());
    }
    TRouteWalk& w = walker.W;
    w.Gap = walker.toGoal();
    w.Estimate = pitch;
    walker.record(vec(z));
    return w;
}

TRoutePitch searchRoutePitch(const TLayPath& route, TPointF a, TPointF z, TPitchMode mode,
                             double pitch, int wanted, double routeLength,
                             const TAutoPitchOptions& options, const THoleNear& holeNear) {
    // A row of holes has two ends at least.
    constexpr int kMinRowHoles = 2;
    TRoutePitch best;
    if (!(pitch > 0))
        return best;
    const TLayIndex index(route, cellFor(pitch));
    auto take = [&](TRouteWalk& w, double laidPitch, double estimate, double gap) {
        best.Pitch = laidPitch;
        best.Estimate = estimate;
        best.Gap = gap;
        best.Count = int(w.Positions.size());
        best.Positions = std::move(w.Positions);
        best.Directions = std::move(w.Directions);
    };
    // The walk with the pitch as it is, ending on z: the fixed pitch's row, the branch
    // test of the even rows, and what is laid when no even row can be found.
    TRouteWalk first = walkRoute(index, a, z, pitch, holeNear, false);
    ++best.Trials;
    best.Endless = first.Endless;
    std::optional<TRouteWalk> second;
    if (first.Ambiguous) {
        second = walkRoute(index, a, z, pitch, holeNear, true);
        ++best.Trials;
        best.Endless = best.Endless || second->Endless;
    }
    auto layAsWalked = [&] {
        // Of the two walks of an ambiguous start, the one whose end comes out nearer the
        // pitch.
        auto usable = [](const TRouteWalk& w) { return !w.Endless && !w.Failed && w.Estimate > 0; };
        TRouteWalk* chosen = &first;
        if (second && usable(*second) && (!usable(first) || second->Gap < first.Gap))
            chosen = &*second;
        if (chosen->Endless || !(chosen->Estimate > 0))
            return best;
        take(*chosen, pitch, chosen->Estimate, chosen->Gap);
        return best;
    };
    if (mode == TPitchMode::Fixed)
        return layAsWalked();

    // Even rows: for a count of holes, the pitch at which the last interval (to z) equals
    // the pitch, on whichever branch of an ambiguous start gets there.
    std::vector<bool> branches{false};
    if (first.Ambiguous)
        branches.push_back(true);
    std::map<int, TRouteWalk> rows;
    int solves = 0;
    auto solve = [&](int holes) -> std::optional<double> {
        if (options.Progress)
            options.Progress(std::min(0.9, 0.45 * solves));
        ++solves;
        std::optional<double> found;
        for (bool takesFirst : branches) {
            auto lastMinusPitch = [&](double p) {
                TRouteWalk w = walkRouteHoles(index, a, z, p, holes, holeNear, takesFirst);
                best.Endless = best.Endless || w.Endless;
                return w.Gap - p;
            };
            std::optional<double> p =
                solveEvenPitch(lastMinusPitch, routeLength / (holes - 1), holes - 1, best.Trials);
            if (!p)
                continue;
            TRouteWalk w = walkRouteHoles(index, a, z, *p, holes, holeNear, takesFirst);
            ++best.Trials;
            if (w.Failed || w.Endless || std::abs(w.Gap - *p) > kEvenIntervalMm)
                continue;
            if (!found || std::abs(w.Gap - *p) < std::abs(rows[holes].Gap - *found)) {
                found = *p;
                rows[holes] = std::move(w);
            }
        }
        return found;
    };
    std::optional<std::pair<int, double>> even;
    if (mode == TPitchMode::NumOfHoles) {
        const int holes = std::max(kMinRowHoles, wanted);
        if (std::optional<double> p = solve(holes))
            even = std::make_pair(holes, *p);
    } else {
        // A row over length L at pitch p has L / p intervals and one hole more.
        even = nearestEvenCount(routeLength, pitch, kMinRowHoles, 1, solve);
    }
    if (!even)
        return layAsWalked();
    TRouteWalk& row = rows[even->first];
    take(row, even->second, even->second, std::abs(row.Gap - even->second));
    return best;
}

int nextHoleCount(int blades, int stitchingCount, bool reduceOneBlade) {
    if (blades < 2)
        return blades < 1 ? 1 : blades;
    if (stitchingCount == 1 || reduceOneBlade)
        return blades - 1;
    return blades;
}

TPressRange pressRange(int blades, int k, bool preview, bool skipFirst) {
    TPressRange r;
    if (blades > 1) {
        bool firstPress = preview ? k == 1 : k == 2;
        r = firstPress ? TPressRange{0, blades - 1} : TPressRange{1, blades};
    } else if (!preview) {
        r = k > 2 ? TPressRange{1, 1} : TPressRange{0, 1};
    } else {
        r = k > 1 ? TPressRange{1, 1} : TPressRange{0, 0};
    }
    if (skipFirst)
        ++r.First;
    return r;
}

std::vector<TPressHole> pressPositions(TPointF last, TPointF direction, double pitch, int reach,
                                       TPressRange range) {
    std::vector<TPressHole> out;
    TVec L = vec(last), u = vec(direction);
    for (int i = 0; i <= reach; ++i)
        if (i >= range.First && i <= range.Last)
            out.push_back({i, pt({L.x + i * pitch * u.x, L.y + i * pitch * u.y})});
    return out;
}
