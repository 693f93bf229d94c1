#include "BoxTextLayout.h"
#include "model/SV_Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The bounds of each closed contour: one per character with the box layout.
std::vector<TRectF> contours(const TSV_Path& s) {
    std::vector<TRectF> out;
    TBoundsAccumulator acc;
    bool open = false;
    for (const TPathPoint& p : s.FData) {
        if (p.Kind == TPathPointKind::MoveTo) {
            if (open)
                out.push_back(acc.Rect);
            acc = TBoundsAccumulator();
            open = true;
        }
        if (p.Kind != TPathPointKind::Close)
            acc.add(p.Point);
    }
    if (open)
        out.push_back(acc.Rect);
    return out;
}

std::unique_ptr<TSV_Path> text(const std::string& t, TPointF at, float size, float rotation,
                               float radius, float stretch) {
    TBoxTextLayout layout;
    auto s = std::make_unique<TSV_Path>(0, 0xFF000000, 0.1f, TDashStyle::Solid, 1);
    s->drawTextPath(layout, t, at, size, rotation, "Box", radius, stretch);
    return s;
}

} // namespace

// Straight text starts at its point and is centred on it vertically; a stretch multiplies
// every advance and the width.
TEST(TextPath, StraightTextStartsAtItsPointAndStretchesItsAdvances) {
    for (float stretch : {1.f, 2.f}) {
        auto shape = text("AB", {10, 20}, 10, 0, 0, stretch);
        const TSV_Path& s = *shape;
        EXPECT_EQ(s.FShapeType, TSV_Path::kText);
        EXPECT_EQ(s.FText, "AB");
        std::vector<TRectF> glyphs = contours(s);
        ASSERT_EQ(glyphs.size(), 2u);
        // Box of "A": x 10..15, y 14..26 (line height 12 centred on y 20).
        EXPECT_FLOAT_EQ(glyphs[0].Left, 10.5f);
        EXPECT_FLOAT_EQ(glyphs[0].Top, 16.f);
        EXPECT_FLOAT_EQ(glyphs[0].Bottom, 24.f);
        EXPECT_FLOAT_EQ(glyphs[1].Left - glyphs[0].Left, 5 * stretch);
        EXPECT_FLOAT_EQ(s.FWidth, 10 * stretch);
        EXPECT_FLOAT_EQ(s.FHeight, 12.f);
        EXPECT_FLOAT_EQ(s.FTextStretch, stretch);
    }
}

// A rotated straight text turns about the centre of its outline, not its start.
TEST(TextPath, RotationTurnsAboutTheOutlinesCentre) {
    auto flatShape = text("ABC", {0, 0}, 10, 0, 0, 1);
    auto turnedShape = text("ABC", {0, 0}, 10, 90, 0, 1);
    const TSV_Path &flat = *flatShape, &turned = *turnedShape;
    const TRectF a = flat.getMinMaxRect(), b = turned.getMinMaxRect();
    EXPECT_NEAR(a.CenterPoint().X, b.CenterPoint().X, 1e-4);
    EXPECT_NEAR(a.CenterPoint().Y, b.CenterPoint().Y, 1e-4);
    EXPECT_NEAR(a.Right - a.Left, b.Bottom - b.Top, 1e-4);
    EXPECT_NEAR(a.Bottom - a.Top, b.Right - b.Left, 1e-4);
    EXPECT_FLOAT_EQ(turned.FRotation, 90.f);
    EXPECT_NEAR(turned.FCenter.X, a.CenterPoint().X, 1e-4);
}

// Along a circle: the first character is centred on the point (the circle's leftmost
// point), the others follow clockwise over the top; a text longer than the circle is
// squeezed to exactly one turn, its characters spread evenly round it.
TEST(TextPath, TextOnARadiusStartsAtTheLeftAndIsSqueezedToOneTurn) {
    const TPointF start(0, 0);
    const float r = 10;
    auto arcShape = text("AAA", start, 4, 0, r, 1);
    const TSV_Path& arc = *arcShape;
    std::vector<TRectF> g = contours(arc);
    ASSERT_EQ(g.size(), 3u);
    // The glyph's box centre lies on the circle; its outline is the box's lower part.
    const TPointF centre(start.X + r, start.Y);
    EXPECT_LT(g[0].CenterPoint().X, start.X + 2);          // first glyph at the leftmost point
    EXPECT_LT(g[1].CenterPoint().Y, g[0].CenterPoint().Y); // then up over the top

    // 40 characters of 2 mm at radius 10: 80 mm on a 62.8 mm circle.
    auto fullShape = text(std::string(40, 'A'), start, 4, 0, r, 1);
    const TSV_Path& full = *fullShape;
    g = contours(full);
    ASSERT_EQ(g.size(), 40u);
    EXPECT_FLOAT_EQ(full.FTextStretch, 1.f); // the given stretch is kept
    // Box centres are at angles i / 40 of a turn from the start; the outline's centre is
    // offset from the box centre along the radius by the same amount for every glyph.
    std::vector<double> angles;
    for (const TRectF& box : g) {
        const TPointF c = box.CenterPoint() - centre;
        angles.push_back(std::atan2(double(c.Y), double(c.X)));
    }
    for (size_t i = 1; i < angles.size(); ++i) {
        double step = angles[i] - angles[i - 1];
        while (step < -std::numbers::pi)
            step += 2 * std::numbers::pi;
        while (step > std::numbers::pi)
            step -= 2 * std::numbers::pi;
        EXPECT_NEAR(step, 2 * std::numbers::pi / 40, 1e-3) << i;
    }
}

TEST(TextPath, CharactersAreSplitAsUtf8) {
    EXPECT_EQ(splitCharacters("a\xC3\xA9\xE6\x97\xA5"),
              (std::vector<std::string>{"a", "\xC3\xA9", "\xE6\x97\xA5"}));
    EXPECT_EQ(splitCharacters("\xC3"), (std::vector<std::string>{"\xC3"}));
    EXPECT_TRUE(splitCharacters("").empty());
}
