// Meeting points of two outlines: the bounds pre-test, the crossing of two infinite
// lines, the crossing of two segments and the full pairwise search findCrossings, plus
// the duplicate-refusing list that the document keeps them in.
#include "model/Intersections.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

// --- the list ---

TIntersections::TKey TIntersections::keyOf(const TIntersection& ict) {
    TKey k;
    k.A = ict.FPath1;
    k.B = ict.FPath2;
    // The pair is unordered: A-with-B and B-with-A are the same meeting.
    if (std::less<const TSV_Path*>()(k.B, k.A))
        std::swap(k.A, k.B);
    // "+ 0.0" turns -0.0 into 0.0: they compare equal and must hash alike.
    k.X = roundHalfAway(ict.FPoint.X, 2) + 0.0;
    k.Y = roundHalfAway(ict.FPoint.Y, 2) + 0.0;
    k.Keyed = !std::isnan(k.X) && !std::isnan(k.Y);
    return k;
}

namespace {
size_t mix(size_t h, uint64_t v) {
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    return h ^ (size_t(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

uint64_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

uint64_t addressOf(const TSV_Path* p) {
    return uint64_t(reinterpret_cast<uintptr_t>(p));
}

// Equal in every field, the point bit for bit (so -0 and 0, or two NaNs, are told apart
// exactly as a copy of the one or the other would be).
bool sameEntry(const TIntersection& a, const TIntersection& b) {
    return bitsOf(a.FPoint.X) == bitsOf(b.FPoint.X) && bitsOf(a.FPoint.Y) == bitsOf(b.FPoint.Y) &&
           a.FPath1 == b.FPath1 && a.FPath2 == b.FPath2 && a.FIsCrossing == b.FIsCrossing &&
           a.FPathID1 == b.FPathID1 && a.FPathID2 == b.FPathID2;
}

size_t entryHash(const TIntersection& e) {
    size_t h = mix(0, bitsOf(e.FPoint.X) << 32 | bitsOf(e.FPoint.Y));
    h = mix(h, addressOf(e.FPath1));
    h = mix(h, addressOf(e.FPath2));
    return mix(h, uint64_t(uint32_t(e.FPathID1)) << 32 | uint32_t(e.FPathID2));
}
} // namespace

size_t TIntersections::TKeyHash::operator()(const TKey& k) const {
    uint64_t x, y;
    std::memcpy(&x, &k.X, sizeof x);
    std::memcpy(&y, &k.Y, sizeof y);
    size_t h = mix(0, addressOf(k.A));
    h = mix(h, addressOf(k.B));
    h = mix(h, x);
    return mix(h, y);
}

void TIntersections::touch() {
    // One counter for every list, so that no two states of any list share a number.
    static std::atomic<uint64_t> lastVersion{0};
    FVersion = ++lastVersion;
}

int TIntersections::Add(const TIntersection& ict) {
    touch();
    TKey k = keyOf(ict);
    if (k.Keyed) {
        uint32_t& n = FKeyCount[k];
        if (n > 0)
            return -1;
        n = 1;
    }
    FItems.push_back(ict);
    FKeys.push_back(k);
    ++FShapeCount[k.A];
    if (k.B != k.A)
        ++FShapeCount[k.B];
    return int(FItems.size()) - 1;
}

void TIntersections::forget(const TKey& k) {
    if (k.Keyed) {
        auto it = FKeyCount.find(k);
        if (it != FKeyCount.end() && --it->second == 0)
            FKeyCount.erase(it);
    }
    auto drop = [this](const TSV_Path* p) {
        auto it = FShapeCount.find(p);
        if (it != FShapeCount.end() && --it->second == 0)
            FShapeCount.erase(it);
    };
    drop(k.A);
    if (k.B != k.A)
        drop(k.B);
}

void TIntersections::assign(const std::vector<TIntersection>& target) {
    if (target.empty()) {
        clear();
        return;
    }
    touch();
    const size_t nOld = FItems.size(), nNew = target.size();
    size_t head = 0;
    while (head < nOld && head < nNew && sameEntry(FItems[head], target[head]))
        ++head;
    size_t tail = 0;
    while (tail < nOld - head && tail < nNew - head &&
           sameEntry(FItems[nOld - 1 - tail], target[nNew - 1 - tail]))
        ++tail;
    const size_t oldMid = nOld - head - tail, newMid = nNew - head - tail;
    if (oldMid == 0 && newMid == 0)
        return;

    // Pair equal entries of the two middle stretches through an open-addressing table of
    // the arriving ones (positions relative to `head`), each used once.
    constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> pairedWith(newMid, kNone); // the staying entry it equals
    std::vector<bool> stays(oldMid, false);
    if (newMid > 0 && oldMid > 0) {
        size_t cap = 2;
        while (cap < 2 * newMid)
            cap <<= 1;
        const size_t mask = cap - 1;
        std::vector<uint32_t> table(cap, kNone);
        for (size_t j = 0; j < newMid; ++j) {
            size_t h = entryHash(target[head + j]) & mask;
            while (table[h] != kNone)
                h = (h + 1) & mask;
            table[h] = uint32_t(j);
        }
        for (size_t i = 0; i < oldMid; ++i) {
            const TIntersection& e = FItems[head + i];
            for (size_t h = entryHash(e) & mask; table[h] != kNone; h = (h + 1) & mask) {
                uint32_t j = table[h];
                if (pairedWith[j] == kNone && sameEntry(target[head + j], e)) {
                    pairedWith[j] = uint32_t(i);
                    stays[i] = true;
                    break;
                }
            }
        }
    }

    // The leaving entries give up their keys before the arriving ones claim theirs, so
    // an arrival may take the key of a departure.
    for (size_t i = 0; i < oldMid; ++i)
        if (!stays[i])
            forget(FKeys[head + i]);
    std::vector<TKey> keys(newMid);
    for (size_t j = 0; j < newMid; ++j) {
        if (pairedWith[j] != kNone) {
            keys[j] = FKeys[head + pairedWith[j]];
            continue;
        }
        TKey k = keyOf(target[head + j]);
        if (k.Keyed) {
            uint32_t& n = FKeyCount[k];
            if (n > 0) {
                // Add would refuse this one (or an earlier twin): let it decide which.
                clear();
                for (const TIntersection& ict : target)
                    Add(ict);
                return;
            }
            n = 1;
        }
        ++FShapeCount[k.A];
        if (k.B != k.A)
            ++FShapeCount[k.B];
        keys[j] = k;
    }

    const auto at = [head](size_t i) { return std::ptrdiff_t(head + i); };
    if (newMid > oldMid) {
        FItems.insert(FItems.begin() + at(oldMid), newMid - oldMid, TIntersection());
        FKeys.insert(FKeys.begin() + at(oldMid), newMid - oldMid, TKey());
    } else if (newMid < oldMid) {
        FItems.erase(FItems.begin() + at(newMid), FItems.begin() + at(oldMid));
        FKeys.erase(FKeys.begin() + at(newMid), FKeys.begin() + at(oldMid));
    }
    std::copy(target.begin() + at(0), target.begin() + at(newMid), FItems.begin() + at(0));
    std::copy(keys.begin(), keys.end(), FKeys.begin() + at(0));
}

size_t TIntersections::countOf(const TSV_Path* shape) const {
    auto it = FShapeCount.find(shape);
    return it == FShapeCount.end() ? 0 : it->second;
}

size_t TIntersections::removeOf(const TSV_Path* shape) {
    size_t wanted = countOf(shape);
    if (wanted == 0)
        return 0;
    touch();
    // A shape that was just edited has its entries at the tail: walk back only as far
    // as its earliest entry, then close the gaps from there on.
    size_t first = FItems.size();
    for (size_t i = FItems.size(), seen = 0; i-- > 0 && seen < wanted;) {
        if (FKeys[i].A == shape || FKeys[i].B == shape) {
            ++seen;
            first = i;
        }
    }
    size_t out = first;
    for (size_t i = first; i < FItems.size(); ++i) {
        if (FKeys[i].A == shape || FKeys[i].B == shape) {
            forget(FKeys[i]);
            continue;
        }
        if (out != i) {
            FItems[out] = FItems[i];
            FKeys[out] = FKeys[i];
        }
        ++out;
    }
    size_t removed = FItems.size() - out;
    FItems.resize(out);
    FKeys.resize(out);
    return removed;
}

// --- shape tests ---

bool countsForCrossings(const TSV_Path& p) {
    return !p.FIsDimensionLine && (p.isType(TSV_Path::kLine) || p.isType(TSV_Path::kBezier) ||
                                   p.isType(TSV_Path::kArc) || p.isType(TSV_Path::kEllipse));
}

bool isCircleShape(const TSV_Path& p) {
    // Width and height typed as equal may still differ in the last digits after a scale.
    constexpr double kCircleTolMm = 0.01;
    return (p.isType(TSV_Path::kEllipse) || p.isType(TSV_Path::kArc)) &&
           std::abs(double(p.FWidth) - double(p.FHeight)) <= kCircleTolMm;
}

float circleRadius(const TSV_Path& p) {
    return p.isType(TSV_Path::kArc) ? p.FWidth : p.FWidth / 2;
}

bool TSV_Path::doesItIntersectWith(TSV_Path& tp) {
    // Outlines whose bounds are this close may still touch once rounding is allowed for.
    constexpr double kBoundsGapMm = 0.01;
    TRectF a = getBoundary(false).normalized();
    TRectF b = tp.getBoundary(false).normalized();
    return double(b.Left) - a.Right < kBoundsGapMm && double(a.Left) - b.Right < kBoundsGapMm &&
           double(b.Top) - a.Bottom < kBoundsGapMm && double(a.Top) - b.Bottom < kBoundsGapMm;
}

// --- infinite lines ---

bool TSV_Path::calcCrossPointWith(const TSV_Path& line2, float& x, float& y) const {
    const TSV_Path& l1 = *this;
    const TSV_Path& l2 = line2;
    if ((l1.FIsHorizontalLine && l2.FIsHorizontalLine) ||
        (l1.FIsVerticalLine && l2.FIsVerticalLine))
        return false;
    double a1 = l1.FLine_param_a, b1 = l1.FLine_param_b;
    double a2 = l2.FLine_param_a, b2 = l2.FLine_param_b;
    // Slopes that agree to 0.01 are parallel as far as a drawing is concerned; this also
    // keeps the divisions below away from zero.
    if (roundHalfAway(a2 - a1, 2) == 0)
        return false;
    double px, py;
    if (l2.FIsHorizontalLine) {
        py = b2;
        px = l1.FIsVerticalLine ? double(l1.FStartPt.X) : (b2 - b1) / a1;
    } else if (l2.FIsVerticalLine) {
        px = l2.FStartPt.X;
        py = a1 * px + b1;
    } else if (l1.FIsHorizontalLine) {
        py = b1;
        px = (b1 - b2) / a2;
    } else if (l1.FIsVerticalLine) {
        px = l1.FStartPt.X;
        py = a2 * px + b2;
    } else {
        px = (b2 - b1) / (a1 - a2);
        py = a1 * px + b1;
    }
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    x = float(px);
    y = float(py);
    return true;
}

std::optional<TPointF> crossPointOf(const TSV_Path& line1, const TSV_Path& line2) {
    float x = 0, y = 0;
    if (!line1.calcCrossPointWith(line2, x, y))
        return std::nullopt;
    return TPointF(x, y);
}

// --- segments ---

namespace {

// The segment crossing on coordinates already rounded to 0.0001 mm.
std::optional<TPointF> crossingOfRounded(TPointF p1, TPointF p2, TPointF r, TPointF s) {
    // A segment this close to level counts as horizontal (vertical); slopes this close
    // count as parallel.
    constexpr double kLevelTolMm = 0.001;
    constexpr double kSlopeTol = 0.001;
    const double p1x = p1.X, p1y = p1.Y, p2x = p2.X, p2y = p2.Y;
    const double rx = r.X, ry = r.Y, sx = s.X, sy = s.Y;
    const bool v1 = std::abs(p1x - p2x) <= kLevelTolMm, h1 = std::abs(p1y - p2y) <= kLevelTolMm;
    const bool v2 = std::abs(rx - sx) <= kLevelTolMm, h2 = std::abs(ry - sy) <= kLevelTolMm;
    double m1 = 0, c1 = 0, m2 = 0, c2 = 0;
    if (!v1) {
        m1 = (p2y - p1y) / (p2x - p1x);
        c1 = p1y - m1 * p1x;
    }
    if (!v2) {
        m2 = (sy - ry) / (sx - rx);
        c2 = ry - m2 * rx;
    }
    if (!v1 && !v2 && std::abs(m1 - m2) <= kSlopeTol && std::abs(m1) > kSlopeTol &&
        std::abs(m2) > kSlopeTol)
        return std::nullopt;
    double x, y;
    if (h1) {
        if (h2)
            return std::nullopt;
        y = (p1y + p2y) / 2;
        x = v2 ? (rx + sx) / 2 : (c1 - c2) / m2;
    } else if (h2) {
        y = (ry + sy) / 2;
        x = v1 ? (p1x + p2x) / 2 : (c2 - c1) / m1;
    } else if (!v1) {
        x = v2 ? rx : (c2 - c1) / (m1 - m2);
        y = c1 + x * m1;
    } else {
        x = p1x;
        y = v2 ? ry : c2 + x * m2;
    }
    // Nearly parallel segments that are not level divide by (almost) nothing; such a
    // point is no crossing, and must not reach a caller that skips the range checks.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return TPointF::fromDouble(x, y);
}

} // namespace

std::optional<TPointF> segmentCrossing(TPointF p1, TPointF p2, TPointF r, TPointF s) {
    // Rounded first so that both orders of the same pair and a re-saved drawing give the
    // same answer.
    return crossingOfRounded(roundTo4(p1), roundTo4(p2), roundTo4(r), roundTo4(s));
}

namespace {

struct TSegment {
    TPointF St, Ep;
};

// The straight pieces of an outline: each line-to with the point before it (a close
// entry carries its subpath's start, so the walk always knows where it is).
template <class Keep> std::vector<TSegment> segmentsOf(const TSV_Path& p, Keep keep) {
    std::vector<TSegment> out;
    const TPathData& d = p.FData;
    for (size_t i = 1; i < d.count(); ++i) {
        if (d[i].Kind != TPathPointKind::LineTo)
            continue;
        TSegment s{d[i - 1].Point, d[i].Point};
        if (keep(s))
            out.push_back(s);
    }
    return out;
}

bool outsideOf(const TSegment& s, const TRectF& r, double margin) {
    double minX = std::min(s.St.X, s.Ep.X), maxX = std::max(s.St.X, s.Ep.X);
    double minY = std::min(s.St.Y, s.Ep.Y), maxY = std::max(s.St.Y, s.Ep.Y);
    return maxX < r.Left - margin || minX > r.Right + margin || maxY < r.Top - margin ||
           minY > r.Bottom + margin;
}

// A segment with what every pairing needs of it worked out once: the search is quadratic
// in the segments of the two outlines, and two circles have hundreds each. The rounded
// forms are made only for segments that reach a pairing at all (`complete`).
struct TPrepared {
    TPointF St, Ep;            // the ends a point is taken from
    double LoX, HiX, LoY, HiY; // the range a point must lie in, widened
    bool Complete = false;
    TPointF RSt, REp;      // rounded to 0.0001 mm for the crossing formula
    double KSt[2], KEp[2]; // rounded to 0.01 mm: isSamePoint at tolerance 0
};

TPrepared prepare(const TSegment& s, double widenX, double widenY) {
    TPrepared p;
    p.St = s.St;
    p.Ep = s.Ep;
    p.LoX = std::min(s.St.X, s.Ep.X) - widenX;
    p.HiX = std::max(s.St.X, s.Ep.X) + widenX;
    p.LoY = std::min(s.St.Y, s.Ep.Y) - widenY;
    p.HiY = std::max(s.St.Y, s.Ep.Y) + widenY;
    return p;
}

void complete(TPrepared& p) {
    if (p.Complete)
        return;
    p.RSt = roundTo4(p.St);
    p.REp = roundTo4(p.Ep);
    p.KSt[0] = roundHalfAway(p.St.X, 2);
    p.KSt[1] = roundHalfAway(p.St.Y, 2);
    p.KEp[0] = roundHalfAway(p.Ep.X, 2);
    p.KEp[1] = roundHalfAway(p.Ep.Y, 2);
    p.Complete = true;
}

bool sameKey(const double a[2], const double b[2]) {
    return a[0] == b[0] && a[1] == b[1];
}

} // namespace

std::vector<TIntersection> findCrossings(TSV_Path& a, TSV_Path& b, const TLayerIndependence* layers,
                                         bool force) {
    // Ends this close are one joint; a point this close to one already found is the same.
    constexpr float kTouchTolMm = 0.1f;
    // Segments of a curve further than this outside the other shape's bounds cannot meet it.
    constexpr double kSegmentCullMm = 0.01;
    // Pieces of A shorter than this are rounding debris of the flattening.
    constexpr double kMinSegmentMm = 0.01;
    // Range checks: how far a computed point may lie beyond the segments' extents.
    constexpr double kRangeAxMm = 0.05;
    constexpr double kRangeMm = 0.1;
    // An ellipse meets a curve only near its outline: segments of the other shape whose
    // ends both lie further than max(width, height) / kCullDivisor from its centre are skipped.
    constexpr double kCullDivisor = 1.5;

    std::vector<TIntersection> result;
    auto never = [](const TSV_Path& p) {
        return p.isType(TSV_Path::kOther) || p.isType(TSV_Path::kText) || p.isType(TSV_Path::kHole);
    };
    if (never(a) || never(b))
        return result;
    if (layers && *layers && a.FLayerID != b.FLayerID &&
        ((*layers)(a.FLayerID) || (*layers)(b.FLayerID)))
        return result;

    auto make = [&](TPointF pt, bool crossing) {
        TIntersection t(pt, &a, &b);
        t.FIsCrossing = crossing;
        t.FPathID1 = a.FID;
        t.FPathID2 = b.FID;
        return t;
    };
    // Merging: a point within the touch tolerance of one already kept is the same place.
    auto merge = [&](const TIntersection& t) {
        for (const TIntersection& r : result)
            if (isSamePoint(r.FPoint, t.FPoint, kTouchTolMm))
                return;
        result.push_back(t);
    };

    const bool aEllipse = a.isType(TSV_Path::kEllipse);
    const bool bEllipse = b.isType(TSV_Path::kEllipse);
    const TPointF aEnds[2] = {a.FStartPt, a.FEndPt};
    const TPointF bEnds[2] = {b.FStartPt, b.FEndPt};
    bool aMatched[2] = {false, false};
    bool bMatched[2] = {false, false};
    if (!aEllipse && !bEllipse) {
        for (int ia = 0; ia < 2; ++ia)
            for (int ib = 0; ib < 2; ++ib) {
                if (!isSamePoint(aEnds[ia], bEnds[ib], kTouchTolMm))
                    continue;
                aMatched[ia] = bMatched[ib] = true;
                // A very short B can have both ends at A's end: one joint, one point.
                bool again = std::any_of(result.begin(), result.end(), [&](const TIntersection& r) {
                    return isSamePoint(r.FPoint, aEnds[ia], 0);
                });
                if (!again)
                    result.push_back(make(aEnds[ia], false));
            }
    }

    if (a.FIsDimensionLine || b.FIsDimensionLine)
        return result;
    if (!force && !a.doesItIntersectWith(b))
        return result;

    const bool aLine = a.isType(TSV_Path::kLine);
    const bool bLine = b.isType(TSV_Path::kLine);
    const TRectF aBounds = a.getBoundary(false).normalized();
    const TRectF bBounds = b.getBoundary(false).normalized();
    auto withinCull = [&](const TSegment& s, const TSV_Path& ellipse) {
        double reach = std::max(ellipse.FWidth, ellipse.FHeight) / kCullDivisor;
        return distance(s.St, ellipse.FCenter) <= reach && distance(s.Ep, ellipse.FCenter) <= reach;
    };
    std::vector<TSegment> aSegs = segmentsOf(a, [&](TSegment& s) {
        s.St = roundTo4(s.St);
        s.Ep = roundTo4(s.Ep);
        if (!aLine && outsideOf(s, bBounds, kSegmentCullMm))
            return false;
        if (bEllipse && !aLine && !withinCull(s, b))
            return false;
        return distance(s.St, s.Ep) >= kMinSegmentMm;
    });
    std::vector<TSegment> bSegs = segmentsOf(b, [&](const TSegment& s) {
        if (s.St == s.Ep)
            return false;
        if (!bLine && outsideOf(s, aBounds, kSegmentCullMm))
            return false;
        return !(aEllipse && !bLine && !withinCull(s, a));
    });

    auto isEndOf = [](TPointF p, const TPointF ends[2]) {
        return isSamePoint(p, ends[0], 0) || isSamePoint(p, ends[1], 0);
    };
    std::vector<TPrepared> pa, pb;
    pa.reserve(aSegs.size());
    pb.reserve(bSegs.size());
    for (const TSegment& sa : aSegs)
        pa.push_back(prepare(sa, kRangeAxMm, kRangeMm));
    for (const TSegment& sb : bSegs)
        pb.push_back(prepare(sb, kRangeMm, kRangeMm));
    std::vector<TIntersection> found;
    for (TPrepared& sa : pa) {
        for (TPrepared& sb : pb) {
            // A point has to lie in both widened ranges, so ranges that do not overlap
            // give none; the same comparisons as the range check below make this exact.
            if (!force &&
                (sb.LoX > sa.HiX || sa.LoX > sb.HiX || sb.LoY > sa.HiY || sa.LoY > sb.HiY))
                continue;
            complete(sa);
            complete(sb);
            TPointF pt;
            if (sameKey(sa.KSt, sb.KSt) || sameKey(sa.KSt, sb.KEp)) {
                pt = sa.St;
            } else if (sameKey(sa.KEp, sb.KSt) || sameKey(sa.KEp, sb.KEp)) {
                pt = sa.Ep;
            } else {
                std::optional<TPointF> c = crossingOfRounded(sa.RSt, sa.REp, sb.RSt, sb.REp);
                if (!c)
                    continue;
                pt = *c;
            }
            if (!force && !(pt.X >= sa.LoX && pt.X <= sa.HiX && pt.Y >= sa.LoY && pt.Y <= sa.HiY &&
                            pt.X >= sb.LoX && pt.X <= sb.HiX && pt.Y >= sb.LoY && pt.Y <= sb.HiY))
                continue;
            bool seen = std::any_of(found.begin(), found.end(), [&](const TIntersection& f) {
                return isSamePoint(f.FPoint, pt, 0);
            });
            if (seen)
                continue;
            found.push_back(make(pt, !(isEndOf(pt, aEnds) && isEndOf(pt, bEnds))));
        }
    }
    for (const TIntersection& f : found)
        merge(f);

    // Ends lying on a vertex of the other outline that the segment test missed (nearly
    // parallel pieces). The other outline's points are those it passes through: an
    // ellipse's leading move-to its centre is not on it.
    auto endsOnPoints = [&](const TPointF ends[2], const bool matched[2], TSV_Path& other) {
        std::vector<TPointF> pts = other.getControlPoints(false, true, false);
        for (int i = 0; i < 2; ++i) {
            if (matched[i])
                continue;
            bool near = std::any_of(pts.begin(), pts.end(), [&](TPointF q) {
                // A coordinate apart by the tolerance already puts the points apart; only
                // the few close ones need the distance.
                return std::abs(double(ends[i].X) - q.X) < kTouchTolMm &&
                       std::abs(double(ends[i].Y) - q.Y) < kTouchTolMm &&
                       isSamePoint(ends[i], q, kTouchTolMm);
            });
            if (near)
                merge(make(ends[i], false));
        }
    };
    if (!aEllipse)
        endsOnPoints(aEnds, aMatched, b);
    if (!bEllipse)
        endsOnPoints(bEnds, bMatched, a);
    return result;
}
