/*
 * Maps between document millimetres and screen pixels through the per-axis scale and offset that
 * TViewState holds, and builds from that mapping what the view draws: grid lines, ruler ticks and
 * labels, the scale legend, the measuring scale and the status text. Wheel input is first sorted
 * into a TWheelAction by dispatchWheel from the modifiers and the context. applyWheel then carries
 * out only the pan and zoom effects and leaves the rest to its caller. The tick size is the finest
 * step of the unit's ladder that still spans kMinTickPixels, and gridTick caches it until the
 * scale or the unit changes. Lengths shown to the user go through formatViewLength, which rebuilds
 * TLengthFormatSettings for formatLength.
 */
#include "editor/View.h"

#include "infra/LengthUnits.h"
#include "infra/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

// Formats v with `decimals` fixed decimals, where a negative count counts as zero. For example,
// snprintf turns -0.001 at 2 decimals into "-0.00", and the check below drops that sign.
std::string fixedText(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, decimals), v);
    std::string s = buf;
    // "-0.00" says nothing the user can use; write the zero without a sign.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

} // namespace

// Copies the stored length-format settings into the view's unit struct. Any unit mode other than
// inches becomes millimetres, and any inch display other than decimal or fraction becomes Hybrid.
TViewUnits viewUnitsOf(const TLengthFormatSettings& f) {
    TViewUnits u;
    u.Unit = f.UnitMode == TUnitMode::umIN ? TViewUnit::Inch : TViewUnit::Millimetre;
    u.InchDisplay = f.InchDisplayMode == TInchDisplayMode::idmDecimal    ? TInchDisplay::Decimal
                    : f.InchDisplayMode == TInchDisplayMode::idmFraction ? TInchDisplay::Fraction
                                                                         : TInchDisplay::Hybrid;
    u.InchDecimalDigits = f.InchDecimalDigits;
    u.InchFractionDenom = f.InchFractionDenom;
    u.MmDecimalDigits = f.MmDecimalDigits;
    u.LargeTickInterval = f.LargeTickInterval;
    u.SmallTickInterval = f.SmallTickInterval;
    return u;
}

// With no options pointer set, a static default-constructed options object is returned, so callers
// always get a valid reference.
const TSV_Options& TViewState::options() const {
    static const TSV_Options defaults;
    return FOptions ? *FOptions : defaults;
}

// Inverse of viewUnitsOf: the view's units are turned back into length-format settings, with
// Hybrid as the fallback display mode, and formatLength writes the text.
std::string formatViewLength(const TViewUnits& units, double mm, bool withSuffix,
                             bool fractionOnly) {
    // The one length format of the program; the view only carries its settings.
    TLengthFormatSettings f;
    f.UnitMode = units.Unit == TViewUnit::Inch ? TUnitMode::umIN : TUnitMode::umMM;
    f.InchDisplayMode = units.InchDisplay == TInchDisplay::Decimal ? TInchDisplayMode::idmDecimal
                        : units.InchDisplay == TInchDisplay::Fraction
                            ? TInchDisplayMode::idmFraction
                            : TInchDisplayMode::idmHybrid;
    f.InchDecimalDigits = units.InchDecimalDigits;
    f.InchFractionDenom = units.InchFractionDenom;
    f.MmDecimalDigits = units.MmDecimalDigits;
    f.LargeTickInterval = units.LargeTickInterval;
    f.SmallTickInterval = units.SmallTickInterval;
    return formatLength(f, withSuffix, fractionOnly, mm);
}

// Millimetres get one decimal and inches a fraction over InchFractionDenom. The first ".0" is then
// removed, so 5.0 reads "5" while 5.5 stays "5.5". rulerData relies on a remaining '.' to leave
// out the labels of non-whole millimetres.
std::string rulerLabel(const TViewUnits& units, double mm) {
    std::string s;
    if (units.Unit == TViewUnit::Millimetre)
        s = fixedText(mm, 1);
    else
        s = formatInchFraction(mm / kMmPerInch, units.InchFractionDenom, false);
    if (auto p = s.find(".0"); p != std::string::npos)
        s.erase(p, 2);
    return s;
}

