// Memory and time of undo snapshots on a 5,000-shape drawing where each edit moves one
// shape: the shared snapshots of TUndoHistory against a deep copy of every shape per
// step. Counters: bytes_per_step is the memory a step keeps alive.
//
// And the time of stepping back and forth over such an edit: BM_UndoRedoOneShapeEdit
// (an undo and a redo, the crossings' index told what changed) against
// BM_RestoreByCopyingEveryShape (two restores that rebuild the document from copies of
// every recorded shape). The first should take at most a twentieth of the second, with
// or without meeting points: a restore changes only the meeting points that differ.
#include "document/Crossings.h"
#include "document/UndoHistory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <new>

namespace {
size_t gLiveBytes = 0;
} // namespace

void* operator new(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    gLiveBytes += malloc_usable_size(p);
    return p;
}
namespace {
void release(void* p) {
    if (p)
        gLiveBytes -= malloc_usable_size(p);
    std::free(p);
}
} // namespace
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete(void* p, size_t) noexcept {
    release(p);
}

namespace {
constexpr int kShapes = 5000;
constexpr int kEdits = 200;

// `crossing`: the lines reach over their neighbours, so the drawing has meeting points.
void fillDrawing(TShapeList& doc, bool crossing = false) {
    for (int i = 0; i < kShapes; ++i) {
        auto s = std::make_shared<TSV_Path>(0, 0xFF000000, 1.0f, TDashStyle::Solid, doc.nextId());
        float x = float(i % 100) * 12, y = float(i / 100) * 12;
        switch (i % 3) {
        case 0:
            if (crossing)
                s->drawLinePath({x - 2, y}, {x + 14, y + 3});
            else
                s->drawLinePath({x, y}, {x + 10, y + 3});
            break;
        case 1:
            s->drawBezierPath({x, y}, {x + 3, y + 8}, {x + 7, y - 8}, {x + 10, y});
            break;
        default:
            s->drawArcPath({x + 5, y}, {5, 5}, {x + 10, y}, {x, y}, 180);
        }
        doc.add(s, 0);
    }
}

void moveOne(TShapeList& doc, TUndoHistory* history, int step) {
    TSV_Path& s = doc[size_t(step * 37 % kShapes)];
    if (history)
        history->markChanged(s);
    TPointF d(0.5f, 0.25f);
    if (s.FShapeType == TSV_Path::kLine)
        s.drawLinePath(s.FStartPt + d, s.FEndPt + d);
    else if (s.FShapeType == TSV_Path::kBezier)
        s.drawBezierPath(s.FStartPt + d, s.FBezierCp1 + d, s.FBezierCp2 + d, s.FEndPt + d);
    else
        s.drawArcPath(s.FCenter + d, {s.FWidth, s.FHeight}, s.FStartPt + d, s.FEndPt + d,
                      s.FSweepAngle);
}
} // namespace

static void BM_UndoSnapshotsShared(benchmark::State& state) {
    double bytesPerStep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TShapeList doc;
        fillDrawing(doc);
        TIntersections crossings;
        auto history = std::make_unique<TUndoHistory>();
        history->takeSnapshot(doc, crossings);
        size_t before = gLiveBytes;
        state.ResumeTiming();
        for (int e = 0; e < kEdits; ++e) {
            moveOne(doc, history.get(), e);
            history->takeSnapshot(doc, crossings);
        }
        state.PauseTiming();
        bytesPerStep = double(gLiveBytes - before) / kEdits;
        history.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_step"] = bytesPerStep;
}
BENCHMARK(BM_UndoSnapshotsShared)->Unit(benchmark::kMillisecond);

