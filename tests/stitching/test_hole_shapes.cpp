/*
 * Checks how hole shapes are built from a pricking iron and later moved. createStichPath lays one
 * hole about a centre: its outline, an optional axis cross, and the thread entry and exit points.
 * calcStitchInOutPos recomputes the thread points, and rebuildHole carries an existing hole to a
 * new centre and rotation. Geometry is checked as offsets from the centre within a float
 * tolerance. holeState renders every field the builders touch into one string, so two holes can be
 * compared bit for bit. The cases cover blade types D, F, L and R, zero widths, the inversion
 * flag, unknown blade types, a null iron, and holes whose iron reference is gone.
 */
#include "stitching/HoleShapes.h"

#include "stitching/PrickingIron.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using K = TPathPointKind;

// Float resolution of hole coordinates within 64 mm of the origin, where singles are
// 3.8e-6 mm apart: an offset read from a stored point may be off by that much, and a
// comparison of two stored points by twice that.
constexpr double kPointTol = 1e-5;

// Fills only blade type, size and angle; every other field keeps what a default-constructed
// TPrickingIron holds.
TPrickingIron makeIron(const char* bladeType, float w, float h, float angle) {
    TPrickingIron iron;
    iron.FBladeType = bladeType;
    iron.FWidth = w;
    iron.FHeight = h;
    iron.FAngle = angle;
    return iron;
}

// Thickness 0.1 and a dashed style differ from the 1.0 and Solid that createStichPath is checked
// to set, so the record test can see those fields overwritten.
TSV_Path newShape() {
    return TSV_Path(36, 0xFFFFFFFF, 0.1f, TDashStyle::Dash, 7);
}

// Heap form of newShape, returned by builtHole so a hole can be handed out of a helper and
// compared with copies from createCopy.
std::unique_ptr<TSV_Path> newShapePtr() {
    return std::make_unique<TSV_Path>(36, 0xFFFFFFFF, 0.1f, TDashStyle::Dash, 7);
}

// Kept in double so expected offsets can be written to six decimals without float rounding.
struct Offset {
    double x;
    double y;
};

// Subtracts in double, so the offset is not rounded back to float before it is compared.
Offset offsetOf(TPointF p, TPointF c) {
    return {double(p.X) - c.X, double(p.Y) - c.Y};
}

void expectOffset(TPointF p, TPointF c, Offset want, double tol, const std::string& what) {
    const Offset got = offsetOf(p, c);
    EXPECT_NEAR(got.x, want.x, tol) << what << " x";
    EXPECT_NEAR(got.y, want.y, tol) << what << " y";
}

// Nine significant digits tell any two floats apart, so equal texts mean equal coordinates.
std::string pointText(TPointF p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.9g, %.9g)", p.X, p.Y);
    return buf;
}

// Every field a hole builder or rebuild may touch, floats written so that equal texts
// mean equal floats.
std::string holeState(const TSV_Path& s) {
    // The numeric fields are formatted here and appended after the point fields in the return
    // expression below.
    char buf[256];
    std::snprintf(buf, sizeof buf, " rot %.9g w %.9g h %.9g th %.9g la %.9g lb %.9g v%d h%d",
                  s.FRotation, s.FWidth, s.FHeight, s.FThickness, s.FLine_param_a, s.FLine_param_b,
                  int(s.FIsVerticalLine), int(s.FIsHorizontalLine));
    // The outline text from FData closes the string, so a change in any outline point or in the
    // number of points shows as a different text. The iron is reported only as present or absent,
    // not by address.
    return s.FShapeType + " " + s.FStitchType + (s.FStitchInversed ? " inv" : " fwd") + " dash " +
           std::to_string(int(s.FDash)) + " c " + pointText(s.FCenter) + " sp " +
           pointText(s.FStartPt) + " in " + pointText(s.FStitchIn) + " out " +
           pointText(s.FStitchOut) + buf + (s.FPrickingIron ? " iron" : " no iron") + " | " +
           s.FData.toText();
}

// --- the stored drawing's French hole --------------------------------------------------

