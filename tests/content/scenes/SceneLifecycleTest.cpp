#include "app/core/Navi.hpp"
#include "app/core/Scene.hpp"
#include "content/Scenes.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/LeaveCheck.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::AppRun;

// Every scene class, opened straight from the boot and left a moment after it came in, with
// its animations, sounds and delayed steps still running: once the next scene is in front,
// nothing holds the scene and nothing of it is left on the clock.
class SceneLifecycle : public testing::TestWithParam<const char*> {};

TEST_P(SceneLifecycle, LeavingMidWayLeavesNeitherTheSceneNorItsTweensBehind) {
    const std::string name = GetParam();
    AppRun app("", {"--scene", name});
    ASSERT_TRUE(app.runUntilArrived(name, 15));
    app.step(20);
    testsupport::LeaveCheck check(*app.current());
    std::string next = "Debug";
    if (name == "Settings" || name == "Info") {
        Navi::ref().dismissModal(); // back to the boot scene, which goes home
        next = "Home";
    } else {
        const bool debug = name == "Debug";
        next = debug ? "Anim" : "Debug";
        Navi::ref().openScene(debug ? Scenes::SCENE_ANIM : Scenes::SCENE_DEBUG);
    }
    ASSERT_TRUE(app.runUntilArrived(next, 15));
    app.step(120);
    EXPECT_TRUE(check.sceneGone()) << name << " outlived its leaving";
    EXPECT_EQ(check.tweensLeft(), 0u) << "tweens of " << name << " left on the clock";
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneLifecycle,
                         testing::Values("Splash", "LangGate", "Home", "CursiveMenu", "Cursive",
                                         "Combo", "Cloze", "BadgeAttain", "Settings", "Info",
                                         "Anim", "Debug"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
