#include "model/SV_Path.h"
#include "stitching/HoleLaying.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A closed outline of about 1 m: 200 pieces round a circle, lines and Bezier curves in
// turn, each curve bulging 1 mm outwards, as a bag panel drawn piece by piece would be.
struct TOutline {
    std::vector<std::unique_ptr<TSV_Path>> Shapes;
    TLayPath Path;
    TPointF Start;
};

TOutline makeOutline() {
    TOutline o;
    constexpr int kPieces = 200;
    const double chord = 5.0;
    const double r = chord / (2 * std::sin(kPi / kPieces));
    auto at = [&](int i, double rr) {
        double a = 2 * kPi * i / kPieces;
        return TPointF::fromDouble(rr * std::cos(a), rr * std::sin(a));
    };
    for (int i = 0; i < kPieces; ++i) {
        auto s = std::make_unique<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, i + 1);
        TPointF a = at(i, r), b = at(i + 1, r);
        if (i % 2 == 0) {
            s->drawLinePath(a, b);
        } else {
            TPointF c1 = at(i, r + 1) + (b - a) * (1.0f / 3);
            TPointF c2 = at(i + 1, r + 1) - (b - a) * (1.0f / 3);
            s->drawBezierPath(a, c1, c2, b);
        }
        o.Path.push_back(makeLayShape(s->getIntervals(), s->FStartPt, s->FEndPt));
        o.Shapes.push_back(std::move(s));
    }
    o.Start = o.Shapes[0]->FStartPt;
    return o;
}

void BM_ClosedOutlineAutoPitch(benchmark::State& state) {
    TOutline o = makeOutline();
    int walks = 0;
    for (auto _ : state) {
        TClosedPitch r = searchClosedPitch(o.Path, o.Start, 4.0, true, {});
        walks = r.Walks;
        benchmark::DoNotOptimize(r.Pitch);
    }
    state.counters["walks"] = walks;
}
BENCHMARK(BM_ClosedOutlineAutoPitch)->Unit(benchmark::kMillisecond);

// One circle of the given circumference, a single shape whose outline is thousands of
// pieces: every step of a walk used to look at all of them.
TOutline circleOf(double circumference) {
    TOutline o;
    auto s = std::make_unique<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, 1);
    const float d = float(circumference / kPi);
    s->drawEllipsePath({0, 0}, d, d);
    TPointF second;
    s->getFirstTwoPoints(o.Start, second);
    o.Path.push_back(makeLayShape(s->getIntervals(), o.Start, o.Start));
    o.Shapes.push_back(std::move(s));
    return o;
}

// A rounded rectangle of the given perimeter (sides 3 : 2, corners of radius 20), as
// four lines and four arcs.
TOutline roundedRectangleOf(double perimeter) {
    TOutline o;
    const float r = 20;
    const float straight = float((perimeter - 2 * kPi * r) / 2);
    const float w = straight * 0.6f + 2 * r, h = straight * 0.4f + 2 * r;
    auto add = [&](std::unique_ptr<TSV_Path> s) {
        o.Path.push_back(makeLayShape(s->getIntervals(), s->FStartPt, s->FEndPt));
        o.Shapes.push_back(std::move(s));
    };
    auto line = [&](TPointF a, TPointF b) {
        auto s = std::make_unique<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, 1);
        s->drawLinePath(a, b);
        add(std::move(s));
    };
    auto arc = [&](TPointF c, TPointF a, TPointF b) {
        auto s = std::make_unique<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, 1);
        s->drawArcPath(c, {r, r}, a, b, 90);
        add(std::move(s));
    };
    line({r, 0}, {w - r, 0});
    arc({w - r, r}, {w - r, 0}, {w, r});
    line({w, r}, {w, h - r});
    arc({w - r, h - r}, {w, h - r}, {w - r, h});
    line({w - r, h}, {r, h});
    arc({r, h - r}, {r, h}, {0, h - r});
    line({0, h - r}, {0, r});
    arc({r, r}, {0, r}, {r, 0});
    o.Start = {r, 0};
    return o;
}

// Auto pitch on one outline, by its length in metres: 6 m should cost about six times
// 1 m, since a walk is linear in its holes and the pitch is solved for, not stepped.
void runAutoPitch(benchmark::State& state, const TOutline& o) {
    int holes = 0, walks = 0;
    for (auto _ : state) {
        TClosedPitch r = searchClosedPitch(o.Path, o.Start, 4.0, true, {});
        holes = r.Holes;
        walks = r.Walks;
        benchmark::DoNotOptimize(r.Pitch);
    }
    state.counters["holes"] = holes;
    state.counters["walks"] = walks;
}

void BM_AutoPitchCircle(benchmark::State& state) {
    runAutoPitch(state, circleOf(1000.0 * double(state.range(0))));
}
BENCHMARK(BM_AutoPitchCircle)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_AutoPitchRoundedRectangle(benchmark::State& state) {
    runAutoPitch(state, roundedRectangleOf(1000.0 * double(state.range(0))));
}
BENCHMARK(BM_AutoPitchRoundedRectangle)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_ClosedOutlineOneWalk(benchmark::State& state) {
    TOutline o = makeOutline();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkClosedOutline(o.Path, o.Start, 4.0).Gap);
}
BENCHMARK(BM_ClosedOutlineOneWalk)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
