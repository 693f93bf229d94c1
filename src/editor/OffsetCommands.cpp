// Offsets, boundary, extend-or-trim, corner rounding, trimming, Bezier splitting, notches
// and the Bezier offset-support flag, on the editing session.
#include "editor/OffsetCommands.h"

#include "editor/Mandala.h"

#include "document/ConnectedPaths.h"
#include "document/LinePalette.h"
#include "editor/SV_Editor.h"
#include "infra/NumberText.h"
#include "model/Intersections.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The stroke of previewed offset lines and circles, per canvas background.
constexpr TAlphaColor kOffsetTempColorBlackBg = 0xFFFF00FF;
constexpr TAlphaColor kOffsetTempColorWhiteBg = 0xFFBB00BB;

double dot(TPointF a, TPointF b) {
    return double(a.X) * b.X + double(a.Y) * b.Y;
}

bool isEndOf(TPointF p, const TSV_Path& line) {
    return isSamePoint(p, line.FStartPt, 0) || isSamePoint(p, line.FEndPt, 0);
}

// Reads what the user typed as a margin; a comma is taken as the decimal separator too,
// since the prompt is answered in the user's own notation. Unreadable text is 0.
double readMargin(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    double v = 0;
    if (!sv::parseRealText(text, v))
        return 0;
    return v;
}

} // namespace

TOffsetCommands::TOffsetCommands(TSV_Editor& ed) : FEd(ed) {}

void TOffsetCommands::registerActions(TCommandTable& actions) {
    actions.add("actDrawBoundary", "Draw Boundary", [this] { actDrawBoundaryExecute(); });
    actions
        .add("actExtendOrTrimLines", "Extend or tim two lines to intersection",
             [this] { actExtendOrTrimLinesExecute(); })
        .hotKeys({"Z"})
        .enabledWhen([](const TCommandContext& c) { return canExtendOrTrimLines(c.outlines()); })
        // Offered for two lines and nothing else, dots and holes included.
        .offeredWhen([](const TCommandContext& c) { return c.Selected.size() == 2; });
    actions
        .add("actShowHideBeizerOffsetSupportLInes",
             "Show/hide offset support of the selected Bezier lines",
             [this] { actShowHideBeizerOffsetSupportLInesExecute(); })
        .enabledWhen(
            [](const TCommandContext& c) { return canShowHideBezierOffsetSupport(c.outlines()); });
}

// --- inputs, held to the ranges of their number boxes ---

float TOffsetCommands::offsetDistance() const {
    return std::clamp(FOffsetDist, 0.0f, 1000.0f);
}

float TOffsetCommands::bevelRadius() const {
    return std::clamp(FBevelRadius, 0.0f, 1000.0f);
}

float TOffsetCommands::notchDepth() const {
    return std::max(FEd.FOptions.FNotchDepth, 0.5f);
}

float TOffsetCommands::notchAngle() const {
    return std::clamp(FNotchAngle, 5.0f, 120.0f);
}

std::shared_ptr<TSV_Path> TOffsetCommands::newLike(const TSV_Path& src) {
    return std::make_shared<TSV_Path>(src.FPalletIndex, src.FColor, src.FThickness, src.FDash,
                                      FEd.nextId());
}

std::vector<TSV_Path*> TOffsetCommands::shapesUnder(TPointF p) {
    if (FHitTest)
        return FHitTest(p);
    std::vector<TSV_Path*> out;
    const auto& shapes = FEd.PathList.shapes();
    for (size_t i = shapes.size(); i-- > 0;) {
        TSV_Path& s = *shapes[i];
        if (!FEd.PathList.GetlayerVisible(s.FLayerID) || !FEd.FPallet.isLineTypeVisible(s))
            continue;
        if (!FEd.FIgnoreLayer && s.FLayerID != FEd.FActiveLayer)
            continue;
        auto near = nearestOnOutline(s, p);
        if (near && near->second < FHitToleranceMm)
            out.push_back(&s);
    }
    return out;
}

// --- offsets ---

