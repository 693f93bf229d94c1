/*
 * Builds the flat pattern of a leather dice cup. developFrustum turns the cone's side into an
 * annular sector, annularSectorPath writes such a sector as SVG path text, and makeDiceCup draws
 * the side panel, the bottom disc and every stitching line as shapes. checkDiceCup tests the
 * conditions makeDiceCup's geometry rests on: a stitching circle of positive size, and stitching
 * lines that meet neither across the side nor round it. Inside makeDiceCup each side stitching
 * line is kept as a TStitchLine, so the seam corners can be found at a set distance from its ends
 * before everything is moved beside the bottom disc.
 */
#include "generators/DiceCup.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Each shape here starts as this same empty path, which the draw call that follows then fills.
std::unique_ptr<TSV_Path> blank() {
    return std::make_unique<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, 0);
}
// Degrees are measured from the +x axis towards +y, so on a y-down drawing positive angles turn
// clockwise; e.g. polar(10, 90) is (0, 10).
TPointF polar(double r, double deg) {
    const double a = deg * kPi / 180;
    return {float(r * std::cos(a)), float(r * std::sin(a))};
}
std::unique_ptr<TSV_Path> line(TPointF a, TPointF b) {
    auto s = blank();
    s->drawLinePath(a, b);
    return s;
}
// An arc about the origin from angle `fromDeg` to `toDeg` (the sweep's sign follows).
std::unique_ptr<TSV_Path> arc(double r, double fromDeg, double toDeg) {
    auto s = blank();
    s->drawArcPath({0, 0}, {float(r), float(r)}, polar(r, fromDeg), polar(r, toDeg),
                   float(toDeg - fromDeg));
    return s;
}
// Fixed six-decimal text, so every number in the SVG path has the same form: 2.5 becomes 2.500000.
std::string fixed6(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// One stitching line of the side as the seams see it: a straight line or an arc about
// the origin, walked from `From` to `To`.
struct TStitchLine {
    bool Arc = false;
    double Radius = 0, FromDeg = 0, ToDeg = 0; // an arc
    TPointF From, To;                          // a line
    // The point at the straight distance d from one end towards the other, and the
    // direction across the line there (for the distance mark).
    TPointF pointFrom(bool atStart, double d, TPointF& across) const {
        // Straight case: u is the unit vector from the chosen end towards the other, across is u
        // turned a quarter turn, and the point lies d along u; e.g. from (3, 90) to (3, 0) with d
        // = 2.5 gives (3, 87.5) and across (1, 0).
        if (!Arc) {
            const TPointF a = atStart ? From : To, b = atStart ? To : From;
            const double len = std::hypot(b.X - a.X, b.Y - a.Y);
            const TPointF u{float((b.X - a.X) / len), float((b.Y - a.Y) / len)};
            across = {-u.Y, u.X};
            return {float(a.X + u.X * d), float(a.Y + u.Y * d)};
        }
        // A chord of length d spans 2 asin(d / 2r).
        const double delta = 2 * std::asin(std::min(1.0, d / (2 * Radius))) * 180 / kPi;
        const double end = atStart ? FromDeg : ToDeg, other = atStart ? ToDeg : FromDeg;
        // The step is taken towards the arc's other end, whichever way its angles run, so the
        // point stays on the stitching line.
        const double deg = end + (other > end ? delta : -delta);
        const TPointF p = polar(Radius, deg);
        // The radial unit vector at the point is perpendicular to the arc, so the distance mark
        // crosses it squarely.
        across = polar(1, deg);
        return p;
    }
    // Drawn in the direction the line was defined, From to To or FromDeg to ToDeg.
    std::unique_ptr<TSV_Path> shape() const {
        return Arc ? arc(Radius, FromDeg, ToDeg) : line(From, To);
    }
};

} // namespace

