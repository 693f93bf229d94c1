// The busy overlay of long operations.
#include "AppFixture.h"
#include "app/BusyOverlay.h"
#include "app/QtPrompts.h"

#include <QProgressBar>
#include <QWidget>
#include <gtest/gtest.h>

TEST(BusyOverlay, ShownOnlyAfterTheDelayAndGoneWhenTheWorkEnds) {
    testApp();
    QWidget window;
    window.resize(600, 400);
    window.show();
    TQtPrompts prompts(&window, {});
    prompts.setBusy(true);
    prompts.busyProgress(0.1); // well within the delay: the cursor alone
    EXPECT_FALSE(TLaunchHUD::IsShown());
    prompts.FOverlayDelayMs = 0;
    prompts.busyProgress(0.25);
    ASSERT_TRUE(TLaunchHUD::IsShown());
    auto* bar = TLaunchHUD::overlay()->findChild<QProgressBar*>("LaunchHUDIndicator");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 250);
    EXPECT_EQ(TLaunchHUD::overlay()->geometry(), window.rect());
    // Nested busy stretches: the overlay stays until the outermost one ends.
    prompts.setBusy(true);
    prompts.setBusy(false);
    EXPECT_TRUE(TLaunchHUD::IsShown());
    prompts.setBusy(false);
    EXPECT_FALSE(TLaunchHUD::IsShown());
}
