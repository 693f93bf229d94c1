// The dimension tool: a linear dimension from three clicks (the two measured points and
// where the dimension line goes), or a radius dimension from a click on an arc and a
// second click for the label. Each is built from one "TEXT" label and a few "LINE"s,
// all marked as dimension shapes, in the line type chosen on the Dimension tab.
#include "editor/CanvasInput.h"
#include "editor/Edit.h"
#include "editor/Painting.h"
#include "editor/SV_Editor.h"
#include "editor/TextCommands.h"
#include "model/SV_Path.h"
#include "model/TextLayout.h"

#include <cmath>
#include <numbers>

namespace {

// Dimension lines of the preview and the finished drawing share these.
constexpr float kArrowMm = 1;            // arrowhead stroke length
constexpr float kOpeningMarginMm = 0.5f; // each side of the label in the line's opening
constexpr double kInsideFactor = -1.05;  // "Inside": the label on the measured side
constexpr float kPointRingPx = 3;
const char* const kLinearFamily = "Yu Gothic UI";
const char* const kRadiusFamily = "Arial";

// The zero vector between equal points, so a click on the measured line gives a label on
// the line itself rather than a division by zero.
TPointF unitOrZero(TPointF from, TPointF to) {
    const TPointF d = to - from;
    const double len = d.length();
    return len > 0 ? TPointF::fromDouble(d.X / len, d.Y / len) : TPointF();
}

double dot(TPointF a, TPointF b) {
    return double(a.X) * b.X + double(a.Y) * b.Y;
}

// The direction's angle in [0, 360): 0 for the zero vector.
float labelAngle(TPointF v) {
    const double len = v.length();
    if (len == 0)
        return 0;
    double a = std::acos(std::clamp(double(v.X) / len, -1.0, 1.0)) * 180 / std::numbers::pi;
    if (v.Y < 0)
        a = 360 - a;
    return float(a);
}

struct TBuilt {
    std::vector<std::shared_ptr<TSV_Path>> Shapes; // the label first
    TPointF Q;                                     // the label's centre
};

class TDimensionBuilder {
public:
    explicit TDimensionBuilder(TSV_Editor& ed) : Ed(ed), S(ed.texts().FDimension) {
        const TDrawPallet& l = ed.FPallet[std::clamp(S.PalletIndex, 0, ed.FPallet.count() - 1)];
        Color = l.GetColor();
        Thickness = l.FThickness;
        Dash = l.FDash;
    }

    std::string lengthText(double mm) const {
        TLengthFormatSettings f = Ed.FOptions.FLengthFormatSettings;
        f.InchDisplayMode = TInchDisplayMode::idmHybrid;
        if (f.UnitMode == TUnitMode::umIN)
            f.InchDecimalDigits = S.Precision;
        else
            f.MmDecimalDigits = S.Precision;
        return formatLength(f, true, true, mm);
    }

    std::shared_ptr<TSV_Path> shape() const {
        auto s = std::make_shared<TSV_Path>(S.PalletIndex, Color, Thickness, Dash, Ed.nextId());
        s->FIsDimensionLine = true;
        return s;
    }
    std::shared_ptr<TSV_Path> line(TPointF a, TPointF b) const {
        auto s = shape();
        s->drawLinePath(a, b);
        s->FArrowLen = kArrowMm;
        return s;
    }
    // The label laid out at `at`; nullptr without fonts or when nothing came out.
    std::shared_ptr<TSV_Path> label(const std::string& text, TPointF at, float angle,
                                    const char* family) const {
        const TTextLayout* layout = Ed.texts().FLayout;
        if (!layout)
            return nullptr;
        auto s = shape();
        s->FDash = TDashStyle::Solid;
        s->FStartPt = at;
        s->drawTextPath(*layout, text, at, S.FontSize, angle, family, 0, 1);
        if (s->FData.isEmpty())
            return nullptr;
        return s;
    }

    TBuilt linear(TPointF p0, TPointF p1, TPointF m) const {
        TBuilt out;
        const TPointF d = unitOrZero(p0, p1);
        const TPointF foot = p0 + d * float(dot(m - p0, d));
        const TPointF e = unitOrZero(foot, m);
        const float dist = float((m - foot).length());
        const TPointF e0 = p0 + e * dist, e1 = p1 + e * dist;
        const TPointF a0 = p0 + e * S.GapMm, a1 = p1 + e * S.GapMm;
        const float len = float((e1 - e0).length());
        const float angle = labelAngle(S.TextReverse ? e0 - e1 : e1 - e0);
        const std::string text = lengthText(len);
        std::shared_ptr<TSV_Path> lbl = label(text, m, angle, kLinearFamily);
        const float w = lbl ? lbl->FWidth : 0;
        TPointF q = (e0 + e1) / 2;
        if (S.SingleLine) {
            const TPointF u = unitOrZero(p0, e0);
            const float h = Ed.texts().measureText(kLinearFamily, S.FontSize, text).Y;
            q += u * float(h * (S.TextInside ? kInsideFactor : 1.0));
        }
        out.Q = q;
        if (lbl) {
            const TPointF shift = q - lbl->getMinMaxRect().CenterPoint();
            for (size_t i = 0; i < lbl->FData.count(); ++i)
                lbl->FData[i].Point += shift;
            lbl->resetBoundary();
            lbl->FStartPt += shift;
            lbl->FCenter += shift;
            out.Shapes.push_back(lbl);
        }
        const int group = Ed.nextId();
        auto grouped = [&](std::shared_ptr<TSV_Path> s) {
            s->FGroupID = group;
            out.Shapes.push_back(std::move(s));
            return out.Shapes.back();
        };
        if (S.SingleLine) {
            auto l = grouped(line(e0, e1));
            l->FShowArrowSt = l->FShowArrowEd = true;
        } else {
            const float c = len / 2 - w / 2 - kOpeningMarginMm;
            const TPointF b = unitOrZero(e0, e1);
            grouped(line(e0 + b * c, e0))->FShowArrowEd = true;
            grouped(line(e1 - b * c, e1))->FShowArrowEd = true;
        }
        if (!S.ArrowOnly) {
            grouped(line(a0, e0));
            grouped(line(a1, e1));
        }
        return out;
    }

