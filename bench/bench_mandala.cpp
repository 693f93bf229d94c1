// Drawing a line in mandala mode: a 36-section set added to a drawing that already holds
// 100 or 5,000 mandala shapes (rosettes of lines far from the new set). The rows' ratio
// shows whether the cost of a new set depends on the drawing's size (the meeting points
// of the new members are looked for near them only); the "skip" row leaves them out.
#include "editor/Edit.h"
#include "editor/Mandala.h"
#include "editor/SV_Editor.h"
#include "model/SV_Path.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// `total` shapes as 36-member line sets about centres 200 mm apart, away from the origin.
void buildRosettes(TSV_Editor& ed, int total) {
    TMandalaCommands& m = ed.mandala();
    m.FSettings.Sections = 36;
    for (int k = 0; int(ed.PathList.count()) + 36 <= total; ++k) {
        m.FSettings.Center = TPointF(float(1000 + (k % 20) * 200), float(1000 + (k / 20) * 200));
        auto line = ed.newShape();
        line->drawLinePath(m.FSettings.Center + TPointF(10, 1),
                           m.FSettings.Center + TPointF(60, 1));
        TEdit edit(ed);
        m.makeSet(edit, line, false);
        edit.commit();
    }
    while (int(ed.PathList.count()) < total) {
        auto line = ed.newShape();
        line->drawLinePath({-500, float(ed.PathList.count())}, {-400, float(ed.PathList.count())});
        ed.addShape(line, ed.FActiveLayer);
    }
    m.FSettings.Center = {0, 0};
}

// Taking shapes away makes the meeting points' index look over the document again at its
// next use; that is done here, outside the timing, so the rows time the drawing alone.
void resync(TSV_Editor& ed) {
    std::vector<TSV_Path*> near;
    ed.FCrossings.shapesMeeting(0, 0, 1, 1, near);
}

void BM_DrawALineSetOf36(benchmark::State& state) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    buildRosettes(ed, int(state.range(0)));
    TMandalaCommands& m = ed.mandala();
    m.FSettings.Sections = 36;
    m.FSettings.SkipIntersections = state.range(1) != 0;
    m.setMode(true);
    for (auto _ : state) {
        auto line = ed.newShape();
        line->drawLinePath({10, 1}, {60, 1});
        TEdit edit(ed);
        TSV_Path* drawn = m.makeSet(edit, line, false);
        edit.commit();
        // The set goes again outside the timing, without an undo (which would have the
        // index rebuilt and so time the restore instead of the drawing).
        state.PauseTiming();
        const int32_t set = drawn->FMandalaID;
        std::vector<TSV_Path*> members;
        for (const auto& s : ed.PathList.shapes())
            if (s->FMandalaID == set)
                members.push_back(s.get());
        for (TSV_Path* s : members)
            ed.deleteShape(*s);
        resync(ed);
        state.ResumeTiming();
    }
    state.counters["shapes"] = double(ed.PathList.count());
}

// The same drawings with one plain line drawn and taken away: what every edit of the
// session costs at that size (the undo snapshot, the selection and the command states
// look at every shape once), whatever the mandala adds.
void BM_DrawOnePlainLine(benchmark::State& state) {
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    buildRosettes(ed, int(state.range(0)));
    for (auto _ : state) {
        auto line = ed.newShape();
        line->drawLinePath({10, 1}, {60, 1});
        TEdit edit(ed);
        TSV_Path& added = edit.add(line, ed.FActiveLayer);
        edit.commit();
        state.PauseTiming();
        ed.deleteShape(added);
        resync(ed);
        state.ResumeTiming();
    }
    state.counters["shapes"] = double(ed.PathList.count());
}

BENCHMARK(BM_DrawOnePlainLine)
    ->Arg(100)
    ->Arg(5000)
    ->ArgName("shapes")
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_DrawALineSetOf36)
    ->Args({100, 0})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->ArgNames({"shapes", "skip"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
