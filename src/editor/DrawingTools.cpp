// One object per drawing tool: how its clicks become shapes, and the live preview of what
// the next click would make. The mouse protocol (CanvasInput.cpp) decides when a release is
// a click and hands the tool the snapped point in millimetres.
#include "editor/CanvasInput.h"

#include "editor/Mandala.h"
#include "editor/OffsetCommands.h"
#include "editor/RepositoryCommands.h"
#include "editor/StitchCommands.h"
#include "editor/TextCommands.h"
#include "model/Intersections.h"
#include "model/OffsetGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

using TArcMode = TToolOptions::TArcMode;
using TLineAngleMode = TToolOptions::TLineAngleMode;

// The dot tool's dot has the radius the painter gives dots.
constexpr float kDotRadiusMm = 0.45f;
// Half axes this close make one circle shape rather than four curves.
constexpr double kCircleAxisTolMm = 0.01;
// When rounding loses the centre of an arc whose chord is a full diameter, the end moves
// just inside the circle so that one centre exists.
constexpr double kChordShrink = 0.9999;
// A centre this close to another counts as the same point (a half circle).
constexpr double kSameCentreMm = 1e-6;
// A point this close to an outline lies on it (the mark tool's reference point).
constexpr double kOnOutlineMm = 0.01;
// Three points count as collinear when the sine of their angle is below this.
constexpr double kCollinearSine = 1e-7;
// The arc tool's radius and ratio boxes move by this much per wheel step.
constexpr double kArcBoxStep = 0.5;
constexpr double kMinArcBox = 0.5;

// --- preview look ---
constexpr float kPreviewWidthFactor = 1.5f;
constexpr const char* kLabelFont = "sans-serif";
constexpr float kLabelFontSize = 14;
constexpr float kRectLabelFontSize = 20;
constexpr float kLabelRisePx = 30;
constexpr float kLabelGapPx = 4;
constexpr float kArcLabelOpacity = 0.8f;
constexpr float kCentreDotPx = 3;
constexpr float kRingPx = 5;
constexpr float kAngleArcMm = 3;
constexpr TAlphaColor kBlue = 0xFF0000FF;
constexpr TAlphaColor kYellow = 0xFFFFFF00;
constexpr float kArmSquarePx = 2;
constexpr float kHoleDotPx = 3;
constexpr float kHoleDotOpacity = 0.6f;
constexpr float kHoleOutlineWidth = 1.5f;
constexpr float kHoleOutlineOpacity = 0.7f;
constexpr float kReachWidth = 0.8f;
constexpr float kRouteWidth = 2;

// --- plane geometry the tools need ---

double cross(TPointF a, TPointF b) {
    return double(a.X) * b.Y - double(a.Y) * b.X;
}
double dot(TPointF a, TPointF b) {
    return double(a.X) * b.X + double(a.Y) * b.Y;
}
// The signed angle turning a into b, degrees in (-180, 180]; positive turns from +x
// towards +y.
double signedAngleDeg(TPointF a, TPointF b) {
    return radToDeg(std::atan2(cross(a, b), dot(a, b)));
}
TPointF turned90(TPointF v) {
    return {-v.Y, v.X};
}
TPointF midpoint(TPointF a, TPointF b) {
    return TPointF::fromDouble((double(a.X) + b.X) / 2, (double(a.Y) + b.Y) / 2);
}

// The centres of the circles of radius r through a and b. `Half` when a and b lie a
// diameter apart, so both centres are the chord's middle.
struct TArcCentres {
    TPointF A, B;
    bool Half = false;
};
std::optional<TArcCentres> centresThrough(TPointF a, TPointF b, double r) {
    const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
    const double d = std::hypot(dx, dy);
    if (d == 0 || !(r > 0) || !std::isfinite(r))
        return std::nullopt;
    const double h2 = r * r - d * d / 4;
    if (h2 < 0)
        return std::nullopt;
    const double h = std::sqrt(h2);
    const double mx = (double(a.X) + b.X) / 2, my = (double(a.Y) + b.Y) / 2;
    const double nx = -dy / d, ny = dx / d;
    TArcCentres c;
    c.A = TPointF::fromDouble(mx + nx * h, my + ny * h);
    c.B = TPointF::fromDouble(mx - nx * h, my - ny * h);
    c.Half = h < kSameCentreMm;
    if (c.Half)
        c.B = c.A;
    return c;
}

// The centre of the circle through three points; nullopt when they are collinear or two
// coincide.
std::optional<TPointF> circleCentre(TPointF a, TPointF b, TPointF c) {
    const TPointF ab = b - a, ac = c - a;
    const double cr = cross(ab, ac);
    if (std::abs(cr) <= kCollinearSine * ab.length() * ac.length() || cr == 0)
        return std::nullopt;
    const double ab2 = dot(ab, ab), ac2 = dot(ac, ac);
    const double ux = (double(ac.Y) * ab2 - double(ab.Y) * ac2) / (2 * cr);
    const double uy = (double(ab.X) * ac2 - double(ac.X) * ab2) / (2 * cr);
    if (!std::isfinite(ux) || !std::isfinite(uy))
        return std::nullopt;
    return TPointF::fromDouble(a.X + ux, a.Y + uy);
}

// Everything an arc needs, ready for createArc.
struct TArcPlan {
    TPointF Centre;
    double Radius = 0;
    TPointF St, Ep;
    double Sweep = 0;
};

// The end of a radius-mode arc after its adjustments (pulled back to one diameter, or
// just inside it when rounding loses the centre), with the centres it allows.
struct TChord {
    TPointF End;
    TArcCentres Centres;
};
std::optional<TChord> fitChord(TPointF s, TPointF e, double r) {
    const double d = distance(s, e);
    if (d == 0 || !(r > 0) || !std::isfinite(r))
        return std::nullopt;
    const TPointF u = unitVector(s, e);
    if (d > 2 * r)
        e = s + u * float(2 * r);
    if (auto c = centresThrough(s, e, r))
        return TChord{e, *c};
    e = s + u * float(kChordShrink * 2 * r);
    if (auto c = centresThrough(s, e, r))
        return TChord{e, *c};
    return std::nullopt;
}

