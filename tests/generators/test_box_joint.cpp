#include "generators/BoxJoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct TSegment {
    TPointF A, B;
};

std::vector<TSegment> segmentsOf(const TPathData& path) {
    std::vector<TSegment> out;
    TPointF cur;
    for (const TPathPoint& p : path) {
        if (p.Kind == TPathPointKind::LineTo)
            out.push_back({cur, p.Point});
        cur = p.Point;
    }
    return out;
}

// A stretch of a side, along the side.
struct TSpan {
    double From, To;
    double mid() const { return (From + To) / 2; }
    double width() const { return To - From; }
};

// The straight pieces of `path` that lie on the horizontal (or vertical) line at `at`
// (relative to `origin`) with both ends between lo and hi, as spans along the line,
// mapped by `flipAbout` (v -> flipAbout - v) when given, sorted.
std::vector<TSpan> spansOn(const TPathData& path, TPointF origin, bool horizontal, double at,
                           double lo, double hi, std::optional<double> flipAbout) {
    std::vector<TSpan> out;
    constexpr double e = 0.002;
    for (const TSegment& s : segmentsOf(path)) {
        const double a1 = horizontal ? s.A.Y - origin.Y : s.A.X - origin.X;
        const double a2 = horizontal ? s.B.Y - origin.Y : s.B.X - origin.X;
        if (std::abs(a1 - at) > e || std::abs(a2 - at) > e)
            continue;
        double v1 = horizontal ? s.A.X - origin.X : s.A.Y - origin.Y;
        double v2 = horizontal ? s.B.X - origin.X : s.B.Y - origin.Y;
        if (std::min(v1, v2) < lo - e || std::max(v1, v2) > hi + e)
            continue;
        if (flipAbout) {
            v1 = *flipAbout - v1;
            v2 = *flipAbout - v2;
        }
        out.push_back({std::min(v1, v2), std::max(v1, v2)});
    }
    std::sort(out.begin(), out.end(),
              [](const TSpan& a, const TSpan& b) { return a.From < b.From; });
    return out;
}

TPointF originOf(const TBoxJointPattern& net, TBoxPanel panel) {
    for (const auto& p : net.Panels)
        if (p.Panel == panel)
            return p.Origin;
    ADD_FAILURE() << "no panel " << int(panel);
    return {};
}

// One side of a joint: where, in its panel, the finger tips (or notch bottoms, or the
// near sides of slots) lie, and how the panel's coordinate along the side maps to the
// box's.
struct TSideProbe {
    TBoxPanel Panel;
    bool Horizontal;
    double At;
    double Lo, Hi;
    std::optional<double> Flip;
};

struct TJoint {
    const char* Name;
    TSideProbe Fingers, Notches;
};

