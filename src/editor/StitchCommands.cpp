#include "editor/StitchCommands.h"

#include "document/ConnectedPaths.h"
#include "stitching/HoleShapes.h"
#include "stitching/PrickingIron.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The options keep the search's step and gap as floats, the form of the options file;
// the search runs with the decimal the float stands for, so 0.001 mm steps are 0.001 and
// not 0.00100000004749745, and a pitch found in whole steps stays a short decimal.
double decimalOf(float value) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

bool isLineLike(const TSV_Path& s) {
    return s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) || s.isType(TSV_Path::kArc);
}

double distToInterval(TPointF p, const TInterval& iv) {
    double ax = iv.StartPt.X, ay = iv.StartPt.Y;
    double dx = double(iv.EndPt.X) - ax, dy = double(iv.EndPt.Y) - ay;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - ax) * dx + (p.Y - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (ax + t * dx), p.Y - (ay + t * dy));
}

double distanceTo(const TSV_Path& s, TPointF p) {
    double best = std::numeric_limits<double>::infinity();
    for (const TInterval& iv : s.getIntervals())
        best = std::min(best, distToInterval(p, iv));
    return best;
}

bool liesOn(const TSV_Path& s, TPointF p, double tolerance) {
    for (const TInterval& iv : s.getIntervals())
        if (distToInterval(p, iv) <= tolerance)
            return true;
    return false;
}

// A hole's centre lies on a line when it is this close to it.
constexpr double kHoleOnPathMm = 0.01;
// Two line ends meet when they are closer than this: the touch tolerance of the
// meeting points.
constexpr float kEndsMeetMm = 0.1f;
// A new hole is linked after the last one when their centres are closer than this many
// pitches: the next hole of the same row, not a hole of another seam.
constexpr double kLinkReachPitches = 1.8;

} // namespace

TStitchCommands::TStitchCommands(TSV_Editor& ed) : FEd(ed) {
    applyDefaultPitchMode();
    if (!FEd.FPrickingIronGroups.isEmpty())
        setPrickingIron(FEd.FPrickingIronGroups[0].FPrickingIron.get(), 1);
}

void TStitchCommands::registerActions(TCommandTable& a) {
    auto hasSelection = [](const TCommandContext& c) {
        return std::any_of(c.Selected.begin(), c.Selected.end(),
                           [](const TSV_Path* s) { return !s->isType(TSV_Path::kHole); });
    };
    a.add("actDeleteStitchingHolesOnSelectedPaths",
          "Delete stitching holes on the selected line(s)",
          [this] { actDeleteStitchingHolesOnSelectedPathsExecute(); })
        // Always on, like Paste: with nothing selected it finds no holes and changes nothing,
        // and a shortcut that is sometimes dead only confuses.
        .keys({"Ctrl+Del"});
    a.add("actCountNumOfStitchingHolesOnSelectedPaths",
          "Count the number of stitching holes on the selected stitching lines",
          [this] { actCountNumOfStitchingHolesOnSelectedPathsExecute(); })
        .enabledWhen(hasSelection);
}

// --- panel ---

void TStitchCommands::setPrickingIron(const TPrickingIron* iron, int numOfBlades) {
    FSelectedPrickingIron = iron;
    FSelectedNumOfBlades = std::max(1, numOfBlades);
    if (iron)
        setFixedPitch(iron->FPitch);
    updateNextPress();
}

void TStitchCommands::setReduceOneBlade(bool value) {
    FReduceOneBlade = value;
    updateNextPress();
}

void TStitchCommands::setFixedPitch(double mm) {
    FFixedPitchMm = std::max(kMinFixedPitchMm, mm);
}

void TStitchCommands::setNumOfStitchingHoles(int n) {
    FNumOfStitchingHoles = std::clamp(n, 3, 1000);
    FPitchMode = TPitchMode::NumOfHoles;
}

std::string TStitchCommands::lengthText(double mm) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", mm / FEd.FOptions.lengthUnitMm());
    return buf;
}