// The arc of radius r from s to e that bulges towards m: its centre is the one farther
// from m. A half circle goes round on the side of m.
std::optional<TArcPlan> arcByRadius(TPointF s, TPointF e, double r, TPointF m) {
    std::optional<TChord> ch = fitChord(s, e, r);
    if (!ch)
        return std::nullopt;
    TArcPlan plan;
    plan.St = s;
    plan.Ep = ch->End;
    plan.Radius = r;
    const TArcCentres& c = ch->Centres;
    if (c.Half) {
        plan.Centre = c.A;
        const TPointF plus = turnPointAboutCenter(s, c.A, 90);
        const TPointF minus = turnPointAboutCenter(s, c.A, -90);
        plan.Sweep = distance(m, plus) < distance(m, minus) ? 180 : -180;
    } else {
        plan.Centre = distance(m, c.A) >= distance(m, c.B) ? c.A : c.B;
        plan.Sweep = signedAngleDeg(s - plan.Centre, plan.Ep - plan.Centre);
    }
    return plan;
}

// The arc from s to e passing through m.
std::optional<TArcPlan> arcThrough(TPointF s, TPointF e, TPointF m) {
    std::optional<TPointF> c = circleCentre(s, e, m);
    if (!c)
        return std::nullopt;
    double r = distance(s, *c);
    if (distance(*c, midpoint(s, e)) < kSameCentreMm * std::max(1.0, r)) {
        // A half circle: which way round would hang on the last bit of a float. Moving m
        // just inside makes the side unambiguous.
        m = *c + unitVector(*c, m) * float(kChordShrink * r);
        c = circleCentre(s, e, m);
        if (!c)
            return std::nullopt;
        r = distance(s, *c);
    }
    TArcPlan plan;
    plan.Centre = *c;
    plan.Radius = r;
    plan.St = s;
    plan.Ep = e;
    const double minor = signedAngleDeg(s - *c, e - *c);
    const double around = angleBetweenVectors(s - *c, m - *c) + angleBetweenVectors(e - *c, m - *c);
    plan.Sweep = around > 180 ? minor - std::copysign(360.0, minor) : minor;
    return plan;
}

// --- the document as the tools look at it ---

bool usable(TSV_Editor& ed, const TSV_Path& s) {
    return ed.PathList.GetlayerVisible(s.FLayerID) && ed.FPallet.isLineTypeVisible(s);
}
bool hasEnds(const TSV_Path& s) {
    return s.isType(TSV_Path::kLine) || s.isType(TSV_Path::kBezier) || s.isType(TSV_Path::kArc);
}
bool isEndOf(const TSV_Path& s, TPointF p) {
    return hasEnds(s) && (fuzzyEqual(s.FStartPt, p) || fuzzyEqual(s.FEndPt, p));
}

// The directions, pointing away from p, that a relative line angle is measured from: the
// lines ending at p, and the lines crossing there when p is a crossing of lines.
std::vector<TPointF> referenceDirections(TSV_Editor& ed, TPointF p) {
    std::vector<TPointF> ending, through;
    int crossingLines = 0;
    for (const auto& sp : ed.PathList.shapes()) {
        const TSV_Path& s = *sp;
        if (!s.isType(TSV_Path::kLine) || !usable(ed, s))
            continue;
        const bool atSt = isSamePoint(s.FStartPt, p, 0), atEp = isSamePoint(s.FEndPt, p, 0);
        if (atSt && atEp)
            continue;
        if (atSt) {
            ending.push_back(unitVector(p, s.FEndPt));
        } else if (atEp) {
            ending.push_back(unitVector(p, s.FStartPt));
        } else if (distanceToSegment(p, s.FStartPt, s.FEndPt) < kOnOutlineMm) {
            through.push_back(unitVector(p, s.FStartPt));
            through.push_back(unitVector(p, s.FEndPt));
            ++crossingLines;
        }
    }
    if (crossingLines > 0 && ending.size() + size_t(crossingLines) >= 2)
        ending.insert(ending.end(), through.begin(), through.end());
    return ending;
}

// Where the line tool's second click at q ends the line from p, under the line options.
struct TLinePlan {
    TPointF End;
    std::optional<TPointF> Reference; // the direction a relative angle was measured from
    TPointF Dir;
};
std::optional<TLinePlan> planLine(TCanvasInput& in, TPointF p, TPointF q, bool shift) {
    const TToolOptions& o = in.toolOptions();
    if (shift || o.LineAngleMode == TLineAngleMode::Horizontal) {
        if (std::abs(q.Y - p.Y) > std::abs(q.X - p.X))
            q = {p.X, q.Y};
        else
            q = {q.X, p.Y};
    }
    TLinePlan plan;
    plan.Dir = unitVector(p, q);
    plan.End = q;
    if (o.LineAngleMode == TLineAngleMode::Relative && o.LineAngle != 0) {
        double best = -1;
        for (TPointF ref : referenceDirections(in.editor(), p)) {
            for (double a : {o.LineAngle, -o.LineAngle}) {
                const TPointF cand = unitVectorAtAngle(ref, a);
                const double d = distance(p + cand, q);
                if (best < 0 || d < best) {
                    best = d;
                    plan.Dir = cand;
                    plan.Reference = ref;
                }
            }
        }
    }
    if (plan.Reference || o.LineLengthOn) {
        const double len = o.LineLengthOn ? o.LineLength : distance(p, q);
        plan.End = TPointF::fromDouble(p.X + plan.Dir.X * len, p.Y + plan.Dir.Y * len);
    }
    if (plan.End == p || plan.Dir == TPointF())
        return std::nullopt;
    return plan;
}