std::vector<std::shared_ptr<TSV_Path>> TOffsetCommands::offsetOf(TSV_Path& shape, TPointF mouse,
                                                                 TPointF towards,
                                                                 const TLineValues& lv,
                                                                 bool preview) {
    const float d = offsetDistance();
    const TDrawPallet& previewType = FEd.FPallet[kOffsetPreviewPalletIndex];
    TLineValues v = lv;
    std::vector<std::shared_ptr<TSV_Path>> out;
    // Ids are handed out when the shapes enter the document; a preview never does.
    auto make = [&] {
        out.push_back(std::make_shared<TSV_Path>(v.PalletIndex, v.Color, v.Thickness, v.Dash, 0));
        return out.back();
    };
    // The preview draws lines and circles in their own stroke and the rest in line type 40.
    if (preview) {
        v = {kOffsetPreviewPalletIndex, previewType.GetColor(), previewType.FThickness,
             previewType.FDash};
        if (shape.isType(TSV_Path::kLine) || shape.isType(TSV_Path::kEllipse)) {
            v.Color = previewType.FIsBlackBackgroundMode ? kOffsetTempColorBlackBg
                                                         : kOffsetTempColorWhiteBg;
            v.Dash = TDashStyle::Solid;
        }
        if (shape.isType(TSV_Path::kEllipse))
            v.Thickness = 1;
    }
    if (shape.isType(TSV_Path::kLine)) {
        TSegmentF seg = offsetLineSegment(shape.FStartPt, shape.FEndPt, d, towards);
        make()->drawLinePath(seg.St, seg.Ep);
    } else if (shape.isType(TSV_Path::kEllipse)) {
        FEd.prompts().setStatusText(FEd.text("radius", "Radius: ") +
                                    sv::formatGeneral(distance(mouse, shape.FCenter)));
        if (auto size = offsetEllipseSize(shape.FCenter, shape.FWidth, shape.FHeight, d, towards))
            make()->drawEllipsePath(shape.FCenter, size->Width, size->Height);
    } else if (shape.isType(TSV_Path::kArc)) {
        if (auto g = offsetArc(shape, d, towards))
            make()->drawArcPath(g->Center, g->Radius, g->StartPt, g->EndPt, g->Sweep);
    } else if (shape.isType(TSV_Path::kBezier)) {
        // The parallel of a curve takes as many curve pieces as it needs to lie at its
        // distance; they join end to end in the curve's direction.
        for (const TBezierPoints& b : offsetBezier(bezierPointsOf(shape), d, towards))
            make()->drawBezierPath(b.P0, b.P1, b.P2, b.P3);
    }
    return out;
}

std::vector<std::shared_ptr<TSV_Path>>
TOffsetCommands::offsetsOfSelection(TPointF mouse, const TLineValues& lv, bool preview) {
    const std::vector<TSV_Path*> sel = FEd.selectedShapes(true, true);
    const std::vector<TPointF> sides =
        offsetSidePoints(std::vector<const TSV_Path*>(sel.begin(), sel.end()), mouse);
    std::vector<std::shared_ptr<TSV_Path>> out;
    for (size_t i = 0; i < sel.size(); ++i)
        for (auto& p : offsetOf(*sel[i], mouse, sides[i], lv, preview))
            out.push_back(std::move(p));
    return out;
}

std::vector<std::shared_ptr<TSV_Path>> TOffsetCommands::offsetPreview(TPointF mouse) {
    return offsetsOfSelection(mouse, {}, true);
}

bool TOffsetCommands::offsetShapes(TPointF mouse) {
    std::vector<std::shared_ptr<TSV_Path>> made =
        offsetsOfSelection(mouse, FEd.FPallet.currentLineValues(), false);
    if (!made.empty()) {
        TEdit edit(FEd);
        // In mandala mode each offset is repeated in every section as a set of its own.
        TMandalaCommands& mandala = FEd.mandala();
        for (auto& p : made) {
            p->updateId(FEd.nextId());
            p->FMandalaID = 0;
            if (mandala.isOn() && repeatsInMandala(*p))
                mandala.makeSet(edit, p, false);
            else
                edit.add(p, FEd.FActiveLayer);
        }
        edit.commit();
    }
    FEd.deselectAll();
    FEd.view().repaintCanvas();
    return !made.empty();
}

// --- boundary ---