// --- queries ---

TLayPath TStitchCommands::layPathOf(const std::vector<TSV_Path*>& shapes) {
    TLayPath path;
    path.reserve(shapes.size());
    for (const TSV_Path* s : shapes) {
        TPointF st = s->FStartPt, en = s->FEndPt;
        if (s->isType(TSV_Path::kEllipse) || !isLineLike(*s)) {
            // A closed outline starts and ends at its seam: the first point drawn.
            TPointF second;
            s->getFirstTwoPoints(st, second);
            en = st;
        }
        path.push_back(makeLayShape(s->getIntervals(), st, en));
    }
    return path;
}

std::vector<TSV_Path*> TStitchCommands::shapesUnder(TPointF p) {
    std::vector<TSV_Path*> out;
    if (FHitTest) {
        // The line nearest the click: holes sit on the very lines being pricked, and a
        // click near a corner must still mean one line.
        TSV_Path* nearest = nullptr;
        double best = std::numeric_limits<double>::infinity();
        for (TSV_Path* s : FHitTest(p)) {
            if (s->isType(TSV_Path::kHole))
                continue;
            double d = distanceTo(*s, p);
            if (d < best) {
                best = d;
                nearest = s;
            }
        }
        if (nearest)
            out.push_back(nearest);
        return out;
    }
    for (const auto& sp : FEd.PathList.shapes()) {
        TSV_Path& s = *sp;
        if (s.isType(TSV_Path::kHole) || !FEd.PathList.GetlayerVisible(s.FLayerID))
            continue;
        TRectF b = s.getBoundary().normalized();
        float t = float(FPickToleranceMm);
        if (p.X < b.Left - t || p.X > b.Right + t || p.Y < b.Top - t || p.Y > b.Bottom + t)
            continue;
        if (liesOn(s, p, FPickToleranceMm))
            out.push_back(&s);
    }
    return out;
}

bool TStitchCommands::isEndPointOfAnyShape(TPointF p) const {
    for (const auto& s : FEd.PathList.shapes())
        if (isLineLike(*s) && FEd.PathList.GetlayerVisible(s->FLayerID) &&
            (isSamePoint(s->FStartPt, p, kPointMatchMm) ||
             isSamePoint(s->FEndPt, p, kPointMatchMm)))
            return true;
    return false;
}

bool TStitchCommands::isCandidate(TPointF p) const {
    for (const TIntersection& c : FStitchIntersections)
        if (isSamePoint(c.FPoint, p, kPointMatchMm))
            return true;
    return false;
}

std::vector<TSV_Path*> TStitchCommands::collectClosedChain(TSV_Path& shape) {
    if (!isLineLike(shape))
        return {};
    std::vector<TSV_Path*> candidates;
    for (const auto& s : FEd.PathList.shapes())
        if (isLineLike(*s) && FEd.PathList.GetlayerVisible(s->FLayerID))
            candidates.push_back(s.get());
    std::vector<TSV_Path*> chain{&shape};
    TSV_Path* cur = &shape;
    bool curLeavesAtEnd = true; // the walk leaves `cur` through its end
    for (;;) {
        TPointF at = curLeavesAtEnd ? cur->FEndPt : cur->FStartPt;
        struct TEnd {
            TSV_Path* Shape;
            bool IsStart;
        };
        std::vector<TEnd> ends;
        for (TSV_Path* s : candidates) {
            if (isSamePoint(s->FStartPt, at, kEndsMeetMm))
                ends.push_back({s, true});
            if (isSamePoint(s->FEndPt, at, kEndsMeetMm))
                ends.push_back({s, false});
        }
        if (ends.size() != 2)
            return {};
        const TEnd& other =
            (ends[0].Shape == cur && ends[0].IsStart != curLeavesAtEnd) ? ends[1] : ends[0];
        if (other.Shape == &shape)
            return chain; // back at the start: the outline is closed
        if (std::find(chain.begin(), chain.end(), other.Shape) != chain.end())
            return {};
        chain.push_back(other.Shape);
        cur = other.Shape;
        curLeavesAtEnd = other.IsStart;
    }
}

