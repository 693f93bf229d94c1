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
    TAutoPitchOptions opts;
    // 0: the default gap allowance; 1: no allowance, so all 50 steps (101 walks) run.
    if (state.range(0) == 1)
        opts.StopGap = 0;
    int walks = 0;
    for (auto _ : state) {
        TClosedPitch r = searchClosedPitch(o.Path, o.Start, 4.0, true, opts);
        walks = r.Walks;
        benchmark::DoNotOptimize(r.Pitch);
    }
    state.counters["walks"] = walks;
}
BENCHMARK(BM_ClosedOutlineAutoPitch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ClosedOutlineOneWalk(benchmark::State& state) {
    TOutline o = makeOutline();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkClosedOutline(o.Path, o.Start, 4.0).Gap);
}
BENCHMARK(BM_ClosedOutlineOneWalk)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