// Both ladders run from fine to coarse in millimetres. The inch ladder holds 1/64 to 1/4 inch
// converted, so grid and ruler code can treat either unit the same way.
const std::vector<float>& tickSteps(TViewUnit unit) {
    static const std::vector<float> mm{0.1f, 0.5f, 1, 5, 10};
    static const std::vector<float> in{float(kMmPerInch / 64), float(kMmPerInch / 32),
                                       float(kMmPerInch / 16), float(kMmPerInch / 8),
                                       float(kMmPerInch / 4)};
    return unit == TViewUnit::Inch ? in : mm;
}

// Because the steps rise in size, the first one whose on-screen length (step times scale) reaches
// kMinTickPixels is the finest readable step. When even the coarsest step stays shorter, that
// coarsest step is used anyway.
float chooseTickStep(TViewUnit unit, float scale) {
    const std::vector<float>& steps = tickSteps(unit);
    for (float s : steps)
        if (s * scale >= kMinTickPixels)
            return s;
    return steps.back();
}

// --- wheel ------------------------------------------------------------------------------------

TWheelAction dispatchWheel(const TModifiers& mods, int delta, const TWheelContext& ctx) {
    TWheelAction a;
    // The leather picture grows by a hundredth per 200 units of wheel delta.
    constexpr float kLeatherScalePer200 = 0.01f;
    constexpr float kScaleUp = 1.01f, kScaleDown = 0.99f;
    // The leather case is checked first, so Shift or Ctrl with a lone leather shape never scales
    // or pans. For example, delta 120 with Shift gives g = 0.01 * 120 / 200 = 0.006 horizontally
    // and 0 vertically.
    if (ctx.SingleLeatherShapeSelected && (mods.Shift || mods.Ctrl)) {
        float g = kLeatherScalePer200 * float(delta) / 200;
        a.Effect = TWheelEffect::LeatherPictureScale;
        a.Amount = {mods.Shift ? g : 0, mods.Ctrl ? g : 0};
        a.RefreshView = false;
        return a;
    }
    // Ctrl+Shift is tested before Ctrl and Shift alone, and Shift+Alt before Shift, so the
    // combined keys win.
    if (mods.Ctrl && mods.Shift) {
        a.Effect = TWheelEffect::ScaleSelection;
        a.Factor = delta > 0 ? kScaleUp : kScaleDown;
        a.Step = delta > 0 ? 1 : -1;
    } else if (mods.Ctrl) {
        a.Effect = TWheelEffect::RotateSelection;
        // A positive delta gives -1 degree and a negative one +1. Step carries the same sign as
        // the degrees.
        a.Degrees = delta > 0 ? -1 : 1;
        a.Step = delta > 0 ? -1 : 1;
    } else if (mods.Shift && mods.Alt) {
        a.Effect = TWheelEffect::PanVertical;
        a.Pixels = float((-delta) / 2); // integer division toward zero, as intended
    } else if (mods.Shift) {
        a.Effect = TWheelEffect::PanHorizontal;
        // Integer halving: delta 120 pans 60 pixels, and delta 3 pans only 1.
        a.Pixels = float(delta / 2);
    } else if (mods.Alt && ctx.ArcToolActive) {
        a.Effect = TWheelEffect::ArcBoxStep;
        a.Step = delta > 0 ? 1 : -1;
    } else if (mods.Alt) {
        a.Effect = TWheelEffect::LineThickness;
        a.Step = delta > 0 ? 1 : -1;
    } else {
        a.Effect = TWheelEffect::Zoom;
        // ReverseZoom only flips the sign; zoomAt turns the delta into a factor.
        a.Delta = ctx.ReverseZoom ? -delta : delta;
    }
    return a;
}

// --- mapping ----------------------------------------------------------------------------------

TPointF TViewState::realToScreen(TPointF p) const {
    // screen = real * scale + offset on each axis. For example, scale 2 and offset 10 put 5 mm at
    // 20 px.
    return {p.X * FScale.X + FOffset.X, p.Y * FScale.Y + FOffset.Y};
}

// Only the two corners are mapped. The mapping has no rotation, so the rectangle stays
// axis-aligned.
TRectF TViewState::realToScreen(const TRectF& r) const {
    return TRectF(realToScreen(r.TopLeft()), realToScreen(r.BottomRight()));
}

// Exact inverse in double with no rounding. zoomAt and visibleRealRect need it so that no
// micrometre rounding creeps in.
TPointF TViewState::screenToRealExact(TPointF p) const {
    return TPointF::fromDouble((double(p.X) - FOffset.X) / FScale.X,
                               (double(p.Y) - FOffset.Y) / FScale.Y);
}

