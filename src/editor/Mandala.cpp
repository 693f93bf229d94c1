#include "editor/Mandala.h"

#include "editor/CanvasInput.h"
#include "editor/CommandTable.h"
#include "editor/Edit.h"
#include "editor/Painting.h"
#include "editor/SV_Editor.h"
#include "infra/Guid.h"
#include "infra/NumberText.h"
#include "model/SV_Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace {

constexpr double kDeg = std::numbers::pi / 180;
// A circle this close to the centre is cut into one arc per section.
constexpr double kCentredCircleMm = 0.1;
constexpr float kGuideThickness = 0.75f;
constexpr float kGuideOpacity = 0.6f;
constexpr float kViewScaleOnSwitch = 3;

TPointF direction(double deg) {
    return TPointF::fromDouble(std::cos(deg * kDeg), std::sin(deg * kDeg));
}

double angleBetween(TPointF a, TPointF b) {
    const double la = a.length(), lb = b.length();
    if (la == 0 || lb == 0)
        return 0;
    const double c = (double(a.X) * b.X + double(a.Y) * b.Y) / (la * lb);
    return std::acos(std::clamp(c, -1.0, 1.0)) / kDeg;
}

bool isCircle(const TSV_Path& s) {
    return s.isType(TSV_Path::kEllipse) && std::abs(s.FWidth - s.FHeight) < 1e-4f;
}

} // namespace

bool repeatsInMandala(const TSV_Path& s) {
    return s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) || s.isType(TSV_Path::kArc) ||
           s.isType(TSV_Path::kEllipse);
}

TPointF mandalaReferencePoint(const TSV_Path& s) {
    return s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) || s.isType(TSV_Path::kArc)
               ? s.FStartPt
               : s.getMinMaxRect().CenterPoint();
}

double mandalaBoundaryAngle(int i, int n, double rho) {
    return i * 360.0 / n + rho;
}

int mandalaSectionOf(TPointF p, TPointF centre, int n, double rho) {
    const TPointF v = p - centre;
    const double step = 360.0 / n;
    for (int i = 0; i + 1 < n; ++i)
        if (angleBetween(v, direction(mandalaBoundaryAngle(i, n, rho))) <= step &&
            angleBetween(v, direction(mandalaBoundaryAngle(i + 1, n, rho))) <= step)
            return i;
    return n - 1;
}

TPointF mandalaRotate(TPointF p, TPointF centre, int n, int from, int to) {
    if (from == to)
        return p;
    return turnPointAboutCenter(p, centre, (to - from) * 360.0 / n);
}

TPointF mandalaMirror(TPointF p, TPointF centre, int n, int s, double rho) {
    const TPointF u = direction((s + 0.5) * 360.0 / n + rho);
    const TPointF v = p - centre;
    const double along = double(v.X) * u.X + double(v.Y) * u.Y;
    const TPointF foot = centre + u * float(along);
    return foot * 2 - p;
}

std::vector<double> mandalaCircleGuides(const std::string& text, bool relative) {
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', ' ');
    std::vector<double> out;
    double total = 0;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i])))
            ++i;
        size_t j = i;
        while (j < t.size() && !std::isspace(static_cast<unsigned char>(t[j])))
            ++j;
        if (j > i) {
            double v = 0;
            if (sv::parseRealText(t.substr(i, j - i), v) && v > 0 && std::isfinite(v)) {
                total = relative ? total + v : v;
                out.push_back(total);
            }
        }
        i = j;
    }
    return out;
}

TMandalaCommands::TMandalaCommands(TSV_Editor& ed) : FEd(ed) {
    readCircleTemplate();
    // A change to one member reaches every member of its set in the same edit.
    ed.addEditHook([this](TEdit& edit, const std::vector<TSV_Path*>&) {
        if (FInUpdate)
            return;
        FInUpdate = true;
        std::set<int32_t> done;
        for (TSV_Path* s : edit.changedShapes())
            if (s->FMandalaID > 0 && done.insert(s->FMandalaID).second)
                updateSet(edit, *s);
        FInUpdate = false;
    });
}