TEST(HoleShapes, WorkedExampleToFourDecimals) {
    // To four decimals: a value within half a unit of the fourth place.
    constexpr double kFourDecimals = 0.5e-4;
    // A 0.25 by 2 blade at 45 degrees, laid at rotation 180 without inversion: the expected
    // offsets are the unturned points turned by 180 − 45 = 135 degrees.
    const TPrickingIron iron = makeIron("F", 0.25f, 2.0f, 45);
    const TPointF c(-16.722f, 5.697f);
    TSV_Path hole = newShape();
    // A zero fourth argument lays no axis cross, so FData holds only the outline.
    createStichPath(hole, c, false, 0, 180, &iron);

    // Four corners plus a closing point equal to the first.
    ASSERT_EQ(hole.FData.count(), 5u);
    // The entry point's y is 0.7875 * sqrt(2)/2 = 0.556847; the figure 0.5569 quoted with
    // the stored drawing is that value rounded twice (0.55685, then 0.5569).
    struct Row {
        const char* what;
        TPointF actual;
        Offset expected;
    } rows[] = {
        {"outline 1", hole.FData[0].Point, {0.7955, 0.6187}},
        {"outline 2", hole.FData[1].Point, {0.6187, 0.7955}},
        {"outline 3", hole.FData[2].Point, {-0.7955, -0.6187}},
        {"outline 4", hole.FData[3].Point, {-0.6187, -0.7955}},
        {"outline back to 1", hole.FData[4].Point, {0.7955, 0.6187}},
        {"entry", hole.FStitchIn, {0.5038, 0.5568}},
        {"exit", hole.FStitchOut, {-0.5038, -0.5568}},
    };
    // Corner (−0.125, −1) turned by 135 degrees gives x = (1 + 0.125)·√2/2 = 0.7955 and y = (1 −
    // 0.125)·√2/2 = 0.6187. The entry (0.0375, −0.75) gives x = (0.75 − 0.0375)·√2/2 = 0.5038.
    for (const Row& r : rows)
        expectOffset(r.actual, c, r.expected, kFourDecimals, r.what);
    // The rotation is stored as passed, not as the 135-degree turn applied to the points.
    EXPECT_EQ(hole.FRotation, 180.0f);
}

// --- outlines ---------------------------------------------------------------------------

struct OutlineCase {
    const char* name;
    const char* bladeType;
    // rotation is what createStichPath receives; the net turn of the outline also depends on angle
    // and inversed, by blade type.
    float w, h, angle, rotation;
    bool inversed;
    const std::vector<Offset>* points; // relative to the centre; the first is the move-to
};

