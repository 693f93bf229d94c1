// Offsets of lines, ellipses, arcs and Bezier curves, the rounded corner between two
// lines, Bezier pieces, the V of a notch and positions along outlines.
#include "model/OffsetGeometry.h"

#include "model/BezierOffset.h"
#include "model/Intersections.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Left-hand normal of t on the screen: (t.y, -t.x) / |t|; (0, 0) for the zero vector.
TPointF normalOf(TPointF t) {
    double len = t.length();
    if (len == 0)
        return {};
    return TPointF::fromDouble(double(t.Y) / len, -double(t.X) / len);
}

double cross(TPointF a, TPointF b) {
    return double(a.X) * b.Y - double(a.Y) * b.X;
}

double dot(TPointF a, TPointF b) {
    return double(a.X) * b.X + double(a.Y) * b.Y;
}

// Crossing of the line through p with direction u and the line through q with direction
// v; nullopt when either has no direction or they are parallel.
std::optional<TPointF> crossingOfLines(TPointF p, TPointF u, TPointF q, TPointF v) {
    // Directions whose normalised cross product is below this are parallel as far as a
    // control point is concerned: the crossing would lie absurdly far away.
    constexpr double kParallelSine = 1e-9;
    double lu = u.length(), lv = v.length();
    if (lu == 0 || lv == 0)
        return std::nullopt;
    double den = cross(u, v);
    if (std::abs(den) <= kParallelSine * lu * lv)
        return std::nullopt;
    double t = cross(q - p, v) / den;
    return TPointF::fromDouble(p.X + t * u.X, p.Y + t * u.Y);
}

// The direction in which a curve leaves P0: the first control arm that has a length.
// A control point sitting on its end would otherwise give the curve no tangent there.
TPointF startTangent(const TBezierPoints& bz) {
    for (TPointF q : {bz.P1, bz.P2, bz.P3})
        if (!(q == bz.P0))
            return q - bz.P0;
    return {};
}

TPointF endTangent(const TBezierPoints& bz) {
    for (TPointF q : {bz.P2, bz.P1, bz.P0})
        if (!(q == bz.P3))
            return bz.P3 - q;
    return {};
}

bool sameRounded(float a, float b) {
    return roundHalfAway(a, 2) == roundHalfAway(b, 2);
}

TPointF lerp(TPointF a, TPointF b, double t) {
    return TPointF::fromDouble(a.X + (double(b.X) - a.X) * t, a.Y + (double(b.Y) - a.Y) * t);
}

} // namespace

// --- offsets ---

TPointF offsetPoint(TPointF p, TPointF a, TPointF b, float d, TPointF towards) {
    if (sameRounded(a.X, b.X))
        return towards.X >= a.X ? p + TPointF(d, 0) : p - TPointF(d, 0);
    if (sameRounded(a.Y, b.Y))
        return a.Y <= towards.Y ? p + TPointF(0, d) : p - TPointF(0, d);
    double slope = (double(b.Y) - a.Y) / (double(b.X) - a.X);
    double l = -1 / slope;
    double m = std::sqrt(1 / (l * l + 1));
    TPointF n = TPointF::fromDouble(m, l * m);
    TPointF plus = p + n * d;
    TPointF minus = p - n * d;
    return distance(plus, towards) < distance(minus, towards) ? plus : minus;
}

TSegmentF offsetLineSegment(TPointF st, TPointF ep, float d, TPointF towards) {
    return {offsetPoint(st, st, ep, d, towards), offsetPoint(ep, st, ep, d, towards)};
}

std::optional<TEllipseSize> offsetEllipseSize(TPointF center, float width, float height, float d,
                                              TPointF towards) {
    double rx = width / 2.0, ry = height / 2.0;
    if (rx <= 0 || ry <= 0)
        return std::nullopt;
    // For a circle this is "farther from the centre than the radius"; for an oval it
    // asks the same question of the oval's own outline.
    double dx = (double(towards.X) - center.X) / rx, dy = (double(towards.Y) - center.Y) / ry;
    bool outside = dx * dx + dy * dy > 1;
    double s = outside ? d : -d;
    TEllipseSize out{float(width + 2 * s), float(height + 2 * s)};
    if (out.Width <= 0 || out.Height <= 0)
        return std::nullopt;
    return out;
}