const std::vector<TParameter<TDiceCupInput>>& diceCupParameters() {
    using I = TDiceCupInput;
    // Built once on the first call; checkDiceCup hands it to checkLimits, so these bounds are the
    // first test any input meets. CompensationFactor alone may be 0, which measures the side on
    // its inner diameters.
    static const std::vector<TParameter<I>> table = {
        numberParameter("TopDiameter", &I::TopDiameter, 0.01, 10000, "mm",
                        "inner diameter at the top (Dt)"),
        numberParameter("BottomDiameter", &I::BottomDiameter, 0.01, 10000, "mm",
                        "inner diameter at the bottom (Db)"),
        numberParameter("CupHeight", &I::CupHeight, 0.01, 100000, "mm", "cup height (h)"),
        numberParameter("LeatherThickness", &I::LeatherThickness, 0.01, 10000, "mm",
                        "side leather thickness (t)"),
        numberParameter("BottomStitchOffset", &I::BottomStitchOffset, 0.01, 10000, "mm",
                        "bottom piece's stitching line from its edge (sb)"),
        numberParameter("CompensationFactor", &I::CompensationFactor, 0, 100, "%",
                        "correction for the leather thickness (f)"),
        numberParameter("LowerStitchOffset", &I::LowerStitchOffset, 0.01, 10000, "mm",
                        "side panel's lower stitching line from its edge (sd)"),
        numberParameter("SideSeamOffset", &I::SideSeamOffset, 0.01, 10000, "mm",
                        "side seam's stitching lines from the edges (ss)"),
        flagParameter("StitchTopRim", &I::StitchTopRim, "holes along the top rim too"),
        numberParameter("UpperStitchOffset", &I::UpperStitchOffset, 0.01, 10000, "mm",
                        "side panel's upper stitching line from its edge (st)"),
    };
    return table;
}

std::optional<TFrustumDevelopment> developFrustum(double height, double diameter1, double diameter2,
                                                  std::string* error) {
    // Every failure goes through here, filling `error` only when the caller passed one.
    auto fail = [&](const char* why) -> std::optional<TFrustumDevelopment> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Written as a negated conjunction so that NaN fails as well as zero and negative values.
    if (!(height > 0 && diameter1 > 0 && diameter2 > 0))
        return fail("The top diameter, the bottom diameter and the height must be positive.");
    const double r1 = diameter1 / 2, r2 = diameter2 / 2;
    // Equal radii would make k zero, and the sector's radii below divide by it.
    if (std::abs(r1 - r2) <= 1e-12)
        return fail("The diameters are equal: a cylinder develops into a rectangle, not a "
                    "sector.");
    TFrustumDevelopment f;
    // The diameters may come in either order; from here on only the larger and the smaller radius
    // matter.
    f.largeRadius = std::max(r1, r2);
    f.smallRadius = std::min(r1, r2);
    f.frustumHeight = height;
    f.slantHeight = std::hypot(f.largeRadius - f.smallRadius, height);
    // k is the ratio of the radius difference to the slant, the same for every circle of the cone,
    // so a rim's radius divided by k is its distance from the apex, its radius in the flat sector.
    // Example: Db 50, Dt 60, t 2, f 58% give radii 26.16 and 31.16, slant hypot(5, 90) of about
    // 90.139, k about 0.05547, outer about 561.74 and inner about 471.61.
    const double k = (f.largeRadius - f.smallRadius) / f.slantHeight;
    f.outerRadius = f.largeRadius / k;
    f.innerRadius = f.smallRadius / k;
    // This angle makes the outer arc as long as the large rim: 2 pi k, about 0.3485 rad or 19.97
    // degrees in the example above.
    f.angleRad = 2 * kPi * k;
    f.angleDeg = f.angleRad * 180 / kPi;
    f.outerCircumference = 2 * kPi * f.largeRadius;
    f.innerCircumference = 2 * kPi * f.smallRadius;
    return f;
}

std::string annularSectorPath(double allowance, double angleDeg, double innerRadius,
                              double outerRadius) {
    // The inputs are checked before any text is built.
    if (outerRadius <= 0 || innerRadius < 0)
        throw std::invalid_argument("The outer radius must be above 0 and the inner radius 0 "
                                    "or more.");
    if (angleDeg <= 0 || angleDeg >= 360)
        throw std::invalid_argument("The angle must lie between 0 and 360 degrees.");
    if (outerRadius <= innerRadius)
        throw std::invalid_argument("The inner radius must be smaller than the outer radius.");
    // The allowance widens the band on both sides, out at the outer arc and in at the inner one,
    // which stops at the centre rather than going negative.
    const double ro = outerRadius + allowance, ri = std::max(0.0, innerRadius - allowance);
    // SVG's large-arc flag is needed once the sector passes 180 degrees, because the same end
    // points could then be joined by either arc.
    const std::string large = angleDeg > 180 ? "1" : "0";
    const double a = angleDeg * kPi / 180;
    // Starts at angle 0 on the outer arc and sweeps with flag 1 to the angle. It then steps in
    // along the radius and returns along the inner arc with sweep flag 0, the opposite direction,
    // before closing.
    return "M " + fixed6(ro) + " " + fixed6(0) + " A " + fixed6(ro) + " " + fixed6(ro) + " 0 " +
           large + " 1 " + fixed6(ro * std::cos(a)) + " " + fixed6(ro * std::sin(a)) + " L " +
           fixed6(ri * std::cos(a)) + " " + fixed6(ri * std::sin(a)) + " A " + fixed6(ri) + " " +
           fixed6(ri) + " 0 " + large + " 0 " + fixed6(ri) + " " + fixed6(0) + " Z";
}

