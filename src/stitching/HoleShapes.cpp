// Stitching-hole shapes: blade outlines, thread points and the in-place rebuild the
// editor uses when it moves, turns or mirrors a hole.
#include "stitching/HoleShapes.h"

#include "stitching/PrickingIron.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kDiamond = "D";
constexpr const char* kFrench = "F";
constexpr const char* kFlat = "L";
constexpr const char* kRound = "R";

// 4/3 (sqrt(2) - 1): the control-point distance, as a fraction of the radius, of the
// cubic that best follows a quarter circle.
constexpr double kQuarterCircleK = 0.5522847498;

bool isBladeType(const std::string& t) {
    return t == kDiamond || t == kFrench || t == kFlat || t == kRound;
}

// A point in the hole's own frame, in double so that a hole is rounded to float once,
// when its drawing coordinates are stored.
struct TLocal {
    double x;
    double y;
};

struct TTurn {
    double c;
    double s;
};

// cos and sin of an angle in degrees. Whole quarter turns are exact: holes are very
// often laid along the axes (rotation 0, -90, 180), and there the rounding of pi would
// leave crumbs like 6e-17 where a coordinate should be exactly 0.
TTurn turnOf(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0)
        r += 360.0;
    if (r == 0 || r == 360)
        return {1, 0};
    if (r == 90)
        return {0, 1};
    if (r == 180)
        return {-1, 0};
    if (r == 270)
        return {0, -1};
    const double rad = degToRad(r);
    return {std::cos(rad), std::sin(rad)};
}

TPointF placed(TLocal p, TTurn t, TPointF center) {
    return TPointF::fromDouble(double(center.X) + (p.x * t.c - p.y * t.s),
                               double(center.Y) + (p.x * t.s + p.y * t.c));
}

double slantOf(double angleDeg, bool inversed) {
    return inversed ? angleDeg : -angleDeg;
}

// The slant the shape's iron gives its thread points; none without an iron.
double ironSlant(const TSV_Path& s) {
    return s.FPrickingIron ? slantOf(s.FPrickingIron->FAngle, s.FStitchInversed) : 0.0;
}

// Entry and exit points in the hole's own frame: near the two ends of the cut, a little
// off the blade axis along its diagonal so the simulated thread reads as slanting.
void localThreadPoints(const std::string& stitchType, double w, double h, TLocal& in, TLocal& out) {
    const double halfH = h / 2;
    if (stitchType == kRound) {
        in = {0, -0.75 * halfH};
        out = {0, 0.75 * halfH};
    } else if (stitchType == kDiamond) {
        in = {0.15 * w, -0.65 * halfH};
        out = {-0.15 * w, 0.65 * halfH};
    } else if (stitchType == kFrench) {
        in = {0.15 * w, -0.75 * halfH};
        out = {-0.15 * w, 0.75 * halfH};
    } else {
        in = {0.05 * w, -0.75 * halfH};
        out = {-0.05 * w, 0.75 * halfH};
    }
}

void placeThreadPoints(TSV_Path& s, double slantDeg) {
    TLocal in{}, out{};
    localThreadPoints(s.FStitchType, s.FWidth, s.FHeight, in, out);
    const TTurn t = turnOf(double(s.FRotation) + slantDeg);
    s.FStitchIn = placed(in, t, s.FCenter);
    s.FStitchOut = placed(out, t, s.FCenter);
}

void beginHole(TSV_Path& s, TPointF center, float rotationDeg, const char* bladeType, float w,
               float h) {
    s.resetBoundary();
    s.FDash = TDashStyle::Solid;
    s.FCenter = center;
    s.FRotation = rotationDeg;
    s.FShapeType = TSV_Path::kHole;
    s.FStitchType = bladeType;
    s.FWidth = w;
    s.FHeight = h;
}