TEST(HoleShapes, OutlinePerBladeType) {
    const TPointF c(12.5f, -7.25f);
    // Most cases turn the outline by a whole quarter turn (rotation and slant together),
    // so the expected corners can be read off the blade size.
    const std::vector<Offset> rhombus90 = {{1.1, 0}, {0, 0.4}, {-1.1, 0}, {0, -0.4}, {1.1, 0}};
    // Diamond at rotation 0, angle 32, not inverted: the unturned first point (0, −1.1) turned by
    // −32 degrees is (−1.1·sin 32, −1.1·cos 32) = (−0.582911, −0.932853).
    const std::vector<Offset> rhombusMinus32 = {{-0.582911, -0.932853},
                                                {0.339219, -0.211968},
                                                {0.582911, 0.932853},
                                                {-0.339219, 0.211968},
                                                {-0.582911, -0.932853}};
    // French and flat outlines start at (−w/2, −h/2) and run round the rectangle; with a net turn
    // of zero these are the corners of the 0.25 by 2 blade.
    const std::vector<Offset> rectangle0 = {
        {-0.125, -1}, {0.125, -1}, {0.125, 1}, {-0.125, 1}, {-0.125, -1}};
    // Flat 0.3 by 2, turned by the rotation −90 alone: (−0.15, −1) becomes (−1, 0.15).
    const std::vector<Offset> rectangleMinus90 = {
        {-1, 0.15}, {-1, -0.15}, {1, -0.15}, {1, 0.15}, {-1, 0.15}};
    // Width 0 gives an open two-point slit along the blade's length: half-height 1.1 turned by 90
    // for the diamond, 1 unturned for French and flat.
    const std::vector<Offset> slit90 = {{1.1, 0}, {-1.1, 0}};
    const std::vector<Offset> slit0 = {{0, -1}, {0, 1}};
    // The diamond rows reach a net turn of 90 in two ways: 120 minus angle 30 without inversion,
    // or 60 plus 30 with it. The French rows reach 0 from 45 − 45 and from −45 + 45. The flat row
    // turns by −90 whatever its angle and flag.
    const OutlineCase cases[] = {
        {"diamond, slant -a", "D", 0.8f, 2.2f, 30, 120, false, &rhombus90},
        {"diamond, slant +a", "D", 0.8f, 2.2f, 30, 60, true, &rhombus90},
        {"diamond at -32", "D", 0.8f, 2.2f, 32, 0, false, &rhombusMinus32},
        {"french, slant +a", "F", 0.25f, 2, 45, -45, true, &rectangle0},
        {"french, slant -a", "F", 0.25f, 2, 45, 45, false, &rectangle0},
        {"flat ignores angle and flag", "L", 0.3f, 2, 10, -90, true, &rectangleMinus90},
        {"diamond of width 0", "D", 0, 2.2f, 30, 120, false, &slit90},
        {"french of width 0", "F", 0, 2, 45, 45, false, &slit0},
        {"flat of width 0", "L", 0, 2, 10, 0, false, &slit0},
    };
    for (const OutlineCase& k : cases) {
        SCOPED_TRACE(k.name);
        const std::vector<Offset>& points = *k.points;
        const TPrickingIron iron = makeIron(k.bladeType, k.w, k.h, k.angle);
        TSV_Path hole = newShape();
        createStichPath(hole, c, k.inversed, 0, k.rotation, &iron);

        EXPECT_EQ(hole.FShapeType, "S_HOLE");
        EXPECT_EQ(hole.FStitchType, k.bladeType);
        EXPECT_EQ(hole.FWidth, k.w);
        EXPECT_EQ(hole.FHeight, k.h);
        ASSERT_EQ(hole.FData.count(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(hole.FData[i].Kind, i == 0 ? K::MoveTo : K::LineTo) << i;
            expectOffset(hole.FData[i].Point, c, points[i], kPointTol, std::to_string(i));
        }
        // Slits stay open; only outlines of more than two points close on their first point. The
        // two are compared exactly because both are stored floats.
        if (points.size() > 2) {
            EXPECT_EQ(hole.FData[points.size() - 1].Point, hole.FData[0].Point);
        }
        EXPECT_FALSE(hole.fillPath());
    }
}

TEST(HoleShapes, QuarterTurnsLeaveNoCrumbsInTheOutlineText) {
    // Holes along the axes are the common case; their coordinates are written into the
    // project file and exported, where 6.12323399573677e-17 would stand for 0.
    const TPrickingIron slit = makeIron("F", 0, 2, 45);
    // Width 0 makes the French iron a slit from (0, −1) to (0, 1). The flat iron's angle of 0
    // leaves its turn equal to the rotation.
    const TPrickingIron flat = makeIron("L", 0.5f, 2, 0);
    struct Case {
        const TPrickingIron* iron;
        float rotation;
        const char* text;
    } cases[] = {
        {&slit, -45, "M-1,0 L1,0 "},
        {&slit, 135, "M1,0 L-1,0 "},
        {&slit, 225, "M0,1 L0,-1 "},
        {&flat, 90, "M1,-0.25 L1,0.25 L-1,0.25 L-1,-0.25 L1,-0.25 "},
    };
    // Slit rotation −45 gives a net turn of −45 − 45 = −90, moving (0, −1) to (−1, 0); 135 and 225
    // give turns of 90 and 180. The flat corner (−0.25, −1) turned by 90 is (1, −0.25). Exact text
    // catches any sine or cosine residue at quarter turns.
    for (const Case& k : cases) {
        TSV_Path hole = newShape();
        createStichPath(hole, {0, 0}, false, 0, k.rotation, k.iron);
        EXPECT_EQ(hole.FData.toText(), k.text) << k.rotation;
    }
}

TEST(HoleShapes, AxisCrossPrecedesTheOutline) {
    const TPointF c(3.5f, 40.25f);
    const TPrickingIron diamond = makeIron("D", 0.8f, 2.2f, 30);
    const TPrickingIron flat = makeIron("L", 0.3f, 2, 10);
    const TPrickingIron round = makeIron("R", 1.2f, 1.2f, 0);
    // The cross reaches 3 either side of the centre, the fourth argument passed below. It is drawn
    // as two move-and-line strokes ahead of the outline.
    const std::vector<Offset> cross90 = {{0, -3}, {0, 3}, {3, 0}, {-3, 0}};
    const std::vector<Offset> crossMinus90 = {{0, 3}, {0, -3}, {-3, 0}, {3, 0}};
    // cross0 is the horizontal stroke then the vertical one; cross90 is cross0 turned by 90, each
    // (x, y) becoming (−y, x).
    const std::vector<Offset> cross0 = {{-3, 0}, {3, 0}, {0, -3}, {0, 3}};
    struct Case {
        const char* name;
        const TPrickingIron* iron;
        float rotation;
        const std::vector<Offset>* cross; // M, L, M, L
        Offset outlineStart;
        size_t count;
    } cases[] = {
        {"diamond: turned with the blade (90)", &diamond, 120, &cross90, {1.1, 0}, 9},
        {"flat: turned by the rotation (-90)", &flat, -90, &crossMinus90, {-1, 0.15}, 9},
        {"round: never turned", &round, 37, &cross0, {-0.6, 0}, 17},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TSV_Path hole = newShape();
        createStichPath(hole, c, false, 3, k.rotation, k.iron);
        // Four cross points plus the outline: five points for diamond and flat, thirteen for the
        // round hole's four arcs.
        ASSERT_EQ(hole.FData.count(), k.count);
        const K kinds[] = {K::MoveTo, K::LineTo, K::MoveTo, K::LineTo};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(hole.FData[i].Kind, kinds[i]) << i;
            expectOffset(hole.FData[i].Point, c, (*k.cross)[i], kPointTol, std::to_string(i));
        }
        // The outline opens with its own move, so it is not joined to the cross's last stroke.
        EXPECT_EQ(hole.FData[4].Kind, K::MoveTo);
        expectOffset(hole.FData[4].Point, c, k.outlineStart, kPointTol, "outline start");
    }
}