std::optional<TArcGeometry> offsetArc(TSV_Path& arc, float d, TPointF towards) {
    // Outside the circle means outwards wherever the mouse lies round it, also beyond the
    // arc's own sweep.
    const double rx = arc.FWidth, ry = arc.FHeight;
    if (rx <= 0 || ry <= 0)
        return std::nullopt;
    const double dx = (double(towards.X) - arc.FCenter.X) / rx;
    const double dy = (double(towards.Y) - arc.FCenter.Y) / ry;
    const float s = dx * dx + dy * dy > 1 ? d : -d;
    TArcGeometry g;
    g.Center = arc.FCenter;
    g.Radius = TPointF(arc.FWidth + s, arc.FHeight + s);
    if (g.Radius.X <= 0 || g.Radius.Y <= 0)
        return std::nullopt;
    g.StartPt = arc.FStartPt + unitVector(arc.FCenter, arc.FStartPt) * s;
    g.EndPt = arc.FEndPt + unitVector(arc.FCenter, arc.FEndPt) * s;
    g.Sweep = arc.FSweepAngle;
    return g;
}

TBezierPoints offsetBezierSide(const TBezierPoints& bz, float s) {
    TPointF off0 = normalOf(startTangent(bz)) * s;
    TPointF off1 = normalOf(endTangent(bz)) * s;
    TBezierPoints out;
    out.P0 = bz.P0 + off0;
    out.P3 = bz.P3 + off1;
    TPointF e = bz.P2 - bz.P1;
    TPointF movedP1 = bz.P1 + normalOf(e) * s;
    auto inner = [&](TPointF cp, TPointF newEnd, TPointF arm, TPointF endOffset) {
        if (arm.length() == 0)
            return newEnd; // the control point sat on its end and stays there
        if (e.length() == 0)
            return cp + endOffset;
        std::optional<TPointF> c = crossingOfLines(movedP1, e, newEnd, arm);
        return c ? *c : cp + endOffset;
    };
    out.P1 = inner(bz.P1, out.P0, bz.P1 - bz.P0, off0);
    out.P2 = inner(bz.P2, out.P3, bz.P3 - bz.P2, off1);
    return out;
}

std::vector<TBezierPoints> offsetBezier(const TBezierPoints& bz, float d, TPointF towards) {
    const TPointF pts[4] = {bz.P0, bz.P1, bz.P2, bz.P3};
    auto allSame = [&](auto coord) {
        return std::all_of(pts, pts + 4,
                           [&](TPointF p) { return sameRounded(coord(p), coord(bz.P0)); });
    };
    auto shifted = [&](TPointF by) {
        return std::vector<TBezierPoints>{{bz.P0 + by, bz.P1 + by, bz.P2 + by, bz.P3 + by}};
    };
    if (allSame([](TPointF p) { return p.X; }))
        return shifted(towards.X > bz.P0.X ? TPointF(d, 0) : TPointF(-d, 0));
    if (allSame([](TPointF p) { return p.Y; }))
        return shifted(towards.Y > bz.P0.Y ? TPointF(0, d) : TPointF(0, -d));
    return offsetBezierPieces(bz, double(bezierSideOf(bz, towards)) * d);
}

namespace {

bool hasOffsetEnds(const TSV_Path& s) {
    return s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kArc) || s.isType(TSV_Path::kBezier);
}

// Union-find over indices.
struct TDisjointSets {
    std::vector<size_t> Parent;
    explicit TDisjointSets(size_t n) : Parent(n) { std::iota(Parent.begin(), Parent.end(), 0); }
    size_t find(size_t i) {
        while (Parent[i] != i)
            i = Parent[i] = Parent[Parent[i]];
        return i;
    }
    void join(size_t a, size_t b) { Parent[find(a)] = find(b); }
};