std::optional<std::string> checkDiceCup(const TDiceCupInput& in) {
    // The limits come first, so the tests below only see values inside their ranges.
    if (auto outside = checkLimits(diceCupParameters(), in))
        return outside->Message;
    // makeDiceCup draws the bottom's stitching circle BottomDiameter - 2 * BottomStitchOffset
    // across, so this must stay positive: 50 - 2 * 3 = 44 passes.
    if (in.BottomDiameter - 2 * in.BottomStitchOffset <= 0)
        return std::string("BottomStitchOffset: the bottom's stitching line needs a bottom "
                           "wider than twice its offset.");
    // These are the same neutral-line diameters makeDiceCup uses, so the test sees the side that
    // will be drawn.
    const double f = in.CompensationFactor / 100.0;
    const double db = in.BottomDiameter + 2 * f * in.LeatherThickness;
    const double dt = in.TopDiameter + 2 * f * in.LeatherThickness;
    // side is the panel's width from rim to rim (the slant, or h when the diameters are equal).
    // The two stitching lines are set in from opposite rims; with the defaults, 3 + 3 is well
    // below about 90.14.
    const double side = std::hypot((dt - db) / 2, double(in.CupHeight));
    if (in.LowerStitchOffset + in.UpperStitchOffset >= side)
        return std::string("CupHeight: the upper and lower stitching lines would meet: the "
                           "cup must be higher than their offsets together.");
    // Compares four seam offsets with the smaller rim's neutral circumference; the defaults give
    // 10 against about 164.4.
    if (4 * in.SideSeamOffset >= kPi * std::min(db, dt))
        return std::string("SideSeamOffset: the side seam's stitching lines would meet round "
                           "the cup.");
    return std::nullopt;
}