void TOffsetCommands::actDrawBoundaryExecute() {
    if (FEd.PathList.isEmpty()) {
        FEd.showError("Require1Shape", "At least one shape is required to draw boundary.");
        return;
    }
    std::vector<TSV_Path*> shapes = FEd.selectedShapes();
    if (shapes.empty())
        for (const auto& s : FEd.PathList.shapes())
            shapes.push_back(s.get());
    std::optional<std::string> answer =
        FEd.prompts().inputBox(FEd.text("Mergin", "Margin"),
                               FEd.text("MerginQ", "Please specify the margin length in mm:"), "5");
    if (!answer)
        return;
    const float m = float(readMargin(*answer));
    TRectF bounds = shapes.front()->getBoundary(false).normalized();
    for (TSV_Path* s : shapes) {
        TRectF b = s->getBoundary(false).normalized();
        bounds = {std::min(bounds.Left, b.Left), std::min(bounds.Top, b.Top),
                  std::max(bounds.Right, b.Right), std::max(bounds.Bottom, b.Bottom)};
    }
    const TPointF c1 = bounds.TopLeft() - TPointF(m, m);
    const TPointF c2 = bounds.BottomRight() + TPointF(m, m);
    const TPointF corners[5] = {c1, {c2.X, c1.Y}, c2, {c1.X, c2.Y}, c1};
    const TDrawPallet& lt = FEd.FPallet[kBoundaryPalletIndex];
    TEdit edit(FEd);
    for (int i = 0; i < 4; ++i) {
        auto line = std::make_shared<TSV_Path>(kBoundaryPalletIndex, lt.GetColor(), lt.FThickness,
                                               lt.FDash, FEd.nextId());
        line->drawLinePath(corners[i], corners[i + 1]);
        // Its meeting points are kept like every other shape's: without them the corners
        // could not be snapped to or trimmed, and a reload would compute them anyway.
        edit.add(line, FEd.FActiveLayer);
    }
    FEd.view().repaintCanvas();
    edit.commit();
}

// --- extending and cutting lines ---

bool TOffsetCommands::canExtendOrTrimLines() {
    return canExtendOrTrimLines(FEd.selectedShapes(true, true));
}

bool TOffsetCommands::canExtendOrTrimLines(const std::vector<TSV_Path*>& sel) {
    return sel.size() == 2 && sel[0]->isType(TSV_Path::kLine) && sel[1]->isType(TSV_Path::kLine);
}

void TOffsetCommands::actExtendOrTrimLinesExecute() {
    if (!canExtendOrTrimLines())
        return;
    std::vector<TSV_Path*> sel = FEd.selectedShapes(true, true);
    TEdit edit(FEd);
    if (!extendOrTrimToCrossing(edit, *sel[0], *sel[1]))
        return;
    FEd.view().repaintCanvas();
    edit.commit();
}

bool TOffsetCommands::extendOrTrimToCrossing(TEdit& edit, TSV_Path& line1, TSV_Path& line2) {
    if (!line1.isType(TSV_Path::kLine) || !line2.isType(TSV_Path::kLine) || &line1 == &line2)
        return false;
    std::vector<TIntersection> pts = findCrossings(line1, line2, nullptr, true);
    if (pts.size() != 1)
        return false;
    const TPointF x = pts.front().FPoint;
    if (isEndOf(x, line1) && isEndOf(x, line2))
        return false;
    for (TSV_Path* l : {&line1, &line2}) {
        TPointF st = l->FStartPt, ep = l->FEndPt;
        if (distance(st, x) <= distance(ep, x))
            st = x;
        else
            ep = x;
        if (st == l->FStartPt && ep == l->FEndPt)
            continue;
        edit.change(*l).drawLinePath(st, ep);
        edit.changed(*l);
    }
    return true;
}

// --- corners ---

std::vector<TSV_Path*> TOffsetCommands::selectedLines() {
    std::vector<TSV_Path*> out;
    for (TSV_Path* s : FEd.selectedShapes(true, true))
        if (s->isType(TSV_Path::kLine))
            out.push_back(s);
    return out;
}

bool TOffsetCommands::roundCorners() {
    std::vector<TSV_Path*> lines = selectedLines();
    for (TSV_Path* l : lines)
        if (!l->FIsManuallyClicked)
            l->FClickedPoint = (l->FStartPt + l->FEndPt) / 2;
    bool changed = false;
    TEdit edit(FEd);
    auto roundSelected = [&] {
        bool pairChanged = false;
        TSV_Path* pair[2] = {nullptr, nullptr};
        int n = 0;
        for (const auto& s : FEd.PathList.shapes()) {
            if (n < 2 && s->FSelected && s->FGroupID == 0 && s->isType(TSV_Path::kLine))
                pair[n++] = s.get();
        }
        if (n != 2)
            return;
        // A corner that cannot be made leaves its two lines as they were, merges and
        // extensions included.
        TEdit corner(FEd);
        if (roundPair(corner, *pair[0], *pair[1], pairChanged) || pairChanged) {
            corner.commit();
            changed = changed || pairChanged;
        }
    };
    if (lines.size() == 2) {
        FEd.deselectAll();
        lines[0]->FSelected = lines[1]->FSelected = true;
        roundSelected();
    } else if (lines.size() > 2) {
        // Every pair of lines that make a corner: distinct, joined at an end, not parallel.
        // The records are held while the pairs are worked through: rounding one corner may
        // merge away a line of a later pair, and its address must not be taken by a new
        // shape meanwhile.
        std::vector<std::pair<std::shared_ptr<TSV_Path>, std::shared_ptr<TSV_Path>>> pairs;
        auto held = [&](TSV_Path* s) {
            return FEd.PathList.sharedAt(size_t(FEd.PathList.indexOf(s)));
        };
        for (size_t i = 0; i < lines.size(); ++i) {
            for (size_t j = i + 1; j < lines.size(); ++j) {
                TSV_Path& a = *lines[i];
                TSV_Path& b = *lines[j];
                bool joined = isEndOf(a.FStartPt, b) || isEndOf(a.FEndPt, b);
                if (a.isIdentical(b) || !joined || !crossPointOf(a, b))
                    continue;
                pairs.emplace_back(held(&a), held(&b));
            }
        }
        FEd.deselectAll();
        for (auto& [a, b] : pairs) {
            if (FEd.PathList.indexOf(a.get()) < 0 || FEd.PathList.indexOf(b.get()) < 0)
                continue;
            a->FSelected = b->FSelected = true;
            roundSelected();
            FEd.deselectAll();
        }
    }
    if (changed)
        edit.commit();
    // A single line stays selected: the next click adds the second line of the corner.
    if (lines.size() >= 2)
        FEd.deselectAll();
    FEd.view().repaintCanvas();
    return changed;
}