TSV_Path* TStitchCommands::findHoleNear(TPointF p, double distance) {
    for (const auto& s : FEd.PathList.shapes())
        if (s->isType(TSV_Path::kHole) && s->FLayerID == FEd.FActiveLayer &&
            std::hypot(double(s->FCenter.X) - p.X, double(s->FCenter.Y) - p.Y) < distance)
            return s.get();
    return nullptr;
}

std::vector<TSV_Path*> TStitchCommands::holesOnSelectedPaths() {
    std::vector<TSV_Path*> paths = FEd.selectedShapes(false, true);
    std::vector<std::vector<TInterval>> pieces;
    for (TSV_Path* s : paths)
        pieces.push_back(s->getIntervals());
    std::vector<TSV_Path*> out;
    for (const auto& h : FEd.PathList.shapes()) {
        if (!h->isType(TSV_Path::kHole) || !FEd.PathList.GetlayerVisible(h->FLayerID))
            continue;
        bool on = false;
        for (const auto& ivs : pieces) {
            for (const TInterval& iv : ivs)
                if (distToInterval(h->FCenter, iv) <= kHoleOnPathMm) {
                    on = true;
                    break;
                }
            if (on)
                break;
        }
        if (on)
            out.push_back(h.get());
    }
    FNumOfStitchesText =
        FEd.text("SelectedHoles", "# of selected holes:") + std::to_string(out.size()) + "  ";
    return out;
}

// --- holes ---

bool TStitchCommands::hasIron() {
    if (FSelectedPrickingIron)
        return true;
    FEd.showError("StitchNoIron", "Please choose a pricking iron first.");
    return false;
}

void TStitchCommands::linkToLastStitch(TEdit& edit, TSV_Path& hole, double pitch) {
    TSV_Path* last = FLastStitchId >= 0 ? FEd.PathList.findById(FLastStitchId) : nullptr;
    if (last && last != &hole && last->isType(TSV_Path::kHole) &&
        distance(last->FCenter, hole.FCenter) < kLinkReachPitches * pitch) {
        hole.FPrevStitchID = last->FID;
        // The last hole may belong to an earlier step: its new link is recorded too.
        edit.touch(*last).FNextStitchID = hole.FID;
    }
    FLastStitchId = hole.FID;
}

TSV_Path* TStitchCommands::createHole(TEdit& edit, TPointF centre, TPointF direction,
                                      double pitch) {
    if (findHoleNear(centre, pitch / 2))
        return nullptr;
    const TDrawPallet& lt = FEd.FPallet[kStitchHolePalletIndex];
    auto h = std::make_shared<TSV_Path>(kStitchHolePalletIndex, lt.GetColor(), lt.FThickness,
                                        lt.FDash, FEd.nextId());
    createStichPath(*h, centre, FIsInvertedStitchMode, 0, holeRotationFromDirection(direction),
                    FSelectedPrickingIron);
    TSV_Path& added = edit.add(h, FEd.FActiveLayer);
    linkToLastStitch(edit, added, pitch);
    return &added;
}

// --- closed outline ---