void TMandalaCommands::registerActions(TCommandTable& a) {
    a.add("actMirrorMandalaItem", "Mirror within a mandala section",
          [this] { actMirrorMandalaItemExecute(); })
        .keys({"Ctrl+Y"})
        .enabledWhen([](const TCommandContext& c) {
            // The selection the table worked out once for every command.
            for (const TSV_Path* s : c.Selected)
                if (s->FMandalaID > 0)
                    return true;
            return false;
        });
    a.add("actSetAsMandalaCenter", "Set As Mandala Center", [this] {
        FSettings.Center = FEd.FMousePos;
        FEd.view().repaintCanvas();
    });
    a.add("btnMandala_CalcIntersections", "Recalc Intersections",
          [this] { recalcIntersections(); });
    a.add("btnMandala_ClearIntersections", "Clear Intersections", [this] { clearIntersections(); });
}

void TMandalaCommands::readCircleTemplate() {
    FGuides.clear();
    for (double r : mandalaCircleGuides(FSettings.CircleTemplate, FSettings.RelativeDiameter))
        FGuides.push_back(r * FSettings.CircleFactor);
}

void TMandalaCommands::setMode(bool on) {
    FSettings.Mode = on;
    if (on) {
        TViewState& v = FEd.FViewState;
        const TPointF canvasSizePx = v.FCanvasSize;
        const TPointF c = v.realToScreen(FSettings.Center);
        if (c.X < 0 || c.Y < 0 || c.X > canvasSizePx.X || c.Y > canvasSizePx.Y) {
            v.FScale = TPointF(kViewScaleOnSwitch, kViewScaleOnSwitch);
            v.FOffset = canvasSizePx / 2 - FSettings.Center * kViewScaleOnSwitch;
        }
    } else {
        FSettings.CenterChangeMode = false;
    }
    readCircleTemplate();
    FEd.view().repaintCanvas();
}

std::shared_ptr<TSV_Path> TMandalaCommands::copyInto(const TSV_Path& src, int from, int to,
                                                     TPointF centre, int n) const {
    std::shared_ptr<TSV_Path> m(src.createCopy());
    m->FGUID = TGuid::newGuid(); // each member is a shape of its own
    auto rot = [&](TPointF p) { return mandalaRotate(p, centre, n, from, to); };
    const std::string& t = src.FShapeType;
    if (t == TSV_Path::kLine) {
        m->drawLinePath(rot(src.FStartPt), rot(src.FEndPt));
    } else if (t == TSV_Path::kBezier) {
        m->drawBezierPath(rot(src.FStartPt), rot(src.FBezierCp1), rot(src.FBezierCp2),
                          rot(src.FEndPt));
    } else if (t == TSV_Path::kEllipse) {
        m->drawEllipsePath(rot(src.FCenter), src.FWidth, src.FHeight);
    } else if (t == TSV_Path::kArc) {
        m->drawArcPath(rot(src.FCenter), {src.FWidth, src.FHeight}, rot(src.FStartPt),
                       rot(src.FEndPt), src.FSweepAngle);
    } else {
        // Outlines, texts, dots and holes: turned with their section about their own
        // centre, then put where their centre goes.
        const TPointF own = src.getMinMaxRect().CenterPoint();
        const TPointF to2 = rot(own);
        const double deg = (to - from) * 360.0 / n;
        for (size_t i = 0; i < m->FData.count(); ++i)
            m->FData[i].Point = turnPointAboutCenter(m->FData[i].Point, own, deg) + (to2 - own);
        m->FStartPt = rot(src.FStartPt);
        m->FEndPt = rot(src.FEndPt);
        m->FCenter = rot(src.FCenter);
        if (!src.isType(TSV_Path::kOther))
            m->FRotation = float(std::remainder(double(src.FRotation) + deg, 360.0));
        m->resetBoundary();
    }
    return m;
}