TEST(HoleShapes, InversionFlagBelongsToDiamondAndFrenchOnly) {
    struct Case {
        const char* bladeType;
        bool before, passed, after;
    } cases[] = {
        {"D", false, true, true},  {"D", true, false, false}, {"F", false, true, true},
        {"F", true, false, false}, {"L", true, false, true},  {"L", false, true, false},
        {"R", true, false, true},  {"R", false, true, false},
    };
    // Diamond and French holes take the flag passed in; flat and round keep whatever the shape
    // held before, whatever is passed.
    for (const Case& k : cases) {
        const TPrickingIron iron = makeIron(k.bladeType, 0.5f, 2, 20);
        TSV_Path hole = newShape();
        hole.FStitchInversed = k.before;
        createStichPath(hole, {1, 2}, k.passed, 0, 10, &iron);
        EXPECT_EQ(hole.FStitchInversed, k.after)
            << k.bladeType << " before " << k.before << " passed " << k.passed;
    }
}

TEST(HoleShapes, RoundHoleIsAnUnturnedCircleOfFourQuarterArcs) {
    const TPointF c(-4.75f, 9.5f);
    // The factor is the common cubic Bezier approximation of a quarter circle, 4(√2 − 1)/3.
    const double q = 0.5522847498 * 0.6; // control-point distance for radius 0.6
    // From the left point, each arc adds two control points and its end, passing (0, −0.6), (0.6,
    // 0) and (0, 0.6) before returning left: 1 + 4 × 3 = 13 points.
    const std::vector<Offset> expected = {
        {-0.6, 0}, {-0.6, -q}, {-q, -0.6}, {0, -0.6}, {q, -0.6}, {0.6, -q}, {0.6, 0},
        {0.6, q},  {q, 0.6},   {0, 0.6},   {-q, 0.6}, {-0.6, q}, {-0.6, 0},
    };
    // The iron's height and angle do not shape the outline.
    const TPrickingIron iron = makeIron("R", 1.2f, 5, 25);
    struct Case {
        float rotation;
        bool inversed;
    } cases[] = {{0, false}, {37, true}, {-90, false}};
    // Rotation and inversion vary, yet every case must give the same unturned points; only
    // FRotation follows the rotation.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rotation);
        TSV_Path hole = newShape();
        createStichPath(hole, c, k.inversed, 0, k.rotation, &iron);
        EXPECT_EQ(hole.FStitchType, "R");
        EXPECT_EQ(hole.FWidth, 1.2f);
        // The height is taken from the width, not the iron's 5, so the circle's diameter is 1.2.
        EXPECT_EQ(hole.FHeight, 1.2f);
        EXPECT_EQ(hole.FRotation, k.rotation);
        ASSERT_EQ(hole.FData.count(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(hole.FData[i].Kind, i == 0 ? K::MoveTo : K::CurveTo) << i;
            expectOffset(hole.FData[i].Point, c, expected[i], kPointTol, std::to_string(i));
        }
        EXPECT_EQ(hole.FData[12].Point, hole.FData[0].Point);
    }
}

// --- thread points ----------------------------------------------------------------------

