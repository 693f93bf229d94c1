// The sewing order of the stitching holes and the stitch simulator's switches.
#include "editor/StitchOrderCommands.h"

#include <set>
#include <unordered_set>

#include "stitching/HoleShapes.h"

#include <algorithm>

namespace {

// The thread width the "+" and "-" keys stay within, in canvas units.
constexpr float kMinStitchThickness = 1.0f;
constexpr float kMaxStitchThickness = 5.0f;

// Brackets a change of several shapes with the edit protocol.
template <class F> void changeShapes(TEdit& edit, const std::vector<TSV_Path*>& shapes, F f) {
    edit.change(shapes);
    f();
    for (TSV_Path* s : shapes)
        edit.changed(*s);
}

} // namespace

TStitchOrderCommands::TStitchOrderCommands(TSV_Editor& ed) : FEd(ed) {
    // A hole that leaves the drawing takes its place in the thread with it: the holes it
    // was linked to end their thread there rather than point at a hole that is gone.
    ed.addEditHook([this](TEdit& edit, const std::vector<TSV_Path*>& shapes) {
        // Holes changed in place (moved, turned) are still there; only added or removed
        // linked holes cost a look at the drawing, so an edit of thousands of holes stays
        // as cheap as its changes.
        const std::vector<TSV_Path*> changed = edit.changedShapes();
        const std::unordered_set<const TSV_Path*> inPlace(changed.begin(), changed.end());
        std::set<int32_t> gone;
        for (const TSV_Path* s : shapes)
            if (s->isType(TSV_Path::kHole) && (s->FPrevStitchID != -1 || s->FNextStitchID != -1) &&
                !inPlace.count(s))
                gone.insert(s->FID);
        if (gone.empty())
            return;
        for (const auto& s : FEd.PathList.shapes())
            if (s->isType(TSV_Path::kHole))
                gone.erase(s->FID); // added, or taken out and put back
        if (gone.empty())
            return;
        for (const auto& s : FEd.PathList.shapes()) {
            if (!s->isType(TSV_Path::kHole))
                continue;
            const bool prev = gone.count(s->FPrevStitchID), next = gone.count(s->FNextStitchID);
            if (!prev && !next)
                continue;
            TSV_Path& h = edit.touch(*s);
            if (prev)
                h.FPrevStitchID = -1;
            if (next)
                h.FNextStitchID = -1;
        }
    });
}

void TStitchOrderCommands::registerActions(TCommandTable& a) {
    auto hasHoles = [](const TCommandContext& c) { return c.HoleSelected; };
    a.add("actShowHideStitchingSimulator", "Turn On/Off Stitching Simulator",
          [this] { actShowHideStitchingSimulatorExecute(); })
        .keys({"F6"})
        .hotKeys({"F6"});
    a.add("actToggleAlwaysShowStitchSimulator",
          "Toggle Always Show Stitch Simulator for selected items",
          [this] { actToggleAlwaysShowStitchSimulatorExecute(); })
        .enabledWhen(hasHoles);
    a.add("actChangeThreadColor", "Change thread color for stitching simulator", [this] {
         actChangeThreadColorExecute();
     }).enabledWhen(hasHoles);
    a.add("actFixStitchingOrder", "Auto fix the stitching simulation order", [this] {
         actFixStitchingOrderExecute();
     }).enabledWhen(hasHoles);
    a.add("actSelectNextStitchingHole", "Specify the next stitching hole",
          [this] { actSelectNextStitchingHoleExecute(); });
    a.add("actEndsStitchHere", "Ends stitch here", [this] {
         actEndsStitchHereExecute();
     }).enabledWhen(hasHoles);
}

std::vector<TSV_Path*> TStitchOrderCommands::selectedHoles() const {
    std::vector<TSV_Path*> out;
    for (const auto& s : FEd.PathList.shapes())
        if (s->FSelected && s->isType(TSV_Path::kHole))
            out.push_back(s.get());
    return out;
}

TSV_Path* TStitchOrderCommands::holeById(int id) const {
    if (id == -1)
        return nullptr;
    TSV_Path* s = FEd.PathList.findById(id);
    return s && s->isType(TSV_Path::kHole) ? s : nullptr;
}

bool TStitchOrderCommands::refreshThreadPoints(TEdit& edit, TSV_Path& hole) {
    // Worked out first and put back, so an unchanged hole stays outside the protocol.
    const TPointF in = hole.FStitchIn, out = hole.FStitchOut;
    calcStitchInOutPos(hole);
    if (hole.FStitchIn == in && hole.FStitchOut == out)
        return false;
    hole.FStitchIn = in;
    hole.FStitchOut = out;
    calcStitchInOutPos(edit.change(hole));
    edit.changed(hole);
    return true;
}

// --- display -------------------------------------------------------------------------------

