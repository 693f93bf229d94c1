// Projection of stitching holes between seams and the stretching of a curved seam with its
// holes into a straight row.
#include "stitching/BoxStitch.h"

#include "document/Crossings.h"
#include "infra/ExpressionParser.h"
#include "infra/NumberText.h"
#include "model/Intersections.h"
#include "stitching/PrickingIron.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace boxstitch {

namespace {

bool isOpenSeamType(const TSV_Path& s) {
    return s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) || s.isType(TSV_Path::kArc);
}

// The ends a target seam offers when the pairing line misses it. A LINE, BEZIER or ARC
// keeps its true ends in FStartPt/FEndPt; an ELLIPSE keeps its centre and a corner of its
// box there, and a compound outline the corners of its bounds, none of which lies on the
// outline. A hole sent there would sit on no seam at all, so those shapes offer the first
// and last points of their outlines instead.
void seamEnds(const TSV_Path& s, TPointF& first, TPointF& last) {
    // An empty outline gives nothing to read points from, so even an ELLIPSE or compound shape
    // then falls back to its stored FStartPt/FEndPt.
    if (isOpenSeamType(s) || s.FData.isEmpty()) {
        first = s.FStartPt;
        last = s.FEndPt;
        return;
    }
    TPointF unused;
    s.getFirstTwoPoints(first, unused);
    s.getLastTwoPoints(unused, last);
}

double dist(TPointF a, TPointF b) {
    return (b - a).length();
}

} // namespace

// The blade starts along +y, so the angle of `dir` is reduced by 90 degrees: for example, dir
// (1,0) gives atan2 0, so -90. A vertical direction skips atan2; (0,1) gives 0 and (0,-1) gives
// 180.
float holeRotationFromDirection(TPointF dir) {
    if (dir.X != 0)
        return float(radToDeg(std::atan2(double(dir.Y), double(dir.X))) - 90.0);
    return dir.Y >= 0 ? 0.0f : 180.0f;
}

std::optional<TDirectionHit> segmentDirectionAt(const std::vector<TSV_Path*>& shapes, TPointF p) {
    for (TSV_Path* s : shapes) {
        for (const TInterval& iv : s->getIntervals(false)) {
            // A piece of zero length has no direction to take a unit vector of, so it can never be
            // the hit.
            if (iv.StartPt == iv.EndPt)
                continue;
            if (pointOnSegment(iv.StartPt, iv.EndPt, p, kOnSegmentCross))
                return TDirectionHit{s, unitVector(iv.StartPt, iv.EndPt)};
        }
    }
    return std::nullopt;
}

THolesOnPaths holesOnPaths(const TShapeList& doc, const std::vector<TSV_Path*>& paths) {
    THolesOnPaths out;
    // HasHole runs parallel to `paths` and stays all false for paths that hold no hole.
    out.HasHole.assign(paths.size(), false);
    for (const auto& h : doc.shapes()) {
        if (!h->isType(TSV_Path::kHole) || !doc.GetlayerVisible(h->FLayerID))
            continue;
        const TPointF c = h->FCenter;
        bool onAny = false;
        for (size_t i = 0; i < paths.size(); ++i) {
            const TSV_Path& s = *paths[i];
            // A hole exactly at an open seam's end stops the search here. Later paths are not
            // marked, even when the hole also lies on them.
            if (isOpenSeamType(s) && (s.FStartPt == c || s.FEndPt == c)) {
                out.HasHole[i] = true;
                onAny = true;
                break;
            }
            int idx = 0;
            if (s.isOnPath(c, idx)) {
                out.HasHole[i] = true;
                onAny = true;
            }
        }
        // Only holes found on some path are returned; the outer loop keeps them in document order.
        if (onAny)
            out.Holes.push_back(h.get());
    }
    return out;
}