TEST(HoleShapes, ThreadPointsFollowTheBladeSlant) {
    const TPointF c(20, -3.5f);
    const TPrickingIron round0 = makeIron("R", 1.2f, 1.2f, 0);
    const TPrickingIron round30 = makeIron("R", 1.2f, 1.2f, 30);
    const TPrickingIron diamond = makeIron("D", 0.8f, 2.2f, 30);
    const TPrickingIron french = makeIron("F", 0.25f, 2, 45);
    const TPrickingIron flat = makeIron("L", 0.3f, 2, 10);
    struct Case {
        const char* name;
        const TPrickingIron* iron;
        bool storedInversion; // what the shape held before; flat and round keep it
        bool inversed;
        float rotation;
        bool dropIron; // the iron reference is gone when the points are recomputed
        Offset in, out;
    } cases[] = {
        {"round", &round0, false, false, 0, false, {0, -0.45}, {0, 0.45}},
        {"round, turned by its angle", &round30, false, false, 120, false, {0.45, 0}, {-0.45, 0}},
        {"diamond, -a", &diamond, false, false, 120, false, {0.715, 0.12}, {-0.715, -0.12}},
        {"diamond, +a", &diamond, false, true, 60, false, {0.715, 0.12}, {-0.715, -0.12}},
        {"french", &french, false, false, 45, false, {0.0375, -0.75}, {-0.0375, 0.75}},
        {"flat, stored -a", &flat, false, true, -80, false, {-0.75, -0.015}, {0.75, 0.015}},
        {"flat, stored +a", &flat, true, false, -100, false, {-0.75, -0.015}, {0.75, 0.015}},
        {"no iron: no slant", &diamond, false, false, 90, true, {0.715, 0.12}, {-0.715, -0.12}},
    };
    // Thread points turn by the rotation with the blade angle subtracted, or added when the flag
    // in force is set. For diamond and French that flag is the one passed; for flat it is the
    // stored one. Round 30 at 120 thus turns (0, −0.45) by 90 to (0.45, 0). Flat at −80 with a
    // cleared stored flag turns (0.015, −0.75) by −90 to (−0.75, −0.015).
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TSV_Path hole = newShape();
        hole.FStitchInversed = k.storedInversion;
        createStichPath(hole, c, k.inversed, 0, k.rotation, k.iron);
        // With FPrickingIron cleared, calcStitchInOutPos applies no slant. The diamond at rotation
        // 90 therefore turns by 90 and lands where the slanted one at 120 did.
        if (k.dropIron) {
            hole.FPrickingIron = nullptr;
            calcStitchInOutPos(hole);
        }
        expectOffset(hole.FStitchIn, c, k.in, kPointTol, "entry");
        expectOffset(hole.FStitchOut, c, k.out, kPointTol, "exit");
    }
}

TEST(HoleShapes, FlatOutlineStaysUnslantedWhileItsThreadPointsSlant) {
    const TPointF c(0, 0);
    const TPrickingIron iron = makeIron("L", 0.3f, 2, 10);
    TSV_Path hole = newShape();
    createStichPath(hole, c, false, 0, 0, &iron);
    // The flat outline turns by the rotation alone, here 0, so its first corner sits at (−w/2,
    // −h/2).
    expectOffset(hole.FData[0].Point, c, {-0.15, -1}, kPointTol, "first corner");
    // (0.015, -0.75) turned by -10 degrees.
    expectOffset(hole.FStitchIn, c, {-0.115464, -0.7412105}, kPointTol, "entry");
}

// --- createStichPath as a whole -------------------------------------------------------------

TEST(HoleShapes, CreateStichPathSetsTheHoleRecord) {
    // One iron per blade type, each laid at rotation −90 with the flag set.
    const TPrickingIron irons[] = {makeIron("D", 0.8f, 2.2f, 32), makeIron("F", 0.25f, 2, 45),
                                   makeIron("L", 0.3f, 2, 0), makeIron("R", 1.2f, 1.2f, 0)};
    const TPointF c(7.25f, 1.5f);
    for (const TPrickingIron& iron : irons) {
        SCOPED_TRACE(iron.FBladeType);
        TSV_Path hole = newShape();
        hole.drawLinePath({0, 0}, {3, 4}); // a line's parameters and bounds to be cleared
        // getBoundary marks the bounds as calculated, so the check after createStichPath can see
        // that mark cleared.
        hole.getBoundary();
        ASSERT_TRUE(hole.FIsBoundaryCalculated);
        createStichPath(hole, c, true, 0, -90, &iron);

        EXPECT_EQ(hole.FShapeType, "S_HOLE");
        EXPECT_EQ(hole.FCenter, c);
        EXPECT_EQ(hole.FStartPt, c);
        EXPECT_EQ(hole.FRotation, -90.0f);
        EXPECT_EQ(hole.FThickness, 1.0f);
        EXPECT_EQ(hole.FDash, TDashStyle::Solid);
        EXPECT_EQ(hole.FPrickingIron, &iron);
        EXPECT_EQ(hole.FLine_param_a, 0.0f);
        EXPECT_EQ(hole.FLine_param_b, 0.0f);
        EXPECT_FALSE(hole.FIsVerticalLine);
        EXPECT_FALSE(hole.FIsHorizontalLine);
        EXPECT_FALSE(hole.FIsBoundaryCalculated);

        // Building again gives the same outline, not a second one.
        const std::string once = holeState(hole);
        createStichPath(hole, c, true, 0, -90, &iron);
        EXPECT_EQ(holeState(hole), once);
    }
}

