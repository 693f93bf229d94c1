#include "generators/BoxJoint.h"

#include "infra/NumberText.h"
#include "model/Vec2.h"

#include <algorithm>
#include <cmath>

namespace {

using TVec = TVec2;
TPointF pt(TVec v) {
    return v.toPointF();
}

// A margin or gap shorter than this draws no line: the pen is already there.
constexpr double kNoLength = 1e-9;

// One side of one panel (see jointEdge).
struct TJointEdge {
    TVec Start;    // relative to the panel's origin
    TVec D;        // along the side
    TVec N;        // fingers point along N; notches and slots go into the panel along N
    int Count = 0; // 0: a plain edge
    bool Fingers = false;
    double Shorten = 0; // the edge ends this much early (the lowered front of a sliding lid)
    double Slot = 0;    // > 0: slots this far inside the edge instead of notches
    double Depth = 0;   // the mating board's thickness
    double Length = 0;
    // The joints' middle moves this far along D from the middle of the side, so that the
    // fingers of one panel and the notches of the other share one reference.
    double Shift = 0;
};

class TNetWriter {
public:
    TNetWriter(TPathData& cut, double pin, double overhang, double kerf)
        : FCut(cut), P(pin), O(overhang), k(kerf) {}

    // Appends one side as a subpath of its own; neighbouring sides meet at the corners.
    // The whole side runs from -k to Length + k along D (less Shorten), k outside the
    // panel. Fingers grow by k on each side, notches and slots shrink by k.
    void jointEdge(TVec origin, const TJointEdge& j) {
        const int n = j.Count;
        const double span = n > 0 ? (2 * n - 1) * P : 0;
        const double m = (j.Length - span) / 2;
        const double m1 = m + j.Shift, m2 = m - j.Shift;
        const TVec S = origin + j.Start;
        if (n == 0) {
            const TVec out = j.Fingers ? j.N : -1 * j.N;
            TVec p = S - k * j.D + k * out - TVec{0, j.Shorten};
            FCut.moveTo(pt(p));
            FCut.lineTo(pt(p + (j.Length + 2 * k) * j.D));
            return;
        }
        if (j.Fingers) {
            TVec p = S - k * j.D + k * j.N;
            FCut.moveTo(pt(p));
            const double h = j.Depth + O;
            line(p, m1, j.D);
            for (int i = 0; i < n; ++i) {
                line(p, h, j.N);
                line(p, P + 2 * k, j.D);
                line(p, -h, j.N);
                if (i < n - 1)
                    line(p, P - 2 * k, j.D);
            }
            line(p, m2, j.D);
            return;
        }
        TVec p = S - k * j.D - k * j.N;
        FCut.moveTo(pt(p));
        if (j.Slot > 0) {
            FCut.lineTo(pt(p + (j.Length + 2 * k) * j.D));
            for (int i = 0; i < n; ++i) {
                const TVec a = S + (m1 + k + 2 * P * i) * j.D + (j.Slot + k) * j.N;
                const TVec w = (P - 2 * k) * j.D, d = (j.Depth - 2 * k) * j.N;
                FCut.moveTo(pt(a));
                FCut.lineTo(pt(a + w));
                FCut.lineTo(pt(a + w + d));
                FCut.lineTo(pt(a + d));
                FCut.lineTo(pt(a));
            }
            return;
        }
        line(p, m1 + 2 * k, j.D);
        for (int i = 0; i < n; ++i) {
            line(p, j.Depth, j.N);
            line(p, P - 2 * k, j.D);
            line(p, -j.Depth, j.N);
            if (i < n - 1)
                line(p, P + 2 * k, j.D);
        }
        line(p, m2 - j.Shorten + 2 * k, j.D);
    }

private:
    void line(TVec& p, double length, TVec dir) {
        if (std::abs(length) <= kNoLength)
            return;
        p = p + length * dir;
        FCut.lineTo(pt(p));
    }