// Replaces the path data by the optional axis cross and the outline (a move to the
// first point, lines to the rest), all turned by `outlineDeg` and moved to the centre.
void writeBladeOutline(TSV_Path& s, TPointF center, float axisHalfLength, double outlineDeg,
                       const std::vector<TLocal>& outline) {
    const TTurn t = turnOf(outlineDeg);
    s.FData.clear();
    if (axisHalfLength > 0) {
        const double r = axisHalfLength;
        s.FData.moveTo(placed({-r, 0}, t, center));
        s.FData.lineTo(placed({r, 0}, t, center));
        s.FData.moveTo(placed({0, -r}, t, center));
        s.FData.lineTo(placed({0, r}, t, center));
    }
    for (size_t i = 0; i < outline.size(); ++i) {
        const TPointF p = placed(outline[i], t, center);
        if (i == 0)
            s.FData.moveTo(p);
        else
            s.FData.lineTo(p);
    }
}

void finishHole(TSV_Path& s) {
    calcStitchInOutPos(s);
    s.resetBoundary();
}

// The w x h rectangle of French and flat blades, closed by a line back to its first
// corner rather than a close entry, so every hole outline is a plain polyline; a blade
// of width 0 cuts a slit.
std::vector<TLocal> rectangleOutline(double w, double h) {
    if (w == 0)
        return {{0, -h / 2}, {0, h / 2}};
    return {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}, {-w / 2, -h / 2}};
}

// --- reading a built hole back ---

// Shorter vectors than this (mm) give no usable direction.
constexpr double kMinDirectionLength = 1e-4;

double directionDeg(double x, double y) {
    return radToDeg(std::atan2(y, x));
}

double normalizedDeg(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r > 180)
        r -= 360;
    else if (r <= -180)
        r += 360;
    return r;
}

// The turn (rotation + slant) of a diamond or French outline, read from its blade axis:
// the vector from the bottom end of the blade to its top end is local (0, -h), which
// points at -90 degrees. The toolbox's axis cross, when present, is skipped.
std::optional<double> outlineTurnDeg(const TSV_Path& s) {
    using K = TPathPointKind;
    const TPathData& d = s.FData;
    size_t first = 0;
    if (d.count() > 4 && d[0].Kind == K::MoveTo && d[1].Kind == K::LineTo &&
        d[2].Kind == K::MoveTo && d[3].Kind == K::LineTo && d[4].Kind == K::MoveTo)
        first = 4;
    const size_t n = d.count() - first;
    if (n == 0 || d[first].Kind != K::MoveTo)
        return std::nullopt;
    for (size_t i = first + 1; i < d.count(); ++i)
        if (d[i].Kind != K::LineTo)
            return std::nullopt;
    auto pt = [&](size_t i) { return d[first + i].Point; };
    auto mid = [](TPointF a, TPointF b) {
        return TLocal{(double(a.X) + b.X) / 2, (double(a.Y) + b.Y) / 2};
    };
    auto at = [](TPointF a) { return TLocal{a.X, a.Y}; };
    TLocal top{}, bottom{};
    if (n == 2) { // a blade of width 0: the slit itself
        top = at(pt(0));
        bottom = at(pt(1));
    } else if (n == 5 && s.FStitchType == kDiamond) { // the rhombus' tips
        top = at(pt(0));
        bottom = at(pt(2));
    } else if (n == 5) { // the middles of the rectangle's short sides
        top = mid(pt(0), pt(1));
        bottom = mid(pt(2), pt(3));
    } else {
        return std::nullopt;
    }
    const double vx = top.x - bottom.x, vy = top.y - bottom.y;
    if (std::hypot(vx, vy) < kMinDirectionLength)
        return std::nullopt;
    return directionDeg(vx, vy) + 90;
}