// The half axes of the ellipse tool for the centre c and the corner q.
struct TEllipseAxes {
    double Rx = 0, Ry = 0;
};
TEllipseAxes ellipseAxes(const TToolOptions& o, TPointF c, TPointF q, bool shift) {
    if (o.EllipseXlenOn) {
        const double w = o.EllipseXlen, h = o.EllipseYlenOn ? o.EllipseYlen : w;
        q = TPointF::fromDouble(c.X + w / 2, c.Y + h / 2);
    }
    TEllipseAxes a{std::abs(double(q.X) - c.X), std::abs(double(q.Y) - c.Y)};
    if (shift)
        a.Rx = a.Ry = std::max(a.Rx, a.Ry);
    return a;
}

// The rectangle tool's opposite corner with the fixed sizes applied.
TPointF rectCorner(const TToolOptions& o, TPointF p, TPointF q) {
    if (o.RectWidthOn)
        q.X = float(p.X + o.RectWidth);
    if (o.RectHeightOn)
        q.Y = float(p.Y + o.RectHeight);
    return q;
}

// The end points the centre line tool accepts: ends of shapes and the snap candidates.
bool isCentreLineAnchor(TCanvasInput& in, TPointF p) {
    TSV_Editor& ed = in.editor();
    for (const auto& s : ed.PathList.shapes())
        if (usable(ed, *s) && isEndOf(*s, p))
            return true;
    for (TPointF c : in.snapCandidates(p))
        if (fuzzyEqual(c, p))
            return true;
    return false;
}

// The dividing lines of the centre line tool between a and b.
std::vector<TSegmentF> centreLines(const TToolOptions& o, TPointF a, TPointF b) {
    std::vector<TSegmentF> out;
    const int n = std::max(1, o.NumDividingCenter);
    const TPointF nrm = turned90(unitVector(a, b));
    const double half = o.CenterLineLength / 2;
    for (int i = 0; i <= n; ++i) {
        if ((i == 0 || i == n) && !o.DrawEdges)
            continue;
        const double t = double(i) / n;
        const double cx = a.X + (double(b.X) - a.X) * t, cy = a.Y + (double(b.Y) - a.Y) * t;
        out.push_back({TPointF::fromDouble(cx + nrm.X * half, cy + nrm.Y * half),
                       TPointF::fromDouble(cx - nrm.X * half, cy - nrm.Y * half)});
    }
    return out;
}

// --- distance marks ---

constexpr TAlphaColor kTemporaryMarkColor = 0xFFFF0000;
constexpr float kTemporaryMarkWidth = 2;

bool markable(const TSV_Path& s) {
    return hasEnds(s) || s.isType(TSV_Path::kEllipse);
}
// The lines, curves, arcs and ellipses whose outline passes through p.
std::vector<TSV_Path*> shapesThrough(TSV_Editor& ed, TPointF p) {
    std::vector<TSV_Path*> out;
    for (const auto& s : ed.PathList.shapes()) {
        if (!markable(*s) || !usable(ed, *s))
            continue;
        auto near = nearestOnOutline(*s, p);
        if (near && near->second < kOnOutlineMm)
            out.push_back(s.get());
    }
    return out;
}
// The direction of the outline at p: that of the straight piece nearest to it.
TPointF directionAt(const TSV_Path& s, TPointF p) {
    TPointF dir;
    double best = -1;
    for (const TInterval& iv : s.getIntervals()) {
        if (iv.StartPt == iv.EndPt)
            continue;
        const double d = distanceToSegment(p, iv.StartPt, iv.EndPt);
        if (best < 0 || d < best) {
            best = d;
            dir = unitVector(iv.StartPt, iv.EndPt);
        }
    }
    return dir;
}
// The mark under a template placed on a distance mark.
constexpr double kTemplateMarkLength = 0.1; // mm
// The mark line of `length` across the outline at `at`, at right angles to `dir`.
TSegmentF markLine(TPointF at, TPointF dir, double length) {
    const TPointF n = turned90(dir) * float(length / 2);
    return {at + n, at - n};
}
// The mark the second click at q makes for the reference point p: of the points at the
// straight distance d from p on the shapes through p, the one nearest q.
std::optional<TSegmentF> markFor(TSV_Editor& ed, const TToolOptions& o, TPointF p, TPointF q,
                                 TPointF* at = nullptr, TPointF* along = nullptr) {
    std::optional<TSegmentF> best;
    double bestDist = -1;
    for (TSV_Path* s : shapesThrough(ed, p)) {
        for (const TInterval& iv : s->getIntervals()) {
            if (iv.StartPt == iv.EndPt)
                continue;
            for (TPointF x :
                 segmentCircleIntersections(iv.StartPt, iv.EndPt, p, o.MarkingDistance, 0)) {
                const double d = distance(x, q);
                if (bestDist < 0 || d < bestDist) {
                    bestDist = d;
                    best = markLine(x, unitVector(iv.StartPt, iv.EndPt), o.MarkLength);
                    if (at)
                        *at = x;
                    if (along)
                        *along = unitVector(iv.StartPt, iv.EndPt);
                }
            }
        }
    }
    return best;
}

// --- painting the previews ---

class TPreviewPainter {
public:
    explicit TPreviewPainter(TPaintContext& c) : C(c) { C.Canvas.save(); }
    ~TPreviewPainter() { C.Canvas.restore(); }
    TPreviewPainter(const TPreviewPainter&) = delete;
    TPreviewPainter& operator=(const TPreviewPainter&) = delete;

    TPointF px(TPointF mm) const { return C.View.realToScreen(mm); }
    float scale() const { return C.View.FScale.X; }
    const TColorSet& colors() const { return C.Colors; }
    std::string length(double mm) const { return formatViewLength(C.View.units(), mm, true); }