TEST(HoleShapes, IronOfUnknownBladeTypeBuildsNothing) {
    const TPrickingIron diamond = makeIron("D", 0.8f, 2.2f, 32);
    // Each name is taken as unknown, including the lower-case d and DF, which begins with a known
    // letter.
    for (const char* bladeType : {"", "X", "d", "DF"}) {
        SCOPED_TRACE(bladeType);
        const TPrickingIron unknown = makeIron(bladeType, 1, 2, 45);

        TSV_Path hole = newShape();
        createStichPath(hole, {1, 1}, false, 0, 30, &diamond);
        // A valid diamond hole comes first; these fields are then disturbed to see which ones the
        // unknown iron still resets.
        hole.FThickness = 0.5f;
        hole.FLine_param_a = 3;
        hole.FIsHorizontalLine = true;
        const std::string outline = hole.FData.toText();
        const TPointF in = hole.FStitchIn, out = hole.FStitchOut;

        // The flag and a cross length of 3 are passed, yet no cross is added and the flag stays
        // cleared, since no outline is built.
        createStichPath(hole, {5, 6}, true, 3, 75, &unknown);
        EXPECT_EQ(hole.FData.toText(), outline);
        EXPECT_EQ(hole.FShapeType, "S_HOLE");
        EXPECT_EQ(hole.FStitchType, "D");
        EXPECT_FALSE(hole.FStitchInversed);
        EXPECT_EQ(hole.FStitchIn, in);
        EXPECT_EQ(hole.FStitchOut, out);
        EXPECT_EQ(hole.FWidth, 0.8f);
        // What changes regardless: centre, rotation, thickness, line parameters, iron.
        EXPECT_EQ(hole.FCenter, TPointF(5, 6));
        EXPECT_EQ(hole.FStartPt, TPointF(5, 6));
        EXPECT_EQ(hole.FRotation, 75.0f);
        EXPECT_EQ(hole.FThickness, 1.0f);
        EXPECT_EQ(hole.FLine_param_a, 0.0f);
        EXPECT_FALSE(hole.FIsHorizontalLine);
        EXPECT_EQ(hole.FPrickingIron, &unknown);

        // On a fresh shape nothing hole-like appears: FShapeType reads OTHER and FData stays
        // empty.
        TSV_Path fresh = newShape();
        createStichPath(fresh, {5, 6}, false, 0, 0, &unknown);
        EXPECT_EQ(fresh.FShapeType, "OTHER");
        EXPECT_TRUE(fresh.FData.isEmpty());
    }
}

TEST(HoleShapes, NullIronChangesNothing) {
    const TPrickingIron iron = makeIron("F", 0.25f, 2, 45);
    TSV_Path hole = newShape();
    createStichPath(hole, {1, 1}, true, 0, 30, &iron);
    const std::string before = holeState(hole);
    // A null iron leaves even the centre and rotation unchanged, unlike an unknown blade type.
    createStichPath(hole, {5, 6}, false, 0, 75, nullptr);
    EXPECT_EQ(holeState(hole), before);
}

// --- rebuildHole ------------------------------------------------------------------------

struct RebuildCase {
    const char* name;
    TPrickingIron iron;
    bool inversed;
    // Value of FStitchInversed before building; only flat and round holes keep it, so it shapes
    // the flat case's thread points.
    bool storedInversion;
};

// Built once in a function-local static and shared by every rebuild test. The set includes a
// zero-width diamond and slanted irons whose slant the flat and round outlines ignore.
const std::vector<RebuildCase>& rebuildCases() {
    static const std::vector<RebuildCase> cases = {
        {"diamond", makeIron("D", 0.8f, 2.2f, 32), false, false},
        {"diamond inverted", makeIron("D", 0.6f, 2.2f, 32), true, false},
        {"diamond of width 0", makeIron("D", 0, 2.2f, 32), false, false},
        {"french", makeIron("F", 0.25f, 2, 45), false, false},
        {"french inverted", makeIron("F", 0.25f, 2, 45), true, false},
        {"flat with a slanted iron", makeIron("L", 0.3f, 2, 10), false, true},
        {"round with a slanted iron", makeIron("R", 1.2f, 1.2f, 20), false, false},
    };
    return cases;
}

// The stored flag is set before building because flat and round holes keep it rather than taking
// k.inversed.
std::unique_ptr<TSV_Path> builtHole(const RebuildCase& k, TPointF c, float rotation) {
    auto hole = newShapePtr();
    hole->FStitchInversed = k.storedInversion;
    createStichPath(*hole, c, k.inversed, 0, rotation, &k.iron);
    return hole;
}

TEST(HoleShapes, RebuildAtTheSamePlaceKeepsTheHoleIdentical) {
    const TPointF c(123.456f, -78.9f);
    for (const RebuildCase& k : rebuildCases()) {
        SCOPED_TRACE(k.name);
        auto hole = builtHole(k, c, 37.5f);
        const std::string before = holeState(*hole);
        // Rebuilding in place must reproduce every field exactly, not merely within a tolerance.
        rebuildHole(*hole, c, 37.5f);
        EXPECT_EQ(holeState(*hole), before);
    }
}

