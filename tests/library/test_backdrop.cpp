#include "library/Backdrop.h"

#include "PngHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TBackdrop photo(int w, int h) {
    return TBackdrop(*TEncodedPicture::fromPng(pngHeader(uint32_t(w), uint32_t(h))));
}

TEST(Backdrop, SizeFollowsTheDpiAboutTheTopLeftCorner) {
    struct Case {
        float Dpi;
        float W, H;
    };
    const Case cases[] = {{300, 254, 127}, {600, 127, 63.5f}, {150, 508, 254}};
    TBackdrop b = photo(3000, 1500);
    b.FLeftTop = {12, -7};
    for (const Case& c : cases) {
        EXPECT_TRUE(b.setDPI(c.Dpi));
        EXPECT_NEAR(b.FWidth, c.W, 1e-3) << c.Dpi;
        EXPECT_NEAR(b.FHeight, c.H, 1e-3) << c.Dpi;
        EXPECT_EQ(b.FLeftTop, TPointF(12, -7)) << c.Dpi;
    }
    // A resolution of nothing would make the picture endless: refused, nothing changes.
    EXPECT_FALSE(b.setDPI(0));
    EXPECT_FALSE(b.setDPI(-300));
    EXPECT_FLOAT_EQ(b.dpi(), 150);
}

TEST(Backdrop, UndoNeedsTwoStatesAndRedoFollowsIt) {
    TBackdrop b = photo(300, 300);
    b.addCurrentStateToUndo();
    EXPECT_FALSE(b.performUndo().isSet()) << "one state: nothing to go back to";
    EXPECT_FALSE(b.performRedo().isSet());

    b.FLeftTop = {10, 20};
    b.FAngle = 30;
    b.setDPI(600);
    b.addCurrentStateToUndo();
    TBackdropUndoValues v = b.performUndo();
    ASSERT_TRUE(v.isSet());
    EXPECT_EQ(b.FLeftTop, TPointF(0, 0));
    EXPECT_FLOAT_EQ(b.FAngle, 0);
    EXPECT_NEAR(b.FWidth, 25.4, 1e-4);
    v = b.performRedo();
    ASSERT_TRUE(v.isSet());
    EXPECT_EQ(b.FLeftTop, TPointF(10, 20));
    EXPECT_NEAR(b.FWidth, 12.7, 1e-4);
    EXPECT_FALSE(b.performRedo().isSet());

    // A new state after an undo forgets what could have been redone.
    b.performUndo();
    b.addCurrentStateToUndo();
    EXPECT_EQ(b.redoCount(), 0u);
}

// The picture is drawn turned; a click must find it where the user sees it.
TEST(Backdrop, ClicksFindATurnedPictureWhereItIsDrawn) {
    TBackdrop b = photo(1181, 591); // about 100 x 50 mm
    b.FLeftTop = {0, 0};
    b.FAngle = 90; // about the top-left corner: it now covers x -50..0, y 0..100
    struct Case {
        TPointF P;
        bool Hit;
    };
    const Case cases[] = {
        {{-25, 50}, true},   {{-49, 99}, true}, {{50, 25}, false}, // where it was unturned
        {{-25, 110}, false}, {{10, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.contains(c.P), c.Hit) << c.P.X << "," << c.P.Y;
    const std::vector<TPointF> corners = b.corners();
    EXPECT_NEAR(corners[0].X, 0, 1e-4);
    EXPECT_NEAR(corners[0].Y, 0, 1e-4);
    EXPECT_NEAR(corners[2].X, -b.FHeight, 1e-3);
    EXPECT_NEAR(corners[2].Y, b.FWidth, 1e-3);
}

TEST(Backdrop, RecordsKeepTheStoredPictureTextUnchanged) {
    TBackdropRecord r;
    r.FullPath = "scan.png";
    r.TopLeft = {5, 6};
    r.Angle = 15;
    r.RotationCenter = {1, 2};
    r.Dpi = 600;
    r.Png = pngHeader(1200, 600);
    r.ZipBmp = "text as the file had it";
    TBackdrop b = TBackdrop::fromRecord(r);
    ASSERT_TRUE(b.hasPicture());
    EXPECT_NEAR(b.FWidth, 50.8, 1e-4);
    EXPECT_EQ(b.undoCount(), 1u);
    const TBackdropRecord back = b.toRecord();
    EXPECT_EQ(back.ZipBmp, r.ZipBmp);
    EXPECT_EQ(back.Png, r.Png);
    EXPECT_EQ(back.TopLeft, r.TopLeft);
    EXPECT_EQ(back.RotationCenter, r.RotationCenter);
    EXPECT_FLOAT_EQ(back.Angle, 15);

    // A picture we cannot show keeps its text and size for the next save.
    TBackdropRecord odd = r;
    odd.Png.clear();
    odd.PictureProblem = "the archive holds 2 entries";
    odd.Width = 77;
    const TBackdropRecord kept = TBackdrop::fromRecord(odd).toRecord();
    EXPECT_EQ(kept.ZipBmp, odd.ZipBmp);
    EXPECT_FLOAT_EQ(kept.Width, 77);
}

} // namespace
