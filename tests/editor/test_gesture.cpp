#include "editor/Gesture.h"

#include <gtest/gtest.h>

TEST(Gesture, PressMoveReleaseDecideClickDragOrNothing) {
    using K = TGesture::TKind;
    TGesture g;
    bool wasDown = false;

    // A press and a release within a pixel: a click.
    g.pressAt({10, 10});
    g.holdLeft(false);
    EXPECT_FALSE(g.decidesAt({10.5f, 10}));
    EXPECT_TRUE(g.decidesAt({12, 10})); // the first move away decides
    EXPECT_TRUE(g.release(wasDown));
    EXPECT_TRUE(wasDown);
    EXPECT_TRUE(g.isClickAt({10.5f, 10.5f}));
    EXPECT_FALSE(g.isDown());

    // Ctrl or Alt on the press: the band starts at once, so nothing else is decided.
    g.pressAt({0, 0});
    g.holdLeft(true);
    EXPECT_TRUE(g.isRangeSelecting());
    EXPECT_FALSE(g.decidesAt({20, 20}));
    g.finish();

    // A move started, then let go of under the held button (Escape, undo): the next
    // move starts nothing and the release finds the button already up.
    g.pressAt({0, 0});
    g.holdLeft(false);
    g.start(K::Move);
    EXPECT_TRUE(g.isDragging());
    g.abandon();
    EXPECT_FALSE(g.decidesAt({30, 0}));
    EXPECT_TRUE(g.release(wasDown));
    EXPECT_FALSE(wasDown);

    // A press that acted by itself: its release is ignored, the next one is not.
    g.pressAt({5, 5});
    g.ignoreRelease();
    EXPECT_FALSE(g.release(wasDown));
    EXPECT_TRUE(g.release(wasDown));
}
