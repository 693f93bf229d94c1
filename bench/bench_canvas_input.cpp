// The work of one mouse move over a drawing: the sticky-point search and a hit test at
// the pointer. Both ask the document's spatial index for what lies near the pointer, so
// they should not grow with the drawing: the rows compare a drawing of 100 shapes with
// one of 100,000 (closed 10 mm squares on a grid, each corner a meeting point), the
// pointer near one square in both. The larger row should take at most three times as
// long as the smaller one.
#include "editor/CanvasInput.h"

#include <benchmark/benchmark.h>

namespace {

struct TDrawing {
    TScriptedPrompts prompts;
    TSV_Editor ed{prompts};
    explicit TDrawing(int total) {
        int made = 0;
        const int perRow = 100;
        for (int k = 0; made < total; ++k) {
            float x0 = float(k % perRow) * 20, y0 = float(k / perRow) * 20;
            TPointF c[4] = {{x0, y0}, {x0 + 10, y0}, {x0 + 10, y0 + 10}, {x0, y0 + 10}};
            for (int s = 0; s < 4 && made < total; ++s, ++made) {
                auto line = ed.newShape();
                line->drawLinePath(c[s], c[(s + 1) % 4]);
                ed.addShape(line, ed.FActiveLayer);
            }
        }
        ed.FViewState.FScale = {10, 10};
        ed.FViewState.FOffset = {0, 0};
    }
};

void BM_MouseMoveSnap(benchmark::State& state) {
    TDrawing d(int(state.range(0)));
    TCanvasInput& in = d.ed.input();
    // Near the corner of the first square, on either side of the snap reach.
    const TPointF around[2] = {{102, 98}, {140, 60}};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in.updateStickyPoint(around[i], {}));
        i ^= 1;
    }
}
BENCHMARK(BM_MouseMoveSnap)->Arg(100)->Arg(100000);

void BM_ClickHitTest(benchmark::State& state) {
    TDrawing d(int(state.range(0)));
    TCanvasInput& in = d.ed.input();
    for (auto _ : state)
        benchmark::DoNotOptimize(in.hitTest({5.1f, 0.2f}, false, false, false, true));
}
BENCHMARK(BM_ClickHitTest)->Arg(100)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
