// Keeping the document's meeting points up to date. The incremental rows add one line to
// a small and to a large drawing in which the same ten shapes lie near it; their ratio
// shows whether an edit's cost depends on the size of the drawing (it should not). The
// recalculation rows rebuild the whole list of a busy drawing, through the index and, for
// comparison, with the plain loop over all pairs.
#include "document/Crossings.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using TShapePtr = TShapeList::TShapePtr;

TShapePtr makeLine(int id, TPointF a, TPointF b) {
    auto p = std::make_shared<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, id);
    p->drawLinePath(a, b);
    return p;
}

TShapePtr makeCircle(int id, TPointF c, float r) {
    auto p = std::make_shared<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, id);
    p->drawEllipsePath(c, 2 * r, 2 * r);
    return p;
}

// `total` shapes: ten uprights that the new line (0, 5)-(50, 5) will cross, and the rest
// as closed 10 mm squares of four lines (their corners touch) on a grid above them.
void buildGridDrawing(TShapeList& doc, int total) {
    int id = 0;
    for (int i = 0; i < 10; ++i) {
        float x = 2.5f + 5 * float(i);
        doc.add(makeLine(++id, {x, 0}, {x, 10}), 0);
    }
    const int perRow = 100;
    for (int k = 0; id < total; ++k) {
        float x0 = float(k % perRow) * 20, y0 = 100 + float(k / perRow) * 20;
        TPointF c[4] = {{x0, y0}, {x0 + 10, y0}, {x0 + 10, y0 + 10}, {x0, y0 + 10}};
        for (int s = 0; s < 4 && id < total; ++s)
            doc.add(makeLine(++id, c[s], c[(s + 1) % 4]), 0);
    }
}

void BM_AddOneLine(benchmark::State& state) {
    TShapeList doc;
    buildGridDrawing(doc, int(state.range(0)));
    TDocumentCrossings crossings(doc);
    crossings.addAllInOrder();
    TShapePtr line = makeLine(int(doc.count()) + 1, {0, 5}, {50, 5});
    doc.add(line, 0);
    crossings.addIntersectionsOf(*line);
    for (auto _ : state) {
        crossings.removeIntersectionsOf(*line);
        crossings.addIntersectionsOf(*line);
    }
    state.counters["shapes"] = double(doc.count());
    state.counters["entries"] = double(crossings.intersections().count());
    state.counters["examined"] = double(crossings.lastExaminedCount());
    state.counters["own"] = double(crossings.intersections().countOf(line.get()));
}
BENCHMARK(BM_AddOneLine)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 2,000 lines of 5 to 30 mm and 200 circles of radius 2 to 15 mm on a 400 mm square.
void buildBusyDrawing(TShapeList& doc) {
    std::mt19937 rng(7);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng); };
    int id = 0;
    for (int i = 0; i < 2000; ++i) {
        TPointF a = TPointF::fromDouble(uni(0, 400), uni(0, 400));
        double len = uni(5, 30), ang = uni(0, 2 * kPi);
        TPointF b = a + TPointF::fromDouble(len * std::cos(ang), len * std::sin(ang));
        doc.add(makeLine(++id, a, b), 0);
    }
    for (int i = 0; i < 200; ++i)
        doc.add(makeCircle(++id, TPointF::fromDouble(uni(0, 400), uni(0, 400)), float(uni(2, 15))),
                0);
}

void BM_RecalcAll(benchmark::State& state) {
    TShapeList doc;
    buildBusyDrawing(doc);
    TDocumentCrossings crossings(doc);
    for (auto _ : state)
        crossings.recalcAll();
    state.counters["entries"] = double(crossings.intersections().count());
}
BENCHMARK(BM_RecalcAll)->Unit(benchmark::kMillisecond);

// The same rebuild without the index: every pair i < j.
void BM_RecalcAllPairsPlain(benchmark::State& state) {
    TShapeList doc;
    buildBusyDrawing(doc);
    TIntersections list;
    TLayerIndependence layers = [&](int id) { return doc.GetIsIndependentLayer(id); };
    for (auto _ : state) {
        list.clear();
        for (size_t i = 0; i < doc.count(); ++i)
            for (size_t j = i + 1; j < doc.count(); ++j)
                if (!isSkippedCirclePair(doc[i], doc[j]))
                    for (const TIntersection& t : findCrossings(doc[i], doc[j], &layers, false))
                        list.Add(t);
    }
    state.counters["entries"] = double(list.count());
}
BENCHMARK(BM_RecalcAllPairsPlain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