// Every outline and thread point keeps its place relative to the hole: offsets from the
// old centre, turned by the change of rotation, become offsets from the new one. Round
// outlines are never turned, so only their offsets are kept.
void expectCarried(const TSV_Path& before, const TSV_Path& after, double dRot, bool outlineTurns,
                   double tol) {
    // Carrying rigidly keeps the number and kinds of points.
    ASSERT_EQ(after.FData.count(), before.FData.count());
    // Turns a point by dRot about the old centre when asked, then takes its offset from that old
    // centre. This is compared with the new point's offset from the new centre.
    auto carried = [&](TPointF p, bool turns) {
        const TPointF q = turns ? turnPointAboutCenter(p, before.FCenter, dRot) : p;
        return offsetOf(q, before.FCenter);
    };
    for (size_t i = 0; i < before.FData.count(); ++i) {
        EXPECT_EQ(after.FData[i].Kind, before.FData[i].Kind) << i;
        expectOffset(after.FData[i].Point, after.FCenter,
                     carried(before.FData[i].Point, outlineTurns), tol, std::to_string(i));
    }
    // Thread points always turn with the hole, even when a round outline does not.
    expectOffset(after.FStitchIn, after.FCenter, carried(before.FStitchIn, true), tol, "entry");
    expectOffset(after.FStitchOut, after.FCenter, carried(before.FStitchOut, true), tol, "exit");
}

TEST(HoleShapes, RebuildMovesAndTurnsTheHoleExactly) {
    struct Move {
        TPointF from;
        float fromRot;
        TPointF to;
        float toRot;
    } moves[] = {
        {{10, 10}, 0, {-35.25f, 4.125f}, 0},    // moved only
        {{10, 10}, -90, {10, 10}, 33.3f},       // turned only
        {{2.5f, -8}, 161, {40.75f, 12.5f}, 19}, // both
    };
    // Each case and move is checked two ways: against a hole built afresh at the target, and
    // against the old hole turned by toRot − fromRot, which is 19 − 161 = −142 degrees for the
    // third move.
    for (const RebuildCase& k : rebuildCases()) {
        for (const Move& m : moves) {
            SCOPED_TRACE(std::string(k.name) + " to " + pointText(m.to) + " at " +
                         std::to_string(m.toRot));
            auto hole = builtHole(k, m.from, m.fromRot);
            // The copy keeps the hole as it was before rebuildHole, for the rigid comparison.
            const auto before = hole->createCopy();
            rebuildHole(*hole, m.to, m.toRot);
            // The same hole as one built there afresh, bit for bit ...
            EXPECT_EQ(holeState(*hole), holeState(*builtHole(k, m.to, m.toRot)));
            // ... and the old hole carried along rigidly.
            expectCarried(*before, *hole, double(m.toRot) - m.fromRot, k.iron.FBladeType != "R",
                          kPointTol);
        }
    }
}

TEST(HoleShapes, RebuildMirrorsTheSlantWhenTheFlagChanges) {
    for (const RebuildCase& k : rebuildCases()) {
        // Flat and round outlines do not take the flag, so only diamond and French are mirrored.
        if (k.iron.FBladeType != "D" && k.iron.FBladeType != "F")
            continue;
        SCOPED_TRACE(k.name);
        auto hole = builtHole(k, {5, 5}, 20);
        // Flipping the stored flag before rebuilding mirrors the slant. The result must equal a
        // hole laid with the opposite flag at the mirrored centre and rotation.
        hole->FStitchInversed = !hole->FStitchInversed;
        rebuildHole(*hole, {-5, 5}, 160); // mirrored about x = 0: rotation 180 - 20

        TSV_Path mirrored = newShape();
        createStichPath(mirrored, {-5, 5}, !k.inversed, 0, 160, &k.iron);
        EXPECT_EQ(holeState(*hole), holeState(mirrored));
    }
}

