#include "model/PathData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One letter per entry: M, L, C (three per curve) or Z.
std::string kindsOf(const TPathData& d) {
    std::string s;
    for (const TPathPoint& e : d)
        s += "MLCZ"[static_cast<int>(e.Kind)];
    return s;
}

// Calls `visit` with points sampled along every cubic of `d`, t = 0, 1/16, ..., 1.
void sampleCurves(const TPathData& d, const std::function<void(TPointF)>& visit) {
    TPointF current;
    for (size_t i = 0; i < d.count(); ++i) {
        if (d[i].Kind != TPathPointKind::CurveTo) {
            current = d[i].Point;
            continue;
        }
        ASSERT_LT(i + 2, d.count());
        for (int k = 0; k <= 16; ++k)
            visit(bezierPoint(current, d[i].Point, d[i + 1].Point, d[i + 2].Point, k / 16.0));
        current = d[i + 2].Point;
        i += 2;
    }
}

// A float from raw bits, for data that covers every exponent.
float floatFromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::vector<TPathData> roundTripSamples() {
    std::vector<TPathData> all;

    TPathData piece;
    piece.moveTo({0, 0});
    piece.lineTo({123456.7f, -0.0f});
    piece.curveTo({1e-7f, -1e-7f}, {-123456.7f, 0.1f}, {1.0f / 3, -2.5f});
    piece.closePath();
    piece.moveTo({-5.25f, 7});
    piece.lineTo({FLT_MAX, -FLT_MAX});
    piece.lineTo({FLT_MIN, 1e-40f}); // the smallest normal and a subnormal
    piece.closePath();
    piece.lineTo({3, 4}); // drawing on after a close, without a new move-to
    all.push_back(piece);

    TPathData round;
    round.addEllipse(TRectF(-12.3f, 4.56f, 78.9f, 100.01f));
    round.closePath();
    round.addArc({50, 50}, 20, 10, 0.3, -4.0);
    all.push_back(round);

    // A large outline of arbitrary finite floats, about the size of a big project path.
    TPathData big;
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    auto anyFloat = [&] {
        for (;;) {
            float f = floatFromBits(next());
            if (std::isfinite(f))
                return f;
        }
    };
    big.moveTo({anyFloat(), anyFloat()});
    while (big.count() < 60000) {
        switch (next() % 8) {
        case 0:
            big.closePath();
            big.moveTo({anyFloat(), anyFloat()});
            break;
        case 1:
        case 2:
            big.lineTo({anyFloat(), anyFloat()});
            break;
        default:
            big.curveTo({anyFloat(), anyFloat()}, {anyFloat(), anyFloat()},
                        {anyFloat(), anyFloat()});
            break;
        }
    }
    all.push_back(big);
    return all;
}

TEST(PathText, WrittenTextReadsBackToTheSameData) {
    for (const TPathData& data : roundTripSamples()) {
        const std::string text = data.toText();
        const TPathData read = TPathData::fromText(text);
        EXPECT_EQ(read, data) << text.substr(0, 200);
        EXPECT_EQ(read.toText(), text) << text.substr(0, 200);
    }
}

struct TKeyPoint {
    size_t Index;
    float X, Y;
};

struct TReadCase {
    const char* Text;
    const char* Kinds;
    std::vector<TKeyPoint> Points;
};