bool TOffsetCommands::roundCorner() {
    TSV_Path* pair[2] = {nullptr, nullptr};
    int n = 0;
    for (const auto& s : FEd.PathList.shapes())
        if (n < 2 && s->FSelected && s->FGroupID == 0 && s->isType(TSV_Path::kLine))
            pair[n++] = s.get();
    if (n < 2)
        return false;
    bool changed = false;
    TEdit edit(FEd);
    if (!roundPair(edit, *pair[0], *pair[1], changed))
        changed = false; // refused: the edit lets go of any merge or extension too
    if (changed)
        edit.commit();
    FEd.deselectAll();
    FEd.view().repaintCanvas();
    return changed;
}

bool TOffsetCommands::roundPair(TEdit& edit, TSV_Path& l1, TSV_Path& l2, bool& changed) {
    auto cannot = [&] {
        FEd.showError("CantMentori",
                      "Can not perform corner beveling since two lines are not connected or "
                      "crossed.");
        return false;
    };
    // Whether the lines have a corner at all depends only on their directions, which
    // merging and extending keep: asking first leaves the document alone on failure.
    if (findCrossings(l1, l2, nullptr, true).empty() || !crossPointOf(l1, l2))
        return cannot();
    if (mergeCollinearLines(edit, l1, l2))
        changed = true;
    if (mergeCollinearLines(edit, l2, l1))
        changed = true;
    if (!l1.doesItIntersectWith(l2) && extendOrTrimToCrossing(edit, l1, l2))
        changed = true;
    std::vector<TIntersection> pts = findCrossings(l1, l2, nullptr, true);
    // A merge can tilt a line by the rounding of the direction test; should that make the
    // two parallel, the merges stay (they are a change of their own) and the corner is not
    // made.
    if (pts.empty() || !crossPointOf(l1, l2))
        return cannot();
    if (!filletCorner(edit, l1, l2, pts.front().FPoint, bevelRadius())) {
        FEd.showError("MentoriRadiusTooLarge",
                      "The corner radius does not fit: the rounding would reach beyond the end "
                      "of a line.");
        changed = false;
        return false;
    }
    changed = true;
    return true;
}

bool TOffsetCommands::mergeCollinearLines(TEdit& edit, TSV_Path& line, const TSV_Path& keep) {
    bool merged = false;
    // Each round removes one line from the document, so the loop ends.
    for (;;) {
        std::vector<TSV_Path*> touching;
        touchingShapesOf(line, FEd.PathList, FEd.FCrossings.intersections().items(), touching,
                         false);
        TSV_Path* other = nullptr;
        TPointF farEnd;
        bool sharedIsStart = false;
        const TPointF u = unitVector(line.FStartPt, line.FEndPt);
        for (TSV_Path* t : touching) {
            if (t == &line || t == &keep || !t->isType(TSV_Path::kLine) ||
                t->FLayerID != line.FLayerID || !FEd.PathList.GetlayerVisible(t->FLayerID))
                continue;
            TPointF v = unitVector(t->FStartPt, t->FEndPt);
            if (!isSamePoint(u, v, 0) && !isSamePoint(u, -v, 0))
                continue;
            // The ends that meet: the closest pair of one end of each.
            const TPointF le[2] = {line.FStartPt, line.FEndPt};
            const TPointF te[2] = {t->FStartPt, t->FEndPt};
            int bi = 0, bj = 0;
            float best = std::numeric_limits<float>::infinity();
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    if (distance(le[i], te[j]) < best) {
                        best = distance(le[i], te[j]);
                        bi = i;
                        bj = j;
                    }
            // Only a line that continues this one beyond the shared end is merged; one that
            // lies back over it would shorten the line and lose itself.
            if (dot(te[1 - bj] - le[bi], le[bi] - le[1 - bi]) <= 0)
                continue;
            other = t;
            farEnd = te[1 - bj];
            sharedIsStart = bi == 0;
            break;
        }
        if (!other)
            return merged;
        edit.remove(*other);
        edit.change(line).drawLinePath(sharedIsStart ? farEnd : line.FStartPt,
                                       sharedIsStart ? line.FEndPt : farEnd);
        edit.changed(line);
        merged = true;
    }
}