TPointF TViewState::screenToReal(TPointF p) const {
    // Coordinates handed to commands are kept to a micrometre so that typed and clicked
    // values compare equal; nearbyint rounds ties to even in the default mode.
    auto r = [](double v) { return std::nearbyint(v * 1000) / 1000; };
    // For example, 12.34567 mm becomes 12.346.
    return TPointF::fromDouble(r((double(p.X) - FOffset.X) / FScale.X),
                               r((double(p.Y) - FOffset.Y) / FScale.Y));
}

TPointF TViewState::screenToReal(TPointF p, bool ctrlHeld, const TSnapFinder& findSnap) const {
    // A snap point wins unless Ctrl is held or no finder is given. The snap is returned as found,
    // without micrometre rounding.
    if (!ctrlHeld && findSnap)
        if (std::optional<TPointF> s = findSnap(p, kSnapReachPixels))
            return *s;
    return screenToReal(p);
}

TRectF TViewState::visibleRealRect() const {
    // The document rectangle behind the whole canvas, from pixel (0,0) to FCanvasSize.
    return TRectF(screenToRealExact({0, 0}), screenToRealExact(FCanvasSize));
}

// --- changing the view ------------------------------------------------------------------------

void TViewState::resetView() {
    FScale = {kInitialScale, kInitialScale};
    FOffset = {};
}

// Keeps the document point under the mouse fixed. The scale changes by 2^(delta/kWheelDoubling),
// so delta == kWheelDoubling doubles it, and both axes take the X scale. The offset then moves by
// the gap between the mouse and where r now lands.
void TViewState::zoomAt(TPointF mouse, int delta) {
    // The unrounded point: rounding to a micrometre would let the drawing creep under the
    // mouse by a fraction of a pixel per notch at high zoom.
    TPointF r = screenToRealExact(mouse);
    float s = FScale.X * float(std::pow(2.0, double(delta) / kWheelDoubling));
    s = std::clamp(s, kMinScale, kMaxScale);
    FScale = {s, s};
    FOffset += mouse - realToScreen(r);
}

// Returns true only for the pan and zoom effects. Rotation, scaling, thickness and the other
// effects are left to the caller.
bool TViewState::applyWheel(const TWheelAction& action, TPointF mouse) {
    switch (action.Effect) {
    case TWheelEffect::PanVertical:
        FOffset.Y += action.Pixels;
        return true;
    case TWheelEffect::PanHorizontal:
        FOffset.X += action.Pixels;
        return true;
    case TWheelEffect::Zoom:
        zoomAt(mouse, action.Delta);
        return true;
    default:
        return false;
    }
}

void TViewState::panByKey(TArrowKey key) {
    // The option reverses every arrow direction. FLastMousePos moves with the offset so that it
    // stays on the same point of the picture.
    float step = options().FReverseCursorKeyGridAreaMove ? -kCursorKeyStep : kCursorKeyStep;
    TPointF d;
    switch (key) {
    case TArrowKey::Right:
        d = {step, 0};
        break;
    case TArrowKey::Left:
        d = {-step, 0};
        break;
    case TArrowKey::Down:
        d = {0, step};
        break;
    case TArrowKey::Up:
        d = {0, -step};
        break;
    }
    FOffset += d;
    FLastMousePos += d;
}

void TViewState::beginDrag(TPointF mouse) {
    FIsScreenDragging = true;
    FFirstMousePos = mouse;
    FOriginalOffset = FOffset;
}

// The offset is rebuilt from the offset at beginDrag plus the whole mouse travel, not summed per
// move, so small errors cannot build up. The mouse position is recorded even when no drag is
// running.
void TViewState::dragTo(TPointF mouse) {
    FLastMousePos = mouse;
    if (FIsScreenDragging)
        FOffset = FOriginalOffset + (mouse - FFirstMousePos);
}

// Returns nullopt only when no point was taken: no shapes with points and no pictures. Close
// entries of a path are skipped.
std::optional<TRectF> TViewState::documentExtent(const TShapeList& doc,
                                                 const std::vector<const TBackdrop*>& pictures) {
    TBoundsAccumulator acc;
    auto take = [&](TPointF p) { acc.add(p); };
    for (const auto& s : doc.shapes()) {
        for (TPointF p : s->getControlPoints(false, false, false))
            take(p);
        // Every outline point too, for every type: the control points of a curve, arc or
        // text do not hold its outline, and View All must not crop what is drawn.
        for (const TPathPoint& e : s->FData)
            if (e.Kind != TPathPointKind::Close)
                take(e.Point);
    }
    // A tracing image far from the drawing is still something the user placed to see.
    for (const TBackdrop* b : pictures)
        for (TPointF p : b->corners())
            take(p);
    if (!acc.Any)
        return std::nullopt;
    return acc.Rect;
}