TSV_Path* TMandalaCommands::makeSet(TEdit& edit, std::shared_ptr<TSV_Path> drawn, bool select) {
    const int n = std::clamp(FSettings.Sections, 2, 36);
    const double rho = FSettings.Rotation;
    const TPointF c = FSettings.Center;
    // A circle about the centre: one arc per section.
    if (isCircle(*drawn) && distance(drawn->FCenter, c) <= kCentredCircleMm) {
        const float r = drawn->FWidth / 2;
        const TPointF st = c + direction(mandalaBoundaryAngle(0, n, rho)) * r;
        const TPointF ep = c + direction(mandalaBoundaryAngle(1, n, rho)) * r;
        drawn->drawArcPath(c, {r, r}, st, ep, float(360.0 / n));
    }
    const int k =
        mandalaSectionOf(FFigureReference.value_or(mandalaReferencePoint(*drawn)), c, n, rho);
    const int32_t setId = FEd.nextId();
    TSV_Path* drawnMember = nullptr;
    for (int i = 0; i < n; ++i) {
        std::shared_ptr<TSV_Path> m = copyInto(*drawn, k, i, c, n);
        m->updateId(i == k ? drawn->FID : FEd.nextId());
        m->FMandalaID = setId;
        m->FMandalaSectionID = i;
        m->FMandalaCenter = c;
        m->FNumMandalaSections = n;
        m->FMandalaRotation = float(rho);
        m->FSelected = false;
        TSV_Path& added = edit.add(std::move(m), FEd.FActiveLayer);
        if (i == k) {
            drawnMember = &added;
            if (select)
                FEd.selectShape(added, true);
        }
    }
    return drawnMember;
}

void TMandalaCommands::updateSet(TEdit& edit, TSV_Path& p) {
    const int n = p.FNumMandalaSections;
    if (p.FMandalaID <= 0 || n < 2)
        return;
    const int k = std::clamp(p.FMandalaSectionID, 0, n - 1);
    std::vector<TSV_Path*> bySection(size_t(n), nullptr);
    for (const auto& s : FEd.PathList.shapes())
        if (s->FMandalaID == p.FMandalaID && s->FMandalaSectionID >= 0 && s->FMandalaSectionID < n)
            bySection[size_t(s->FMandalaSectionID)] = s.get();
    for (int i = 0; i < n; ++i) {
        if (i == k)
            continue;
        std::shared_ptr<TSV_Path> fresh = copyInto(p, k, i, p.FMandalaCenter, n);
        fresh->FMandalaSectionID = i;
        fresh->FSelected = false;
        if (TSV_Path* m = bySection[size_t(i)]) {
            if (m == &p)
                continue;
            fresh->updateId(m->FID);
            fresh->FGUID = m->FGUID;
            fresh->FSelected = m->FSelected;
            edit.change(*m).restoreState(*fresh);
            m->resetBoundary();
        } else {
            fresh->updateId(FEd.nextId());
            edit.add(std::move(fresh), p.FLayerID);
        }
    }
}

void TMandalaCommands::follow(TEdit& edit, const std::vector<TSV_Path*>& moved) {
    std::set<int32_t> done;
    for (TSV_Path* s : moved)
        if (s->FMandalaID > 0 && done.insert(s->FMandalaID).second)
            updateSet(edit, *s);
}

void TMandalaCommands::adoptAsNewSet(TEdit& edit, TSV_Path& copy) {
    const int n = copy.FNumMandalaSections;
    if (n < 2) {
        copy.FMandalaID = 0;
        return;
    }
    copy.FMandalaID = FEd.nextId();
    copy.FMandalaSectionID = mandalaSectionOf(mandalaReferencePoint(copy), copy.FMandalaCenter, n,
                                              copy.FMandalaRotation);
    updateSet(edit, copy);
}

void TMandalaCommands::memberSelected(const TSV_Path& m) {
    if (m.FMandalaID <= 0)
        return;
    FSettings.Center = m.FMandalaCenter;
    FSettings.Sections = m.FNumMandalaSections;
    FSettings.Rotation = m.FMandalaRotation;
}