    // The dotted stroke of the shape being drawn: 1.5 times the current line type.
    void dotted(TAlphaColor color) {
        const float w = screenThickness(C.Ed.FPallet.currentThickness(), scale());
        C.Canvas.setStroke(color, kPreviewWidthFactor * w, TDashStyle::Dot);
    }
    void line(TPointF a, TPointF b, float opacity = 1) { C.Canvas.drawLine(px(a), px(b), opacity); }
    void path(const TPathData& mm, float opacity = 1) {
        TPathData out;
        out.reserve(mm.count());
        for (const TPathPoint& e : mm)
            out.append(e.Kind, px(e.Point));
        C.Canvas.strokePath(out, opacity);
    }
    void arc(TPointF centre, double r, TPointF st, double sweepDeg) {
        TPathData mm;
        mm.addArc(centre, float(r), float(r), vectorAngle(st - centre), degToRad(sweepDeg));
        path(mm);
    }
    void ring(TPointF mm, float radiusPx) {
        const TPointF c = px(mm);
        C.Canvas.strokeEllipse({c.X - radiusPx, c.Y - radiusPx, c.X + radiusPx, c.Y + radiusPx}, 1);
    }
    void disc(TPointF mm, float radiusPx, float opacity) {
        const TPointF c = px(mm);
        C.Canvas.fillEllipse({c.X - radiusPx, c.Y - radiusPx, c.X + radiusPx, c.Y + radiusPx},
                             opacity);
    }
    // A label centred on `at` (pixels), shifted by `shift` times its own size.
    void label(const std::string& text, TPointF at, float size = kLabelFontSize, float opacity = 1,
               TPointF shift = {}) {
        C.Canvas.setFont(kLabelFont, size);
        C.Canvas.setFill(C.Colors.FStrokeDefs.RulerTextColor);
        const TPointF sz = C.Canvas.measureText(text);
        const TPointF c(at.X + shift.X * sz.X, at.Y + shift.Y * sz.Y);
        C.Canvas.fillText({c.X - sz.X / 2, c.Y - sz.Y / 2, c.X + sz.X / 2, c.Y + sz.Y / 2}, text,
                          true, opacity);
    }
    // A dotted segment with its length at its middle.
    void measuredLine(TPointF a, TPointF b) {
        line(a, b);
        label(length(distance(a, b)), px(midpoint(a, b)), kLabelFontSize, 1, {0, -0.6f});
    }
    // A document-like shape drawn in its own line values.
    void shape(const TSV_Path& s, float opacity = 1) {
        C.Canvas.setStroke(s.FColor, screenThickness(s.FThickness, scale()), s.FDash);
        path(s.FData, opacity);
    }

    TPaintContext& C;
};

// Adds a new shape on the active layer with its meeting points and shows it in the status
// bar; selected when asked.
// A figure of several shapes (a rectangle's sides, an ellipse's quarters) is turned into
// the mandala's first section as one, by the section of its reference point.
class TFigureScope {
public:
    TFigureScope(TSV_Editor& ed, TPointF reference) : FMandala(ed.mandala()) {
        FMandala.FFigureReference = reference;
    }
    ~TFigureScope() { FMandala.FFigureReference.reset(); }
    TFigureScope(const TFigureScope&) = delete;
    TFigureScope& operator=(const TFigureScope&) = delete;

private:
    TMandalaCommands& FMandala;
};

TSV_Path& addNewShape(TCanvasInput& in, TEdit& edit, std::shared_ptr<TSV_Path> shape, bool select) {
    TSV_Editor& ed = in.editor();
    TSV_Path& s = edit.add(std::move(shape), ed.FActiveLayer);
    if (select) {
        ed.selectShape(s, true);
        in.updateSelectionInfo();
    }
    in.showShapeStatus(s);
    return s;
}

// --- the tools ---

// A tool that collects clicked points towards a shape. The clicked points are shown by the
// painter, so they are handed to it after every click.
class TDrawingTool : public TTool {
public:
    using TTool::TTool;
    bool click(TPointF p, const TModifiers& mods) final {
        const bool taken = step(p, mods);
        In.paintOptions().ClickedPoints = In.clickedPoints();
        return taken;
    }
    void cancel() override {
        finish();
        In.paintOptions().ClickedPoints.clear();
    }

protected:
    virtual bool step(TPointF p, const TModifiers& mods) = 0;
    TSV_Editor& ed() { return In.editor(); }
    const TToolOptions& opts() const { return In.toolOptions(); }
    std::vector<TPointF>& pts() { return In.clickedPoints(); }
    bool shiftHeld() const { return In.modifiers().Shift; }
    void finish() {
        In.clickedPoints().clear();
        In.snapPoints().clear();
    }
};

class TDotTool : public TDrawingTool {
public:
    using TDrawingTool::TDrawingTool;

protected:
    bool step(TPointF p, const TModifiers&) override {
        // With a template chosen in the repository window, a click places that template.
        TRepositoryCommands& repo = ed().templates();
        if (repo.FPlacingTemplate)
            repo.addTemplateToCanvas(*repo.FPlacingTemplate, p, {1, 0});
        else
            In.createDot(p);
        return true;
    }
};

class TLineTool : public TDrawingTool {
public:
    using TDrawingTool::TDrawingTool;
    void paintPreview(TPaintContext& c, TPointF mouse) override {
        if (pts().size() != 1)
            return;
        const TPointF p = pts().front();
        std::optional<TLinePlan> plan = planLine(In, p, mouse, shiftHeld());
        if (!plan)
            return;
        TPreviewPainter pp(c);
        pp.dotted(c.Colors.FColor_Drawing);
        pp.measuredLine(p, plan->End);
        if (plan->Reference) {
            TPathData mm;
            mm.addArc(p, kAngleArcMm, kAngleArcMm, vectorAngle(*plan->Reference),
                      degToRad(signedAngleDeg(*plan->Reference, plan->Dir)));
            pp.path(mm);
        }
    }

protected:
    bool step(TPointF p, const TModifiers& mods) override {
        if (pts().empty()) {
            pts().push_back(p);
            In.addTangentSnapPoints(p);
            return true;
        }
        if (auto plan = planLine(In, pts().front(), p, mods.Shift)) {
            In.createLine(pts().front(), plan->End);
            finish();
        }
        return true;
    }
};