void TViewState::viewAll(const TShapeList& doc, const std::vector<const TBackdrop*>& pictures) {
    std::optional<TRectF> ext = documentExtent(doc, pictures);
    if (!ext) {
        resetView();
        return;
    }
    // Margin on each side, then a minimum size so that a single point or a straight line does not
    // give an infinite scale. The smaller of the two fits keeps all of r visible.
    TRectF r(ext->Left - kViewAllMarginMm, ext->Top - kViewAllMarginMm,
             ext->Right + kViewAllMarginMm, ext->Bottom + kViewAllMarginMm);
    double w = std::max(double(r.Width()), double(kViewAllMinSizeMm));
    double h = std::max(double(r.Height()), double(kViewAllMinSizeMm));
    double s = std::min(double(FCanvasSize.X) / w, double(FCanvasSize.Y) / h);
    // Held to the wheel's range: a huge drawing would otherwise get scale 0 (and every
    // mapping back a division by zero), a tiny one on a big screen a zoom the wheel can
    // never reach.
    float scale = float(std::nearbyint((s + 0.05) * 10) / 10);
    scale = std::clamp(scale, kMinScale, kMaxScale);
    FScale = {scale, scale};
    // Puts r's top-left about kViewAllOffsetInset pixels above and left of the canvas corner.
    FOffset = TPointF(float(std::nearbyint(-double(r.Left) * scale)) - kViewAllOffsetInset,
                      float(std::nearbyint(-double(r.Top) * scale)) - kViewAllOffsetInset);
}

// --- ticks and grid ---------------------------------------------------------------------------

float TViewState::gridTick() {
    // The unit counts as a change too: a millimetre step kept after switching to inches
    // would put the major lines off the inch marks.
    if (!(FPrevScale == FScale) || FPrevUnit != units().Unit) {
        // FPrevScale and FPrevUnit record what the cached FGridTick was chosen for, so the ladder
        // is walked only after a change.
        FGridTick = chooseTickStep(units().Unit, FScale.X);
        FPrevScale = FScale;
        FPrevUnit = units().Unit;
    }
    return FGridTick;
}

std::vector<TGridLine> TViewState::gridLines() const {
    std::vector<TGridLine> out;
    const double tick = currentTick();
    // Held to at least 1 so that i % L never divides by zero.
    const int L = std::max(1, units().LargeTickInterval);
    const double P = L * tick;
    const TRectF vr = visibleRealRect();
    // Every L-th line is Major, and the SmallTickInterval-th of each period is Middle. For
    // example, with L = 10, an interval of 5 and 1 mm ticks, lines at multiples of 10 mm are major
    // and those at 5, 15 and so on are middle.
    auto style = [&](int i) {
        int k = i % L;
        return k == 0 ? TGridLineStyle::Major
                      : (k == units().SmallTickInterval ? TGridLineStyle::Middle
                                                        : TGridLineStyle::Minor);
    };
    auto run = [&](bool vertical, double lo, double hi, float scale, float offset) {
        // Starting one period before the rounded edge puts index 0 on a multiple of the
        // period, so the major lines stay put while the view pans.
        double x0 = P * std::nearbyint(lo / P) - P;
        for (int i = 0;; ++i) {
            double x = x0 + i * tick;
            if (x > hi)
                break;
            // Lines start up to one period before the visible edge; drawing off-canvas lines does
            // no harm.
            out.push_back({vertical, float(x * scale + offset), style(i)});
        }
    };
    run(true, vr.Left, vr.Right, FScale.X, FOffset.X);
    run(false, vr.Top, vr.Bottom, FScale.Y, FOffset.Y);
    return out;
}

// --- texts and marks --------------------------------------------------------------------------

