// The hand-over between the real module menu and each activity scene: what the menu flies in is
// hidden while the scene is built under the menu, shown once it has arrived, where the menu's
// copy landed, with the overlay empty; leaving for the menu, the scene's buttons stand on the
// overlay.
#include "content/scenes/MenuHandOver.hpp"

#include "app/core/Navi.hpp"
#include "app/display/Img.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/scenes/Cloze.hpp"
#include "content/scenes/Combo.hpp"
#include "content/scenes/Cursive.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/SceneProbe.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

using testsupport::AppRun;
using testsupport::SceneProbe;
using Object = std::shared_ptr<display::DisplayObject>;

const std::string HOME_BTN = "common-home-btn-ui";
const std::string BACK_BTN = "common-back-btn-ui";

struct Activity {
    const char* actKey;
    const char* modKey;
    // The scene's own copy of what the menu flies in.
    std::function<Object(Scene&)> subject;
};

const Activity ACTIVITIES[] = {
    {"cursive-vowel", "c00",
     [](Scene& s) -> Object { return SceneProbe::character(dynamic_cast<Cursive&>(s)); }},
    {"cloze", "z00",
     [](Scene& s) -> Object { return SceneProbe::charImg(dynamic_cast<Cloze&>(s)); }},
    {"combo", "m00", [](Scene& s) -> Object { return SceneProbe::charB(dynamic_cast<Combo&>(s)); }},
};

void PrintTo(const Activity& activity, std::ostream* out) {
    *out << activity.modKey;
}

class MenuHandOverTest : public ::testing::TestWithParam<Activity> {};

Scene* nextScene() {
    const auto* next = Navi::ref().next();
    return next ? next->scene.get() : nullptr;
}

TEST_P(MenuHandOverTest, TheMenuFliesInAndTheSceneHandsItsButtonsBack) {
    const Activity& act = GetParam();
    Scenes::SCENE_CURSIVE.registerScene<Cursive>();
    Scenes::SCENE_CLOZE.registerScene<Cloze>();
    AppRun app("", {"--scene", "CursiveMenu"});
    ASSERT_TRUE(app.runUntilArrived("CursiveMenu", 20));
    Navi::ref().openScene(Scenes::SCENE_CURSIVE_MENU, false, nullptr,
                          ConfigData{{"actKey", act.actKey}, {"pageIndex", 0}});
    ASSERT_TRUE(app.runUntil([] { return !Navi::ref().locked(); }, 10));
    const auto module = AppMan::ref().moduleForKey(act.modKey);
    app.tap(MenuHandOver::centerXForMod(*module), MenuHandOver::picY());

    // Built under the menu: its copies wait hidden.
    Scene* scene = nullptr;
    ASSERT_TRUE(app.runUntil([&] { return (scene = nextScene()) && act.subject(*scene); }, 10));
    for (const auto& name : {HOME_BTN, BACK_BTN})
        EXPECT_FALSE(scene->getChildByName(name)->visible()) << name;
    EXPECT_FALSE(act.subject(*scene)->visible());

    // Arrived: the flown copy is gone and the scene's own stands where it landed.
    std::weak_ptr<display::DisplayObject> flown;
    double x = 0, y = 0, scale = 0;
    ASSERT_TRUE(app.runUntil(
        [&] {
            if (auto f = ConstantHolder::ref().getChildByName(MenuHandOver::FLOWN_CHAR_NAME))
                flown = f;
            if (auto f = flown.lock()) x = f->x(), y = f->y(), scale = f->scaleX();
            return app.current() == scene && !Navi::ref().locked();
        },
        10));
    EXPECT_TRUE(flown.expired());
    EXPECT_EQ(ConstantHolder::ref().numChildren(), 0);
    for (const auto& name : {HOME_BTN, BACK_BTN})
        EXPECT_TRUE(scene->getChildByName(name)->visible()) << name;
    const auto subject = act.subject(*scene);
    EXPECT_TRUE(subject->visible());
    // The last frame seen of the flight is the one before its end.
    EXPECT_NEAR(subject->x(), x, 0.5);
    EXPECT_NEAR(subject->y(), y, 0.5);
    EXPECT_NEAR(subject->scaleX(), scale, 0.01);

    // Back to the menu: while it pans in, the scene's buttons stand on the overlay.
    runtime::Runtime::ref().backKey();
    ASSERT_TRUE(app.runUntil([] { return Navi::ref().locked() && nextScene(); }, 10));
    ASSERT_TRUE(app.runUntil(
        [&] { return ConstantHolder::ref().getChildByName(HOME_BTN) != nullptr; }, 10));
    EXPECT_NE(ConstantHolder::ref().getChildByName(BACK_BTN), nullptr);
    EXPECT_EQ(scene->getChildByName(HOME_BTN), nullptr);
    ASSERT_TRUE(app.runUntilArrived("CursiveMenu", 10));
    EXPECT_EQ(ConstantHolder::ref().numChildren(), 0);
}

INSTANTIATE_TEST_SUITE_P(Activities, MenuHandOverTest, ::testing::ValuesIn(ACTIVITIES),
                         [](const auto& info) { return std::string(info.param.modKey); });

} // namespace