bool TStitchCommands::clickOutline(TPointF p) {
    std::vector<TSV_Path*> under = shapesUnder(p);
    if (under.size() != 1 || !(isLineLike(*under[0]) || under[0]->isType(TSV_Path::kEllipse))) {
        FEd.showError("StitchNoOutline", "Please click on one line of a closed outline.");
        return false;
    }
    TSV_Path& shape = *under[0];
    std::vector<TSV_Path*> chain;
    TPointF start;
    if (shape.isType(TSV_Path::kEllipse)) {
        chain = {&shape};
        TPointF second;
        shape.getFirstTwoPoints(start, second);
    } else {
        chain = collectClosedChain(shape);
        start = shape.FStartPt;
        if (chain.empty()) {
            FEd.showError("StitchOutlineNotClosed", "The outline is not closed.");
            return false;
        }
    }
    if (!hasIron())
        return false;
    TEdit edit(FEd);
    TBusyScope busy(FEd.prompts());
    TLayPath path = layPathOf(chain);
    TClosedPitch r = searchClosedPitch(path, start, pitchMm(), FPitchMode == TPitchMode::Auto,
                                       autoPitchWithProgress());
    int firstId = -1;
    for (TPointF c : r.Walk.Centres) {
        TPointF dir(0, 0);
        segmentDirectionAt(path, c, dir);
        if (TSV_Path* h = createHole(edit, c, dir, r.Pitch); h && firstId < 0)
            firstId = h->FID;
    }
    // Close the ring of thread: the last hole leads back to the first. The first hole is
    // the ring's own start, so a link it took to an earlier thread is cut on both sides.
    TSV_Path* first = firstId >= 0 ? FEd.PathList.findById(firstId) : nullptr;
    TSV_Path* last = FEd.PathList.findById(FLastStitchId);
    if (first && last && first != last) {
        if (first->FPrevStitchID >= 0 && first->FPrevStitchID != last->FID)
            if (TSV_Path* before = FEd.PathList.findById(first->FPrevStitchID);
                before && before->FNextStitchID == first->FID)
                edit.touch(*before).FNextStitchID = -1;
        edit.touch(*last).FNextStitchID = first->FID;
        edit.touch(*first).FPrevStitchID = last->FID;
    }
    busy.release();
    FLastPitch = r.Pitch;
    FLastSteps = r.Holes;
    if (firstId >= 0) {
        FEd.view().repaintCanvas();
        edit.commit();
    }
    FIsStitchTool = false; // back to the selection tool
    FNumOfStitchesText =
        FEd.text("#ofAutoPricks", "# of Pricked Holes:") + std::to_string(r.Holes) + "  ";
    FLengthText = FEd.text("AutoPitch", "Auto pitch: ") + lengthText(r.Pitch) + "  ";
    return true;
}

// --- sequences ---

void TStitchCommands::startSequence(TPointF p) {
    FStitchingCount = 1;
    FStitchRealOrigin = FStitchRealLastPos = p;
    FSkipFirstStitch = findHoleNear(p, pitchMm() / 2) != nullptr;
    updateNextPress();
}

TAutoPitchOptions TStitchCommands::autoPitchWithProgress() const {
    TAutoPitchOptions o = autoPitchOptions(FEd.FOptions);
    o.Precision = decimalOf(FEd.FOptions.FAutoPitchPrecision);
    o.StopGap = decimalOf(FEd.FOptions.FAutoPitchStopGap);
    TSV_Prompts& prompts = FEd.prompts();
    o.Progress = [&prompts](double f) { prompts.busyProgress(f); };
    return o;
}

void TStitchCommands::cancelSequence() {
    FStitchingCount = 0;
    FSkipFirstStitch = false;
    FStitchIntersections.clear();
}

void TStitchCommands::updateNextPress() {
    FNextHoleCnt = nextHoleCount(FSelectedNumOfBlades, FStitchingCount, FReduceOneBlade);
    FStitchIntersections.clear();
    if (FStitchingCount < 1)
        return;
    std::vector<TSV_Path*> shapes;
    for (const auto& s : FEd.PathList.shapes())
        if (countsForCrossings(*s) && FEd.PathList.GetlayerVisible(s->FLayerID))
            shapes.push_back(s.get());
    TLayPath path = layPathOf(shapes);
    for (const TCircleCrossing& c :
         circleCrossings(path, FStitchRealLastPos, reachPitchMm() * FNextHoleCnt)) {
        TIntersection ict(c.Point, nullptr, shapes[size_t(c.Shape)]);
        ict.FPathID2 = shapes[size_t(c.Shape)]->FID;
        FStitchIntersections.push_back(ict);
    }
}

