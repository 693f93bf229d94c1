// Path data throughput: flattening, the text form both ways, bounds. Run with
// --benchmark_filter to compare one family; figures are read as ratios between rows.
#include "model/SV_Path.h"

#include <benchmark/benchmark.h>

namespace {
TPathData wavyOutline(int curves) {
    TPathData d;
    d.moveTo({0, 0});
    for (int i = 0; i < curves; ++i) {
        float x = float(i) * 10;
        d.curveTo({x + 3, 8}, {x + 7, -8}, {x + 10, 0});
    }
    d.closePath();
    return d;
}
} // namespace

static void BM_Flatten(benchmark::State& state) {
    TPathData d = wavyOutline(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(d.flattened(0.3f));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Flatten)->Arg(100)->Arg(1000);

static void BM_PathTextWrite(benchmark::State& state) {
    TPathData d = wavyOutline(int(state.range(0))).flattened(0.3f);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.toText());
    state.SetItemsProcessed(state.iterations() * int64_t(d.count()));
}
BENCHMARK(BM_PathTextWrite)->Arg(1000);

static void BM_PathTextRead(benchmark::State& state) {
    std::string text = wavyOutline(int(state.range(0))).flattened(0.3f).toText();
    for (auto _ : state)
        benchmark::DoNotOptimize(TPathData::fromText(text));
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_PathTextRead)->Arg(1000);

static void BM_EllipseBuildAndBounds(benchmark::State& state) {
    for (auto _ : state) {
        TSV_Path e(0, 0, 0.1f, TDashStyle::Solid, 1);
        e.drawEllipsePath({50, 50}, 300, 200);
        benchmark::DoNotOptimize(e.getBoundary(false));
    }
}
BENCHMARK(BM_EllipseBuildAndBounds);

BENCHMARK_MAIN();