std::vector<TSV_Path*> collectClosedChain(const TShapeList& doc, TSV_Path& shape) {
    if (shape.isType(TSV_Path::kEllipse))
        return {&shape};
    if (!isOpenSeamType(shape))
        return {};
    auto meets = [](TPointF a, TPointF b) { return distance(a, b) < kChainJoinMm; };
    std::vector<TSV_Path*> chain{&shape};
    const TPointF start = shape.FStartPt;
    // A single curve whose two ends meet is the whole outline, and no joint walk is needed.
    if (meets(start, shape.FEndPt))
        return chain; // a curve that closes on itself
    TSV_Path* cur = &shape;
    TPointF open = shape.FEndPt;
    // Each step adds a shape that is not yet in the chain, so the walk ends after at most
    // as many steps as the document has shapes.
    for (size_t step = 0; step <= doc.count(); ++step) {
        std::vector<TSV_Path*> atJoint;
        for (const auto& s : doc.shapes()) {
            if (!isOpenSeamType(*s) || s->FIsDimensionLine || !doc.GetlayerVisible(s->FLayerID))
                continue;
            if (meets(s->FStartPt, open) || meets(s->FEndPt, open))
                atJoint.push_back(s.get());
        }
        // The shape just added always meets `open` itself, so the list holds it plus its partners.
        // A count of 1 is a dead end and 3 or more is a branch; either makes the outline unusable.
        if (atJoint.size() != 2)
            return {};
        // Of the two shapes at the joint, the one that is not the current shape is the way on.
        TSV_Path* next = atJoint[0] == cur ? atJoint[1] : atJoint[0];
        if (next == &shape)
            return chain;
        // Reaching a chain member other than the start means the path loops back into itself
        // without closing at `shape`.
        if (std::find(chain.begin(), chain.end(), next) != chain.end())
            return {};
        chain.push_back(next);
        // The new open end is whichever end of `next` did not touch the joint.
        open = meets(next->FStartPt, open) ? next->FEndPt : next->FStartPt;
        cur = next;
    }
    return {};
}

// --- projection ----------------------------------------------------------------------------

std::vector<TProjectedHole> projectHoles(const TShapeList& doc, const std::vector<TSV_Path*>& holes,
                                         const std::vector<TSV_Path*>& sources,
                                         const std::vector<TSV_Path*>& targets,
                                         double pairingHalfLength, bool crossingsSuspended) {
    std::vector<TProjectedHole> out;
    if (targets.empty())
        return out;
    for (TSV_Path* h : holes) {
        const TPointF c = h->FCenter;
        std::optional<TDirectionHit> src = segmentDirectionAt(sources, c);
        if (!src)
            continue;
        const TPointF t = src->Dir;
        // `n` is `t` turned 90 degrees anticlockwise. For example, t = (1,0) gives n = (0,1), so
        // the pairing line runs from c+(0,h) to c-(0,h).
        const TPointF n(-t.Y, t.X);
        // A temporary shape used only to compute meeting points; it is never added to the
        // document.
        TSV_Path pairing(0, 0, 0, TDashStyle::Solid, -1);
        pairing.drawLinePath(TPointF::fromDouble(c.X + double(n.X) * pairingHalfLength,
                                                 c.Y + double(n.Y) * pairingHalfLength),
                             TPointF::fromDouble(c.X - double(n.X) * pairingHalfLength,
                                                 c.Y - double(n.Y) * pairingHalfLength));
        // The partner test weighs targets against this layer, so the line must stand on the source
        // seam's layer.
        pairing.FLayerID = src->Shape->FLayerID;

        TIntersections meeting;
        if (!crossingsSuspended)
            for (TSV_Path* tg : targets)
                if (doc.GetlayerVisible(tg->FLayerID) && isIncrementalPartner(doc, pairing, *tg))
                    addPairMeetingPoints(meeting, pairing, *tg);

        TProjectedHole ph;
        ph.Source = h;
        // `best` stays infinite when no meeting point exists, so the target-end fallback always
        // has something to beat.
        double best = std::numeric_limits<double>::infinity();
        for (const TIntersection& m : meeting.items()) {
            double d = dist(c, m.FPoint);
            // A strict comparison keeps the first of equal distances.
            if (d < best) {
                best = d;
                ph.Center = m.FPoint;
                ph.OnPairingLine = true;
            }
        }
        if (!ph.OnPairingLine) {
            for (const TSV_Path* tg : targets) {
                TPointF first, last;
                seamEnds(*tg, first, last);
                // `<=` lets a target's end win a tie with its own start.
                TPointF cand = dist(c, last) <= dist(c, first) ? last : first;
                double d = dist(c, cand);
                if (d < best) {
                    best = d;
                    ph.Center = cand;
                }
            }
        }
        std::optional<TDirectionHit> there = segmentDirectionAt(targets, ph.Center);
        // When no target piece holds the chosen point, the source direction `t` is used.
        ph.Dir = there ? there->Dir : t;
        ph.RotationDeg = holeRotationFromDirection(ph.Dir);
        out.push_back(ph);
    }
    return out;
}