// The turn (rotation + slant) of the thread points: the line from exit to entry point
// against the same line in the hole's own frame. This is where flat and round holes keep
// their slant, since their outlines have none.
std::optional<double> threadTurnDeg(const TSV_Path& s) {
    TLocal in{}, out{};
    localThreadPoints(s.FStitchType, s.FWidth, s.FHeight, in, out);
    const double ux = in.x - out.x, uy = in.y - out.y;
    const double vx = double(s.FStitchIn.X) - s.FStitchOut.X;
    const double vy = double(s.FStitchIn.Y) - s.FStitchOut.Y;
    if (std::hypot(ux, uy) < kMinDirectionLength || std::hypot(vx, vy) < kMinDirectionLength)
        return std::nullopt;
    return directionDeg(vx, vy) - directionDeg(ux, uy);
}

// The signed slant a hole was built with, read from its own geometry (see rebuildHole).
double recoveredSlant(const TSV_Path& s) {
    std::optional<double> turn;
    if (s.FStitchType == kDiamond || s.FStitchType == kFrench)
        turn = outlineTurnDeg(s);
    if (!turn)
        turn = threadTurnDeg(s);
    if (!turn)
        return slantOf(TPrickingIron::defaultBladeSize(s.FStitchType).FAngle, s.FStitchInversed);
    return normalizedDeg(*turn - double(s.FRotation));
}

// A hole nothing can be rebuilt from still goes where the editor puts it: its outline
// and thread points are turned about its old centre and carried to the new one.
void moveRigidly(TSV_Path& s, TPointF newCenter, float newRotationDeg) {
    const TTurn t = turnOf(double(newRotationDeg) - double(s.FRotation));
    const TPointF old = s.FCenter;
    auto carry = [&](TPointF p) {
        return placed({double(p.X) - old.X, double(p.Y) - old.Y}, t, newCenter);
    };
    for (size_t i = 0; i < s.FData.count(); ++i)
        s.FData[i].Point = carry(s.FData[i].Point);
    s.FStitchIn = carry(s.FStitchIn);
    s.FStitchOut = carry(s.FStitchOut);
    s.FCenter = newCenter;
    s.FStartPt = newCenter;
    s.FRotation = newRotationDeg;
    s.resetBoundary();
}

void clearLineParams(TSV_Path& s) {
    s.FLine_param_a = 0;
    s.FLine_param_b = 0;
    s.FIsVerticalLine = false;
    s.FIsHorizontalLine = false;
}

} // namespace

void setAsDiamondHole(TSV_Path& s, TPointF center, bool inversed, float axisHalfLength,
                      float rotationDeg, float width, float height, float angleDeg) {
    beginHole(s, center, rotationDeg, kDiamond, width, height);
    s.FStitchInversed = inversed;
    const double w = width, h = height;
    std::vector<TLocal> outline;
    if (w == 0)
        outline = {{0, -h / 2}, {0, h / 2}};
    else
        outline = {{0, -h / 2}, {w / 2, 0}, {0, h / 2}, {-w / 2, 0}, {0, -h / 2}};
    writeBladeOutline(s, center, axisHalfLength, double(rotationDeg) + slantOf(angleDeg, inversed),
                      outline);
    finishHole(s);
}

void setAsFrenchHole(TSV_Path& s, TPointF center, bool inversed, float axisHalfLength,
                     float rotationDeg, float width, float height, float angleDeg) {
    beginHole(s, center, rotationDeg, kFrench, width, height);
    s.FStitchInversed = inversed;
    writeBladeOutline(s, center, axisHalfLength, double(rotationDeg) + slantOf(angleDeg, inversed),
                      rectangleOutline(width, height));
    finishHole(s);
}

void setAsFlatHole(TSV_Path& s, TPointF center, float axisHalfLength, float rotationDeg,
                   float width, float height) {
    beginHole(s, center, rotationDeg, kFlat, width, height);
    writeBladeOutline(s, center, axisHalfLength, rotationDeg, rectangleOutline(width, height));
    finishHole(s);
}

