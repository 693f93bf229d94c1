#include "stitching/HoleLaying.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct TVec {
    double x = 0;
    double y = 0;
};

TVec vec(TPointF p) {
    return {double(p.X), double(p.Y)};
}
TPointF pt(TVec v) {
    return TPointF::fromDouble(v.x, v.y);
}
double dist(TVec a, TVec b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Distance from p to the segment a-b.
double distToSegment(TVec p, TVec a, TVec b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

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

double pathLength(const TLayPath& path) {
    double total = 0;
    for (const TLayShape& s : path)
        for (const TInterval& iv : s.Segments)
            total += iv.length();
    return total;
}

// A point lies on a piece of the line when it is this close to it: the measuring
// tolerance of the shape model.
constexpr double kOnLineTolerance = 0.01;

} // namespace

TLayShape makeLayShape(std::vector<TInterval> segments, TPointF start, TPointF end) {
    TLayShape s;
    s.Segments = std::move(segments);
    s.Start = start;
    s.End = end;
    if (!s.Segments.empty()) {
        TRectF b(s.Segments[0].StartPt, s.Segments[0].StartPt);
        for (const TInterval& iv : s.Segments)
            for (TPointF p : {iv.StartPt, iv.EndPt}) {
                b.Left = std::min(b.Left, p.X);
                b.Top = std::min(b.Top, p.Y);
                b.Right = std::max(b.Right, p.X);
                b.Bottom = std::max(b.Bottom, p.Y);
            }
        s.Bounds = b;
    }
    return s;
}

TLayShape layShapeFromPolyline(const std::vector<TPointF>& points) {
    std::vector<TInterval> segs;
    for (size_t i = 1; i < points.size(); ++i)
        segs.push_back({points[i - 1], points[i]});
    if (points.empty())
        return makeLayShape({}, {}, {});
    return makeLayShape(std::move(segs), points.front(), points.back());
}

std::vector<TCircleCrossing> circleCrossings(const TLayPath& path, TPointF centre, double radius) {
    // Two roots closer than this on one shape are one crossing met at the joint of two
    // pieces (or a tangent), not two.
    constexpr double kSamePointMm = 1e-5;
    // Parameter slack at the segment ends, so a crossing exactly at a joint is not lost
    // between two pieces to rounding.
    constexpr double kParamSlack = 1e-9;
    std::vector<TCircleCrossing> out;
    TVec c = vec(centre);
    double l = c.x - radius, r = c.x + radius, t = c.y - radius, b = c.y + radius;
    for (size_t si = 0; si < path.size(); ++si) {
        const TLayShape& s = path[si];
        if (s.Segments.empty() || s.Bounds.Left > r || s.Bounds.Right < l || s.Bounds.Top > b ||
            s.Bounds.Bottom < t)
            continue;
        size_t firstOfShape = out.size();
        for (const TInterval& iv : s.Segments) {
            TVec a = vec(iv.StartPt), e = vec(iv.EndPt);
            if (std::max(a.x, e.x) < l || std::min(a.x, e.x) > r || std::max(a.y, e.y) < t ||
                std::min(a.y, e.y) > b)
                continue;
            double dx = e.x - a.x, dy = e.y - a.y;
            double fx = a.x - c.x, fy = a.y - c.y;
            double A = dx * dx + dy * dy;
            if (A == 0)
                continue;
            double B = 2 * (fx * dx + fy * dy);
            double C = fx * fx + fy * fy - radius * radius;
            double disc = B * B - 4 * A * C;
            if (disc < 0)
                continue;
            double sq = std::sqrt(disc);
            for (double u : {(-B - sq) / (2 * A), (-B + sq) / (2 * A)}) {
                if (u < -kParamSlack || u > 1 + kParamSlack)
                    continue;
                TVec p{a.x + u * dx, a.y + u * dy};
                bool known = false;
                for (size_t k = firstOfShape; k < out.size() && !known; ++k)
                    known = dist(vec(out[k].Point), p) < kSamePointMm;
                if (!known)
                    out.push_back({pt(p), int(si)});
            }
        }
    }
    return out;
}

bool segmentDirectionAt(const TLayPath& path, TPointF p, TPointF& direction, int* shape) {
    TVec q = vec(p);
    for (size_t si = 0; si < path.size(); ++si)
        for (const TInterval& iv : path[si].Segments) {
            if (iv.StartPt == iv.EndPt)
                continue;
            if (distToSegment(q, vec(iv.StartPt), vec(iv.EndPt)) <= kOnLineTolerance) {
                direction = unitVector(iv.StartPt, iv.EndPt);
                if (shape)
                    *shape = int(si);
                return true;
            }
        }
    return false;
}

float holeRotationFromDirection(TPointF d) {
    if (d.X != 0)
        return float(radToDeg(std::atan2(double(d.Y), double(d.X))) - 90.0);
    return d.Y >= 0 ? 0.0f : 180.0f;
}

TClosedWalk walkClosedOutline(const TLayPath& path, TPointF start, double pitch) {
    TClosedWalk w;
    if (!(pitch > 0) || path.empty()) {
        w.Centres.push_back(start);
        w.Steps = 1;
        return w;
    }
    // The stop test compares distances between centres; two of them are equal when they
    // differ by no more than float noise.
    constexpr double kStopTolerance = 1e-6;
    // A ring goes round once: each step covers at least one pitch of the outline, so a
    // walk that has covered twice the outline's length has missed its start and would
    // circle for ever.
    const double limit = 2 * pathLength(path) + 2 * pitch;
    std::vector<TVec> V;
    TVec S = vec(start), c = S, q{0, 0};
    for (;;) {
        std::vector<TCircleCrossing> x = circleCrossings(path, pt(c), pitch);
        std::vector<TVec> cands;
        for (const TCircleCrossing& k : x)
            cands.push_back(vec(k.Point));
        if (x.size() == 1) {
            // The circle leaves the line only once: the line ends inside it, so its end
            // is the other way on.
            for (const TLayShape& s : path) {
                bool under = false;
                for (const TInterval& iv : s.Segments)
                    if (distToSegment(c, vec(iv.StartPt), vec(iv.EndPt)) <= kOnLineTolerance) {
                        under = true;
                        break;
                    }
                if (!under)
                    continue;
                TVec st = vec(s.Start), en = vec(s.End);
                cands.push_back(dist(st, c) < dist(en, c) ? st : en);
                break;
            }
        }
        TVec next = c;
        if (cands.size() == 1) {
            next = cands[0];
        } else if (cands.size() >= 2) {
            double best = -1;
            for (const TVec& k : cands) {
                double a = angleSeenFrom(c, q, k);
                if (a > best) {
                    best = a;
                    next = k;
                }
            }
        }
        ++w.Steps;
        V.push_back(c);
        q = c;
        c = next;
        // The ring is closed when c has come back between two centres already walked.
        // The pair ending in the centre just left is not asked: c is one pitch from it
        // by construction, and behind a corner sharper than 60 degrees it would seem to
        // lie between that pair and stop the walk at the corner.
        // With nothing to walk on the centre would stay where it is: that ends it too.
        bool closed = cands.empty();
        for (size_t i = 0; !closed && i + 2 < V.size(); ++i) {
            double d = dist(V[i], V[i + 1]) + kStopTolerance;
            closed = d >= dist(V[i], c) && d >= dist(V[i + 1], c);
        }
        if (closed)
            break;
        if (w.Steps * pitch > limit) {
            w.Endless = true;
            break;
        }
    }
    for (const TVec& v : V)
        w.Centres.push_back(pt(v));
    w.Gap = dist(S, q);
    return w;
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
    TClosedPitch r;
    auto gapOf = [](const TClosedWalk& w) {
        return w.Endless ? std::numeric_limits<double>::infinity() : w.Gap;
    };
    TClosedWalk first = walkClosedOutline(path, start, p0);
    r.Walks = 1;
    r.Estimate = estimateClosedPitch(p0, first.Gap, first.Steps);
    r.Pitch = p0;
    r.Gap = gapOf(first);
    r.Walk = std::move(first);
    if (autoAdjust && r.Estimate > 0) {
        const double e = r.Estimate;
        for (int i = 0; i < options.Steps && r.Gap >= options.StopGap; ++i) {
            if (options.Progress)
                options.Progress(double(i) / options.Steps);
            double d = i * options.Precision;
            auto tryPitch = [&](double trial) {
                if (!(trial > 0))
                    return;
                TClosedWalk w = walkClosedOutline(path, start, trial);
                ++r.Walks;
                if (gapOf(w) < r.Gap) {
                    r.Pitch = trial;
                    r.Gap = gapOf(w);
                    r.Walk = std::move(w);
                }
            };
            tryPitch(e + d);
            if (d > 0)
                tryPitch(e - d);
        }
    }
    return r;
}

TRouteWalk walkRoute(const TLayPath& route, TPointF a, TPointF z, double pitch,
                     const THoleNear& holeNear, bool firstStepTakesFirst) {
    TRouteWalk w;
    if (!(pitch > 0)) {
        w.Failed = true;
        return w;
    }
    const double half = pitch / 2;
    TVec Z = vec(z), c = vec(a);
    std::vector<int> walked; // pieces walked on, in order
    double length = -pitch;
    bool firstStep = true;
    auto record = [&](TVec p) {
        TPointF d(0, 0);
        segmentDirectionAt(route, pt(p), d);
        w.Positions.push_back(pt(p));
        w.Directions.push_back(d);
    };
    for (;;) {
        record(c);
        if (dist(c, Z) < pitch)
            break;
        std::vector<TCircleCrossing> x = circleCrossings(route, pt(c), pitch);
        std::vector<TCircleCrossing> ok;
        for (const TCircleCrossing& k : x) {
            TVec p = vec(k.Point);
            bool nearWalked = false;
            for (TPointF v : w.Positions)
                if (dist(vec(v), p) < half) {
                    nearWalked = true;
                    break;
                }
            if (nearWalked || (holeNear && holeNear(k.Point, half)))
                continue;
            bool isNew = std::find(walked.begin(), walked.end(), k.Shape) == walked.end();
            if (!isNew && k.Shape != walked.back())
                continue;
            ok.push_back(k);
        }
        if (ok.empty()) {
            w.Failed = true;
            break;
        }
        size_t pick = 0;
        for (size_t i = 1; i < ok.size(); ++i)
            if (dist(vec(ok[i].Point), Z) < dist(vec(ok[pick].Point), Z))
                pick = i;
        if (firstStep) {
            // A nearer crossing after an earlier one: the route may leave the start along
            // either branch, so the caller tries the other one too.
            for (size_t i = 1; i < ok.size() && !w.Ambiguous; ++i)
                for (size_t j = 0; j < i; ++j)
                    if (dist(vec(ok[i].Point), Z) < dist(vec(ok[j].Point), Z)) {
                        w.Ambiguous = true;
                        break;
                    }
            if (firstStepTakesFirst)
                pick = 0;
        }
        firstStep = false;
        length += pitch;
        if (length > kRouteWalkLimitMm) {
            w.Endless = true;
            w.Estimate = 0;
            return w;
        }
        if (walked.empty() || walked.back() != ok[pick].Shape)
            walked.push_back(ok[pick].Shape);
        c = vec(ok[pick].Point);
    }
    const double r = dist(vec(w.Positions.back()), Z);
    const size_t k = w.Positions.size();
    if (r < half) {
        w.Estimate = k > 1 ? pitch + r / double(k - 1) : pitch;
        w.Gap = r;
    } else {
        w.Estimate = pitch - (pitch - r) / double(k);
        record(Z);
        w.Gap = std::abs(r - pitch);
    }
    return w;
}

TRoutePitch searchRoutePitch(const TLayPath& route, TPointF a, TPointF z, TPitchMode mode,
                             double pitch, int wanted, const TAutoPitchOptions& options,
                             const THoleNear& holeNear) {
    TRoutePitch best;
    best.Gap = 2147483648.0; // 2^31: any real gap is smaller
    const bool byCount = mode == TPitchMode::NumOfHoles;
    auto test = [&](TRouteWalk& w) {
        if (w.Endless) {
            best.Endless = true;
            return;
        }
        if (!(w.Estimate > 0))
            return;
        const int count = int(w.Positions.size());
        bool accept = best.Count == 0 || (!byCount && w.Gap < best.Gap) ||
                      (byCount && w.Gap < best.Gap && count == wanted) ||
                      (byCount && count == wanted && best.Count != wanted);
        if (!accept)
            return;
        best.Gap = w.Gap;
        best.Count = count;
        best.Pitch = w.Estimate;
        best.Positions = std::move(w.Positions);
        best.Directions = std::move(w.Directions);
    };
    double firstEstimate = 0;
    auto trial = [&](double p) {
        if (!(p > 0))
            return;
        ++best.Trials;
        TRouteWalk w1 = walkRoute(route, a, z, p, holeNear, false);
        bool again = w1.Ambiguous;
        if (best.Trials == 1)
            firstEstimate = w1.Endless ? 0 : w1.Estimate;
        test(w1);
        if (again) {
            TRouteWalk w2 = walkRoute(route, a, z, p, holeNear, true);
            test(w2);
        }
    };
    trial(pitch);
    if (mode != TPitchMode::Fixed && firstEstimate > 0) {
        // The number-of-holes pitch is already the even one, so the trials go about it;
        // an auto pitch goes about the estimate of the first walk, as on a closed outline:
        // about the pitch box value the trials could not reach an even end on a route
        // longer than a few pitches.
        const double centre = byCount ? pitch : firstEstimate;
        for (int i = 0; i < options.Steps; ++i) {
            if (byCount && best.Gap < options.StopGap && best.Count == wanted)
                break;
            if (!byCount && best.Gap < options.StopGap)
                break;
            if (options.Progress)
                options.Progress(double(i) / options.Steps);
            double d = i * options.Precision;
            trial(centre + d);
            if (d > 0)
                trial(centre - d);
        }
    }
    if (mode == TPitchMode::Auto && options.ForceFitLastPrick && !best.Positions.empty() &&
        dist(vec(best.Positions.back()), vec(z)) < best.Pitch / 2)
        best.Positions.back() = z;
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