// Every joint of the box with these inputs, worked out from the box's geometry: finger
// tips stand c + overhang beyond the panel's edge, notches go c deep, everything moved
// out by the kerf; slots start BottomOffset + kerf inside the wall.
std::vector<TJoint> jointsOf(const TBoxJointInput& in) {
    const double W = in.BoxWidth, H = in.BoxHeight, D = in.BoxDepth, k = in.Kerf,
                 O = in.PinOverhang, BO = in.BottomOffset;
    auto t = [&](TBoxPanel p) { return double(in.thickness(p)); };
    const double tB = t(TBoxPanel::Bottom), tR = t(TBoxPanel::Right), tF = t(TBoxPanel::Front),
                 tK = t(TBoxPanel::Back), tL = t(TBoxPanel::Left), tT = t(TBoxPanel::Top);
    using P = TBoxPanel;
    const double inW0 = tL, inW1 = W - tR, inD0 = tK, inD1 = D - tF;
    // Where the bottom's fingers enter the walls: notch bottoms, or slots.
    const bool slots = BO > 0;
    std::vector<TJoint> j = {
        {"bottom-back",
         {P::Bottom, true, -k - O, inW0, inW1, {}},
         {P::Back, true, slots ? H - BO - k : H + k - tB, inW0, inW1, {}}},
        {"bottom-front",
         {P::Bottom, true, D + k + O, inW0, inW1, {}},
         {P::Front, true, slots ? BO + k : tB - k, inW0, inW1, {}}},
        {"bottom-right",
         {P::Bottom, false, W + k + O, inD0, inD1, {}},
         {P::Right, false, slots ? BO + k : tB - k, inD0, inD1, {}}},
        {"bottom-left",
         {P::Bottom, false, -k - O, inD0, inD1, {}},
         {P::Left, false, slots ? H - BO - k : H + k - tB, inD0, inD1, {}}},
        {"front-right",
         {P::Right, true, D + k + O, 0, H, {}},
         {P::Front, false, W + k - tR, 0, H, {}}},
        {"front-left", {P::Left, true, D + k + O, 0, H, H}, {P::Front, false, tL - k, 0, H, {}}},
        {"back-right", {P::Right, true, -k - O, 0, H, {}}, {P::Back, false, W + k - tR, 0, H, H}},
        {"back-left", {P::Left, true, -k - O, 0, H, H}, {P::Back, false, tL - k, 0, H, H}},
    };
    if (in.ClosedBox) {
        // The top is seen from outside: its x runs from the right board to the left.
        const double tW0 = tR, tW1 = W - tL;
        j.push_back({"top-back",
                     {P::Top, true, -k - O, tW0, tW1, W},
                     {P::Back, true, tT - k, inW0, inW1, {}}});
        j.push_back({"top-front",
                     {P::Top, true, D + k + O, tW0, tW1, W},
                     {P::Front, true, H + k - tT, inW0, inW1, {}}});
        j.push_back({"top-right",
                     {P::Top, false, -k - O, inD0, inD1, {}},
                     {P::Right, false, H + k - tT, inD0, inD1, {}}});
        j.push_back({"top-left",
                     {P::Top, false, W + k + O, inD0, inD1, {}},
                     {P::Left, false, tT - k, inD0, inD1, {}}});
    }
    return j;
}

// Every point of the cut lines is the end of an even number of lines: the outlines close.
void expectClosed(const TPathData& cut) {
    std::map<std::pair<long, long>, int> ends;
    auto key = [](TPointF p) {
        return std::make_pair(std::lround(p.X * 1000), std::lround(p.Y * 1000));
    };
    for (const TSegment& s : segmentsOf(cut)) {
        ++ends[key(s.A)];
        ++ends[key(s.B)];
    }
    int odd = 0;
    for (const auto& [p, n] : ends)
        if (n % 2) {
            if (odd++ < 5)
                ADD_FAILURE() << "open end at (" << double(p.first) / 1000 << ", "
                              << double(p.second) / 1000 << ")";
        }
    EXPECT_EQ(odd, 0);
}

TBoxJointInput box(std::initializer_list<std::pair<const char*, const char*>> sets) {
    TBoxJointInput in;
    for (const auto& [name, value] : sets)
        EXPECT_EQ(setParameter(boxJointParameters(), in, std::string(name) + "=" + value), "")
            << name;
    return in;
}

} // namespace

TEST(BoxJoint, DefaultsGiveTheFingerCountsAndInnerSize) {
    const TBoxJointInput in;
    ASSERT_FALSE(checkBoxJoint(in));
    const TBoxJointPattern net = makeBoxJoint(in);
    EXPECT_EQ(net.CountW, 3);
    EXPECT_EQ(net.CountD, 4);
    EXPECT_EQ(net.CountH, 3);
    EXPECT_FLOAT_EQ(net.InnerWidth, 39);
    EXPECT_FLOAT_EQ(net.InnerHeight, 44);
    EXPECT_FLOAT_EQ(net.InnerDepth, 54);
    EXPECT_EQ(net.Panels.size(), 6u);
    EXPECT_TRUE(net.Score.isEmpty());
    EXPECT_TRUE(net.Engrave.isEmpty());
    // A side too short for the formula still gets one finger.
    EXPECT_EQ(boxJointFingerCount(12, 3, 3, 5), 1);
}