TEST(HoleShapes, RebuildWithoutTheCuttingIronKeepsTheHolesOwnSlant) {
    // A hole whose iron reference is gone, or was matched on loading to an iron that did
    // not cut it (here a stand-in with the default sizes of a new iron), is rebuilt from
    // its own blade type, size and the slant its geometry shows.
    // The slant is read back from float coordinates, which a few hundred millimetres from
    // the origin are 1/32768 mm apart; a few of those steps is all it may be off by.
    constexpr double kReadBackTol = 3.0 / 32768;
    // The target's x of −310.75 lies where floats are 2^−15 = 1/32768 mm apart, the spacing the
    // tolerance is built from.
    const TPointF from(250.5f, 180.25f), to(-310.75f, 95.5f);
    for (const RebuildCase& k : rebuildCases()) {
        for (bool standIn : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (standIn ? ", stand-in iron" : ", no iron"));
            // Its width of 1 differs from each case's iron, so the FWidth check below shows
            // whether the placeholder's size was used.
            TPrickingIron placeholder = makeIron(k.iron.FBladeType.c_str(), 1, 2, 45);
            auto hole = builtHole(k, from, -63.5f);
            hole->FPrickingIron = standIn ? &placeholder : nullptr;
            const auto original = hole->createCopy();

            // Rebuilt in place, the hole must come back from its own geometry within the read-back
            // tolerance.
            rebuildHole(*hole, from, -63.5f);
            expectCarried(*original, *hole, 0, true, kReadBackTol);

            // Then moved and turned, it must match a hole freshly built with the cutting iron at
            // the target.
            rebuildHole(*hole, to, 41);
            const auto expected = builtHole(k, to, 41);
            ASSERT_EQ(hole->FData.count(), expected->FData.count());
            for (size_t i = 0; i < hole->FData.count(); ++i)
                expectOffset(hole->FData[i].Point, to, offsetOf(expected->FData[i].Point, to),
                             kReadBackTol, std::to_string(i));
            expectOffset(hole->FStitchIn, to, offsetOf(expected->FStitchIn, to), kReadBackTol,
                         "entry");
            expectOffset(hole->FStitchOut, to, offsetOf(expected->FStitchOut, to), kReadBackTol,
                         "exit");
            EXPECT_EQ(hole->FWidth, k.iron.FWidth);
            // The iron reference is left as it was, the placeholder or null.
            EXPECT_EQ(hole->FPrickingIron, standIn ? &placeholder : nullptr);
        }
    }
}

TEST(HoleShapes, RebuildOfAnUnreadableIronlessHoleUsesTheBuiltInBladeAngle) {
    struct Case {
        const char* bladeType;
        float w, h, builtInAngle;
    } cases[] = {
        {"D", 0.8f, 2.2f, 32}, {"F", 0.25f, 2, 45}, {"L", 0.3f, 2, 0}, {"R", 1.2f, 1.2f, 0}};
    // Each row gives a blade type's size and the angle a rebuild must fall back on: 32 for D, 45
    // for F, 0 for L and R.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bladeType);
        const TPrickingIron iron = makeIron(k.bladeType, k.w, k.h, k.builtInAngle);
        TSV_Path hole = newShape();
        createStichPath(hole, {0, 0}, true, 0, 0, &iron);
        // With no iron, no outline and zeroed thread points, nothing remains to read a slant from;
        // only the blade type and size are left in the record.
        hole.FPrickingIron = nullptr;
        hole.FData.clear();
        hole.FStitchIn = hole.FStitchOut = TPointF();

        rebuildHole(hole, {3, 4}, 15);
        TSV_Path expected = newShape();
        createStichPath(expected, {3, 4}, true, 0, 15, &iron);
        expected.FPrickingIron = nullptr;
        EXPECT_EQ(holeState(hole), holeState(expected));
    }
}

TEST(HoleShapes, RebuildCarriesAHoleOfUnknownBladeTypeRigidly) {
    const TPrickingIron iron = makeIron("F", 0.25f, 2, 45);
    TSV_Path hole = newShape();
    createStichPath(hole, {6, -2}, false, 0, 30, &iron);
    hole.FStitchType = "Q"; // as read from a file
    const std::string before = holeState(hole);

    // Rebuilt in place, a hole of unknown type is kept bit for bit.
    rebuildHole(hole, {6, -2}, 30);
    EXPECT_EQ(holeState(hole), before);

    const auto copy = hole.createCopy();
    // Moving to (−1.5, 8) at 105 turns everything by 105 − 30 = 75 degrees about the centre,
    // outline included.
    rebuildHole(hole, {-1.5f, 8}, 105);
    expectCarried(*copy, hole, 75, true, kPointTol);
    EXPECT_EQ(hole.FStitchType, "Q");
    EXPECT_EQ(hole.FCenter, TPointF(-1.5f, 8));
    EXPECT_EQ(hole.FStartPt, TPointF(-1.5f, 8));
    EXPECT_EQ(hole.FRotation, 105.0f);
}

TEST(HoleShapes, RebuildLeavesOtherShapesAlone) {
    TSV_Path line = newShape();
    line.drawLinePath({0, 0}, {3, 4});
    const std::string before = holeState(line);
    // A line drawn with drawLinePath is not a hole, so rebuildHole changes none of its fields.
    rebuildHole(line, {9, 9}, 45);
    EXPECT_EQ(holeState(line), before);
}

} // namespace