class TRectTool : public TDrawingTool {
public:
    using TDrawingTool::TDrawingTool;
    void paintPreview(TPaintContext& c, TPointF mouse) override {
        if (pts().size() != 1)
            return;
        const TPointF p = pts().front(), q = rectCorner(opts(), p, mouse);
        TPreviewPainter pp(c);
        pp.dotted(c.Colors.FColor_Drawing);
        const TRectF r = TRectF(pp.px(p), pp.px(q)).normalized();
        c.Canvas.strokeRect(r, 1);
        const std::string w = pp.length(std::abs(double(q.X) - p.X));
        const std::string h = pp.length(std::abs(double(q.Y) - p.Y));
        const float midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
        pp.label(w, {midX, r.Top - kLabelGapPx}, kRectLabelFontSize, 1, {0, -0.5f});
        pp.label(w, {midX, r.Bottom + kLabelGapPx}, kRectLabelFontSize, 1, {0, 0.5f});
        pp.label(h, {r.Left - kLabelGapPx, midY}, kRectLabelFontSize, 1, {-0.5f, 0});
        pp.label(h, {r.Right + kLabelGapPx, midY}, kRectLabelFontSize, 1, {0.5f, 0});
    }

protected:
    bool step(TPointF p, const TModifiers& mods) override {
        if (pts().empty()) {
            pts().push_back(p);
            return true;
        }
        const TPointF a = pts().front(), q = rectCorner(opts(), a, p);
        if (q.X == a.X || q.Y == a.Y) {
            // No area: what the user drew is a line, and it is made as one.
            if (auto plan = planLine(In, a, q, mods.Shift)) {
                In.createLine(a, plan->End);
                finish();
            }
            return true;
        }
        const TPointF topRight(q.X, a.Y), bottomLeft(a.X, q.Y);
        // Four lines, one undo step; in mandala mode all four turn with the first corner.
        TEdit edit(ed());
        TFigureScope figure(ed(), a);
        In.createLine(a, topRight);
        In.createLine(topRight, q);
        In.createLine(q, bottomLeft);
        In.createLine(bottomLeft, a);
        edit.commit();
        finish();
        return true;
    }
};

class TBezierTool : public TDrawingTool {
public:
    using TDrawingTool::TDrawingTool;
    void paintPreview(TPaintContext& c, TPointF mouse) override {
        if (pts().empty())
            return;
        TPreviewPainter pp(c);
        pp.dotted(c.Colors.FColor_Drawing);
        TPointF from = mouse;
        for (size_t i = pts().size(); i-- > 0;) {
            pp.measuredLine(from, pts()[i]);
            from = pts()[i];
        }
    }

protected:
    bool step(TPointF p, const TModifiers&) override {
        pts().push_back(p);
        if (pts().size() == 4) {
            In.createBezier(pts()[0], pts()[1], pts()[2], pts()[3]);
            finish();
        }
        return true;
    }
};

class TEllipseTool : public TDrawingTool {
public:
    using TDrawingTool::TDrawingTool;
    void paintPreview(TPaintContext& c, TPointF mouse) override {
        if (pts().size() != 1)
            return;
        const TPointF ctr = pts().front();
        const TEllipseAxes a = ellipseAxes(opts(), ctr, mouse, shiftHeld());
        TPreviewPainter pp(c);
        pp.dotted(c.Colors.FColor_Drawing);
        const TPointF lo = TPointF::fromDouble(ctr.X - a.Rx, ctr.Y - a.Ry);
        const TPointF hi = TPointF::fromDouble(ctr.X + a.Rx, ctr.Y + a.Ry);
        c.Canvas.strokeEllipse(TRectF(pp.px(lo), pp.px(hi)), 1);
        const TPointF cp = pp.px(ctr);
        pp.label("Width=" + pp.length(2 * a.Rx), {cp.X, cp.Y - kLabelRisePx});
        pp.label("Height=" + pp.length(2 * a.Ry), {cp.X + kLabelGapPx, cp.Y}, kLabelFontSize, 1,
                 {0.5f, 0});
        c.Canvas.setFill(c.Colors.FColor_Drawing);
        pp.disc(ctr, kCentreDotPx, 1);
    }

protected:
    bool step(TPointF p, const TModifiers& mods) override {
        if (pts().empty()) {
            pts().push_back(p);
            return true;
        }
        const TPointF c = pts().front();
        const TEllipseAxes a = ellipseAxes(opts(), c, p, mods.Shift);
        if (!(a.Rx > 0) || !(a.Ry > 0))
            return true; // a flat ellipse is no shape: wait for a better corner
        if (std::abs(a.Rx - a.Ry) <= kCircleAxisTolMm) {
            In.createEllipse(c, float(2 * a.Rx), float(2 * a.Rx));
        } else {
            // From the point below the centre round through the right, top and left.
            const TPointF below = TPointF::fromDouble(c.X, c.Y + a.Ry);
            const TPointF right = TPointF::fromDouble(c.X + a.Rx, c.Y);
            TEdit edit(ed());
            TFigureScope figure(ed(), c);
            for (const TBezierPiece& q : ellipseArcPieces(c, below, 2 * kPi, 0, right))
                In.createBezier(q.St, q.Cp1, q.Cp2, q.Ep);
            edit.commit();
        }
        finish();
        return true;
    }
};

