/*
 * Builds proportion guides as separate line and arc shapes: golden-rectangle squares with quarter
 * arcs, white-silver rectangles with diagonals, and a golden spiral grown from an existing arc.
 * Each loop runs ten steps, and each step starts where the last one ended. turned rotates a point
 * in screen coordinates, and goldenNext shrinks a side to its golden section for the next step.
 */
#include "generators/Proportions.h"

#include "model/Vec2.h"

#include <cmath>

namespace {

using TVec = TVec2;
TPointF pt(TVec v) {
    return v.toPointF();
}
TVec vec(TPointF p) {
    return TVec2::of(p);
}
// Turned about c by deg degrees, clockwise on screen (y grows downwards).
TVec turned(TVec p, TVec c, double deg) {
    // With y growing downwards a positive angle turns clockwise: turned((0,0), (50,0), 90) gives
    // d=(-50,0), co=0, si=1, and so (50,-50).
    const double a = deg * 3.14159265358979323846 / 180, co = std::cos(a), si = std::sin(a);
    const TVec d = p - c;
    return {c.X + d.X * co - d.Y * si, c.Y + d.X * si + d.Y * co};
}
TVec unit(TVec from, TVec to) {
    const TVec d = to - from;
    const double l = std::hypot(d.X, d.Y);
    // A zero-length direction gives the zero vector instead of dividing by zero.
    return l > 0 ? d * (1 / l) : TVec{};
}
// The next side: the golden section of the last, L / phi.
double goldenNext(double l) {
    // sqrt(l² + l²/4) - l/2 equals l(√5-1)/2, about 0.618·l, so 50 gives 30.90.
    return std::sqrt(l * l + (l / 2) * (l / 2)) - l / 2;
}

std::unique_ptr<TSV_Path> blank(const TLineValues& lv = {}) {
    return std::make_unique<TSV_Path>(lv.PalletIndex, lv.Color, lv.Thickness, lv.Dash, 0);
}
void addLine(std::vector<std::unique_ptr<TSV_Path>>& out, TVec a, TVec b) {
    out.push_back(blank());
    out.back()->drawLinePath(pt(a), pt(b));
}

} // namespace

// Built once on first call; ShortSide must lie between 0.01 and 100000 mm.
const std::vector<TParameter<TGuideInput>>& guideParameters() {
    static const std::vector<TParameter<TGuideInput>> table = {
        numberParameter("ShortSide", &TGuideInput::ShortSide, 0.01, 100000, "mm",
                        "short side of the guide's first figure"),
    };
    return table;
}

std::vector<std::unique_ptr<TSV_Path>> goldenRatioGuide(double shortSide) {
    std::vector<std::unique_ptr<TSV_Path>> out;
    double L = shortSide;
    TVec S{0, 0}, C{L, 0};
    for (int i = 0; i < 10; ++i) {
        const TVec E = turned(S, C, 90);
        out.push_back(blank());
        out.back()->drawArcPath(pt(C), {float(L), float(L)}, pt(S), pt(E), 90);
        // The fourth corner of the square, opposite the centre: S + E - C.
        const TVec Q = C + (S - C) + (E - C);
        addLine(out, S, C);
        addLine(out, E, C);
        addLine(out, Q, S);
        addLine(out, Q, E);
        const TVec oldC = C;
        L = goldenNext(L);
        // The next square starts at E, and its centre lies on the line from E back towards the old
        // centre, one new side length away.
        C = E + unit(E, oldC) * L;
        S = E;
    }
    return out;
}

std::vector<std::unique_ptr<TSV_Path>> whiteSilverRatioGuide(double shortSide) {
    std::vector<std::unique_ptr<TSV_Path>> out;
    double s = shortSide;
    TVec P{0, 0}, u{1, 0}, v{0, 1};
    for (int i = 0; i < 10; ++i) {
        // Each rectangle is c/2 by s with c = √2·s; s = 50 gives 35.36 by 50, and the next s is
        // 35.36.
        const double c = std::sqrt(2.0) * s;
        const TVec H = u * (c / 2), V = v * s, D = H + V;
        addLine(out, P, P + D);
        addLine(out, P, P + H);
        addLine(out, P, P + V);
        addLine(out, P + H, P + D);
        addLine(out, P + V, P + D);
        // A quarter turn counter-clockwise on screen.
        u = turned(u, {}, -90);
        v = turned(v, {}, -90);
        P = P + D;
        s = c / 2;
    }
    return out;
}

std::vector<std::unique_ptr<TSV_Path>> goldenSpiral(const TSV_Path& arc) {
    std::vector<std::unique_ptr<TSV_Path>> out;
    // A non-circular arc is treated as a circle of the mean radius.
    double r = (arc.FWidth + arc.FHeight) / 2.0;
    // Only the sign of the sweep is used, so every arc turns a quarter in the same direction as
    // `arc`.
    const double d = arc.FSweepAngle > 0 ? 90 : -90;
    TVec S = vec(arc.FStartPt), C = vec(arc.FCenter);
    for (int i = 0; i < 10; ++i) {
        const TVec E = turned(S, C, d);
        out.push_back(blank(lineValuesOf(arc)));
        out.back()->drawArcPath(pt(C), {float(r), float(r)}, pt(S), pt(E), float(d));
        const TVec oldC = C;
        r = goldenNext(r);
        C = E + unit(E, oldC) * r;
        S = E;
    }
    return out;
}
