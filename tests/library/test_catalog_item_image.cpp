#include "library/CatalogItemImage.h"

#include <gtest/gtest.h>

#include <ostream>

// Found by argument lookup, so it lives beside TRectF in the global namespace.
static std::ostream& operator<<(std::ostream& os, const TRectF& r) {
    return os << "(" << r.Left << "," << r.Top << " - " << r.Right << "," << r.Bottom << ")";
}

namespace {

TCatalogItemImage picture(int w, int h, TRectF selection) {
    TCatalogItemImage m;
    m.setPicture(w, h);
    m.setSelection(selection);
    return m;
}

} // namespace

TEST(CatalogItemImage, SelectionButtonsGiveTheirRectangles) {
    enum class Op { Square, Maximize, Reset, BringToView };
    struct Case {
        const char* What;
        int W, H;
        TRectF Start;
        Op Do;
        TRectF Visible;
        TRectF Expected;
    };
    const TRectF none;
    const Case cases[] = {
        {"square of a wide selection keeps the corner",
         600,
         300,
         {50, 20, 250, 120},
         Op::Square,
         none,
         {50, 20, 150, 120}},
        {"square of a tall selection",
         600,
         300,
         {10, 30, 70, 230},
         Op::Square,
         none,
         {10, 30, 70, 90}},
        {"maximize a wide picture: all of it",
         600,
         300,
         {50, 20, 150, 120},
         Op::Maximize,
         none,
         {0, 0, 600, 300}},
        {"maximize a tall picture: a square of its width",
         300,
         600,
         {50, 20, 150, 120},
         Op::Maximize,
         none,
         {0, 0, 300, 300}},
        {"reset a large picture: 400 each way at the view",
         1000,
         800,
         {0, 0, 10, 10},
         Op::Reset,
         {100, 50, 500, 450},
         {100, 50, 500, 450}},
        {"reset a small picture: all of it",
         600,
         300,
         {0, 0, 10, 10},
         Op::Reset,
         {0, 0, 600, 300},
         {0, 0, 400, 300}},
        {"reset near the far corner stays inside",
         1000,
         800,
         {0, 0, 10, 10},
         Op::Reset,
         {900, 700, 1000, 800},
         {600, 400, 1000, 800}},
        {"bring to view keeps the size",
         1000,
         800,
         {10, 10, 110, 60},
         Op::BringToView,
         {300, 200, 700, 600},
         {300, 200, 400, 250}},
    };
    for (const Case& c : cases) {
        TCatalogItemImage m = picture(c.W, c.H, c.Start);
        switch (c.Do) {
        case Op::Square:
            m.square();
            break;
        case Op::Maximize:
            m.maximize();
            break;
        case Op::Reset:
            m.reset(c.Visible);
            break;
        case Op::BringToView:
            m.bringToView(c.Visible);
            break;
        }
        EXPECT_EQ(m.selection(), c.Expected) << c.What;
    }
}

TEST(CatalogItemImage, TurnedPictureIsTheBoundingBoxAndHoldsTheSelection) {
    struct Case {
        double Angle;
        int W, H;
    };
    // 600 x 300: a right angle swaps the sides exactly; 45° gives (600+300)/√2 each way.
    const Case cases[] = {{0, 600, 300},    {90, 300, 600}, {-90, 300, 600},
                          {180, 600, 300},  {45, 636, 636}, {30, 670, 560},
                          {-180, 600, 300}, {400, 600, 300}}; // 400° is pulled to 180°
    for (const Case& c : cases) {
        TCatalogItemImage m = picture(600, 300, {500, 100, 600, 300});
        m.setRotation(c.Angle);
        EXPECT_EQ(m.rotatedWidth(), c.W) << c.Angle;
        EXPECT_EQ(m.rotatedHeight(), c.H) << c.Angle;
        const TRectF& s = m.selection();
        EXPECT_GE(s.Left, 0) << c.Angle;
        EXPECT_GE(s.Top, 0) << c.Angle;
        EXPECT_LE(s.Right, float(c.W)) << c.Angle;
        EXPECT_LE(s.Bottom, float(c.H)) << c.Angle;
        EXPECT_FLOAT_EQ(s.Width(), 100) << c.Angle;
        EXPECT_FLOAT_EQ(s.Height(), 200) << c.Angle;
    }
    EXPECT_DOUBLE_EQ(picture(10, 10, {}).rotation(), 0);
}

TEST(CatalogItemImage, SelectionAndTextureStayInsideThePicture) {
    struct Case {
        TRectF Given;
        TRectF Selection;
        TPixelRect Texture;
    };
    const Case cases[] = {
        {{100, 50, 200, 150}, {100, 50, 200, 150}, {100, 50, 100, 100}},
        {{200, 150, 100, 50}, {100, 50, 200, 150}, {100, 50, 100, 100}}, // given backwards
        {{550, 250, 650, 350}, {500, 200, 600, 300}, {500, 200, 100, 100}},
        {{-20, -10, 80, 90}, {0, 0, 100, 100}, {0, 0, 100, 100}},
        {{0, 0, 900, 900}, {0, 0, 600, 300}, {0, 0, 600, 300}},
        {{10.4f, 20.6f, 110.5f, 70.2f}, {10.4f, 20.6f, 110.5f, 70.2f}, {10, 21, 101, 49}},
        {{599.5f, 0, 599.75f, 0.25f}, {599, 0, 600, 1}, {599, 0, 1, 1}}, // at least a pixel
    };
    for (const Case& c : cases) {
        TCatalogItemImage m = picture(600, 300, c.Given);
        EXPECT_EQ(m.selection(), c.Selection) << c.Given;
        EXPECT_EQ(m.textureRect(), c.Texture) << c.Given;
    }
    TCatalogItemImage empty;
    empty.setSelection({0, 0, 10, 10});
    EXPECT_EQ(empty.textureRect(), TPixelRect{});
}