static void BM_UndoSnapshotsDeepCopy(benchmark::State& state) {
    double bytesPerStep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TShapeList doc;
        fillDrawing(doc);
        std::vector<std::unique_ptr<TShapeList>> copies;
        size_t before = gLiveBytes;
        state.ResumeTiming();
        for (int e = 0; e < kEdits; ++e) {
            moveOne(doc, nullptr, e);
            auto snap = std::make_unique<TShapeList>();
            snap->copyLayersFrom(doc);
            for (size_t i = 0; i < doc.count(); ++i)
                snap->add(std::shared_ptr<TSV_Path>(doc[i].createCopy()), doc[i].FLayerID);
            copies.push_back(std::move(snap));
        }
        state.PauseTiming();
        bytesPerStep = double(gLiveBytes - before) / kEdits;
        copies.clear();
        state.ResumeTiming();
    }
    state.counters["bytes_per_step"] = bytesPerStep;
}
BENCHMARK(BM_UndoSnapshotsDeepCopy)->Unit(benchmark::kMillisecond)->Iterations(2);

namespace {
// A 5,000-shape drawing with its history: the drawing as made, then one shape moved.
struct TEditedDrawing {
    TShapeList doc;
    TDocumentCrossings crossings{doc};
    TUndoHistory history;
    size_t movedPoints = 0; // the moved shape's meeting points before and after the edit
    // `step`: the edit as moveOne numbers it, which picks the shape moved.
    explicit TEditedDrawing(bool crossing, int step = kEdits / 2) {
        fillDrawing(doc, crossing);
        crossings.recalcAll();
        history.takeSnapshot(doc, crossings.intersections());
        TSV_Path& s = doc[size_t(step * 37 % kShapes)]; // the shape moveOne moves
        movedPoints = crossings.intersections().countOf(&s);
        crossings.removeIntersectionsOf(s);
        moveOne(doc, &history, step);
        crossings.addIntersectionsOf(s);
        movedPoints += crossings.intersections().countOf(&s);
        history.takeSnapshot(doc, crossings.intersections());
    }
};
} // namespace

static void BM_UndoRedoOneShapeEdit(benchmark::State& state) {
    // Edit 100 moves a Bezier at the start of a row, which meets nothing; edit 102 moves
    // shape 3,774, a line, off the one point it had, so that point leaves on the redo
    // and comes back, in the middle of the list, on the undo.
    TEditedDrawing d(state.range(0) != 0, state.range(0) == 2 ? 102 : kEdits / 2);
    for (auto _ : state) {
        TRestoreReport undone, redone;
        d.history.undo(d.doc, d.crossings.intersections(), &undone);
        d.crossings.shapesReplacedInPlace(undone.Replaced);
        d.history.redo(d.doc, d.crossings.intersections(), &redone);
        d.crossings.shapesReplacedInPlace(redone.Replaced);
        benchmark::DoNotOptimize(d.doc.count());
    }
    state.counters["shapes"] = double(d.doc.count());
    state.counters["meeting_points"] = double(d.crossings.intersections().count());
    state.counters["points_moved"] = double(d.movedPoints);
}
// Arg 0: the drawing without meeting points; 1: with some 1,650 of them, the edit
// changing none; 2: the same drawing, the edit changing one.
BENCHMARK(BM_UndoRedoOneShapeEdit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

static void BM_RestoreByCopyingEveryShape(benchmark::State& state) {
    TEditedDrawing d(false);
    // The two snapshots an undo and a redo step between.
    const TUndoSnapshot* after = d.history.current();
    d.history.undo(d.doc, d.crossings.intersections());
    const TUndoSnapshot* before = d.history.current();
    auto restoreByCopying = [&](const TUndoSnapshot& snap) {
        d.doc.clearAll();
        d.doc.copyLayersFrom(snap.layers());
        for (size_t i = 0; i < snap.shapeCount(); ++i) {
            std::shared_ptr<TSV_Path> live(snap.shapeAt(i)->createCopy());
            live->FSelected = snap.selectedAt(i);
            d.doc.add(live, live->FLayerID);
        }
    };
    for (auto _ : state) {
        restoreByCopying(*before);
        restoreByCopying(*after);
        benchmark::DoNotOptimize(d.doc.count());
    }
    state.counters["shapes"] = double(d.doc.count());
}
BENCHMARK(BM_RestoreByCopyingEveryShape)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
