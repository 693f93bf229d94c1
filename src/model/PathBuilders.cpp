// Builders that turn a shape's defining values into path data, and the conversions
// between arcs, ellipses and Bezier curves.
#include "model/SV_Path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Curves are flattened at this tolerance (mm) unless a builder says otherwise.
constexpr float kCurveFlatness = 0.3f;
} // namespace

float arcFlatness(float radius) {
    if (radius < 0.5f)
        return radius / 20;
    if (radius < 1)
        return radius / 30;
    if (radius < 2)
        return radius / 40;
    if (radius < 5)
        return radius / 50;
    return kCurveFlatness;
}

bool translateCurve(TSV_Path& s, TPointF d) {
    if (s.isType(TSV_Path::kLine))
        s.drawLinePath(s.FStartPt + d, s.FEndPt + d);
    else if (s.isType(TSV_Path::kBezier))
        s.drawBezierPath(s.FStartPt + d, s.FBezierCp1 + d, s.FBezierCp2 + d, s.FEndPt + d);
    else if (s.isType(TSV_Path::kEllipse))
        s.drawEllipsePath(s.FCenter + d, s.FWidth, s.FHeight);
    else if (s.isType(TSV_Path::kArc))
        s.drawArcPath(s.FCenter + d, {s.FWidth, s.FHeight}, s.FStartPt + d, s.FEndPt + d,
                      s.FSweepAngle);
    else
        return false;
    return true;
}

void TSV_Path::drawLinePath(TPointF st, TPointF ep) {
    resetBoundary();
    FShapeType = kLine;
    FStartPt = st;
    FEndPt = ep;
    FData.clear();
    FData.moveTo(st);
    FData.lineTo(ep);
    calcLineParam();
}

void TSV_Path::drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep) {
    resetBoundary();
    FShapeType = kBezier;
    FStartPt = st;
    FBezierCp1 = cp1;
    FBezierCp2 = cp2;
    FEndPt = ep;
    FData.clear();
    FData.moveTo(st);
    FData.curveTo(cp1, cp2, ep);
    FData.flatten(kCurveFlatness);
}

void TSV_Path::drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt,
                           float SweepAngle) {
    resetBoundary();
    FShapeType = kArc;
    FCenter = center;
    FStartPt = startPt;
    FEndPt = endPt;
    FWidth = radius.X;
    FHeight = radius.Y;
    double c = radius.X != 0 ? roundHalfAway((double(startPt.X) - center.X) / radius.X, 5) : 1.0;
    c = std::clamp(c, -1.0, 1.0);
    double startDeg = radToDeg(std::acos(c));
    if (center.Y > startPt.Y)
        startDeg = -startDeg;
    FStartAngle = float(startDeg);
    float sweep = SweepAngle;
    if (sweep >= 360)
        sweep -= 360;
    else if (sweep <= -360)
        sweep += 360;
    FSweepAngle = sweep;
    FData.clear();
    FData.addArc(center, radius.X, radius.Y, degToRad(startDeg), degToRad(sweep));
    FData.flatten(arcFlatness(radius.X));
}

void TSV_Path::drawEllipsePath(TPointF center, float width, float height) {
    resetBoundary();
    FShapeType = kEllipse;
    FCenter = center;
    FStartPt = center;
    FWidth = width;
    FHeight = height;
    FEndPt = center + TPointF(width / 2, height / 2);
    FData.clear();
    FData.moveTo(center);
    FData.addEllipse(TRectF(center - TPointF(width / 2, height / 2), FEndPt));
    FData.flatten(kCurveFlatness);
}

void TSV_Path::drawDotPath(TPointF center, float radius) {
    resetBoundary();
    FShapeType = kDot;
    FCenter = center;
    FStartPt = center;
    FWidth = FHeight = 2 * radius;
    FData.clear();
    FData.moveTo(center);
    FData.addEllipse(TRectF(center - TPointF(radius, radius), center + TPointF(radius, radius)));
}

void TSV_Path::flattenAndClean(float flatness) {
    FData.flatten(flatness);
    cleanPathData();
}