    TPathData& FCut;
    double P, O, k;
};

void addRect(TPathData& path, TVec corner, double w, double h) {
    path.moveTo(pt(corner));
    path.lineTo(pt(corner + TVec{w, 0}));
    path.lineTo(pt(corner + TVec{w, h}));
    path.lineTo(pt(corner + TVec{0, h}));
    // Back to the corner with a line of its own: the net is separated into single lines,
    // and a closing entry would give none.
    path.lineTo(pt(corner));
}

// Two crossed strokes of 4 mm about `c`: where a knob or a screw goes.
void addCentreMark(TPathData& path, TVec c) {
    path.moveTo(pt(c + TVec{-2, -2}));
    path.lineTo(pt(c + TVec{2, 2}));
    path.moveTo(pt(c + TVec{2, -2}));
    path.lineTo(pt(c + TVec{-2, 2}));
}

std::string mm(double v) {
    return sv::formatGeneral(v, 6) + " mm";
}

} // namespace

const std::vector<TParameter<TBoxJointInput>>& boxJointParameters() {
    using I = TBoxJointInput;
    static const std::vector<TParameter<I>> table = [] {
        std::vector<TParameter<I>> t = {
            numberParameter("BoxWidth", &I::BoxWidth, 1, 10000, "mm", "outer width"),
            numberParameter("BoxHeight", &I::BoxHeight, 1, 10000, "mm", "outer height"),
            numberParameter("BoxDepth", &I::BoxDepth, 1, 10000, "mm", "outer depth"),
            numberParameter("PinWidth", &I::PinWidth, 1, 10000, "mm", "finger width"),
            numberParameter("PinOverhang", &I::PinOverhang, 0, 100, "mm",
                            "how far fingers stand out beyond the mating board"),
            numberParameter("BottomOffset", &I::BottomOffset, 0, 10, "mm",
                            "height of the bottom above the walls' edge (slots when > 0)"),
        };
        // One name sets all six boards, as "Same thickness" does in the dialog; the
        // others set one board each.
        TParameter<I> all;
        all.Name = "PanelThickness";
        all.Unit = "mm";
        all.Help = "every board's thickness";
        all.Min = 0.1;
        all.Max = 10000;
        all.Get = [](const I& in) { return double(in.PanelThickness[0]); };
        all.Set = [](I& in, double v) { in.PanelThickness.fill(float(v)); };
        t.push_back(all);
        const char* names[6] = {"Bottom", "Right", "Front", "Back", "Left", "Top"};
        for (size_t i = 0; i < 6; ++i) {
            TParameter<I> p = all;
            p.Name = std::string("PanelThickness.") + names[i];
            p.Help = std::string("thickness of the ") + names[i] + " board";
            for (char& c : p.Help)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            p.Get = [i](const I& in) { return double(in.PanelThickness[i]); };
            p.Set = [i](I& in, double v) { in.PanelThickness[i] = float(v); };
            t.push_back(p);
        }
        t.push_back(numberParameter("Kerf", &I::Kerf, 0, 5, "mm", "laser kerf loss"));
        t.push_back(flagParameter("ClosedBox", &I::ClosedBox, "a top panel (else an open box)"));
        t.push_back(
            choiceParameter("Lid", &I::Lid, {"none", "lid", "sliding"}, "lid of an open box"));
        t.push_back(numberParameter("GrooveOffset", &I::GrooveOffset, 0, 5, "mm",
                                    "sliding lid: groove distance from the top"));
        t.push_back(numberParameter("GrooveDepth", &I::GrooveDepth, 0, 5, "mm",
                                    "sliding lid: groove depth"));
        return t;
    }();
    return table;
}

int boxJointFingerCount(double length, double x, double y, double pin) {
    const double n = std::trunc((length - x - y - pin) / (2 * pin));
    return n >= 1 ? int(std::min(n, 1e6)) : 1;
}