std::string TViewState::coordinateText(TPointF mouse, int pendingRotate, int pendingScale) const {
    // A sticky point replaces the mouse position, and "<Sticky>" marks it.
    TPointF p = FStickyExists ? FStickyPoint : screenToReal(mouse);
    std::string s = "Scale " + sv::formatGeneral(std::round(double(FScale.X) * 100) / 100) +
                    ", Pos: (" + formatViewLength(units(), p.X, true) + ", " +
                    formatViewLength(units(), p.Y, true) + ")";
    if (FStickyExists)
        s += "<Sticky>";
    std::string pending;
    // Pending wheel steps show only when non-zero, joined by "; ", for example "Rotate: -3; Scale:
    // 2".
    if (pendingRotate != 0)
        pending = "Rotate: " + std::to_string(pendingRotate);
    if (pendingScale != 0)
        pending +=
            (pending.empty() ? "" : "; ") + std::string("Scale: ") + std::to_string(pendingScale);
    if (!pending.empty())
        s += ";  " + pending;
    return s;
}

TRulerData TViewState::rulerData(const TRulerInput& in,
                                 const std::function<float(std::string_view)>& labelWidth) const {
    TRulerData d;
    const bool hz = in.Horizontal;
    auto along = [hz](TPointF p) { return hz ? p.X : p.Y; };
    const float scale = hz ? FScale.X : FScale.Y;
    const float offset = hz ? FOffset.X : FOffset.Y;
    const double tick = currentTick();
    const int L = std::max(1, units().LargeTickInterval);
    const int small = units().SmallTickInterval;
    const TRectF vr = visibleRealRect();
    const double lo = hz ? vr.Left : vr.Top;
    const double hi = hz ? vr.Right : vr.Bottom;

    // The origin is the first clicked point, else the selection's leading edge, else TRulerData's
    // initial value. Labels count from it, so the origin reads 0.
    if (in.FirstClickedPoint)
        d.Origin = along(*in.FirstClickedPoint);
    else if (in.SelectionBounds)
        d.Origin = hz ? in.SelectionBounds->Left : in.SelectionBounds->Top;
    // The selection bar shows only while no point is clicked, in screen pixels.
    if (in.SelectionBounds && !in.FirstClickedPoint) {
        float a = hz ? in.SelectionBounds->Left : in.SelectionBounds->Top;
        float b = hz ? in.SelectionBounds->Right : in.SelectionBounds->Bottom;
        d.SelectionBar = std::make_pair(a * scale + offset, b * scale + offset);
    }
    // The sticky point is in document units and is mapped; MousePos is already in pixels.
    d.MarkerPos = FStickyExists ? along(FStickyPoint) * scale + offset : along(in.MousePos);

    // Label spacing: a label nearer than this to the previous one is left out.
    constexpr float kLabelGapPx = 5;
    const double origin = d.Origin;
    // first lies a whole number of periods from the origin and at or before lo, so q == 0 falls on
    // the origin's ticks. For example, origin 50, lo 0, tick 1 and L 10 give k = 6 and first =
    // -10; origin -50 gives k = -4 and first = -10 as well.
    long long k = static_cast<long long>(std::trunc(std::trunc((origin - lo) / tick) / L)) + 1;
    const double first = origin - double(k) * L * tick;
    struct TCandidate {
        float Pos, Width;
        std::string Text;
        bool Large;
    };
    std::vector<TCandidate> candidates;
    int q = 0;
    for (long long i = 0;; ++i) {
        double v = first + double(i) * tick;
        if (v > hi)
            break;
        float pos = float(v * scale + offset);
        // A large tick has full thickness, a middle tick a third, the rest a fifth.
        float len = q == 0 ? in.Thickness : (q == small ? in.Thickness / 3 : in.Thickness / 5);
        d.Ticks.push_back({pos, len, q});
        std::string text = rulerLabel(units(), v - origin);
        // Millimetres label only whole values, that is text with no '.' left. Inches label every
        // small-th tick, and none at all when the interval is 0.
        bool wanted = units().Unit == TViewUnit::Millimetre ? text.find('.') == std::string::npos
                                                            : (small > 0 && q % small == 0);
        if (wanted) {
            // Without a width function labels count as zero wide, so only the gap keeps them
            // apart.
            float w = labelWidth ? labelWidth(text) : 0;
            candidates.push_back({pos, w, std::move(text), q == 0});
        }
        q = (q + 1) % L;
    }
    // Labels are centred on their ticks and never come closer than the gap: the large
    // ticks' labels are placed first, the others only where they fit between them.
    std::vector<const TCandidate*> placed;
    auto fits = [&](const TCandidate& c) {
        for (const TCandidate* o : placed)
            if (std::abs(o->Pos - c.Pos) < (o->Width + c.Width) / 2 + kLabelGapPx)
                return false;
        return true;
    };
    for (bool large : {true, false})
        for (const TCandidate& c : candidates)
            if (c.Large == large && fits(c))
                placed.push_back(&c);
    // Placement order is large ticks first; sorting returns the labels in ruler order.
    std::sort(placed.begin(), placed.end(),
              [](const TCandidate* a, const TCandidate* b) { return a->Pos < b->Pos; });
    for (const TCandidate* c : placed)
        d.Labels.push_back({c->Pos, c->Text});
    return d;
}

