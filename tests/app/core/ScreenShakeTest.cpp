/*
 * Runs ScreenShake frame by frame at 60 frames a second and checks the canvas offsets, the end of
 * the shake and its clean-up. A shake listens for ENTER_FRAME on the canvas, so the canvas must be
 * on the stage and engine time must advance for anything to move. The last test goes through Navi
 * to the root canvas.
 */
#include "app/core/ScreenShake.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/utils/RandomSource.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "tests/support/NaviRig.hpp"
#include "tests/support/SoftwareScreen.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double FRAME = 1.0 / 60;

struct ScreenShakeTest : ::testing::Test {
    testsupport::SoftwareScreen screen{200, 100};
    std::shared_ptr<display::Sprite> canvas = std::make_shared<display::Sprite>();
    // A fixed seed makes the offsets repeatable. It is declared before shake, whose construction
    // uses it.
    RandomSource random{7};
    ScreenShake shake{random};

    ScreenShakeTest() {
        Scaler::defaultCoordSpaceFactor = 0.8;
        screen.engine().stage()->addChild(canvas);
    }
    void frame() { screen.engine().advanceTime(FRAME); }
    // The largest offset seen over the frames while the shake runs.
    double largestOffset(int frames) {
        double largest = 0;
        for (int i = 0; i < frames; ++i) {
            frame();
            largest = std::max({largest, std::abs(canvas->x()), std::abs(canvas->y())});
        }
        return largest;
    }
};

} // namespace

TEST_F(ScreenShakeTest, OffsetsStayWithinTheMagnitudeAndEndAtTheOrigin) {
    for (double m : {2.0, 0.5}) {
        shake.start(*canvas, 0.99, m);
        // The largest offset on either axis is 2.5 x the coordinate factor x magnitude: 4 for
        // magnitude 2 and 1 for 0.5.
        double limit = 2.5 * 0.8 * m;
        // 59 frames take 0.983 s, just short of 0.99; the sixtieth passes it and ends the shake.
        double largest = largestOffset(59);
        EXPECT_LE(largest, limit);
        EXPECT_GT(largest, limit * 0.8); // sixty draws reach near the edge
        frame();
        EXPECT_FALSE(shake.running());
        EXPECT_EQ(canvas->x(), 0);
        EXPECT_EQ(canvas->y(), 0);
        EXPECT_FALSE(canvas->hasEventListener(display::Event::ENTER_FRAME));
    }
}

TEST_F(ScreenShakeTest, EachFrameDrawsNewOffsetsPerAxis) {
    shake.start(*canvas, 0.5);
    frame();
    double x1 = canvas->x(), y1 = canvas->y();
    frame();
    EXPECT_NE(canvas->x(), x1);
    EXPECT_NE(canvas->y(), y1);
    EXPECT_NE(x1, y1);
}

TEST_F(ScreenShakeTest, AShakeShorterThanAFrameMovesNothing) {
    shake.start(*canvas, 0.01);
    frame();
    EXPECT_EQ(canvas->x(), 0);
    EXPECT_EQ(canvas->y(), 0);
    EXPECT_FALSE(shake.running());
}

TEST_F(ScreenShakeTest, ASecondShakeRestartsTheTime) {
    shake.start(*canvas, 0.1);
    for (int i = 0; i < 5; ++i)
        frame();
    // 0.2 s is 12 frames. The checks fall at 11 and 13, clear of the exact boundary, where
    // rounding in the summed time could decide.
    shake.start(*canvas, 0.2, 2);
    EXPECT_EQ(shake.screenShakeTimer(), 0);
    for (int i = 0; i < 11; ++i)
        frame();
    EXPECT_TRUE(shake.running()); // 16 frames in: past the first duration, not the second
    EXPECT_NE(canvas->x(), 0);
    for (int i = 0; i < 2; ++i)
        frame();
    EXPECT_FALSE(shake.running());
    EXPECT_EQ(canvas->x(), 0);
}

TEST_F(ScreenShakeTest, AGoneCanvasOrShakeIsNotReached) {
    {
        ScreenShake brief{random};
        brief.start(*canvas, 1);
        frame();
    } // gone mid-shake: its handler goes with it
    frame();
    EXPECT_FALSE(canvas->hasEventListener(display::Event::ENTER_FRAME));
    shake.start(*canvas, 1);
    canvas->removeFromParent();
    canvas.reset();
    frame();
}

TEST(NaviScreenShake, ShakesTheRootCanvas) {
    testsupport::NaviRig rig(200, 100);
    rig.boot();
    Navi::ref().screenShake(0.1, 2);
    rig.screen.engine().advanceTime(FRAME);
    EXPECT_TRUE(rig.root->x() != 0 || rig.root->y() != 0);
    // Seven frames in all, one more than the 6 that 0.1 s takes.
    for (int i = 0; i < 6; ++i)
        rig.screen.engine().advanceTime(FRAME);
    EXPECT_EQ(rig.root->x(), 0);
    EXPECT_EQ(rig.root->y(), 0);
}