void TStitchOrderCommands::setShowStitchPattern(bool on) {
    FShowStitchPattern = on;
    // The holes stay visible under the thread (the painter only dims them): a hidden line
    // type is out of reach of the mouse, and linking by hand is done by clicking holes.
    FEd.view().repaintCanvas();
}

void TStitchOrderCommands::actShowHideStitchingSimulatorExecute() {
    TClock::time_point now = FNow();
    if (FToggledOnce && now - FLastToggle < kToggleRepeatGuard)
        return;
    FToggledOnce = true;
    FLastToggle = now;
    setShowStitchPattern(!FShowStitchPattern);
}

void TStitchOrderCommands::changeStitchThickness(int delta) {
    FStitchThickness =
        std::clamp(FStitchThickness + float(delta), kMinStitchThickness, kMaxStitchThickness);
    FEd.view().repaintCanvas();
}

void TStitchOrderCommands::cycleEvenOddFilter() {
    if (FShowEvenStitches && FShowOddStitches) {
        FShowEvenStitches = false;
    } else if (FShowOddStitches && !FShowEvenStitches) {
        FShowEvenStitches = true;
        FShowOddStitches = false;
    } else {
        FShowEvenStitches = true;
        FShowOddStitches = true;
    }
    FEd.view().repaintCanvas();
}

void TStitchOrderCommands::setShowEvenStitches(bool on) {
    FShowEvenStitches = on;
    FEd.view().repaintCanvas();
}

void TStitchOrderCommands::setShowOddStitches(bool on) {
    FShowOddStitches = on;
    FEd.view().repaintCanvas();
}

bool TStitchOrderCommands::simulatorShown() const {
    if (FShowStitchPattern || FEd.PathList.FNumAlwaysShowStitchSimulator > 0)
        return true;
    // The count is refreshed by the commands that change the flag; undo and loading
    // replace records wholesale, so look at the holes rather than trust a stale count.
    for (const auto& s : FEd.PathList.shapes())
        if (s->FAlwaysShowStitchSimulator)
            return true;
    return false;
}

TStitchDisplay TStitchOrderCommands::display() const {
    TStitchDisplay d;
    d.ShowStitchPattern = FShowStitchPattern;
    d.ShowEven = FShowEvenStitches;
    d.ShowOdd = FShowOddStitches;
    d.Thickness = FStitchThickness;
    d.Opacity = FStitchOpacity;
    d.Arrows = FSelectNextStitchingHoleMode;
    return d;
}

TStitchSimulation TStitchOrderCommands::simulatorSegments() const {
    if (!simulatorShown())
        return {};
    return simulateStitches(FEd.PathList, display());
}

// --- commands on the selected holes ----------------------------------------------------------

void TStitchOrderCommands::actToggleAlwaysShowStitchSimulatorExecute() {
    std::vector<TSV_Path*> holes = selectedHoles();
    if (holes.empty())
        return;
    TEdit edit(FEd);
    changeShapes(edit, holes, [&] {
        for (TSV_Path* h : holes)
            h->FAlwaysShowStitchSimulator = !h->FAlwaysShowStitchSimulator;
    });
    FEd.PathList.countNumOfAlwaysShowStitchSimulator();
    FEd.view().repaintCanvas();
    edit.commit();
}

void TStitchOrderCommands::actChangeThreadColorExecute() {
    std::vector<TSV_Path*> holes = selectedHoles();
    if (holes.empty())
        return;
    TAlphaColor preset = TSV_Path::kDefaultThreadColor;
    for (TSV_Path* h : holes)
        if (h->FThreadColor != TSV_Path::kDefaultThreadColor) {
            preset = h->FThreadColor;
            break;
        }
    std::optional<TAlphaColor> chosen = FEd.prompts().chooseColor(preset);
    if (!chosen)
        return;
    std::vector<TSV_Path*> changed;
    for (TSV_Path* h : holes)
        if (h->FThreadColor != *chosen)
            changed.push_back(h);
    if (changed.empty())
        return;
    TEdit edit(FEd);
    changeShapes(edit, changed, [&] {
        for (TSV_Path* h : changed)
            h->FThreadColor = *chosen;
    });
    FEd.view().repaintCanvas();
    edit.commit();
}

void TStitchOrderCommands::actFixStitchingOrderExecute() {
    std::vector<TSV_Path*> holes = selectedHoles();
    if (holes.empty())
        return;
    std::vector<TSV_Path*> order = nearestNeighbourOrder(holes, FEd.FMousePos);
    bool changed = false;
    TEdit edit(FEd);
    changeShapes(edit, holes, [&] { changed = linkAsThread(order); });
    FEd.view().repaintCanvas();
    if (changed)
        edit.commit();
}