bool TStitchCommands::pressIron(TEdit& edit, TPointF t, bool shift) {
    const double p = pitchMm();
    TPointF u = unitVector(FStitchRealLastPos, t);
    TPressRange range =
        pressRange(FSelectedNumOfBlades, FStitchingCount, false, shift || FSkipFirstStitch);
    const TPointF L = FStitchRealLastPos;
    bool created = false;
    for (const TPressHole& h : pressPositions(L, u, p, FNextHoleCnt, range)) {
        created = createHole(edit, h.Centre, u, p) != nullptr || created;
        // The iron stands there whether or not a hole had been pricked before: the next
        // press goes on from it.
        FStitchRealLastPos = h.Centre;
    }
    FStitchNextPos = L + u * float((FNextHoleCnt + 1) * p);
    FStitchLastDirection = u;
    return created;
}

bool TStitchCommands::pressClick(TPointF p, bool shift) {
    if (FStitchingCount < 1) {
        startSequence(p);
        return true;
    }
    if (!isCandidate(p)) {
        FEd.showError("StitchNotReachable", "Please click one of the points the iron can reach.");
        return false;
    }
    if (!hasIron())
        return false;
    ++FStitchingCount;
    if (FSelectedNumOfBlades > 1 || FStitchingCount > 2)
        FSkipFirstStitch = false;
    TEdit edit(FEd);
    bool created = pressIron(edit, p, shift);
    if (created) {
        FEd.view().repaintCanvas();
        edit.commit();
    }
    updateNextPress();
    return created;
}

std::vector<std::shared_ptr<TSV_Path>> TStitchCommands::routePieces(TPointF z, double* length) {
    std::vector<std::shared_ptr<TSV_Path>> pieces;
    TVertexNetwork net(FEd.PathList, FEd.FCrossings.intersections().items());
    if (!net.dpConnect(FStitchRealOrigin, z) || !net.EndVertex())
        return pieces;
    std::vector<const TJointInfo*> joints = net.getRouteJoints(net.EndVertex());
    // The joints run from the goal back to the origin; the walk goes the other way.
    for (auto it = joints.rbegin(); it != joints.rend(); ++it)
        pieces.push_back((*it)->getActualPath());
    if (length)
        *length = net.EndVertex()->FMinDist;
    return pieces;
}

bool TStitchCommands::prickRoute(TPointF z, const std::vector<std::shared_ptr<TSV_Path>>& pieces,
                                 double length) {
    std::vector<TSV_Path*> raw;
    for (const auto& s : pieces)
        raw.push_back(s.get());
    TLayPath route = layPathOf(raw);
    const bool byCount = FPitchMode == TPitchMode::NumOfHoles;
    double p = byCount ? length / (FNumOfStitchingHoles - 1) : pitchMm();
    TEdit edit(FEd);
    TBusyScope busy(FEd.prompts());
    // The walks ask at every crossing whether a hole is already there: the holes of the
    // active layer are put on a grid once.
    std::vector<TPointF> existing;
    for (const auto& s : FEd.PathList.shapes())
        if (s->isType(TSV_Path::kHole) && s->FLayerID == FEd.FActiveLayer)
            existing.push_back(s->FCenter);
    const TPointGrid holeGrid(existing, std::max(p, 0.5));
    THoleNear holeNear = [&holeGrid](TPointF q, double d) { return holeGrid.anyCloserThan(q, d); };
    TRoutePitch r =
        searchRoutePitch(route, FStitchRealLastPos, z, FPitchMode, p, FNumOfStitchingHoles, length,
                         autoPitchWithProgress(), holeNear);
    if (r.Count == 0) {
        busy.release();
        if (r.Endless)
            FEd.showError("endlessloop", "Endless loop error");
        else
            FEd.showError("StitchNoRoute", "No stitching route to this point.");
        return false;
    }
    bool created = false;
    for (size_t i = 0; i < r.Positions.size(); ++i)
        created = createHole(edit, r.Positions[i], r.Directions[i], r.Pitch) != nullptr || created;
    busy.release();
    cancelSequence();
    FLastPitch = r.Pitch;
    FLastSteps = int(r.Positions.size());
    if (created) {
        FEd.view().repaintCanvas();
        edit.commit();
    }
    FNumOfStitchesText = FEd.text("#ofAutoPricks", "# of Pricked Holes:") +
                         std::to_string(r.Positions.size()) + "  ";
    // At a fixed pitch the row is laid at that pitch and ends short; the even pitch the
    // walk suggests is what the maker wants to know.
    FLengthText = FPitchMode == TPitchMode::Fixed
                      ? FEd.text("EstimatedBestPitch", "Estimated best pitch: ") +
                            lengthText(r.Estimate) + "  "
                      : FEd.text("AutoPitch", "Auto pitch: ") + lengthText(r.Pitch) + "  ";
    return true;
}