namespace {
// The box's values worked out once, shared by the check and the net.
struct TBoxValues {
    double W, H, D, P, O, k, BO, GO, GD;
    double PT[6];
    double T[6];
    double IW, IH, ID;
    // How far the front ends lower for a sliding lid to pass over it.
    double V = 0;
    bool Sliding = false, WithLid = false;
};

TBoxValues boxValues(const TBoxJointInput& in) {
    TBoxValues b{};
    b.W = in.BoxWidth;
    b.H = in.BoxHeight;
    b.D = in.BoxDepth;
    b.P = in.PinWidth;
    b.O = in.PinOverhang;
    b.k = in.Kerf;
    b.BO = in.BottomOffset;
    b.GO = in.GrooveOffset;
    b.GD = in.GrooveDepth;
    for (int i = 0; i < 6; ++i)
        b.PT[i] = in.PanelThickness[size_t(i)];
    b.T[4] = b.PT[4];
    b.T[1] = b.PT[1];
    b.IW = b.W - b.PT[4] - b.PT[1];
    b.T[0] = b.PT[0];
    b.T[5] = in.ClosedBox ? b.PT[5] : 0;
    b.IH = b.H - b.PT[0] - b.T[5];
    b.T[2] = b.PT[2];
    b.T[3] = b.PT[3];
    b.ID = b.D - b.PT[2] - b.PT[3];
    b.Sliding = !in.ClosedBox && in.Lid == TBoxLid::Sliding;
    b.WithLid = !in.ClosedBox && in.Lid == TBoxLid::Lid;
    if (b.Sliding)
        b.V = b.PT[5] + b.GO;
    return b;
}

// The height the box holds, as the dialog shows it: a lid takes its room at the top.
double shownInnerHeight(const TBoxValues& b) {
    if (b.Sliding)
        return b.IH - b.PT[5] - b.GO;
    if (b.WithLid)
        return b.IH - b.PT[5];
    return b.IH;
}
} // namespace

std::optional<TGeneratorProblem> checkBoxJoint(const TBoxJointInput& in) {
    if (auto outside = checkLimits(boxJointParameters(), in))
        return outside;
    const TBoxValues b = boxValues(in);
    // Every finger must fit on its side with its notch, or the outline would double back
    // or stay open.
    struct TSide {
        const char* Parameter;
        const char* What;
        double Length;
    };
    const TSide sides[] = {
        {"BoxWidth", "inner width", b.IW},
        {"BoxDepth", "inner depth", b.ID},
        {"BoxHeight", b.Sliding ? "height of the lowered front" : "height", b.H - b.V},
    };
    for (const TSide& s : sides)
        if (s.Length < b.P)
            return TGeneratorProblem{s.Parameter, std::string("The ") + s.What + " (" +
                                                      mm(s.Length) +
                                                      ") is shorter than one finger (" + mm(b.P) +
                                                      "): make the box larger or the fingers "
                                                      "narrower."};
    if (shownInnerHeight(b) <= 0)
        return TGeneratorProblem{"BoxHeight", "The boards (and the lid) leave no room inside "
                                              "the box: make it higher or the boards thinner."};
    if (2 * b.k >= b.P)
        return TGeneratorProblem{"Kerf", "The kerf (" + mm(b.k) +
                                             ") must be less than half the finger width."};
    if (b.BO > 0 && 2 * b.k >= b.PT[0])
        return TGeneratorProblem{"Kerf", "With a bottom offset the slots would have no depth: "
                                         "the kerf must be less than half the bottom board."};
    return std::nullopt;
}