TEST(PathText, ReadsTheWholeGrammar) {
    const TReadCase cases[] = {
        {"", "", {}},
        {" \t\r\n ", "", {}},
        // Absolute H and V, separated by blanks only.
        {"M10 10 H 90 V 90 H 10 L 10 10", "MLLLL", {{1, 90, 10}, {2, 90, 90}, {3, 10, 90}}},
        // Relative H and V.
        {"M1,1 h5 v5 h-5 v-5", "MLLLL", {{1, 6, 1}, {2, 6, 6}, {3, 1, 6}, {4, 1, 1}}},
        // Pairs after a move-to are line-tos, relative after a relative move-to.
        {"M1,1 5,1 5,5z", "MLLZ", {{1, 5, 1}, {2, 5, 5}, {3, 1, 1}}},
        {"m10,10 20,0 0,20 -20,0z", "MLLLZ", {{1, 30, 10}, {2, 30, 30}, {3, 10, 30}, {4, 10, 10}}},
        // Relative commands after a close start from the subpath start.
        {"m10,10 l5,0 z l0,5 z m1,1 l1,0",
         "MLZLZML",
         {{2, 10, 10}, {3, 10, 15}, {4, 10, 10}, {5, 11, 11}, {6, 12, 11}}},
        {"M0,0L1,0L1,1zM5,5L6,5z", "MLLZMLZ", {{3, 0, 0}, {6, 5, 5}}},
        // Compact numbers: ".5.5", "-.5-1e1", "10-5", "+3", exponents, underflow to 0.
        {"M.5.5L-.5-1e1 10-5", "MLL", {{0, 0.5f, 0.5f}, {1, -0.5f, -10}, {2, 10, -5}}},
        {"M+3,+4e+0 l1E1,.25 1.,2.", "MLL", {{0, 3, 4}, {1, 13, 4.25f}, {2, 14, 6.25f}}},
        {"M1e-999,-1e-400", "M", {{0, 0, 0}}},
        // Tabs, line breaks and a comma after blanks.
        {"M1\t2\r\nL3\n,4", "ML", {{1, 3, 4}}},
        // S reflects the previous second control; without a previous cubic it starts at
        // the current point.
        {"M0,0 C0,10 10,10 10,0 S20,-10 20,0", "MCCCCCC", {{4, 10, -10}, {5, 20, -10}, {6, 20, 0}}},
        {"M0,0 s10,10 20,0", "MCCC", {{1, 0, 0}, {2, 10, 10}, {3, 20, 0}}},
        {"M0,0 C0,10 10,10 10,0 L15,0 S20,10 30,0", "MCCCLCCC", {{5, 15, 0}}},
        // Likewise T after anything but a quadratic: the control is the current point.
        {"M0,0 C0,10 10,10 10,0 T16,0", "MCCCCCC", {{4, 10, 0}, {5, 12, 0}}},
        // Quadratics become cubics; T reflects the control (10,20) about (20,0) to (30,-20).
        {"M0,0 Q10,20 20,0 T40,0",
         "MCCCCCC",
         {{1, 20.f / 3, 40.f / 3}, {4, 80.f / 3, -40.f / 3}, {6, 40, 0}}},
        // A glyph-like run of implicit relative quadratics.
        {"m0,0 q5,10 10,0 5,-10 10,0",
         "MCCCCCC",
         {{3, 10, 0}, {4, 40.f / 3, -20.f / 3}, {6, 20, 0}}},
        // Arcs with packed flags; the first half circle passes (25,25) at its middle.
        {"M0,0 a25,25 0 1,0 50,0", "MCCCCCC", {{3, 25, 25}, {6, 50, 0}}},
        {"M0,0 a1 1 0 0010 10", "MCCCCCC", {{6, 10, 10}}},
        // A zero radius draws a line; an arc to its own start draws nothing.
        {"M0,0 A0,5 0 0 1 10,10", "ML", {{1, 10, 10}}},
        {"M5,5 A5,5 0 1 1 5,5 L6,6", "ML", {{1, 6, 6}}},
    };
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TPathData d = TPathData::fromText(c.Text);
        EXPECT_EQ(kindsOf(d), c.Kinds);
        for (const TKeyPoint& k : c.Points) {
            ASSERT_LT(k.Index, d.count());
            EXPECT_NEAR(d[k.Index].Point.X, k.X, 1e-4) << "entry " << k.Index;
            EXPECT_NEAR(d[k.Index].Point.Y, k.Y, 1e-4) << "entry " << k.Index;
        }
    }
}

TEST(PathText, QuadraticsBecomeTheSameCurve) {
    struct TQuadCase {
        const char* Text;
        TPointF P0, Q, P2; // the quadratic the last curve of the text must equal
    };
    const TQuadCase cases[] = {
        {"M1,2 Q7,11 13,-4", {1, 2}, {7, 11}, {13, -4}},
        {"M1,2 q6,9 12,-6", {1, 2}, {7, 11}, {13, -4}},
        // The second piece's control is (13,-4) reflected from (7,11).
        {"M1,2 Q7,11 13,-4 T30,5", {13, -4}, {19, -19}, {30, 5}},
    };
    for (const TQuadCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TPathData d = TPathData::fromText(c.Text);
        ASSERT_GE(d.count(), 4u);
        const size_t n = d.count();
        const TPointF p0 = d[n - 4].Point;
        ASSERT_EQ(p0, c.P0);
        for (double t : {0.25, 0.5, 0.75}) {
            const double u = 1 - t;
            const double x = u * u * c.P0.X + 2 * u * t * c.Q.X + t * t * c.P2.X;
            const double y = u * u * c.P0.Y + 2 * u * t * c.Q.Y + t * t * c.P2.Y;
            const TPointF b = bezierPoint(p0, d[n - 3].Point, d[n - 2].Point, d[n - 1].Point, t);
            EXPECT_NEAR(b.X, x, 1e-4) << "t=" << t;
            EXPECT_NEAR(b.Y, y, 1e-4) << "t=" << t;
        }
    }
}