bool TStitchCommands::routeClick(TPointF p) {
    if (FStitchingCount < 1) {
        startSequence(p);
        return true;
    }
    double length = 0;
    auto pieces = routePieces(p, &length);
    if (pieces.empty()) {
        FEd.showError("StitchNoRoute", "No stitching route to this point.");
        return false;
    }
    if (!hasIron())
        return false;
    return prickRoute(p, pieces, length);
}

bool TStitchCommands::handleStitchClick(TPointF p, bool shift) {
    if (FStitchingCount < 1 && !isEndPointOfAnyShape(p)) {
        std::vector<TSV_Path*> under = shapesUnder(p);
        if (under.size() == 1 && (isLineLike(*under[0]) || under[0]->isType(TSV_Path::kEllipse)))
            return clickOutline(p);
        return false;
    }
    if (FStitchingCount < 1) {
        startSequence(p);
        return true;
    }
    double length = 0;
    auto pieces = routePieces(p, &length);
    if (!pieces.empty()) {
        if (!hasIron())
            return false;
        return prickRoute(p, pieces, length);
    }
    if (isCandidate(p))
        return pressClick(p, shift);
    return false;
}

TStitchCommands::TPressPreview TStitchCommands::pressPreview(TPointF p, bool shift) {
    TPressPreview out;
    if (FStitchingCount < 1)
        return out;
    const double pitch = pitchMm();
    TPointF from = FStitchingCount == 1 ? FStitchRealOrigin : FStitchRealLastPos;
    TPointF u = unitVector(from, p);
    TPressRange range =
        pressRange(FSelectedNumOfBlades, FStitchingCount, true, shift || FSkipFirstStitch);
    if (FSelectedPrickingIron)
        for (const TPressHole& h :
             pressPositions(FStitchRealLastPos, u, pitch, FNextHoleCnt, range)) {
            const TDrawPallet& lt = FEd.FPallet[kStitchHolePalletIndex];
            auto hole = std::make_shared<TSV_Path>(kStitchHolePalletIndex, lt.GetColor(),
                                                   lt.FThickness, lt.FDash, -1);
            createStichPath(*hole, h.Centre, FIsInvertedStitchMode, 0, holeRotationFromDirection(u),
                            FSelectedPrickingIron);
            out.Holes.push_back(hole);
        }
    out.ReachCentre = FStitchRealLastPos;
    out.ReachRadius = FNextHoleCnt * reachPitchMm();
    out.Route = routePieces(p, nullptr);
    return out;
}

// --- commands on selected paths ---

void TStitchCommands::actDeleteStitchingHolesOnSelectedPathsExecute() {
    std::vector<TSV_Path*> holes = holesOnSelectedPaths();
    TEdit edit(FEd);
    for (TSV_Path* h : holes)
        edit.remove(*h);
    if (!holes.empty()) {
        FEd.view().repaintCanvas();
        edit.commit();
    }
    FEd.commandStatesChanged();
}

void TStitchCommands::actCountNumOfStitchingHolesOnSelectedPathsExecute() {
    size_t n = holesOnSelectedPaths().size();
    FEd.prompts().showInformation("numOfStitchingHoles",
                                  FEd.text("numOfStitchingHoles", "Number of stitching holes: ") +
                                      std::to_string(n));
}