void setAsRoundHole(TSV_Path& s, TPointF center, float axisHalfLength, float rotationDeg,
                    float width) {
    beginHole(s, center, rotationDeg, kRound, width, width);
    const double cx = center.X, cy = center.Y;
    auto P = TPointF::fromDouble;
    s.FData.clear();
    if (axisHalfLength > 0) {
        const double r = axisHalfLength;
        s.FData.moveTo(P(cx - r, cy));
        s.FData.lineTo(P(cx + r, cy));
        s.FData.moveTo(P(cx, cy - r));
        s.FData.lineTo(P(cx, cy + r));
    }
    const double rho = double(width) / 2, k = kQuarterCircleK * rho;
    s.FData.moveTo(P(cx - rho, cy));
    s.FData.curveTo(P(cx - rho, cy - k), P(cx - k, cy - rho), P(cx, cy - rho));
    s.FData.curveTo(P(cx + k, cy - rho), P(cx + rho, cy - k), P(cx + rho, cy));
    s.FData.curveTo(P(cx + rho, cy + k), P(cx + k, cy + rho), P(cx, cy + rho));
    s.FData.curveTo(P(cx - k, cy + rho), P(cx - rho, cy + k), P(cx - rho, cy));
    finishHole(s);
}

void calcStitchInOutPos(TSV_Path& s) {
    placeThreadPoints(s, ironSlant(s));
}

void createStichPath(TSV_Path& s, TPointF center, bool inversed, float axisHalfLength,
                     float rotationDeg, const TPrickingIron* iron) {
    if (!iron)
        return;
    // The thread points read the slant from the shape's iron, so it is set before building.
    s.FPrickingIron = iron;
    const std::string& t = iron->FBladeType;
    if (t == kDiamond)
        setAsDiamondHole(s, center, inversed, axisHalfLength, rotationDeg, iron->FWidth,
                         iron->FHeight, iron->FAngle);
    else if (t == kFrench)
        setAsFrenchHole(s, center, inversed, axisHalfLength, rotationDeg, iron->FWidth,
                        iron->FHeight, iron->FAngle);
    else if (t == kFlat)
        setAsFlatHole(s, center, axisHalfLength, rotationDeg, iron->FWidth, iron->FHeight);
    else if (t == kRound)
        setAsRoundHole(s, center, axisHalfLength, rotationDeg, iron->FWidth);
    s.FStartPt = center;
    s.FCenter = center;
    s.FThickness = 1;
    s.FPrickingIron = iron;
    clearLineParams(s);
    s.FRotation = rotationDeg;
}

void rebuildHole(TSV_Path& hole, TPointF newCenter, float newRotationDeg) {
    if (!hole.isType(TSV_Path::kHole))
        return;
    const std::string type = hole.FStitchType;
    if (!isBladeType(type)) {
        moveRigidly(hole, newCenter, newRotationDeg);
        return;
    }
    const float w = hole.FWidth, h = hole.FHeight;
    const bool inversed = hole.FStitchInversed;
    const TPrickingIron* iron = hole.FPrickingIron;
    // A loaded hole may point at an iron that merely shares its blade type (another pitch,
    // or a stand-in with default sizes); such an iron's angle says nothing about this cut.
    const bool ironCutIt = iron && iron->FBladeType == type && iron->FWidth == w &&
                           (type == kRound || iron->FHeight == h);
    // Read before the outline and thread points are replaced.
    const double slant = ironCutIt ? slantOf(iron->FAngle, inversed) : recoveredSlant(hole);
    // The blade angle that, with the hole's own flag, gives that slant back.
    const float angle = ironCutIt ? iron->FAngle : float(slantOf(slant, inversed));

    if (type == kDiamond)
        setAsDiamondHole(hole, newCenter, inversed, 0, newRotationDeg, w, h, angle);
    else if (type == kFrench)
        setAsFrenchHole(hole, newCenter, inversed, 0, newRotationDeg, w, h, angle);
    else if (type == kFlat)
        setAsFlatHole(hole, newCenter, 0, newRotationDeg, w, h);
    else
        setAsRoundHole(hole, newCenter, 0, newRotationDeg, w);
    if (!ironCutIt)
        placeThreadPoints(hole, slant);
    hole.FStartPt = newCenter;
    hole.FThickness = 1;
    clearLineParams(hole);
}