TEST(PathText, ArcsFollowTheirEllipse) {
    struct TArcCase {
        const char* Text;
        double Cx, Cy, Rx, Ry, RotationDeg; // the ellipse the arc must lie on
        TPointF Via;                        // a point the arc passes, telling the side
        TPointF End;
    };
    const TArcCase cases[] = {
        {"M10,0 A10,10 0 0,1 -10,0", 0, 0, 10, 10, 0, {0, 10}, {-10, 0}},
        {"M10,0 A10,10 0 0,0 -10,0", 0, 0, 10, 10, 0, {0, -10}, {-10, 0}},
        // A negative radius counts by its magnitude.
        {"M10,0 a-10,10 0 0,1 -10,10", 0, 0, 10, 10, 0, {7.0710678f, 7.0710678f}, {0, 10}},
        // Three quarters of an ellipse: of the two possible centres, the large arc
        // swept negatively goes round (0,0).
        {"M0,-10 A20,10 0 1 0 20,0", 0, 0, 20, 10, 0, {-20, 0}, {20, 0}},
        // Radii too small for the chord grow to a half ellipse about the chord's middle.
        {"M0,0 A1,2 0 0 1 10,0", 5, 0, 5, 10, 0, {5, -10}, {10, 0}},
        // A quarter of an ellipse turned by 30 degrees, from parameter 0 to 90 degrees.
        {"M17.3205081,10 A20,10 30 0 1 -5,8.66025404",
         0,
         0,
         20,
         10,
         30,
         {8.7118700f, 13.1947922f},
         {-5, 8.66025404f}},
        {"M0,0 m17.3205081,10 a20,10 390 0 1 -22.3205081,-1.33974596",
         0,
         0,
         20,
         10,
         30,
         {8.7118700f, 13.1947922f},
         {-5, 8.66025404f}},
    };
    for (const TArcCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TPathData d = TPathData::fromText(c.Text);
        ASSERT_GE(d.count(), 4u);
        // Exactly, so that an outline made of arcs closes without a gap.
        EXPECT_EQ(d.lastPoint(), c.End);
        // Quarter-turn cubic pieces stray at most 2.73e-4 of the radius from the true
        // ellipse; in the ellipse's own unit-circle frame that is the bound for all.
        const double phi = degToRad(c.RotationDeg);
        double nearestVia = 1e9;
        sampleCurves(d, [&](TPointF p) {
            const double dx = p.X - c.Cx, dy = p.Y - c.Cy;
            const double ex = (std::cos(phi) * dx + std::sin(phi) * dy) / c.Rx;
            const double ey = (-std::sin(phi) * dx + std::cos(phi) * dy) / c.Ry;
            EXPECT_NEAR(std::hypot(ex, ey), 1.0, 3e-4) << p.X << "," << p.Y;
            nearestVia = std::min(nearestVia, double(distance(p, c.Via)));
        });
        EXPECT_LT(nearestVia, 0.05);
    }
}

struct TBadCase {
    const char* Text;
    const char* Message; // must appear in the error; positions are 0-based
};

TEST(PathText, RejectsUnreadableText) {
    const std::string withNul("M1,2\0L3,4", 9);
    const TBadCase cases[] = {
        {"M10", "Missing coordinate after 'M' at position 3"},
        {"M10,", "Missing coordinate after 'M' at position 4"},
        {"M1,2,L3,4", "Missing coordinate after 'M' at position 5"},
        {",M1,2", "Unexpected character ',' at position 0"},
        {"M,1,2", "Unexpected character ',' at position 1"},
        {"L10,10", "Path data must start with a move-to command at position 0"},
        {"  z", "Path data must start with a move-to command at position 2"},
        {"M1,2 X3,4", "Unexpected character 'X' at position 5"},
        {"M1,2 L3,x", "Unexpected character 'x' at position 8"},
        {"M1,2 Z 3", "Unexpected character '3' at position 7"},
        {"M1,2 \xC3\xA9", "Unexpected character 0xC3 at position 5"},
        {withNul.c_str(), "Unexpected character 0x00 at position 4"},
        {"M1,2 C1,2 3,4", "Missing coordinate after 'C' at position 13"},
        {"M1,2 H", "Missing coordinate after 'H' at position 6"},
        {"M1e999,0", "Number out of range at position 1"},
        {"M0,1e39", "Number out of range at position 3"},
        {"M3e38,0 l3e38,0", "Coordinate out of range at position 9"},
        {"Minf,0", "Unexpected character 'i' at position 1"},
        {"M1e,2", "Malformed number at position 1"},
        {"M--1,2", "Malformed number at position 1"},
        {"M.,2", "Malformed number at position 1"},
        {"M1,2 A1,1 0 2 0 3,4", "Arc flag must be 0 or 1 at position 12"},
        {"M1,2 A1,1 0 0", "Missing arc flag after 'A' at position 13"},
        {"M1,2 A1", "Missing arc radius after 'A' at position 7"},
    };
    for (const TBadCase& c : cases) {
        const std::string_view text =
            c.Text == withNul.c_str() ? std::string_view(withNul) : std::string_view(c.Text);
        SCOPED_TRACE(std::string(text));
        try {
            TPathData::fromText(text);
            ADD_FAILURE() << "no error";
        } catch (const TPathTextError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

} // namespace