bool TOffsetCommands::filletCorner(TEdit& edit, TSV_Path& l1, TSV_Path& l2, TPointF x, float r) {
    TSV_Path* a = &l1;
    TSV_Path* b = &l2;
    // A vertical line is handled as the first one, whose line type the arc takes.
    if (b->FIsVerticalLine)
        std::swap(a, b);
    // A click on the corner itself says nothing about the side: an arm that ends at the
    // corner is taken as clicked a quarter of the way along it.
    for (TSV_Path* l : {a, b}) {
        if (isSamePoint(l->FStartPt, x, 0))
            l->FClickedPoint = l->FStartPt + (l->FEndPt - l->FStartPt) / 4;
        else if (isSamePoint(l->FEndPt, x, 0))
            l->FClickedPoint = l->FEndPt + (l->FStartPt - l->FEndPt) / 4;
    }
    const TLineValues lv = lineValuesOf(*a);
    const int layer = a->FLayerID;
    std::optional<TFilletGeometry> g = filletGeometry(
        x, a->FEndPt - a->FStartPt, b->FEndPt - b->FStartPt, a->FClickedPoint, b->FClickedPoint, r);
    // The part each line keeps must reach its tangent point, or the line would fold back.
    if (g) {
        auto fits = [&](const TSV_Path& line, TPointF t) {
            const TPointF dir = unitVector(x, t);
            const double reach =
                std::max(double(dot(line.FStartPt - x, dir)), double(dot(line.FEndPt - x, dir)));
            return reach + 0.001 >= double(distance(x, t)); // a thousandth of a mm to spare
        };
        if (!fits(*a, g->T1) || !fits(*b, g->T2))
            return false;
    }
    // Each line keeps its part on the corner's inner side, from its tangent point on; with
    // no radius both simply end at the crossing.
    auto cut = [&](TSV_Path& line, TPointF t, TPointF click) {
        TPointF keepDir = g ? unitVector(x, t) : unitVector(x, click);
        TPointF st = line.FStartPt, ep = line.FEndPt;
        bool replaceStart = keepDir == TPointF() ? distance(st, x) <= distance(ep, x)
                                                 : dot(st - x, keepDir) < dot(ep - x, keepDir);
        (replaceStart ? st : ep) = t;
        edit.change(line);
        if (isSamePoint(st, ep, 0)) {
            edit.remove(line);
            return;
        }
        line.drawLinePath(st, ep);
        edit.changed(line);
    };
    const TPointF clickA = a->FClickedPoint, clickB = b->FClickedPoint;
    cut(*a, g ? g->T1 : x, clickA);
    cut(*b, g ? g->T2 : x, clickB);
    if (g) {
        auto arc = std::make_shared<TSV_Path>(lv.PalletIndex, lv.Color, lv.Thickness, lv.Dash,
                                              FEd.nextId());
        arc->drawArcPath(g->Center, TPointF(r, r), g->T1, g->T2, g->Sweep);
        edit.add(arc, layer);
    }
    return true;
}

// --- trimming ---

std::vector<TPointF> TOffsetCommands::meetingPointsOf(const TSV_Path& shape) const {
    std::vector<TPointF> out;
    for (const TIntersection& I : FEd.FCrossings.intersections().items())
        if (I.FPath1 == &shape || I.FPath2 == &shape)
            out.push_back(I.FPoint);
    return out;
}

bool TOffsetCommands::trimAt(TPointF q) {
    std::vector<TSV_Path*> hits = shapesUnder(q);
    if (hits.empty())
        return false;
    return trimAt(*hits.front(), q);
}