// Even-odd test of p against a closed polygon.
bool insidePolygon(const std::vector<TPointF>& poly, TPointF p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const TPointF a = poly[i], b = poly[j];
        if ((a.Y > p.Y) != (b.Y > p.Y)) {
            double x = a.X + (double(p.Y) - a.Y) * (double(b.X) - a.X) / (double(b.Y) - a.Y);
            if (p.X < x)
                inside = !inside;
        }
    }
    return inside;
}

double signedArea(const std::vector<TPointF>& poly) {
    double a = 0;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        a += double(poly[j].X) * poly[i].Y - double(poly[i].X) * poly[j].Y;
    return a / 2;
}

// A point of the outline near its middle and the outline's direction of travel there.
std::optional<std::pair<TPointF, TPointF>> middleOf(const std::vector<TInterval>& ivs) {
    for (size_t k = 0; k < ivs.size(); ++k) {
        const TInterval& iv = ivs[(ivs.size() / 2 + k) % ivs.size()];
        if (iv.StartPt == iv.EndPt)
            continue;
        // A one-piece outline (a line) is taken at its middle; on a flattened curve the
        // interval's start lies on the curve itself, its middle only near it.
        TPointF p = ivs.size() == 1 ? (iv.StartPt + iv.EndPt) / 2 : iv.StartPt;
        return std::make_pair(p, iv.EndPt - iv.StartPt);
    }
    return std::nullopt;
}

} // namespace

std::vector<TPointF> offsetSidePoints(const std::vector<const TSV_Path*>& shapes, TPointF mouse) {
    // Ends closer than this are joined; snapping makes them equal.
    constexpr double kJoinTolMm = 0.01;
    // How far off its outline a shape's side point lies: well inside any curve's bend, well
    // above the float noise of coordinates.
    constexpr float kSideProbeMm = 0.05f;
    std::vector<TPointF> out(shapes.size(), mouse);

    // Ends: 2k is the start of shape k, 2k+1 its end.
    std::vector<size_t> members;
    for (size_t i = 0; i < shapes.size(); ++i)
        if (hasOffsetEnds(*shapes[i]))
            members.push_back(i);
    const size_t nEnds = members.size() * 2;
    auto endPoint = [&](size_t e) {
        const TSV_Path& s = *shapes[members[e / 2]];
        return e % 2 == 0 ? s.FStartPt : s.FEndPt;
    };
    std::vector<size_t> byX(nEnds);
    std::iota(byX.begin(), byX.end(), 0);
    std::sort(byX.begin(), byX.end(),
              [&](size_t a, size_t b) { return endPoint(a).X < endPoint(b).X; });
    TDisjointSets ends(nEnds);
    for (size_t i = 0; i < nEnds; ++i)
        for (size_t j = i + 1;
             j < nEnds && double(endPoint(byX[j]).X) - endPoint(byX[i]).X <= kJoinTolMm; ++j)
            if (distance(endPoint(byX[i]), endPoint(byX[j])) <= kJoinTolMm)
                ends.join(byX[i], byX[j]);
    std::vector<std::vector<size_t>> atJoint(nEnds);
    for (size_t e = 0; e < nEnds; ++e)
        atJoint[ends.find(e)].push_back(e);

    // Walk each loop whose every joint joins exactly two ends.
    std::vector<bool> seen(members.size(), false);
    for (size_t m0 = 0; m0 < members.size(); ++m0) {
        if (seen[m0])
            continue;
        std::vector<std::pair<size_t, bool>> loop; // member, travelled forwards
        size_t e = 2 * m0;                         // entered at its start
        bool closed = false;
        while (true) {
            const size_t m = e / 2;
            if (seen[m])
                break;
            seen[m] = true;
            loop.push_back({m, e % 2 == 0});
            const size_t leave = e ^ 1;
            const std::vector<size_t>& joint = atJoint[ends.find(leave)];
            if (joint.size() != 2)
                break;
            e = joint[0] == leave ? joint[1] : joint[0];
            if (e == 2 * m0) {
                closed = true;
                break;
            }
        }
        if (!closed)
            continue;
        std::vector<TPointF> poly;
        std::vector<std::vector<TInterval>> outlines;
        for (auto [m, forwards] : loop) {
            outlines.push_back(shapes[members[m]]->getIntervals(false));
            const std::vector<TInterval>& ivs = outlines.back();
            if (forwards)
                for (const TInterval& iv : ivs)
                    poly.push_back(iv.StartPt);
            else
                for (size_t k = ivs.size(); k-- > 0;)
                    poly.push_back(ivs[k].EndPt);
        }
        const double area = poly.size() < 3 ? 0 : signedArea(poly);
        if (std::abs(area) < 1e-6)
            continue;
        const bool wantInside = insidePolygon(poly, mouse);
        for (size_t k = 0; k < loop.size(); ++k) {
            auto mid = middleOf(outlines[k]);
            if (!mid)
                continue;
            // With positive area the inside lies against the normal (t.y, -t.x) of the
            // direction of travel round the loop.
            const TPointF t = mid->second;
            TPointF inward = unitVector(TPointF(), TPointF(t.Y, -t.X));
            if ((area > 0) == loop[k].second)
                inward = TPointF() - inward;
            out[members[loop[k].first]] =
                mid->first + inward * (wantInside ? kSideProbeMm : -kSideProbeMm);
        }
    }
    return out;
}