TEST(CatalogItemImage, RulerCrossesTheSelectionAndItsLengthTellsTheDpi) {
    TCatalogItemImage m = picture(2000, 2000, {100, 200, 500, 400});
    EXPECT_DOUBLE_EQ(m.rulerLength(), 10);
    EXPECT_DOUBLE_EQ(m.dpi(), 300);
    // 10 mm at 300 DPI: 118.11 pixels, centred on (300, 300).
    const double px = 10 / 25.4 * 300;
    EXPECT_NEAR(m.rulerPixels(), px, 1e-9);
    const TRulerLine h = m.horizontalRuler();
    const TRulerLine v = m.verticalRuler();
    EXPECT_NEAR(h.A.X, 300 - px / 2, 1e-3);
    EXPECT_NEAR(h.B.X, 300 + px / 2, 1e-3);
    EXPECT_FLOAT_EQ(h.A.Y, 300);
    EXPECT_NEAR(v.A.Y, 300 - px / 2, 1e-3);
    EXPECT_FLOAT_EQ(v.B.X, 300);

    // 50 mm photographed over 1000 pixels: 508 DPI, and the line is then 1000 long.
    m.setRulerLength(50);
    m.setDpiFromRulerPixels(1000);
    EXPECT_NEAR(m.dpi(), 508, 1e-9);
    EXPECT_NEAR(m.rulerPixels(), 1000, 1e-9);

    // Dragging the right end of the horizontal line 100 pixels out makes it 200 longer;
    // the top end of the vertical one dragged 100 inwards makes it 200 shorter.
    m.setDpi(254); // 50 mm: 500 pixels
    ASSERT_EQ(m.beginDrag({550, 300}, 4), TCatalogImagePart::RulerHorizontal);
    m.dragTo({650, 310});
    m.endDrag();
    EXPECT_NEAR(m.dpi(), 700 / (50 / 25.4), 1e-6);
    m.setDpi(254);
    ASSERT_EQ(m.beginDrag({300, 50}, 4), TCatalogImagePart::RulerVertical);
    m.dragTo({290, 150});
    EXPECT_NEAR(m.dpi(), 300 / (50 / 25.4), 1e-6);
    EXPECT_EQ(m.selection(), TRectF(100, 200, 500, 400)) << "the ruler leaves the selection";

    struct Limit {
        double Given, Dpi, Ruler, Scale;
    };
    const Limit limits[] = {{0, 1, 0.1, 0.1}, {-5, 1, 0.1, 0.1}, {1e6, 10000, 1000, 1}};
    for (const Limit& l : limits) {
        m.setDpi(l.Given);
        m.setRulerLength(l.Given);
        m.setScale(l.Given);
        EXPECT_DOUBLE_EQ(m.dpi(), l.Dpi) << l.Given;
        EXPECT_DOUBLE_EQ(m.rulerLength(), l.Ruler) << l.Given;
        EXPECT_DOUBLE_EQ(m.scale(), l.Scale) << l.Given;
    }
}

TEST(CatalogItemImage, DraggingMovesOrResizesTheSelectionInsideThePicture) {
    using P = TCatalogImagePart;
    struct Case {
        TPointF From, To;
        P Part;
        TRectF Expected;
    };
    // Selection (100,100)-(300,200) of a 600 x 300 picture; the ruler (118 px) crosses at
    // (200,150), so the grabs below stay clear of it.
    const Case cases[] = {
        {{120, 120}, {170, 140}, P::Inside, {150, 120, 350, 220}},
        {{120, 120}, {900, 900}, P::Inside, {400, 200, 600, 300}}, // stops at the picture
        {{100, 180}, {60, 0}, P::Left, {60, 100, 300, 200}},
        {{100, 180}, {400, 0}, P::Left, {299, 100, 300, 200}}, // never past the other side
        {{280, 200}, {0, 250}, P::Bottom, {100, 100, 300, 250}},
        {{300, 120}, {700, 0}, P::Right, {100, 100, 600, 200}},
        {{250, 100}, {0, -30}, P::Top, {100, 0, 300, 200}},
        {{101, 99}, {90, 80}, P::TopLeft, {89, 81, 300, 200}},
        {{302, 202}, {320, 210}, P::BottomRight, {100, 100, 318, 208}},
        {{298, 98}, {310, 90}, P::TopRight, {100, 92, 312, 200}},
        {{99, 201}, {80, 210}, P::BottomLeft, {81, 100, 300, 209}},
        {{50, 50}, {0, 0}, P::None, {100, 100, 300, 200}}, // outside: the view pans
    };
    for (const Case& c : cases) {
        TCatalogItemImage m = picture(600, 300, {100, 100, 300, 200});
        EXPECT_EQ(m.beginDrag(c.From, 4), c.Part) << c.Expected;
        m.dragTo(c.To);
        m.endDrag();
        EXPECT_EQ(m.selection(), c.Expected) << c.Expected;
        EXPECT_DOUBLE_EQ(m.dpi(), 300) << c.Expected;
    }
}