// The test a maker cares about: every finger lands in its notch (or slot), to the
// hundredth of a millimetre, and every outline closes.
TEST(BoxJoint, EveryFingerMeetsItsNotch) {
    struct TCase {
        const char* Name;
        TBoxJointInput In;
    };
    const TCase cases[] = {
        {"defaults", box({})},
        // The left and right boards differ: the width joints share one reference.
        {"right board 6", box({{"PanelThickness.Right", "6"}})},
        {"all boards differ, kerf, overhang", box({{"BoxWidth", "80"},
                                                   {"BoxHeight", "41"},
                                                   {"BoxDepth", "57"},
                                                   {"PinWidth", "4"},
                                                   {"PanelThickness.Bottom", "2.5"},
                                                   {"PanelThickness.Right", "4"},
                                                   {"PanelThickness.Front", "3.5"},
                                                   {"PanelThickness.Back", "2"},
                                                   {"PanelThickness.Left", "5"},
                                                   {"PanelThickness.Top", "1.5"},
                                                   {"Kerf", "0.15"},
                                                   {"PinOverhang", "1.5"}})},
        {"open, no lid", box({{"ClosedBox", "false"}, {"PanelThickness.Left", "4"}})},
        {"open, with lid", box({{"ClosedBox", "false"}, {"Lid", "lid"}, {"Kerf", "0.1"}})},
        // The front ends lower for the lid to slide over it.
        {"sliding lid",
         box({{"ClosedBox", "false"}, {"Lid", "sliding"}, {"BoxHeight", "48"}, {"PinWidth", "3"}})},
        {"raised bottom (slots)",
         box({{"BottomOffset", "2"}, {"Kerf", "0.2"}, {"PanelThickness.Right", "5"}})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_FALSE(checkBoxJoint(c.In)) << checkBoxJoint(c.In)->Message;
        const TBoxJointPattern net = makeBoxJoint(c.In);
        expectClosed(net.Edge);
        const double k = c.In.Kerf;
        for (const TJoint& j : jointsOf(c.In)) {
            SCOPED_TRACE(j.Name);
            auto spans = [&](const TSideProbe& s) {
                return spansOn(net.Edge, originOf(net, s.Panel), s.Horizontal, s.At, s.Lo, s.Hi,
                               s.Flip);
            };
            const std::vector<TSpan> fingers = spans(j.Fingers), notches = spans(j.Notches);
            ASSERT_FALSE(fingers.empty());
            ASSERT_EQ(fingers.size(), notches.size());
            for (size_t i = 0; i < fingers.size(); ++i) {
                EXPECT_NEAR(fingers[i].mid(), notches[i].mid(), 0.01) << "finger " << i;
                // Fingers grow by the kerf on each side, notches shrink by it.
                EXPECT_NEAR(fingers[i].width(), c.In.PinWidth + 2 * k, 0.01);
                EXPECT_NEAR(notches[i].width(), c.In.PinWidth - 2 * k, 0.01);
            }
        }
    }
}

TEST(BoxJoint, SlidingLidLowersTheFrontWithoutDoublingBack) {
    // H 48, pins 3, boards 3, groove offset 2: the front ends 5 mm lower.
    const TBoxJointInput in =
        box({{"ClosedBox", "false"}, {"Lid", "sliding"}, {"BoxHeight", "48"}, {"PinWidth", "3"}});
    const TBoxJointPattern net = makeBoxJoint(in);
    const TPointF front = originOf(net, TBoxPanel::Front);
    float lowest = -1e9f;
    for (const TSegment& s : segmentsOf(net.Edge))
        for (TPointF p : {s.A, s.B})
            if (p.X >= front.X - 1 && p.X <= front.X + 46 && p.Y >= front.Y - 1)
                lowest = std::max(lowest, p.Y - front.Y);
    EXPECT_NEAR(lowest, 48 - 5, 0.001);
    EXPECT_NEAR(net.InnerHeight, 48 - 3 - 3 - 2, 0.001);
    // Switched back to a closed box, the front is whole again.
    TBoxJointInput closed = in;
    closed.ClosedBox = true;
    const TBoxJointPattern whole = makeBoxJoint(closed);
    EXPECT_TRUE(whole.Engrave.isEmpty());
}

TEST(BoxJoint, BackGrooveStartsWhereTheTongueDoes) {
    // Back 6, left 3: the groove in the back and the lid's tongue both start at the left
    // board, less the groove depth.
    const TBoxJointInput in = box({{"ClosedBox", "false"},
                                   {"Lid", "sliding"},
                                   {"PanelThickness.Back", "6"},
                                   {"GrooveDepth", "1.4"}});
    const TBoxJointPattern net = makeBoxJoint(in);
    const TPointF back = originOf(net, TBoxPanel::Back), top = originOf(net, TBoxPanel::Top);
    float grooveLeft = 1e9f;
    for (const TPathPoint& p : net.Engrave)
        if (p.Point.Y < back.Y + 45)
            grooveLeft = std::min(grooveLeft, p.Point.X - back.X);
    EXPECT_NEAR(grooveLeft, 3 - 1.4 - 0.1, 0.001);
    // The tongue's left side: the cut line at x = left board - groove depth.
    bool tongue = false;
    for (const TSegment& s : segmentsOf(net.Edge))
        if (std::abs(s.A.X - top.X - 1.6) < 0.001 && std::abs(s.B.X - top.X - 1.6) < 0.001)
            tongue = true;
    EXPECT_TRUE(tongue);
    EXPECT_EQ(net.Panels.size(), 6u); // the lid takes the top's place
}

TEST(BoxJoint, OpenBoxHasStraightTopEdgesAndNoTop) {
    const TBoxJointPattern net = makeBoxJoint(box({{"ClosedBox", "false"}}));
    EXPECT_EQ(net.Panels.size(), 5u);
    // The front's top edge is one straight line across the full width.
    const TPointF front = originOf(net, TBoxPanel::Front);
    auto top = spansOn(net.Edge, front, true, 50, -1, 46, {});
    ASSERT_EQ(top.size(), 1u);
    EXPECT_NEAR(top[0].width(), 45, 0.001);
}

TEST(BoxJoint, RaisedBottomCutsSlotsInsteadOfNotches) {
    const TBoxJointPattern net = makeBoxJoint(box({{"BottomOffset", "2"}}));
    const TPointF front = originOf(net, TBoxPanel::Front);
    // The wall's lower edge is straight, and three slots of 5 x 3 mm sit 2 mm above it.
    EXPECT_EQ(spansOn(net.Edge, front, true, 0, -1, 46, {}).size(), 1u);
    auto near = spansOn(net.Edge, front, true, 2, 0, 45, {});
    auto far = spansOn(net.Edge, front, true, 5, 0, 45, {});
    EXPECT_EQ(near.size(), 3u);
    EXPECT_EQ(far.size(), 3u);
}

TEST(BoxJoint, InputsThatMakeNoBoxAreRefusedNamingTheValue) {
    struct TCase {
        TBoxJointInput In;
        const char* Parameter;
    };
    const TCase cases[] = {
        // A side shorter than one finger would leave the outline open.
        {box({{"BoxWidth", "10"}, {"PinWidth", "5"}}), "BoxWidth"},
        {box({{"BoxDepth", "9"}}), "BoxDepth"},
        {box({{"BoxHeight", "8"}, {"ClosedBox", "false"}, {"Lid", "sliding"}}), "BoxHeight"},
        {box({{"Kerf", "2.5"}}), "Kerf"},
        {box({{"BottomOffset", "1"}, {"Kerf", "1.5"}}), "Kerf"},
        {[] {
             TBoxJointInput in;
             in.BoxWidth = -3;
             return in;
         }(),
         "BoxWidth"},
    };
    for (const TCase& c : cases) {
        auto problem = checkBoxJoint(c.In);
        ASSERT_TRUE(problem) << c.Parameter;
        EXPECT_EQ(problem->Parameter, c.Parameter) << problem->Message;
        EXPECT_FALSE(problem->Message.empty());
    }
}