TBoxJointPattern makeBoxJoint(const TBoxJointInput& in) {
    const TBoxValues b = boxValues(in);
    const double W = b.W, H = b.H, D = b.D, P = b.P, k = b.k;
    const double *PT = b.PT, *T = b.T;
    const double IW = b.IW, ID = b.ID;

    TBoxJointPattern out;
    out.CountW = boxJointFingerCount(W, T[1], T[4], P);
    out.CountD = boxJointFingerCount(D, T[3], T[2], P);
    out.CountH = boxJointFingerCount(H, T[5], T[0], P);
    out.InnerWidth = float(IW);
    out.InnerDepth = float(ID);
    out.InnerHeight = float(shownInnerHeight(b));
    const int nW = out.CountW, nD = out.CountD, nH = out.CountH;
    // The joints between the front and the sides lie within the front's height, which a
    // sliding lid lowers by V.
    const int nHFront = b.V > 0 ? boxJointFingerCount(H - b.V, T[5], T[0], P) : nH;

    const double g = 5 + b.O;
    const TVec oBottom{H + g, H + g}, oRight{H + W + 2 * g, H + g}, oFront{H + g, H + D + 2 * g},
        oBack{H + g, 0}, oLeft{0, H + g}, oTop{2 * H + W + 3 * g, H + g};

    const bool closed = in.ClosedBox;
    const double BO = b.BO;
    const double V = b.V;
    // The fingers along the width sit in the middle of the inner width (between the left
    // and right boards); the front and back measure their notches from the outer left
    // corner, so they move by the difference of the two boards.
    const double widthShift = (T[4] - T[1]) / 2;

    const TVec right{1, 0}, down{0, 1}, left{-1, 0}, up{0, -1};
    TNetWriter net(out.Edge, P, b.O, k);
    auto fingers = [](TVec s, TVec d, TVec n, int count, double c, double e, double shift = 0) {
        TJointEdge j{s, d, n, count, true, 0, 0, c, e, shift};
        return j;
    };
    auto notches = [](TVec s, TVec d, TVec n, int count, double c, double e, double a = 0,
                      double slot = 0, double shift = 0) {
        TJointEdge j{s, d, n, count, false, a, slot, c, e, shift};
        return j;
    };

    // Bottom
    net.jointEdge(oBottom, fingers({T[4], T[3]}, right, up, nW, PT[3], IW));
    net.jointEdge(oBottom, fingers({T[4], D - T[2]}, right, down, nW, PT[2], IW));
    net.jointEdge(oBottom, fingers({W - T[1], T[3]}, down, right, nD, PT[1], ID));
    net.jointEdge(oBottom, fingers({T[4], T[3]}, down, left, nD, PT[4], ID));
    // Right: x runs from the bottom side to the top side.
    net.jointEdge(oRight, fingers({0, T[3]}, right, up, nH, PT[3], H));
    net.jointEdge(oRight, fingers({0, D - T[2]}, right, down, nHFront, PT[2], H, -V / 2));
    net.jointEdge(oRight, notches({H, T[3]}, down, left, closed ? nD : 0, PT[5], ID));
    net.jointEdge(oRight, notches({0, T[3]}, down, right, nD, PT[0], ID, 0, BO));
    // Front: y runs from the bottom side to the top side; a sliding lid lowers it by V.
    net.jointEdge(oFront, notches({0, 0}, right, down, nW, PT[0], W, 0, BO, widthShift));
    net.jointEdge(oFront, notches({0, H}, right, up, closed ? nW : 0, PT[5], W, V, 0, widthShift));
    net.jointEdge(oFront, notches({W, 0}, down, left, nHFront, PT[1], H, V, 0, -V / 2));
    net.jointEdge(oFront, notches({0, 0}, down, right, nHFront, PT[4], H, V, 0, -V / 2));
    // Back: y runs from the top side to the bottom side.
    net.jointEdge(oBack, notches({0, 0}, right, down, closed ? nW : 0, PT[5], W, 0, 0, widthShift));
    net.jointEdge(oBack, notches({0, H}, right, up, nW, PT[0], W, 0, BO, widthShift));
    net.jointEdge(oBack, notches({W, 0}, down, left, nH, PT[1], H));
    net.jointEdge(oBack, notches({0, 0}, down, right, nH, PT[4], H));
    // Left: x runs from the top side to the bottom side.
    net.jointEdge(oLeft, fingers({0, T[3]}, right, up, nH, PT[3], H));
    net.jointEdge(oLeft, fingers({0, D - T[2]}, right, down, nHFront, PT[2], H, V / 2));
    net.jointEdge(oLeft, notches({H, T[3]}, down, left, nD, PT[0], ID, 0, BO));
    net.jointEdge(oLeft, notches({0, T[3]}, down, right, closed ? nD : 0, PT[5], ID));
    // Top, seen from outside: its x runs from the right board to the left one.
    if (closed) {
        net.jointEdge(oTop, fingers({T[1], T[3]}, right, up, nW, PT[3], IW));
        net.jointEdge(oTop, fingers({T[1], D - T[2]}, right, down, nW, PT[2], IW));
        net.jointEdge(oTop, fingers({W - T[4], T[3]}, down, right, nD, PT[4], ID));
        net.jointEdge(oTop, fingers({T[1], T[3]}, down, left, nD, PT[1], ID));
    } else if (b.WithLid) {
        // The lid, and a plate under it that fits the opening and keeps it in place.
        addRect(out.Edge, oTop + TVec{-k, -k}, W + 2 * k, D + 2 * k);
        addRect(out.Score, oTop + TVec{PT[1] - k, PT[3] - k}, IW, ID);
        addCentreMark(out.Score, oTop + TVec{-k, -k} + TVec{W / 2, D / 2});
        const TVec plate = oTop + TVec{0, D + 5};
        addRect(out.Edge, plate + TVec{PT[1] - k, PT[3] - k}, IW + 2 * k, ID + 2 * k);
        addCentreMark(out.Score, plate + TVec{-k, -k} + TVec{W / 2, D / 2});
    } else if (b.Sliding) {
        // A front strip of the full width and a tongue that runs in the grooves.
        const double GD = b.GD;
        const TVec lid[] = {{W + 2 * k, D + 2 * k},
                            {0, D + 2 * k},
                            {0, D - PT[2]},
                            {PT[4] - GD, D - PT[2]},
                            {PT[4] - GD, PT[3] - GD},
                            {PT[4] + IW + GD + 2 * k, PT[3] - GD},
                            {PT[4] + IW + GD + 2 * k, D - PT[2]},
                            {W + 2 * k, D - PT[2]}};
        out.Edge.moveTo(pt(oTop + lid[0]));
        for (size_t i = 1; i < std::size(lid); ++i)
            out.Edge.lineTo(pt(oTop + lid[i]));
        out.Edge.lineTo(pt(oTop + lid[0]));
        addRect(out.Edge, oTop + TVec{0, D + 5}, W + 2 * k, b.GO + 2 * k);
        // The grooves, 0.2 mm wider than the lid. The back's groove starts where the
        // tongue does, at the left board.
        const double GO = b.GO, t5 = PT[5];
        addRect(out.Engrave, oBack + TVec{PT[4] - GD - 0.1, GO - 0.1}, IW + 2 * GD + 0.2, t5 + 0.2);
        addRect(out.Engrave, oRight + TVec{H - GO - t5 - 0.1, PT[3]}, t5 + 0.2, ID);
        addRect(out.Engrave, oLeft + TVec{GO - 0.1, PT[3]}, t5 + 0.2, ID);
    }

    auto place = [&](TBoxPanel p, TVec o, double w, double h) {
        out.Panels.push_back({p, pt(o), TPointF(float(w), float(h))});
    };
    place(TBoxPanel::Front, oFront, W, H);
    place(TBoxPanel::Back, oBack, W, H);
    place(TBoxPanel::Left, oLeft, H, D);
    place(TBoxPanel::Right, oRight, H, D);
    place(TBoxPanel::Bottom, oBottom, W, D);
    if (closed || in.Lid != TBoxLid::None)
        place(TBoxPanel::Top, oTop, W, D);
    return out;
}