class TArcTool : public TDrawingTool {
public:
    using TDrawingTool::TDrawingTool;
    void cancel() override {
        FRadius.reset();
        TDrawingTool::cancel();
    }
    void wheelStep(int step) override {
        TToolOptions& o = In.toolOptions();
        if (o.ArcMode == TArcMode::Radius)
            o.ArcRadius = std::max(kMinArcBox, o.ArcRadius + kArcBoxStep * step);
        else if (o.ArcMode == TArcMode::HalfMoon)
            o.ArcHalfMoonRatio = std::max(kMinArcBox, o.ArcHalfMoonRatio + kArcBoxStep * step);
        ed().view().repaintCanvas();
    }
    void paintPreview(TPaintContext& c, TPointF mouse) override {
        if (pts().empty())
            return;
        TPreviewPainter pp(c);
        const TPointF s = pts().front();
        const bool threePoints = opts().ArcMode == TArcMode::ThreePoints;
        if (pts().size() == 1) {
            pp.dotted(c.Colors.FColor_Drawing);
            if (threePoints) {
                pp.line(s, mouse);
                labels(pp, s, mouse, std::nullopt);
                return;
            }
            const double r = radiusFor(s, mouse);
            std::optional<TChord> ch = fitChord(s, mouse, r);
            if (!ch)
                return;
            if (ch->Centres.Half) {
                pp.arc(ch->Centres.A, r, s, 180);
                pp.arc(ch->Centres.A, r, s, -180);
            } else {
                for (TPointF ctr : {ch->Centres.A, ch->Centres.B})
                    pp.arc(ctr, r, s, signedAngleDeg(s - ctr, ch->End - ctr));
            }
            labels(pp, s, ch->End, r);
            return;
        }
        std::optional<TArcPlan> plan = planFor(mouse);
        if (!plan)
            return;
        pp.dotted(c.Colors.FColor_Centerline);
        pp.arc(plan->Centre, plan->Radius, plan->St, plan->Sweep);
        labels(pp, plan->St, plan->Ep, plan->Radius);
    }

protected:
    bool step(TPointF p, const TModifiers&) override {
        if (pts().empty()) {
            pts().push_back(p);
            return true;
        }
        const TPointF s = pts().front();
        if (pts().size() == 1) {
            if (opts().ArcMode == TArcMode::ThreePoints) {
                pts().push_back(p);
                return true;
            }
            const double r = radiusFor(s, p);
            if (std::optional<TChord> ch = fitChord(s, p, r)) {
                pts().push_back(ch->End);
                FRadius = r;
            }
            return true;
        }
        std::optional<TArcPlan> plan = planFor(p);
        if (!plan)
            return true; // no arc passes there: the two points stay for another try
        In.createArc(plan->Centre, float(plan->Radius), plan->St, plan->Ep, float(plan->Sweep));
        finish();
        FRadius.reset();
        return true;
    }

private:
    // The radius of the radius and semicircle modes for the chord s..e.
    double radiusFor(TPointF s, TPointF e) const {
        if (opts().ArcMode == TArcMode::Radius)
            return opts().ArcRadius;
        const double ratio = opts().ArcHalfMoonRatio / 100;
        return ratio > 0 ? distance(s, e) / 2 / ratio : 0;
    }
    // The arc the third point m makes with the two points clicked.
    std::optional<TArcPlan> planFor(TPointF m) const {
        const TPointF s = In.clickedPoints()[0], e = In.clickedPoints()[1];
        if (opts().ArcMode == TArcMode::ThreePoints)
            return arcThrough(s, e, m);
        // The radius the end was fitted to on the second click, so a box changed since
        // cannot leave the end off the circle.
        return arcByRadius(s, e, FRadius.value_or(radiusFor(s, e)), m);
    }
    void labels(TPreviewPainter& pp, TPointF s, TPointF e, std::optional<double> r) {
        const TPointF mid = pp.px(midpoint(s, e));
        pp.label(ed().text("directdist", "Distance=") + pp.length(distance(s, e)), mid,
                 kLabelFontSize, kArcLabelOpacity);
        if (r)
            pp.label("R = " + pp.length(*r), {mid.X, mid.Y - kLabelRisePx}, kLabelFontSize,
                     kArcLabelOpacity);
    }

    std::optional<double> FRadius;
};

class TCentreLineTool : public TDrawingTool {
public:
    using TDrawingTool::TDrawingTool;
    void paintPreview(TPaintContext& c, TPointF mouse) override {
        if (pts().size() != 1)
            return;
        const TPointF a = pts().front();
        TPreviewPainter pp(c);
        pp.dotted(c.Colors.FColor_Drawing);
        pp.ring(a, kRingPx);
        pp.line(a, mouse);
        if (a == mouse)
            return;
        const TLineValues lv = ed().FPallet.currentLineValues();
        c.Canvas.setStroke(lv.Color, 2 * screenThickness(lv.Thickness, pp.scale()), lv.Dash);
        for (const TSegmentF& s : centreLines(opts(), a, mouse))
            pp.line(s.St, s.Ep);
    }

protected:
    bool step(TPointF p, const TModifiers&) override {
        if (!isCentreLineAnchor(In, p))
            return false;
        if (pts().empty()) {
            pts().push_back(p);
            return true;
        }
        for (const TSegmentF& s : centreLines(opts(), pts().front(), p)) {
            // The dividing lines are guides: they are not selected, and each is its own
            // undo step as it is made.
            TEdit edit(ed());
            auto line = ed().newShape();
            line->drawLinePath(s.St, s.Ep);
            addNewShape(In, edit, std::move(line), false);
            edit.commit();
        }
        ed().view().repaintCanvas();
        finish();
        return true;
    }
};