bool TOffsetCommands::trimAt(TSV_Path& shape, TPointF q) {
    bool done = false;
    TEdit edit(FEd);
    // A trimmed mandala member takes its set along: what is left of it becomes a set (or
    // several) of its own, and the untrimmed members go.
    const int32_t setId = shape.FMandalaID;
    const TPointF setCentre = shape.FMandalaCenter;
    const int setSections = shape.FNumMandalaSections;
    const float setRotation = shape.FMandalaRotation;
    const int32_t idsBefore = FEd.PathList.FLastID;
    if (shape.isType(TSV_Path::kLine)) {
        done = trimLine(edit, shape, q);
    } else if (shape.isType(TSV_Path::kBezier)) {
        done = trimBezier(edit, shape, q);
    } else if (shape.isType(TSV_Path::kArc)) {
        done = trimArc(edit, shape, q);
    } else if (shape.isType(TSV_Path::kEllipse) && isCircleShape(shape)) {
        if (roundHalfAway(shape.FWidth, 2) != roundHalfAway(shape.FHeight, 2)) {
            FEd.showError("OvalTrimmingNotSupported", "Trimming of an oval is not supported.");
            return false;
        }
        done = trimCircle(edit, shape, q);
    } else {
        FEd.showError("TrimmingNotSupported", "Trimming is only available for line, Bezier "
                                              "curve, arc or circle in this version.");
        return false;
    }
    if (!done)
        return false;
    if (setId > 0 && setSections >= 2) {
        std::vector<TSV_Path*> pieces, others;
        for (const auto& s : FEd.PathList.shapes()) {
            if (s->FID > idsBefore && s->FMandalaID == 0)
                pieces.push_back(s.get());
            else if (s->FMandalaID == setId)
                (s.get() == &shape ? pieces : others).push_back(s.get());
        }
        for (TSV_Path* o : others)
            edit.remove(*o);
        for (TSV_Path* p : pieces) {
            p->FMandalaCenter = setCentre;
            p->FNumMandalaSections = setSections;
            p->FMandalaRotation = setRotation;
            FEd.mandala().adoptAsNewSet(edit, *p);
        }
    }
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

bool TOffsetCommands::trimLine(TEdit& edit, TSV_Path& line, TPointF q) {
    // A remaining piece this short is a stub, not a line.
    constexpr double kMinPieceMm = 0.1;
    const TPointF st = line.FStartPt, ep = line.FEndPt;
    const float toClick = distance(st, q);
    TPointF a = st, b = ep;
    for (TPointF p : meetingPointsOf(line)) {
        TPointF& side = distance(st, p) < toClick ? a : b;
        if (distance(q, p) < distance(q, side))
            side = p;
    }
    std::vector<std::shared_ptr<TSV_Path>> pieces;
    if (roundHalfAway(distance(st, a), 2) > kMinPieceMm) {
        pieces.push_back(newLike(line));
        pieces.back()->drawLinePath(st, a);
    }
    if (roundHalfAway(distance(ep, b), 2) > kMinPieceMm) {
        pieces.push_back(newLike(line));
        pieces.back()->drawLinePath(ep, b);
    }
    const int layer = line.FLayerID;
    edit.remove(line);
    for (auto& p : pieces)
        edit.add(p, layer);
    return true;
}

bool TOffsetCommands::trimBezier(TEdit& edit, TSV_Path& curve, TPointF q) {
    // Cut points closer than this to an end leave nothing worth keeping on that side.
    constexpr float kMinPieceMm = 0.1f;
    const TBezierPoints bz = bezierPointsOf(curve);
    TPointF onCurve;
    const double tq = curve.findNearestBezierT(q, onCurve);
    double ta = 0, tb = 1;
    for (TPointF p : meetingPointsOf(curve)) {
        double t = curve.findNearestBezierT(p, onCurve);
        if (t < tq)
            ta = std::max(ta, t);
        else if (t > tq)
            tb = std::min(tb, t);
    }
    const bool keepA = distance(bezierPoint(bz.P0, bz.P1, bz.P2, bz.P3, ta), bz.P0) >= kMinPieceMm;
    const bool keepB = distance(bezierPoint(bz.P0, bz.P1, bz.P2, bz.P3, tb), bz.P3) >= kMinPieceMm;
    if (!keepA && !keepB) {
        edit.remove(curve);
        return true;
    }
    const TBezierPoints first = bezierPiece(bz, 0, ta);
    const TBezierPoints second = bezierPiece(bz, tb, 1);
    if (keepA && keepB) {
        auto rest = newLike(curve);
        rest->drawBezierPath(second.P0, second.P1, second.P2, second.P3);
        edit.add(rest, curve.FLayerID);
    }
    const TBezierPoints& kept = keepA ? first : second;
    edit.change(curve).drawBezierPath(kept.P0, kept.P1, kept.P2, kept.P3);
    edit.changed(curve);
    return true;
}

bool TOffsetCommands::trimArc(TEdit& edit, TSV_Path& arc, TPointF q) {
    // Arc pieces shorter than this are slivers of the cut.
    constexpr double kMinArcPieceMm = 0.4;
    const TPointF c = arc.FCenter, st = arc.FStartPt;
    const float sweep = arc.FSweepAngle;
    const double span = std::abs(double(sweep));
    const double sign = sweep < 0 ? -1 : 1;
    const double posQ = arcPositionDeg(c, st, sweep, q);
    double posA = 0, posB = span;
    for (TPointF p : meetingPointsOf(arc)) {
        double pos = arcPositionDeg(c, st, sweep, p);
        if (pos < posQ)
            posA = std::max(posA, pos);
        else if (pos > posQ)
            posB = std::min(posB, pos);
    }
    auto longEnough = [&](double deg) {
        return roundHalfAway(arc.FWidth * degToRad(deg), 2) > kMinArcPieceMm;
    };
    std::vector<std::shared_ptr<TSV_Path>> pieces;
    const TPointF radius(arc.FWidth, arc.FHeight);
    if (posA > 0 && longEnough(posA)) {
        pieces.push_back(newLike(arc));
        pieces.back()->drawArcPath(c, radius, st, turnPointAboutCenter(st, c, sign * posA),
                                   float(sign * posA));
    }
    if (posB < span && longEnough(span - posB)) {
        pieces.push_back(newLike(arc));
        pieces.back()->drawArcPath(c, radius, turnPointAboutCenter(st, c, sign * posB), arc.FEndPt,
                                   float(sign * (span - posB)));
    }
    const int layer = arc.FLayerID;
    edit.remove(arc);
    for (auto& p : pieces)
        edit.add(p, layer);
    return true;
}

bool TOffsetCommands::trimCircle(TEdit& edit, TSV_Path& circle, TPointF q) {
    // As for arcs: a remaining piece shorter than this is a sliver.
    constexpr double kMinArcPieceMm = 0.4;
    const TPointF c = circle.FCenter;
    const double r = circle.FWidth / 2.0;
    const double aq = pointAngleDeg(c, q);
    // The nearest meeting points back (A) and ahead (B) of the click, going round.
    double back = 360, ahead = 360, angleA = 0, angleB = 0;
    for (TPointF p : meetingPointsOf(circle)) {
        double ap = pointAngleDeg(c, p);
        double db = std::fmod(aq - ap + 720, 360), da = std::fmod(ap - aq + 720, 360);
        if (db > 0 && db < back) {
            back = db;
            angleA = ap;
        }
        if (da > 0 && da < ahead) {
            ahead = da;
            angleB = ap;
        }
    }
    // The piece kept runs from B on round to A, away from the click. With fewer than two
    // meeting points the clicked piece is the whole circle.
    const double sweep = std::fmod(angleA - angleB + 720, 360);
    if (back >= 360 || ahead >= 360 || sweep <= 0 ||
        roundHalfAway(r * degToRad(sweep), 2) <= kMinArcPieceMm) {
        edit.remove(circle);
        return true;
    }
    auto at = [&](double deg) {
        return TPointF::fromDouble(c.X + r * std::cos(degToRad(deg)),
                                   c.Y + r * std::sin(degToRad(deg)));
    };
    edit.change(circle).drawArcPath(c, TPointF::fromDouble(r, r), at(angleB), at(angleA),
                                    float(sweep));
    edit.changed(circle);
    return true;
}

TSV_Path* TOffsetCommands::splitBezierAt(TSV_Path& shape, TPointF p) {
    // A click farther than this from the curve was not meant for it.
    constexpr float kSplitReachMm = 3;
    if (!shape.isType(TSV_Path::kBezier))
        return nullptr;
    TPointF r;
    const double t = shape.findNearestBezierT(p, r);
    if (distance(r, p) > kSplitReachMm || isSamePoint(r, shape.FStartPt, 0) ||
        isSamePoint(r, shape.FEndPt, 0))
        return nullptr;
    auto [first, second] = splitBezier(bezierPointsOf(shape), t);
    TEdit edit(FEd);
    auto rest = newLike(shape);
    rest->drawBezierPath(second.P0, second.P1, second.P2, second.P3);
    edit.change(shape).drawBezierPath(first.P0, first.P1, first.P2, first.P3);
    edit.changed(shape);
    TSV_Path& added = edit.add(rest, shape.FLayerID);
    FEd.view().repaintCanvas();
    edit.commit();
    return &added;
}

// --- notches ---

bool TOffsetCommands::notchStep(TSV_Path* hit, TPointF p) {
    if (FNotchPoint)
        return makeNotch(p);
    if (!hit)
        return false;
    int interval = -1;
    if (hit->isOnPath(p, interval)) {
        FNotchPoint = p;
    } else if (auto near = nearestOnOutline(*hit, p)) {
        // The on-path test is tight on long straight lines (its tolerance is on the cross
        // product); a click the hit test put on this outline is moved onto it instead of
        // being ignored.
        FNotchPoint = near->first;
    }
    if (FNotchPoint)
        FEd.view().repaintCanvas();
    return false;
}

std::optional<TNotchGeometry> TOffsetCommands::notchPreview(TPointF q) const {
    if (!FNotchPoint)
        return std::nullopt;
    return notchGeometry(*FNotchPoint, q, notchDepth(), notchAngle());
}

bool TOffsetCommands::makeNotch(TPointF q) {
    if (!FNotchPoint)
        return false;
    const TPointF a = *FNotchPoint;
    FNotchPoint.reset();
    const std::vector<TSV_Path*> under = shapesUnder(a);
    if (under.empty())
        return false;
    const TNotchGeometry g = notchGeometry(a, q, notchDepth(), notchAngle());
    TEdit edit(FEd);
    auto minus = FEd.newShape();
    minus->drawLinePath(g.Tip, g.FlankMinus);
    auto plus = FEd.newShape();
    plus->drawLinePath(g.Tip, g.FlankPlus);
    TSV_Path* flanks[2] = {&edit.add(minus, FEd.FActiveLayer), &edit.add(plus, FEd.FActiveLayer)};
    const TPointF toTip = unitVector(a, g.Tip);
    for (int f = 0; f < 2; ++f) {
        TSV_Path& flank = *flanks[f];
        const TSV_Path* sibling = flanks[1 - f];
        const TPointF along = unitVector(g.Tip, flank.FEndPt);
        struct THit {
            TPointF P;
            TSV_Path* Shape;
        };
        std::vector<THit> hits;
        std::vector<TSV_Path*> crossed;
        for (const TIntersection& I : FEd.FCrossings.intersections().items()) {
            TSV_Path* other = I.FPath1 == &flank   ? I.FPath2
                              : I.FPath2 == &flank ? I.FPath1
                                                   : nullptr;
            if (!other || other == sibling || other == &flank || isSamePoint(I.FPoint, a, 0))
                continue;
            if (!isSamePoint(unitVector(g.Tip, I.FPoint), along, 0))
                continue;
            hits.push_back({I.FPoint, other});
            if (std::find(crossed.begin(), crossed.end(), other) == crossed.end())
                crossed.push_back(other);
        }
        std::vector<TSV_Path*> candidates;
        if (crossed.size() == 1) {
            candidates = crossed;
        } else {
            for (TSV_Path* s : under)
                for (TSV_Path* c : crossed)
                    if (s->FColor == c->FColor)
                        candidates.push_back(s);
        }
        const THit* end = nullptr;
        if (candidates.size() == 1) {
            // Along the flank from the tip, the first time it reaches the candidate.
            for (const THit& h : hits)
                if (h.Shape == candidates.front() &&
                    (!end || distance(g.Tip, h.P) < distance(g.Tip, end->P)))
                    end = &h;
        } else {
            for (const THit& h : hits)
                if (!end || dot(unitVector(a, h.P), toTip) < dot(unitVector(a, end->P), toTip))
                    end = &h;
        }
        if (!end)
            continue;
        edit.change(flank).drawLinePath(g.Tip, end->P);
        flank.copyPalletValuesFrom(*end->Shape);
        edit.changed(flank);
    }
    FEd.view().repaintCanvas();
    edit.commit();
    return true;
}

// --- Bezier offset support ---

bool TOffsetCommands::canShowHideBezierOffsetSupport(const std::vector<TSV_Path*>& outlines) {
    for (const TSV_Path* s : outlines)
        if (s->isType(TSV_Path::kBezier))
            return true;
    return false;
}

void TOffsetCommands::actShowHideBeizerOffsetSupportLInesExecute() {
    std::vector<TSV_Path*> curves;
    for (TSV_Path* s : FEd.selectedShapes(true, true))
        if (s->isType(TSV_Path::kBezier))
            curves.push_back(s);
    if (curves.empty())
        return;
    TEdit edit(FEd);
    for (TSV_Path* s : curves) {
        edit.change(*s).FShowBezierOffsetSupport = !s->FShowBezierOffsetSupport;
        edit.changed(*s);
    }
    FEd.view().repaintCanvas();
    edit.commit();
}

std::vector<TSegmentF> TOffsetCommands::offsetSupportLinesOf(const TSV_Path& curve) const {
    return offsetSupportLines(curve, offsetDistance());
}