TScaleLegend
TViewState::scaleLegend(const std::function<float(std::string_view)>& textWidth) const {
    (void)textWidth; // the label is centred on the bar; its width does not move the bar
    constexpr float kMargin = 10;
    // Starts from 10 ticks (8 in inches) and halves until the bar fits in a quarter of the canvas
    // width. For example, 1 mm ticks at scale 10 on an 800 px canvas stop at once: 10 mm is 100
    // px, below 200. The k bound ends the loop on a tiny canvas.
    const double n = units().Unit == TViewUnit::Inch ? 8 : 10;
    const double tick = currentTick();
    double k = 2 * n, length = 0, w = 0;
    do {
        k /= 2;
        length = tick * k;
        w = length * FScale.X;
    } while (w > FCanvasSize.X / 4 && k > 1e-6);
    TScaleLegend lg;
    // The bar's right end sits kMargin pixels from the right edge, kMargin below the top.
    lg.A = {float(FCanvasSize.X - w - kMargin), kMargin};
    lg.B = lg.A + TPointF(float(w), 0);
    lg.LengthMm = float(length);
    TViewUnits u = units();
    u.MmDecimalDigits = 0;
    lg.Text = formatViewLength(u, length, true);
    return lg;
}

TMeasuringScale TViewState::measuringScale(TPointF anchor, TPointF farEnd, bool constrain) const {
    TMeasuringScale m;
    // The constraint keeps the axis with the larger travel and flattens the other; a tie stays
    // horizontal.
    if (constrain) {
        if (std::abs(farEnd.X - anchor.X) >= std::abs(farEnd.Y - anchor.Y))
            farEnd.Y = anchor.Y;
        else
            farEnd.X = anchor.X;
    }
    m.Anchor = anchor;
    m.FarEnd = farEnd;
    double dx = double(farEnd.X) - anchor.X, dy = double(farEnd.Y) - anchor.Y;
    // A vertical or zero-length measure is taken as 90 degrees when dy > 0 and 270 otherwise,
    // including dy == 0.
    if (dx == 0)
        m.AngleDeg = dy > 0 ? 90 : 270;
    else
        m.AngleDeg = float(radToDeg(std::atan2(dy, dx)));
    m.Distance = float(std::hypot(dx, dy));
    constexpr float kShortScaleMm = 150;
    // Below 150 mm the scale is 150 mm long. Above that it is the distance rounded to tens after
    // adding 10 mm, so 234 mm gives 240 and 236 gives 250.
    m.LengthMm = m.Distance < kShortScaleMm ? kShortScaleMm
                                            : float(std::nearbyint(m.Distance / 10 + 1) * 10);
    constexpr float kLargeTickMm = 6, kMiddleTickMm = 3, kSmallTickMm = 1.5f;
    const double tick = currentTick();
    const int L = std::max(1, units().LargeTickInterval);
    const int small = std::max(1, units().SmallTickInterval);
    auto turned = [&](double x, double y) {
        return turnPointAboutCenter(anchor + TPointF::fromDouble(x, y), anchor, m.AngleDeg);
    };
    m.Path.moveTo(turned(0, 0));
    m.Path.lineTo(turned(m.LengthMm, 0));
    // Ticks are laid along +x and drawn toward -y before being turned by the angle about the
    // anchor. Each large tick gets its distance in whole millimetres.
    for (long long i = 0;; ++i) {
        double x = double(i) * tick;
        if (x > m.LengthMm + 1e-6)
            break;
        float h = i % L == 0 ? kLargeTickMm : (i % small == 0 ? kMiddleTickMm : kSmallTickMm);
        m.Path.moveTo(turned(x, 0));
        m.Path.lineTo(turned(x, -h));
        if (i % L == 0)
            m.Labels.push_back({turned(x, -kLargeTickMm), std::to_string(std::lround(x))});
    }
    return m;
}