TDiceCupPattern makeDiceCup(const TDiceCupInput& in, double markLength) {
    TDiceCupPattern out;
    const double f = in.CompensationFactor / 100.0, t = in.LeatherThickness;
    // The side is measured on the leather's neutral line.
    const double db = in.BottomDiameter + 2 * f * t, dt = in.TopDiameter + 2 * f * t;
    const double h = in.CupHeight;
    std::vector<std::unique_ptr<TSV_Path>> panel;
    TStitchLine lower, upper;
    // Equal input diameters give equal neutral diameters, so this branch takes the case
    // developFrustum would reject.
    if (in.TopDiameter == in.BottomDiameter) {
        // A straight cylinder: h wide, its lower edge at x = 0, the upper at x = h.
        out.Cylinder = true;
        // The rectangle's length along y is the neutral circumference pi * db, e.g. about 164.37
        // for db = 52.32.
        const float u = float(kPi * db), H = float(h);
        // panel[0] is the upper edge at x = H, run from y = 0 to u as the upper stitching line
        // runs. The lower edge at x = 0 runs from u back to 0, as the lower stitching line does.
        panel.push_back(line({H, 0}, {H, u}));
        panel.push_back(line({H, u}, {0, u}));
        panel.push_back(line({0, u}, {0, 0}));
        panel.push_back(line({H, 0}, {0, 0}));
        out.LowerEdgeLength = u;
        lower.From = {float(in.LowerStitchOffset), u};
        lower.To = {float(in.LowerStitchOffset), 0};
        upper.From = {float(h - in.UpperStitchOffset), 0};
        upper.To = {float(h - in.UpperStitchOffset), u};
    } else {
        // The diameters differ here, so developFrustum gives a value. The four edges are the outer
        // arc from 0 to the angle, the radial line at the angle, the inner arc back to 0 and the
        // radial line at 0.
        const TFrustumDevelopment dev = *developFrustum(h, db, dt);
        const double ro = dev.outerRadius, ri = dev.innerRadius, deg = dev.angleDeg;
        panel.push_back(arc(ro, 0, deg));
        panel.push_back(line(polar(ro, deg), polar(ri, deg)));
        panel.push_back(arc(ri, deg, 0));
        panel.push_back(line(polar(ro, 0), polar(ri, 0)));
        // The rim sewn to the bottom is the smaller one unless the cup is wider at the
        // bottom; the stitching lines lie inside the panel, between the two arcs.
        const bool outerIsLower = db > dt;
        // With the defaults the cup is wider at the top, so the lower stitching line lies at ri +
        // 3, about 474.61, and the upper one at ro - 3, about 558.74.
        const double lowerR = outerIsLower ? ro : ri, upperR = outerIsLower ? ri : ro;
        lower.Arc = upper.Arc = true;
        // Each offset is taken inwards from its own rim: away from the centre for the inner arc,
        // towards it for the outer.
        lower.Radius = outerIsLower ? ro - in.LowerStitchOffset : ri + in.LowerStitchOffset;
        upper.Radius = outerIsLower ? ri + in.UpperStitchOffset : ro - in.UpperStitchOffset;
        // Each stitching line runs the way its edge does: the outer arc from 0 to the
        // sector's angle, the inner one back.
        lower.FromDeg = outerIsLower ? 0 : deg;
        // Running each line the way its edge runs puts the lower line's start and the upper line's
        // end at the same end of the panel. A-D and B-C then each join two corners at one end.
        lower.ToDeg = outerIsLower ? deg : 0;
        upper.FromDeg = outerIsLower ? deg : 0;
        upper.ToDeg = outerIsLower ? 0 : deg;
        // The lower rim's arc is as long as its neutral circumference: 471.61 * 0.3485 is about
        // 164.37, which is pi * 52.32.
        out.LowerEdgeLength = lowerR * dev.angleRad;
        (void)upperR;
    }

    // The seams' corners: ss along each stitching line from its ends, with a distance
    // mark across the line at each.
    std::vector<std::unique_ptr<TSV_Path>> marks;
    // Finds the point ss from one end of a stitching line and records a mark markLength long,
    // centred there along `across`; the marks pile up in call order.
    auto corner = [&](const TStitchLine& l, bool atStart) {
        TPointF across;
        const TPointF p = l.pointFrom(atStart, in.SideSeamOffset, across);
        const float m = float(markLength / 2);
        marks.push_back(line({p.X - across.X * m, p.Y - across.Y * m},
                             {p.X + across.X * m, p.Y + across.Y * m}));
        return p;
    };
    // A and B come from the lower line's start and end, C and D from the upper line's. They are
    // still in panel coordinates here and get the shapes' shift below.
    TPointF A = corner(lower, true), B = corner(lower, false), C = corner(upper, true),
            D = corner(upper, false);
    // The push order fixes the indices recorded at the end: 0 the lower line, 1 the upper, then
    // the four marks, B-C, A-D, and the bottom circle last at index 8.
    std::vector<std::unique_ptr<TSV_Path>> stitching;
    stitching.push_back(lower.shape());
    stitching.push_back(upper.shape());
    for (auto& m : marks)
        stitching.push_back(std::move(m));
    stitching.push_back(line(B, C));
    stitching.push_back(line(A, D));

    // The panel 4 mm right of the bottom, both with their tops at y = 0.
    TRectF bounds = panel[0]->FData.outlineBounds();
    // Unites the bounds of the four edges into one box, starting from the first edge's.
    for (const auto& s : panel) {
        const TRectF b = s->FData.outlineBounds();
        bounds = {std::min(bounds.Left, b.Left), std::min(bounds.Top, b.Top),
                  std::max(bounds.Right, b.Right), std::max(bounds.Bottom, b.Bottom)};
    }
    const float Db = in.BottomDiameter;
    // Moves the panel's left edge to Db + 4 and its top to y = 0. The disc below spans 0 to Db on
    // both axes, which leaves the 4 mm gap; with Db = 50 the panel starts at x = 54.
    const TPointF shift{Db + 4 - bounds.Left, -bounds.Top};
    for (auto& s : panel)
        translateCurve(*s, shift);
    for (auto& s : stitching)
        translateCurve(*s, shift);
    // Shifted by hand because the corners were computed before translateCurve moved the shapes.
    out.A = A + shift;
    out.B = B + shift;
    out.C = C + shift;
    out.D = D + shift;
    out.Outline = std::move(panel);
    // These match the first two pushes into `stitching` above.
    out.LowerStitch = 0;
    out.UpperStitch = 1;

    // The disc uses the inner BottomDiameter, not the neutral diameter the side is measured on.
    const TPointF centre{Db / 2, Db / 2};
    auto disc = blank();
    disc->drawEllipsePath(centre, Db, Db);
    out.Outline.push_back(std::move(disc));
    // The stitching circle lies sb in from the disc's edge all round: 50 - 2 * 3 = 44 across with
    // the defaults.
    const float ds = Db - 2 * in.BottomStitchOffset;
    auto seam = blank();
    seam->drawEllipsePath(centre, ds, ds);
    // Read before the push, so it is the circle's index, 8.
    out.BottomStitch = stitching.size();
    stitching.push_back(std::move(seam));
    // The rightmost point of the stitching circle: (25 + 22, 25) = (47, 25) with the defaults.
    out.BottomStitchStart = {centre.X + ds / 2, centre.Y};
    out.Stitching = std::move(stitching);
    return out;
}