class TDistMarkTool : public TDrawingTool {
public:
    using TDrawingTool::TDrawingTool;
    void paintPreview(TPaintContext& c, TPointF mouse) override {
        if (pts().empty())
            return;
        TPreviewPainter pp(c);
        const TPointF ref = pts().front();
        // A reference point in the middle of a shape has no mark of its own yet: a red one
        // across every shape through it shows where the distance counts from.
        c.Canvas.setStroke(kTemporaryMarkColor, kTemporaryMarkWidth, TDashStyle::Solid);
        for (TSV_Path* s : shapesThrough(ed(), ref))
            if (!isEndOf(*s, ref)) {
                const TSegmentF m = markLine(ref, directionAt(*s, ref), opts().MarkLength);
                pp.line(m.St, m.Ep);
            }
        pp.dotted(c.Colors.FColor_Drawing);
        pp.ring(ref, kRingPx);
        if (auto mark = markFor(ed(), opts(), ref, mouse))
            pp.line(mark->St, mark->Ep);
    }

protected:
    bool step(TPointF p, const TModifiers&) override {
        if (pts().empty()) {
            std::vector<TSV_Path*> through = shapesThrough(ed(), p);
            if (through.empty())
                return false; // nothing to measure along
            pts().push_back(p);
            if (opts().DrawFirstPos) {
                for (TSV_Path* s : through) {
                    if (!isEndOf(*s, p))
                        continue;
                    const TSegmentF m = markLine(p, directionAt(*s, p), opts().MarkLength);
                    In.createLine(m.St, m.Ep);
                    break;
                }
            }
            return true;
        }
        TPointF at, along;
        std::optional<TSegmentF> mark = markFor(ed(), opts(), pts().front(), p, &at, &along);
        if (!mark)
            return true;
        TRepositoryCommands& repo = ed().templates();
        if (repo.FPlacingTemplate) {
            // The chosen template goes on the mark, turned along the shape; a short mark
            // stays under it as the point the next distance counts from.
            TEdit edit(ed());
            repo.addTemplateToCanvas(*repo.FPlacingTemplate, at, along);
            const TSegmentF tiny = markLine(at, along, kTemplateMarkLength);
            In.createLine(tiny.St, tiny.Ep);
            edit.commit();
        } else {
            In.createLine(mark->St, mark->Ep);
        }
        finish();
        if (opts().ContinuousDistanceMarking)
            pts().push_back(at);
        return true;
    }
};

// The stitch tool's clicks go to the stitch commands straight from the mouse protocol;
// this object only shows the press the next click would make.
class TStitchTool : public TTool {
public:
    using TTool::TTool;
    bool click(TPointF, const TModifiers&) override { return false; }
    void paintPreview(TPaintContext& c, TPointF p) override {
        TStitchCommands& st = In.editor().stitches();
        if (st.FStitchingCount < 1)
            return;
        TStitchCommands::TPressPreview pv = st.pressPreview(p, In.modifiers().Shift);
        TPreviewPainter pp(c);
        c.Canvas.setStroke(TStitchCommands::TPressPreview::kReachColor, kReachWidth,
                           TDashStyle::Solid);
        pp.ring(pv.ReachCentre, float(pv.ReachRadius) * pp.scale());
        for (const auto& h : pv.Holes) {
            c.Canvas.setStroke(c.Colors.FColor_StitchingHole, kHoleOutlineWidth, TDashStyle::Solid);
            pp.path(h->FData, kHoleOutlineOpacity);
            c.Canvas.setFill(c.Colors.FColor_StitchingHole);
            pp.disc(h->FCenter, kHoleDotPx, kHoleDotOpacity);
        }
        c.Canvas.setStroke(c.Colors.FColor_Centerline, kRouteWidth, TDashStyle::Solid);
        for (const auto& piece : pv.Route)
            pp.path(piece->FData);
    }
};

class TOffsetTool : public TTool {
public:
    using TTool::TTool;
    bool click(TPointF p, const TModifiers&) override {
        TOffsetCommands& oc = In.editor().offsets();
        // A click on a shape adds it to the shapes to offset; one beside them offsets.
        if (!oc.shapesUnder(p).empty())
            return false;
        oc.offsetShapes(p);
        return true;
    }
    void paintPreview(TPaintContext& c, TPointF mouse) override {
        std::vector<std::shared_ptr<TSV_Path>> shapes = In.editor().offsets().offsetPreview(mouse);
        if (shapes.empty())
            return;
        TPreviewPainter pp(c);
        for (const auto& s : shapes) {
            pp.shape(*s);
            if (!s->isType(TSV_Path::kBezier))
                continue;
            c.Canvas.setStroke(kBlue, 1, TDashStyle::Solid);
            pp.line(s->FStartPt, s->FBezierCp1);
            pp.line(s->FEndPt, s->FBezierCp2);
            for (TPointF cp : {s->FBezierCp1, s->FBezierCp2}) {
                const TPointF q = pp.px(cp);
                c.Canvas.strokeRect({q.X - kArmSquarePx, q.Y - kArmSquarePx, q.X + kArmSquarePx,
                                     q.Y + kArmSquarePx},
                                    1);
            }
        }
    }
};

// Corner rounding works on the selection: clicks select the lines, and every release
// rounds what is selected.
class TMentoriTool : public TTool {
public:
    using TTool::TTool;
    bool click(TPointF p, const TModifiers&) override {
        if (In.editor().offsets().shapesUnder(p).empty())
            In.editor().deselectAll();
        return false;
    }
    void afterSelection(const TModifiers&) override { In.editor().offsets().roundCorners(); }
};

class TTrimmingTool : public TTool {
public:
    using TTool::TTool;
    bool click(TPointF p, const TModifiers&) override {
        TOffsetCommands& oc = In.editor().offsets();
        if (!In.isNotchMode())
            return oc.trimAt(p);
        std::vector<TSV_Path*> hit = oc.shapesUnder(p);
        return oc.notchStep(hit.empty() ? nullptr : hit.front(), p);
    }
    void cancel() override { In.editor().offsets().cancelNotch(); }
    void paintPreview(TPaintContext& c, TPointF mouse) override {
        TOffsetCommands& oc = In.editor().offsets();
        if (!In.isNotchMode() || !oc.notchPoint())
            return;
        std::optional<TNotchGeometry> g = oc.notchPreview(mouse);
        if (!g)
            return;
        TPreviewPainter pp(c);
        c.Canvas.setStroke(kBlue, 1, TDashStyle::Solid);
        pp.line(*oc.notchPoint(), g->Tip);
        c.Canvas.setStroke(kYellow, 1, TDashStyle::Solid);
        pp.line(g->Tip, g->FlankPlus);
        pp.line(g->Tip, g->FlankMinus);
    }
};

} // namespace