void TSV_Path::cleanPathData() {
    // Older outlines start with a stray move-to the origin before their real start;
    // drop such leading move-tos while another move-to follows.
    size_t drop = 0;
    while (drop + 1 < FData.count() && FData[drop].Kind == TPathPointKind::MoveTo &&
           FData[drop].Point.X == 0 && FData[drop].Point.Y == 0 &&
           FData[drop + 1].Kind == TPathPointKind::MoveTo)
        ++drop;
    if (drop == 0)
        return;
    TPathData cleaned;
    cleaned.reserve(FData.count() - drop);
    for (size_t i = drop; i < FData.count(); ++i)
        cleaned.append(FData[i].Kind, FData[i].Point);
    FData = std::move(cleaned);
    resetBoundary();
}

std::vector<TInterval> TSV_Path::getIntervals(bool DoReverse) const {
    // Measuring works on the outline as drawn, flattened at 0.25 mm.
    TPathData flat = FData.flattened(0.25f);
    std::vector<TInterval> out;
    out.reserve(flat.count());
    TPointF current;
    for (const TPathPoint& e : flat) {
        if (e.Kind == TPathPointKind::MoveTo) {
            current = e.Point;
        } else if (e.Kind == TPathPointKind::LineTo) {
            out.push_back({current, e.Point});
            current = e.Point;
        }
    }
    if (DoReverse) {
        std::reverse(out.begin(), out.end());
        for (TInterval& iv : out)
            std::swap(iv.StartPt, iv.EndPt);
    }
    return out;
}

void TSV_Path::convertArcToBezier() {
    double sweep = std::abs(double(FSweepAngle));
    if (sweep > 180)
        return;
    double k = 4.0 / 3.0 * std::tan(degToRad(sweep) / 4);
    TPointF uStart = unitVector(FCenter, FStartPt);
    TPointF uEnd = unitVector(FCenter, FEndPt);
    bool half = sweep == 180;
    TPointF m =
        half ? turnPointAboutCenter(uStart, TPointF(), FSweepAngle > 0 ? 90 : -90) : uStart + uEnd;
    TPointF a = FCenter + m;
    auto tangentAt = [&](TPointF e, TPointF u) {
        if (half)
            return m;
        TPointF t1 = turnPointAboutCenter(u, TPointF(), 90);
        TPointF t2 = -t1;
        return distance(e + t1, a) < distance(e + t2, a) ? t1 : t2;
    };
    float reach = float(FWidth * k);
    TPointF cp1 = FStartPt + tangentAt(FStartPt, uStart) * reach;
    TPointF cp2 = FEndPt + tangentAt(FEndPt, uEnd) * reach;
    drawBezierPath(FStartPt, cp1, cp2, FEndPt);
}

std::vector<std::unique_ptr<TSV_Path>> TSV_Path::splitArc() {
    std::vector<std::unique_ptr<TSV_Path>> pieces;
    if (FShapeType != kArc || std::abs(FSweepAngle) <= 90)
        return pieces;
    int n = int(std::trunc(std::abs(FSweepAngle) / 90)) + 1;
    float piece = FSweepAngle / float(n);
    TPointF radius(FWidth, FHeight);
    while (std::abs(FSweepAngle) > 90) {
        std::unique_ptr<TSV_Path> c = createCopy();
        TPointF end = turnPointAboutCenter(FStartPt, FCenter, piece);
        c->drawArcPath(FCenter, radius, FStartPt, end, piece);
        FStartPt = end;
        FSweepAngle -= piece;
        pieces.push_back(std::move(c));
    }
    drawArcPath(FCenter, radius, FStartPt, FEndPt, FSweepAngle);
    return pieces;
}

void TSV_Path::reversePath() {
    if (FShapeType != kBezier && FShapeType != kLine && FShapeType != kArc)
        return;
    if (FData.isEmpty())
        return;
    // Flattened outlines are polylines; walking back, a point is kept when the entry
    // after it drew a line to it, so repeated points fall away.
    TPathData rev;
    rev.reserve(FData.count());
    size_t n = FData.count();
    TPointF last = FData[n - 1].Point;
    rev.moveTo(last);
    for (size_t i = n - 1; i-- > 0;) {
        if (FData[i + 1].Kind != TPathPointKind::LineTo)
            continue;
        if (fuzzyEqual(FData[i].Point, last))
            continue;
        last = FData[i].Point;
        rev.lineTo(last);
    }
    FData = std::move(rev);
    std::swap(FStartPt, FEndPt);
    std::swap(FBezierCp1, FBezierCp2);
    FSweepAngle = -FSweepAngle;
    resetBoundary();
}