std::vector<TSegmentF> offsetSupportLines(const TSV_Path& curve, float reach) {
    // Marks closer together than this would paint a solid band on a finely flattened curve.
    constexpr double kMarkSpacingMm = 0.5;
    std::vector<TSegmentF> out;
    std::vector<TInterval> ivs = curve.getIntervals(false);
    if (ivs.empty())
        return out;
    auto mark = [&](TPointF p, TPointF dir) {
        TPointF n = normalOf(dir) * reach;
        out.push_back({p - n, p + n});
    };
    // A zero-length interval has no direction: such a point takes the last direction seen.
    TPointF dir;
    for (const TInterval& iv : ivs)
        if (!(iv.StartPt == iv.EndPt)) {
            dir = iv.EndPt - iv.StartPt;
            break;
        }
    TPointF last = ivs.front().StartPt;
    mark(last, dir);
    for (size_t i = 0; i + 1 < ivs.size(); ++i) {
        if (!(ivs[i].StartPt == ivs[i].EndPt))
            dir = ivs[i].EndPt - ivs[i].StartPt;
        if (distance(ivs[i].EndPt, last) < kMarkSpacingMm)
            continue;
        last = ivs[i].EndPt;
        mark(last, dir);
    }
    if (!(ivs.back().StartPt == ivs.back().EndPt))
        dir = ivs.back().EndPt - ivs.back().StartPt;
    mark(ivs.back().EndPt, dir);
    return out;
}

// --- corners ---

std::optional<TFilletGeometry> filletGeometry(TPointF x, TPointF dir1, TPointF dir2, TPointF click1,
                                              TPointF click2, double r) {
    // Lines whose normals are this close to parallel have no corner to round.
    constexpr double kParallelSine = 1e-9;
    if (r <= 0)
        return std::nullopt;
    TPointF n1 = normalOf(dir1), n2 = normalOf(dir2);
    double det = cross(n1, n2);
    if (n1 == TPointF() || n2 == TPointF() || std::abs(det) <= kParallelSine)
        return std::nullopt;
    // The centres lie at distance r from both lines: n1.(C - x) = +-r, n2.(C - x) = +-r.
    TPointF u1 = unitVector(x, click1), u2 = unitVector(x, click2);
    TPointF w = unitVector(TPointF(), u1 + u2);
    TPointF best;
    double bestGap = std::numeric_limits<double>::infinity();
    for (int s1 : {1, -1}) {
        for (int s2 : {1, -1}) {
            double k1 = s1 * r, k2 = s2 * r;
            TPointF v = TPointF::fromDouble((k1 * n2.Y - k2 * n1.Y) / det,
                                            (double(n1.X) * k2 - double(n2.X) * k1) / det);
            double gap = (unitVector(TPointF(), v) - w).length();
            if (gap < bestGap) {
                bestGap = gap;
                best = v;
            }
        }
    }
    TFilletGeometry g;
    g.Center = x + best;
    TPointF d1 = unitVector(TPointF(), dir1), d2 = unitVector(TPointF(), dir2);
    g.T1 = x + d1 * float(dot(best, d1));
    g.T2 = x + d2 * float(dot(best, d2));
    TPointF a = g.T1 - g.Center, b = g.T2 - g.Center;
    g.Sweep = float(radToDeg(std::atan2(cross(a, b), dot(a, b))));
    return g;
}