void TMandalaCommands::actMirrorMandalaItemExecute() {
    // One mirror per set, whichever of its members are selected.
    std::vector<TSV_Path*> sources;
    std::set<int32_t> sets;
    for (TSV_Path* s : FEd.selectedShapes())
        if (s->FMandalaID > 0 && sets.insert(s->FMandalaID).second)
            sources.push_back(s);
    if (sources.empty())
        return;
    TEdit edit(FEd);
    const TMandalaSettings saved = FSettings;
    bool any = false;
    for (TSV_Path* s : sources) {
        const int n = s->FNumMandalaSections;
        if (n < 2)
            continue;
        const int sec = s->FMandalaSectionID;
        const TPointF c = s->FMandalaCenter;
        const double rho = s->FMandalaRotation;
        auto mir = [&](TPointF p) { return mandalaMirror(p, c, n, sec, rho); };
        std::shared_ptr<TSV_Path> m(s->createCopy());
        m->updateId(FEd.nextId());
        m->FGUID = TGuid::newGuid();
        m->FMandalaID = 0;
        if (s->isType(TSV_Path::kLine))
            m->drawLinePath(mir(s->FStartPt), mir(s->FEndPt));
        else if (s->isType(TSV_Path::kBezier))
            m->drawBezierPath(mir(s->FStartPt), mir(s->FBezierCp1), mir(s->FBezierCp2),
                              mir(s->FEndPt));
        else if (s->isType(TSV_Path::kEllipse))
            m->drawEllipsePath(mir(s->FCenter), s->FWidth, s->FHeight);
        else if (s->isType(TSV_Path::kArc))
            // The mirrored start stays the start; a reflection turns the sweep round.
            m->drawArcPath(mir(s->FCenter), {s->FWidth, s->FHeight}, mir(s->FStartPt),
                           mir(s->FEndPt), -s->FSweepAngle);
        else
            continue;
        FSettings.Center = c;
        FSettings.Sections = n;
        FSettings.Rotation = float(rho);
        FFigureReference.reset();
        makeSet(edit, m, false);
        any = true;
    }
    FSettings = saved;
    if (any)
        edit.commit();
}

void TMandalaCommands::recalcIntersections() {
    // Every member named as changed gets its points again when the edit closes; the sets
    // themselves are already in step, so they are not rebuilt, and the button computes
    // even while calculation is skipped.
    FInUpdate = true;
    const bool skip = FSettings.SkipIntersections;
    FSettings.SkipIntersections = false;
    TEdit edit(FEd);
    for (const auto& s : FEd.PathList.shapes())
        if (s->FMandalaID > 0)
            edit.change(*s);
    edit.commit();
    FSettings.SkipIntersections = skip;
    FInUpdate = false;
    FEd.view().repaintCanvas();
}

void TMandalaCommands::clearIntersections() {
    for (const auto& s : FEd.PathList.shapes())
        if (s->FMandalaID > 0)
            FEd.FCrossings.removeIntersectionsOf(*s);
    FEd.view().repaintCanvas();
}

std::vector<TPointF> TMandalaCommands::guideSnapPoints() const {
    std::vector<TPointF> out;
    const int m = 2 * std::clamp(FSettings.Sections, 2, 36);
    for (double r : FGuides)
        for (int j = 0; j < m; ++j)
            out.push_back(FSettings.Center +
                          direction(FSettings.Rotation + j * 360.0 / m) * float(r));
    return out;
}

void TMandalaCommands::paintGuides(TPaintContext& c) const {
    if (!FSettings.Mode || c.Printing())
        return;
    const int m = 2 * std::clamp(FSettings.Sections, 2, 36);
    const TPointF centre = c.View.realToScreen(FSettings.Center);
    c.Canvas.save();
    for (int j = 0; j < m; ++j) {
        c.Canvas.setStroke(j % 2 == 0 ? c.Colors.FMandalaSectionColor
                                      : c.Colors.FMandalaSectionColor2,
                           kGuideThickness, TDashStyle::Solid);
        const TPointF end = FSettings.Center +
                            direction(FSettings.Rotation + j * 360.0 / m) * FSettings.SectionLength;
        c.Canvas.drawLine(centre, c.View.realToScreen(end), kGuideOpacity);
    }
    c.Canvas.setStroke(c.Colors.FMandalaSectionColor, kGuideThickness, TDashStyle::Solid);
    const float scale = c.View.FScale.X;
    for (double r : FGuides) {
        const float rp = float(r) * scale;
        c.Canvas.strokeEllipse({centre.X - rp, centre.Y - rp, centre.X + rp, centre.Y + rp},
                               kGuideOpacity);
    }
    c.Canvas.restore();
}