void TStitchOrderCommands::actEndsStitchHereExecute() {
    std::vector<TSV_Path*> holes = selectedHoles();
    std::vector<TSV_Path*> touched;
    for (TSV_Path* h : holes) {
        if (h->FNextStitchID == -1)
            continue;
        touched.push_back(h);
        if (TSV_Path* n = holeById(h->FNextStitchID))
            touched.push_back(n);
    }
    if (touched.empty())
        return;
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    TEdit edit(FEd);
    changeShapes(edit, touched, [&] {
        for (TSV_Path* h : holes) {
            int n = h->FNextStitchID;
            if (n == -1)
                continue;
            h->FNextStitchID = -1;
            // Only the link back to this hole is cut: a hole whose previous hole is
            // another one (links made by hand need not be mutual) keeps its own thread.
            TSV_Path* next = holeById(n);
            if (next && next->FPrevStitchID == h->FID)
                next->FPrevStitchID = -1;
        }
    });
    FEd.view().repaintCanvas();
    edit.commit();
}

// --- linking by hand ---------------------------------------------------------------------

std::string TStitchOrderCommands::modeBannerText() const {
    return FEd.text("selectNextStitchingHoleMode",
                    "Please click the next stitching hole. (Press ESC key to exit)");
}

void TStitchOrderCommands::actSelectNextStitchingHoleExecute() {
    FSelectNextStitchingHoleMode = true;
    setShowStitchPattern(true);
    std::vector<TSV_Path*> holes = selectedHoles();
    *FLastStitchId = holes.empty() ? -1 : holes.front()->FID;
    TEdit edit(FEd);
    if (!holes.empty() && refreshThreadPoints(edit, *holes.front()))
        edit.commit();
    FEd.view().repaintCanvas();
}

void TStitchOrderCommands::leaveSelectNextStitchingHoleMode() {
    FSelectNextStitchingHoleMode = false;
    FEd.view().repaintCanvas();
}

bool TStitchOrderCommands::selectNextStitchingHoleClick(TSV_Path& hole) {
    if (!FSelectNextStitchingHoleMode || !hole.isType(TSV_Path::kHole) ||
        FEd.PathList.indexOf(&hole) < 0)
        return false;
    TSV_Path& h = hole;
    TSV_Path* l = holeById(*FLastStitchId);
    if (l == &h)
        return true;
    bool changed = false;
    TEdit edit(FEd);
    if (!l) {
        // The last hole is gone (deleted, or undone away): the clicked hole starts the
        // linking afresh instead of leaving the user clicking without effect.
        *FLastStitchId = h.FID;
        FEd.selectShape(h, true);
        changed = refreshThreadPoints(edit, h);
    } else {
        const int hPrev = h.FPrevStitchID, hNext = h.FNextStitchID;
        const int lPrev = l->FPrevStitchID, lNext = l->FNextStitchID;
        bool after = !(lNext != -1 && lPrev == -1);
        edit.change(h);
        edit.change(*l);
        if (after) {
            h.FPrevStitchID = l->FID;
            l->FNextStitchID = h.FID;
            // No two-hole loop: H no longer leads back to L, nor L back to H.
            if (h.FNextStitchID == l->FID)
                h.FNextStitchID = -1;
            if (l->FPrevStitchID == h.FID)
                l->FPrevStitchID = -1;
        } else {
            h.FNextStitchID = l->FID;
            l->FPrevStitchID = h.FID;
            if (h.FPrevStitchID == l->FID)
                h.FPrevStitchID = -1;
            if (l->FNextStitchID == h.FID)
                l->FNextStitchID = -1;
        }
        TPointF in = h.FStitchIn, out = h.FStitchOut;
        calcStitchInOutPos(h);
        edit.changed(*l);
        edit.changed(h);
        changed = hPrev != h.FPrevStitchID || hNext != h.FNextStitchID ||
                  lPrev != l->FPrevStitchID || lNext != l->FNextStitchID || !(in == h.FStitchIn) ||
                  !(out == h.FStitchOut);
        *FLastStitchId = h.FID;
        FEd.selectShape(h, true);
    }
    FEd.view().repaintCanvas();
    if (changed)
        edit.commit();
    return true;
}

// --- the pricking-iron toolbox has closed ---------------------------------------------------

bool TStitchOrderCommands::afterPrickingIronToolbox(const TIronToolboxResult& result) {
    std::vector<TSV_Path*> shapes;
    for (const auto& s : FEd.PathList.shapes())
        shapes.push_back(s.get());
    bool changed = false;
    TEdit edit(FEd);
    for (const TToolboxHoleRebuild& r : holesToRebuildAfterToolbox(shapes, result)) {
        edit.change(*r.Hole);
        changed = rebuildAfterToolbox(r) || changed;
        edit.changed(*r.Hole);
    }
    if (changed)
        edit.commit();
    FEd.view().repaintCanvas();
    return result.GroupsUpdated;
}