// --- Bezier pieces ---

TBezierPoints bezierPointsOf(const TSV_Path& bezier) {
    return {bezier.FStartPt, bezier.FBezierCp1, bezier.FBezierCp2, bezier.FEndPt};
}

std::pair<TBezierPoints, TBezierPoints> splitBezier(const TBezierPoints& bz, double t) {
    TPointF a = lerp(bz.P0, bz.P1, t), b = lerp(bz.P1, bz.P2, t), c = lerp(bz.P2, bz.P3, t);
    TPointF ab = lerp(a, b, t), bc = lerp(b, c, t);
    // The split point on the curve itself, not the last of the interpolations, so both
    // halves end exactly where the curve passes.
    TPointF m = bezierPoint(bz.P0, bz.P1, bz.P2, bz.P3, t);
    return {{bz.P0, a, ab, m}, {m, bc, c, bz.P3}};
}

TBezierPoints bezierPiece(const TBezierPoints& bz, double t0, double t1) {
    if (t1 <= 0)
        return {bz.P0, bz.P0, bz.P0, bz.P0};
    TBezierPoints left = splitBezier(bz, t1).first;
    if (t0 <= 0)
        return left;
    return splitBezier(left, std::min(t0 / t1, 1.0)).second;
}

// --- notches ---

TNotchGeometry notchGeometry(TPointF a, TPointF q, float depth, float angleDeg) {
    TPointF u = q == a ? TPointF(-1, 0) : unitVector(q, a);
    TPointF up = unitVectorAtAngle(u, angleDeg / 2.0);
    TPointF um = unitVectorAtAngle(u, -angleDeg / 2.0);
    TNotchGeometry g;
    g.Tip = a - u * depth;
    g.FlankPlus = g.Tip + up * (1.5f * depth);
    g.FlankMinus = g.Tip + um * (1.5f * depth);
    return g;
}

// --- positions on outlines ---

double pointAngleDeg(TPointF c, TPointF p) {
    double a = radToDeg(std::atan2(double(p.Y) - c.Y, double(p.X) - c.X));
    return a < 0 ? a + 360 : a;
}

double arcPositionDeg(TPointF center, TPointF startPt, float sweepDeg, TPointF p) {
    double span = std::abs(double(sweepDeg));
    double rel = pointAngleDeg(center, p) - pointAngleDeg(center, startPt);
    if (sweepDeg < 0)
        rel = -rel;
    rel = std::fmod(rel, 360.0);
    if (rel < 0)
        rel += 360;
    if (rel <= span)
        return rel;
    // Beyond the arc: a point just before the start reads as almost a full turn.
    return rel - span < 360 - rel ? span : 0;
}

TPointF nearestOnSegment(TPointF p, TPointF a, TPointF b) {
    TPointF ab = b - a;
    double len2 = dot(ab, ab);
    if (len2 == 0)
        return a;
    double t = std::clamp(dot(p - a, ab) / len2, 0.0, 1.0);
    return lerp(a, b, t);
}

double distanceToSegment(TPointF p, TPointF a, TPointF b) {
    TPointF ab = b - a;
    double len2 = dot(ab, ab);
    double t = len2 == 0 ? 0 : std::clamp(dot(p - a, ab) / len2, 0.0, 1.0);
    double x = a.X + t * ab.X - p.X, y = a.Y + t * ab.Y - p.Y;
    return std::hypot(x, y);
}

std::optional<std::pair<TPointF, double>> nearestOnOutline(const TSV_Path& shape, TPointF p) {
    std::optional<std::pair<TPointF, double>> best;
    for (const TInterval& iv : shape.getIntervals(false)) {
        double dd = distanceToSegment(p, iv.StartPt, iv.EndPt);
        if (!best || dd < best->second)
            best = std::make_pair(nearestOnSegment(p, iv.StartPt, iv.EndPt), dd);
    }
    return best;
}