    TBuilt radius(const TSV_Path& arc, TPointF p0, TPointF p1) const {
        TBuilt out;
        const TPointF d = unitOrZero(p0, p1);
        const TPointF tip = p0 + d * (2 * S.GapMm);
        const std::string text = "R=" + lengthText(arc.FWidth);
        if (auto lbl = label(text, p1, 0, kRadiusFamily)) {
            lbl->FStartPt = p1;
            out.Shapes.push_back(lbl);
            out.Q = lbl->FCenter;
        }
        auto leader = line(tip, tip + d * float(0.85 * (p1 - tip).length()));
        leader->FDash = TDashStyle::Solid;
        leader->FShowArrowSt = true;
        out.Shapes.push_back(leader);
        return out;
    }

    TSV_Editor& Ed;
    const TDimensionSettings& S;
    TAlphaColor Color;
    float Thickness;
    TDashStyle Dash;
};

bool samePoint2(TPointF a, TPointF b) {
    return std::round(a.X * 100) == std::round(b.X * 100) &&
           std::round(a.Y * 100) == std::round(b.Y * 100);
}

class TDimensionTool final : public TTool {
public:
    using TTool::TTool;

    bool click(TPointF p, const TModifiers& mods) override {
        if (mods.Shift || mods.Ctrl || mods.Alt)
            return false;
        std::vector<TPointF>& pts = In.clickedPoints();
        TSV_Editor& ed = In.editor();
        pts.push_back(p);
        if (pts.size() == 1) {
            FArcId = -1;
            std::vector<TSV_Path*> hits = In.hitTest(p, false, true, false, true);
            if (!hits.empty() && hits.front()->isType(TSV_Path::kArc) &&
                !samePoint2(p, hits.front()->FStartPt) && !samePoint2(p, hits.front()->FEndPt))
                FArcId = hits.front()->FID;
        } else if (pts.size() == 2 && FArcId >= 0) {
            if (TSV_Path* arc = ed.PathList.findById(FArcId))
                add(TDimensionBuilder(ed).radius(*arc, pts[0], pts[1]));
            reset();
        } else if (pts.size() == 3) {
            // Two measured points that coincide measure nothing.
            if (!(pts[0] == pts[1]))
                add(TDimensionBuilder(ed).linear(pts[0], pts[1], In.unsnappedMouse()));
            reset();
        }
        In.paintOptions().ClickedPoints = pts;
        ed.view().repaintCanvas();
        return true;
    }

    void cancel() override { reset(); }

    void paintPreview(TPaintContext& c, TPointF mouse) override {
        const std::vector<TPointF>& pts = In.clickedPoints();
        if (pts.empty())
            return;
        TSV_Editor& ed = In.editor();
        TDimensionBuilder b(ed);
        TBuilt built;
        const TSV_Path* arc = FArcId >= 0 ? ed.PathList.findById(FArcId) : nullptr;
        if (arc)
            built = b.radius(*arc, pts[0], mouse);
        else if (pts.size() == 1)
            built = b.linear(pts[0], mouse, mouse);
        else
            built = b.linear(pts[0], pts[1], In.unsnappedMouse());
        c.Canvas.save();
        const float scale = c.View.FScale.X;
        c.Canvas.setStroke(b.Color, screenThickness(b.Thickness, scale), b.Dash);
        auto px = [&](TPointF mm) { return c.View.realToScreen(mm); };
        for (size_t i = 0; i < pts.size() && i < (arc ? 1u : 2u); ++i) {
            const TPointF q = px(pts[i]);
            c.Canvas.strokeEllipse(
                {q.X - kPointRingPx, q.Y - kPointRingPx, q.X + kPointRingPx, q.Y + kPointRingPx},
                1);
        }
        for (const auto& s : built.Shapes) {
            if (s->isType(TSV_Path::kText)) {
                c.Canvas.setStroke(b.Color, screenThickness(b.Thickness, scale), TDashStyle::Solid);
                TPathData out;
                for (const TPathPoint& e : s->FData)
                    out.append(e.Kind, px(e.Point));
                c.Canvas.strokePath(out, 1);
                c.Canvas.setStroke(b.Color, screenThickness(b.Thickness, scale), b.Dash);
                continue;
            }
            const TPointF a = px(s->FStartPt), z = px(s->FEndPt);
            c.Canvas.drawLine(a, z, 1);
            const float arm = kArrowMm * scale;
            if (s->FShowArrowSt)
                strokeArrowHead(c.Canvas, a, z, arm, 1);
            if (s->FShowArrowEd)
                strokeArrowHead(c.Canvas, z, a, arm, 1);
        }
        c.Canvas.restore();
    }

private:
    void add(const TBuilt& built) {
        if (built.Shapes.empty())
            return;
        TSV_Editor& ed = In.editor();
        TEdit edit(ed);
        for (const auto& s : built.Shapes)
            edit.add(s, ed.FActiveLayer);
        edit.commit();
        ed.commandStatesChanged();
    }
    void reset() {
        In.clickedPoints().clear();
        In.paintOptions().ClickedPoints.clear();
        FArcId = -1;
    }

    int FArcId = -1;
};

} // namespace

std::unique_ptr<TTool> makeDimensionTool(TCanvasInput& in) {
    return std::make_unique<TDimensionTool>(in);
}