double TSV_Path::findNearestBezierT(TPointF pt, TPointF& ActualPt) const {
    constexpr int kSteps = 10000; // t in steps of 0.0001
    double bestT = 0;
    double bestD = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kSteps; ++i) {
        double t = double(i) / kSteps;
        TPointF q = bezierPoint(FStartPt, FBezierCp1, FBezierCp2, FEndPt, t);
        double d = (q - pt).length();
        if (d < bestD) {
            bestD = d;
            bestT = t;
            ActualPt = q;
        }
    }
    return bestT;
}

bool pointOnSegment(TPointF a, TPointF b, TPointF p, double e) {
    double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    double px = double(p.X) - a.X, py = double(p.Y) - a.Y;
    double cross = py * dx - px * dy;
    if (std::abs(cross) > e)
        return false;
    double dot = dx * px + py * dy;
    return dot >= 0 && dot <= dx * dx + dy * dy;
}

bool TSV_Path::isOnPath(TPointF rp, int& intervalIdx, float /*Threshold*/) const {
    // The tolerance is on the cross product, so it is generous on the short pieces of a
    // flattened curve and tight on long straight lines.
    constexpr double kOnPathCross = 0.01;
    std::vector<TInterval> ivs = getIntervals(false);
    for (size_t i = 0; i < ivs.size(); ++i) {
        if (ivs[i].StartPt == ivs[i].EndPt)
            continue;
        if (pointOnSegment(ivs[i].StartPt, ivs[i].EndPt, rp, kOnPathCross)) {
            intervalIdx = int(i);
            return true;
        }
    }
    return false;
}

bool TSV_Path::inRange(TPointF rsp, TPointF rep, bool AllowPartial) {
    TRectF r = TRectF(rsp, rep).normalized();
    TRectF b = getBoundary(false);
    if (!AllowPartial)
        return b.Left >= r.Left && b.Right <= r.Right && b.Top >= r.Top && b.Bottom <= r.Bottom;
    if (FShapeType == kHole)
        return r.contains(b.TopLeft()) || r.contains({b.Right, b.Top}) ||
               r.contains(b.BottomRight()) || r.contains({b.Left, b.Bottom});
    bool outsideX = b.Left > r.Right || b.Right < r.Left;
    bool outsideY = b.Top > r.Bottom || b.Bottom < r.Top;
    return !(outsideX && outsideY);
}

bool TSV_Path::isInRect(TPointF rp) const {
    return TRectF(FStartPt, FEndPt).normalized().contains(rp);
}

bool TSV_Path::isAPointInsideShape(TPointF pt) {
    return getBoundary(false).contains(pt);
}

std::vector<TBezierPiece> ellipseArcPieces(TPointF center, TPointF p1, double sweepRad,
                                           double startRad, TPointF p2) {
    double ux = double(p1.X) - center.X, uy = double(p1.Y) - center.Y;
    double vx = double(p2.X) - center.X, vy = double(p2.Y) - center.Y;
    if (startRad != 0) {
        double c = std::cos(startRad), s = std::sin(startRad);
        double nux = ux * c + vx * s, nuy = uy * c + vy * s;
        double nvx = vx * c - ux * s, nvy = vy * c - uy * s;
        ux = nux, uy = nuy, vx = nvx, vy = nvy;
    }
    double s = sweepRad;
    if (s < 0) {
        vx = -vx, vy = -vy;
        s = -s;
    }
    s = std::min(s, 2 * kPi);
    int h = 1;
    if (s > kPi / 2)
        h = std::abs(s - 2 * kPi) <= 0.001 ? 4 : int(std::ceil(s / (kPi / 2)));
    double theta = s / h;
    double k = 4.0 / 3.0 * std::tan(theta / 4);
    std::vector<TBezierPiece> out;
    double px = center.X + ux, py = center.Y + uy;
    for (int i = 0; i < h; ++i) {
        TBezierPiece pc;
        pc.St = TPointF::fromDouble(px, py);
        pc.Cp1 = TPointF::fromDouble(px + k * vx, py + k * vy);
        double c = std::cos(theta), sn = std::sin(theta);
        double nux = ux * c + vx * sn, nuy = uy * c + vy * sn;
        double nvx = vx * c - ux * sn, nvy = vy * c - uy * sn;
        ux = nux, uy = nuy, vx = nvx, vy = nvy;
        px = center.X + ux, py = center.Y + uy;
        pc.Ep = TPointF::fromDouble(px, py);
        pc.Cp2 = TPointF::fromDouble(px - k * vx, py - k * vy);
        out.push_back(pc);
    }
    return out;
}
