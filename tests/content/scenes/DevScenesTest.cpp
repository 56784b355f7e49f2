/*
 * Starts the app straight into a scene named on the command line and checks how the developer
 * scenes, the settings and the information screen respond to taps, swipes and the back key. Navi
 * shows a requested scene as next until it arrives, so some checks read the next name at once and
 * others run the app until the arrival.
 */
#include "content/scenes/Anim.hpp"
#include "content/scenes/Debug.hpp"

#include "app/core/Navi.hpp"
#include "app/models/MarioTrans.hpp"
#include "app/models/SceneTrans.hpp"
#include "content/Scenes.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/CleanState.hpp"

#include <gtest/gtest.h>

namespace {

using testsupport::AppRun;

TEST(AnimScene, OpensFromTheCommandLineAndEachTapBringsAFreshOne) {
    AppRun app("", {"--scene", "Anim"});
    ASSERT_TRUE(app.runUntilArrived("Anim"));
    // Kept only to compare addresses; the scene may be gone once the next one has arrived.
    Scene* first = app.current();
    ASSERT_TRUE(app.currentAs<Anim>()->character);
    app.tap(200, 200);
    app.tap(300, 300); // during the transition: ignored
    ASSERT_TRUE(app.runUntil([&] { return app.current() != first && !Navi::ref().locked(); }));
    app.step(30);
    // The log covers the whole run: one arrival from the start and one from the first tap. A third
    // would mean the tap during the transition had counted.
    int arrivals = 0;
    for (const auto& line : app.log.lines)
        arrivals += line == "arrive Anim";
    EXPECT_EQ(arrivals, 2);
}

struct DebugRun {
    DebugRun() { EXPECT_TRUE(app.runUntilArrived("Debug")); }
    // Moves from x 100 to 600 in steps of 50, one frame each, with y in proportion: from 740 to
    // 745 it is 742.5 at x 350.
    void swipe(double fromY, double toY) {
        app.touch(int(runtime::TouchPhase::Began), 100, fromY);
        app.step();
        for (int x = 150; x <= 600; x += 50) {
            app.touch(int(runtime::TouchPhase::Moved), x, fromY + (toY - fromY) * (x - 100) / 500);
            app.step();
        }
        app.touch(int(runtime::TouchPhase::Ended), 600, toY);
        app.step();
    }
    AppRun app{"", {"--scene", "Debug"}};
};

TEST(DebugScene, ASwipeRightAlongTheStripOpensHomeThroughTheIris) {
    DebugRun run;
    run.swipe(740, 745);
    ASSERT_EQ(run.app.nextName(), "Home");
    EXPECT_TRUE(dynamic_cast<MarioTrans*>(Navi::ref().next()->trans.get()));
    EXPECT_TRUE(run.app.runUntilArrived("Home"));
}

TEST(DebugScene, SwipesThatLeaveTheStripDoNothing) {
    DebugRun run;
    run.swipe(600, 745); // starts above the strip
    run.swipe(745, 690); // ends above it
    // Time for a wrongly accepted swipe to show itself.
    run.app.step(60);
    EXPECT_EQ(run.app.currentName(), "Debug");
    EXPECT_EQ(run.app.nextName(), "");
}

// The settings and the information screen only ever open as modal scenes; a start straight
// into one closes it home, by the back key as by its button.
TEST(StartScene, SettingsAndInfoOpenModalAndCloseToHome) {
    for (const std::string name : {"Settings", "Info"}) {
        SCOPED_TRACE(name);
        {
            AppRun app("", {"--scene", name});
            ASSERT_TRUE(app.runUntilArrived(name));
            EXPECT_TRUE(Navi::ref().current()->isModal);
            // Dismissing a modal normally uncovers the scene below. Here none was opened before
            // it, so Home has to be opened instead.
            runtime::Runtime::ref().backKey();
            EXPECT_TRUE(app.runUntilArrived("Home"));
        }
        testsupport::CleanState::reset();
    }
}

} // namespace