// --- stretching ----------------------------------------------------------------------------

TStretchWalk walkOutline(std::vector<TSV_Path*> shapes, bool startWithFirst, TPointF from,
                         std::vector<TSV_Path*> holes) {
    TStretchWalk walk;
    // `q` is the pen position: it starts at `from` and follows the end of each piece walked.
    TPointF q = from;
    bool first = true;
    while (!shapes.empty()) {
        size_t pick = 0;
        bool backwards = false;
        // Only the very first pick can bypass the nearest-ends rule; it then takes shapes[0]
        // forwards.
        if (!(first && startWithFirst)) {
            double bestSum = std::numeric_limits<double>::infinity();
            for (size_t i = 0; i < shapes.size(); ++i) {
                // For example, q = (0,0) and a shape from (0,0) to (10,0) gives a sum of 10. A
                // shape lying nearer overall wins, even if its closest end is farther away.
                double sum = dist(q, shapes[i]->FStartPt) + dist(q, shapes[i]->FEndPt);
                if (sum < bestSum) {
                    bestSum = sum;
                    pick = i;
                }
            }
            backwards = dist(q, shapes[pick]->FStartPt) > dist(q, shapes[pick]->FEndPt);
        }
        first = false;
        TSV_Path* s = shapes[pick];
        // Removing the walked shape guarantees each one is walked once and ends the loop.
        shapes.erase(shapes.begin() + std::ptrdiff_t(pick));

        for (const TInterval& iv : s->getIntervals(backwards)) {
            // `q` moves even over a zero-length piece, so the next shape choice starts from the
            // true end.
            q = iv.EndPt;
            const double L = iv.length();
            if (L == 0)
                continue;
            // Every remaining hole on this piece, taken in order along it: the row must
            // run in the order of the seam, or its first and last holes (which centre the
            // row and carry the walk marks) would not be the ends of the walk.
            std::vector<TWalkedHole> onPiece;
            for (size_t i = 0; i < holes.size();) {
                const TPointF m = holes[i]->FCenter;
                if (pointOnSegment(iv.StartPt, iv.EndPt, m, kOnSegmentCross)) {
                    // S is the walk length before this piece plus the hole's distance from the
                    // piece's start, because TotalLength is only increased after the holes are
                    // taken.
                    onPiece.push_back({holes[i], walk.TotalLength + dist(iv.StartPt, m)});
                    // Erasing the hole stops a later piece sharing this vertex from taking it a
                    // second time.
                    holes.erase(holes.begin() + std::ptrdiff_t(i));
                } else {
                    ++i;
                }
            }
            // A stable sort keeps equal walk lengths in the order the holes were found.
            std::stable_sort(onPiece.begin(), onPiece.end(),
                             [](const TWalkedHole& a, const TWalkedHole& b) { return a.S < b.S; });
            walk.Holes.insert(walk.Holes.end(), onPiece.begin(), onPiece.end());
            walk.TotalLength += L;
        }
    }
    return walk;
}

