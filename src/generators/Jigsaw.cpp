#include "generators/Jigsaw.h"

#include "model/Geometry.h"

#include <cmath>
#include <map>
#include <tuple>

const std::vector<TParameter<TJigsawInput>>& jigsawParameters() {
    using I = TJigsawInput;
    static const std::vector<TParameter<I>> table = {
        numberParameter("PieceLength", &I::PieceLength, 5, 1000, "mm", "side of one piece"),
        numberParameter("PiecesX", &I::PiecesX, 1, 50, "", "pieces across"),
        numberParameter("PiecesY", &I::PiecesY, 1, 50, "", "pieces down"),
        numberParameter("Seed", &I::Seed, -2147483648.0, 2147483647.0, "",
                        "random seed: the same seed gives the same puzzle"),
        flagParameter("FlatEdge", &I::FlatEdge, "straight outer edges"),
        flagParameter("FlattenPath", &I::FlattenPath,
                      "each row and column as one outline of straight pieces"),
    };
    return table;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<TSV_Path> blankShape() {
    return std::make_unique<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, 0);
}

struct THalf {
    TPointF Start, Cp1, Cp2, Neck;
    double Angle = 0; // degrees
};

// Half of an edge: from (0, 0) to the neck on the knob's circle about c with radius r.
THalf tabHalf(double L, TPointF c, double r, TJigsawRandom& random) {
    THalf h;
    h.Angle = 35 + 10 * random.real();
    const double a = h.Angle * kPi / 180;
    // The neck: the circle's lowest point turned clockwise (on screen) by a.
    const double nx = c.X - r * std::sin(a), ny = c.Y + r * std::cos(a);
    // Along the circle at the neck, pointing back towards the curve.
    const double vx = std::cos(a), vy = std::sin(a);
    const double m = r + r * (0.05 + 0.1 * random.real());
    const double q = L * (0.05 + 0.1 * random.real());
    const double p = L * (0.2 + 0.2 * random.real());
    h.Start = {0, 0};
    h.Cp1 = {float(p), float(q)};
    h.Cp2 = {float(nx + m * vx), float(ny + m * vy)};
    h.Neck = {float(nx), float(ny)};
    return h;
}

TPointF flipY(TPointF p) {
    return {p.X, -p.Y};
}
// A quarter turn clockwise on screen about the origin: (x, y) -> (-y, x).
TPointF turn(TPointF p) {
    return {-p.Y, p.X};
}

void buildBezier(TSV_Path& s, TPointF a, TPointF b, TPointF c, TPointF d, TPointF (*map)(TPointF),
                 bool flip) {
    auto f = [&](TPointF p) {
        if (flip)
            p = flipY(p);
        return map ? map(p) : p;
    };
    s.drawBezierPath(f(a), f(b), f(c), f(d));
}

} // namespace

TJigsawEdge makeJigsawEdge(float length, bool vertical, TJigsawRandom& random) {
    const double L = length;
    const TPointF c{float(L / 2), float(-L / 6)};
    const double r = 0.15 * L;
    const THalf h1 = tabHalf(L, c, r, random);
    const THalf h2 = tabHalf(L, c, r, random);
    const bool flip = random.below(2) == 0;
    auto mirror = [L](TPointF p) { return TPointF(float(L - p.X), p.Y); };

    TJigsawEdge e;
    e.NeckAngle1 = float(h1.Angle);
    e.NeckAngle2 = float(h2.Angle);
    TPointF (*map)(TPointF) = vertical ? &turn : nullptr;
    e.Bezier1 = blankShape();
    buildBezier(*e.Bezier1, h1.Start, h1.Cp1, h1.Cp2, h1.Neck, map, flip);
    // The second half mirrored about the middle and reversed: from its neck to (L, 0).
    e.Bezier2 = blankShape();
    buildBezier(*e.Bezier2, mirror(h2.Neck), mirror(h2.Cp2), mirror(h2.Cp1), mirror(h2.Start), map,
                flip);
    // The knob: from the first neck over the far side of the circle to the second.
    double sweep = 360 - h1.Angle - h2.Angle;
    TPointF centre = c, start = h1.Neck, end = mirror(h2.Neck);
    if (flip) {
        centre = flipY(centre);
        start = flipY(start);
        end = flipY(end);
        sweep = -sweep;
    }
    if (map) {
        centre = map(centre);
        start = map(start);
        end = map(end);
    }
    e.Loop = blankShape();
    e.Loop->drawArcPath(centre, {float(r), float(r)}, start, end, float(sweep));
    return e;
}

TJigsawPuzzle makeJigsaw(const TJigsawInput& in) {
    const float L = in.PieceLength;
    const int nx = in.PiecesX, ny = in.PiecesY;
    TJigsawRandom random(in.Seed);
    random.below(2); // the first draw is thrown away

    // Every edge drawn in grid order, the horizontal one of a grid point first: the order
    // fixes which random numbers each edge gets.
    std::map<std::tuple<int, int, bool>, TJigsawEdge> edges;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const TPointF at{float(i) * L, float(j) * L};
            for (bool vertical : {false, true}) {
                if ((!vertical && i == nx) || (vertical && j == ny))
                    continue;
                TJigsawEdge e = makeJigsawEdge(L, vertical, random);
                for (TSV_Path* s : {e.Bezier1.get(), e.Loop.get(), e.Bezier2.get()})
                    translateCurve(*s, at);
                edges.emplace(std::make_tuple(i, j, vertical), std::move(e));
            }
        }

    TJigsawPuzzle out;
    auto addList = [&](bool vertical, int fixed, int count, int last) {
        std::vector<std::unique_ptr<TSV_Path>> list;
        for (int n = 0; n < count; ++n) {
            TJigsawEdge& e = edges.at(vertical ? std::make_tuple(fixed, n, true)
                                               : std::make_tuple(n, fixed, false));
            if (in.FlatEdge && (fixed == 0 || fixed == last)) {
                auto line = blankShape();
                line->drawLinePath(e.Bezier1->FStartPt, e.Bezier2->FEndPt);
                list.push_back(std::move(line));
            } else {
                list.push_back(std::move(e.Bezier1));
                list.push_back(std::move(e.Loop));
                list.push_back(std::move(e.Bezier2));
            }
        }
        if (in.FlattenPath) {
            // One outline of the pieces' polylines, in list order.
            auto joined = blankShape();
            for (const auto& s : list)
                for (const TPathPoint& p : s->FData)
                    joined->FData.append(p.Kind, p.Point);
            joined->FShapeType = TSV_Path::kOther;
            const TRectF b = joined->FData.outlineBounds();
            joined->FStartPt = {b.Left, b.Top};
            joined->FEndPt = {b.Right, b.Bottom};
            joined->FCenter = {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
            joined->resetBoundary();
            list.clear();
            list.push_back(std::move(joined));
        }
        out.Lists.push_back(std::move(list));
    };
    for (int j = 0; j <= ny; ++j)
        addList(false, j, nx, ny);
    for (int i = 0; i <= nx; ++i)
        addList(true, i, ny, nx);
    return out;
}