void TCanvasInput::mandalaGuides(TPaintContext& c) {
    FEd.mandala().paintGuides(c);
}

void TCanvasInput::textPlacement(TPaintContext& c) {
    const TSV_Path* placed = FEd.texts().placedText();
    if (!placed || placed->isType(TSV_Path::kText))
        return;
    constexpr float kArm = 10; // pixels each way
    const TPointF p = c.View.realToScreen(placed->FStartPt);
    c.Canvas.save();
    c.Canvas.setStroke(c.Ed.FPallet.currentColor(),
                       screenThickness(c.Ed.FPallet.currentThickness(), c.View.FScale.X),
                       TDashStyle::Dot);
    c.Canvas.drawLine(p + TPointF(-kArm, -kArm), p + TPointF(kArm, kArm), 1);
    c.Canvas.drawLine(p + TPointF(-kArm, kArm), p + TPointF(kArm, -kArm), 1);
    c.Canvas.restore();
}

// A click on no shape places a new text there; a click on a shape selects it (and a
// selected text is then edited).
class TTextTool final : public TTool {
public:
    using TTool::TTool;
    bool click(TPointF p, const TModifiers& /*mods*/) override {
        if (!In.hitTest(p, false, false, true, true).empty())
            return false;
        In.editor().texts().startNewText(p);
        return true;
    }
};

std::unique_ptr<TTool> makeTool(TToolKind kind, TCanvasInput& in) {
    switch (kind) {
    case TToolKind::Dot:
        return std::make_unique<TDotTool>(in);
    case TToolKind::Line:
        return std::make_unique<TLineTool>(in);
    case TToolKind::Bezier:
        return std::make_unique<TBezierTool>(in);
    case TToolKind::Circle:
        return std::make_unique<TEllipseTool>(in);
    case TToolKind::Rect:
        return std::make_unique<TRectTool>(in);
    case TToolKind::Arc:
        return std::make_unique<TArcTool>(in);
    case TToolKind::CenterLine:
        return std::make_unique<TCentreLineTool>(in);
    case TToolKind::DistMarkLine:
        return std::make_unique<TDistMarkTool>(in);
    case TToolKind::Stitch:
        return std::make_unique<TStitchTool>(in);
    case TToolKind::Offset:
        return std::make_unique<TOffsetTool>(in);
    case TToolKind::Mentori:
        return std::make_unique<TMentoriTool>(in);
    case TToolKind::Trimming:
        return std::make_unique<TTrimmingTool>(in);
    case TToolKind::Text:
        return std::make_unique<TTextTool>(in);
    case TToolKind::DimensionLine:
        return makeDimensionTool(in);
    case TToolKind::Select:
    case TToolKind::Backdrop:
    case TToolKind::Mandala:
    case TToolKind::LeatherSimulator:
        return nullptr;
    }
    return nullptr;
}

// --- shape creation shared by the tools ---

TSV_Path* TCanvasInput::addDrawnShape(std::shared_ptr<TSV_Path> shape) {
    TEdit edit(FEd);
    // In mandala mode what is drawn is repeated in every section as one set.
    TMandalaCommands& mandala = FEd.mandala();
    if (mandala.isOn() && repeatsInMandala(*shape)) {
        TSV_Path* member = mandala.makeSet(edit, std::move(shape), true);
        edit.commit();
        if (member) {
            updateSelectionInfo();
            showShapeStatus(*member);
        }
        FEd.view().repaintCanvas();
        return member;
    }
    TSV_Path& made = addNewShape(*this, edit, std::move(shape), true);
    edit.commit();
    FEd.view().repaintCanvas();
    return &made;
}

TSV_Path* TCanvasInput::createLine(TPointF a, TPointF b) {
    auto s = FEd.newShape();
    s->drawLinePath(a, b);
    return addDrawnShape(std::move(s));
}

TSV_Path* TCanvasInput::createDot(TPointF c) {
    auto s = FEd.newShape();
    s->drawDotPath(c, kDotRadiusMm);
    return addDrawnShape(std::move(s));
}

TSV_Path* TCanvasInput::createBezier(TPointF st, TPointF cp1, TPointF cp2, TPointF ep) {
    auto s = FEd.newShape();
    s->drawBezierPath(st, cp1, cp2, ep);
    return addDrawnShape(std::move(s));
}

TSV_Path* TCanvasInput::createEllipse(TPointF c, float width, float height) {
    auto s = FEd.newShape();
    s->drawEllipsePath(c, width, height);
    return addDrawnShape(std::move(s));
}

TSV_Path* TCanvasInput::createArc(TPointF c, float radius, TPointF st, TPointF ep, float sweepDeg) {
    auto s = FEd.newShape();
    s->drawArcPath(c, {radius, radius}, st, ep, sweepDeg);
    return addDrawnShape(std::move(s));
}

void TCanvasInput::addTangentSnapPoints(TPointF p) {
    for (const auto& sp : FEd.PathList.shapes()) {
        const TSV_Path& s = *sp;
        if (!s.isType(TSV_Path::kEllipse) || !isCircleShape(s) || !usable(FEd, s))
            continue;
        const double r = double(s.FWidth) / 2, d = distance(p, s.FCenter);
        if (!(r > 0) || d < r)
            continue; // from inside a circle no line touches it
        const TPointF u = unitVector(s.FCenter, p);
        const double a = radToDeg(std::acos(std::min(1.0, r / d)));
        const TPointF t1 = s.FCenter + unitVectorAtAngle(u, a) * float(r);
        const TPointF t2 = s.FCenter + unitVectorAtAngle(u, -a) * float(r);
        FSnapPoints.push_back(t1);
        if (!(t2 == t1))
            FSnapPoints.push_back(t2);
    }
}