TStretchRow layOutRow(const TStretchWalk& walk, double ratio, TPointF origin) {
    TStretchRow row;
    row.LineStart = origin;
    row.LineEnd = TPointF::fromDouble(origin.X + walk.TotalLength * ratio, origin.Y);
    if (walk.Holes.empty())
        return row;
    const double sFirst = walk.Holes.front().S;
    const double sLast = walk.Holes.back().S;
    // The slack outside the span of the holes is split evenly on both sides. For example, total
    // 100 and holes at 10 and 80 with ratio 1 give margin 30, which places the holes at x+15
    // through x+85 on a line of 100.
    const double margin = (walk.TotalLength - (sLast - sFirst)) * ratio;
    for (const TWalkedHole& h : walk.Holes)
        row.Centers.push_back(
            TPointF::fromDouble(origin.X + (h.S - sFirst) * ratio + margin / 2, origin.Y));
    return row;
}

TRectF drawingBounds(TShapeList& doc) {
    TBoundsAccumulator acc;
    for (size_t i = 0; i < doc.count(); ++i)
        addShapeExtent(doc[i], acc);
    return acc.Rect;
}

bool canCutHoles(const TPrickingIron* iron) {
    // A pricking iron whose blade type has no kind index cannot build a hole.
    return iron && TPrickingIron::kindIndexOf(iron->FBladeType) != TPrickingIron::kNoKindIndex;
}

} // namespace boxstitch

// --- the compensation dialog's model -------------------------------------------------------

void TStretchCompensation::setUnitMm(double unitMm) {
    // Rejects zero, negative and NaN units. An unchanged unit keeps the box value as it is.
    if (!(unitMm > 0) || unitMm == FUnitMm)
        return;
    // The length is read in millimetres before the unit changes and is then written back in the
    // new unit. For example, 100 mm shown in inches becomes about 3.937.
    const double mm = lengthInMm();
    FUnitMm = unitMm;
    setLengthFromMm(mm);
}

void TStretchCompensation::setLengthBoxValue(double v) {
    // The limits are lengths, so they hold in millimetres whatever unit the box shows.
    if (std::isfinite(v))
        FLength = std::clamp(v * FUnitMm, kMinLength, kMaxLength) / FUnitMm;
}

void TStretchCompensation::setAdjustRate(double percent) {
    // NaN or infinity leaves the rate unchanged.
    if (std::isfinite(percent))
        FRate = std::clamp(percent, kMinRate, kMaxRate);
}

std::optional<double> TStretchCompensation::evaluateBoxText(const std::string& text) {
    try {
        // The parser returns the result as text, which is then read as a real number. Any parse or
        // conversion exception falls through to nullopt.
        std::string v = TExpressionParser('.', kExpressionDecimals).ParseExpressionToString(text);
        double out = 0;
        if (sv::parseRealText(v, out))
            return out;
    } catch (const EExpressionError&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return std::nullopt;
}

bool TStretchCompensation::enterLengthText(const std::string& text) {
    std::optional<double> v = evaluateBoxText(text);
    if (!v)
        return false;
    // The value is clamped along the way, so true only means the text could be read, not that it
    // was kept exactly.
    setLengthBoxValue(*v);
    return true;
}

bool TStretchCompensation::enterRateText(const std::string& text) {
    std::optional<double> v = evaluateBoxText(text);
    if (!v)
        return false;
    setAdjustRate(*v);
    return true;
}

double TStretchCompensation::stretchRatio(double totalLengthMm) const {
    switch (FChoice) {
    case TChoice::UseLength:
        // For example, a target of 100 mm over a measured 98 mm gives about 1.0204.
        return totalLengthMm > 0 ? lengthInMm() / totalLengthMm : 1.0;
    case TChoice::UseRatio:
        // The default rate of -1.5 gives 0.985.
        return 1.0 + FRate / 100.0;
    case TChoice::NoAdjustment:
        break;
    }
    // NoAdjustment, and any choice not listed, yields no scaling.
    return 1.0;
}
