/*
 * Checks how a scene turns touches into zone presses and swipes, how its timed steps and back-key
 * listener end with it, and how scene classes are named and built. The fixture puts a scene on a
 * 1024 x 768 stage with one zone over all of it, and touches are fed straight into the scene. The
 * scene answers its zones' hit tests from stored rectangles and writes each state change and
 * trigger to a log, so a test can compare the exact order of events. Timed steps run on the shared
 * main clock, which the tests advance by hand.
 */
#include "app/core/Scene.hpp"
#include "app/core/Scaler.hpp"
#include "app/events/SceneEvent.hpp"
#include "app/models/HitZone.hpp"
#include "content/Scenes.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Runtime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <regex>

namespace {

using display::TouchPhase;

const SceneClass kZoned = SceneClass::named("Zoned", "tests.core");

// Zones are rectangles by key; the scene logs what its zones report.
class ZonedScene : public Scene {
public:
    ZonedScene() : Scene(kZoned) {}

    std::map<std::string, display::Rectangle> rects;
    std::vector<std::string> calls;

    void addZone(const std::string& key, display::Rectangle rect) {
        // Stored before the zone is added, because isHit looks the rectangle up with at(), which
        // throws for an unknown key.
        rects[key] = rect;
        addHitZone(std::make_shared<HitZone>(key, hitZoneDelegate()));
    }
    // Throws instead of returning null, so a mistyped key fails the test at once.
    HitZone& zone(const std::string& key) {
        for (auto& z : hitZones())
            if (z->key == key) return *z;
        throw std::out_of_range(key);
    }

    bool isHit(HitZone& zone, const Point& pos) override {
        return rects.at(zone.key).contains(pos.x, pos.y);
    }
    void updateState(HitZone& zone, bool hit) override {
        calls.push_back(zone.key + (hit ? " down" : " up"));
    }
    // The drag result is logged as a number: a plain tap on "all" gives "all trigger 0".
    void trigger(HitZone& zone) override {
        calls.push_back(zone.key + " trigger " + std::to_string(zone.dragInput));
    }
    using Scene::ready;
    using Scene::stepDelay;
    using Scene::stepTween;
    using Scene::stepTweenIn;
    using Scene::stopBackKey;
    using Scene::stopStep;
    void step() { calls.push_back("step"); }
    int backKeys = 0;
    void takeBackKey() {
        // The handler gets the scene as its argument and captures nothing. The comma expression
        // counts the press, then returns true.
        listenForBackKey<ZonedScene>([](ZonedScene& self) { return ++self.backKeys, true; });
    }
};

// A display object that runs on the clock itself, as an animation does.
struct Spinner : display::Quad, display::Animatable {
    Spinner() : display::Quad(10, 10) {}
    // Empty on purpose: the test only asks whether the object is still on the clock.
    void advanceTime(double) override {}
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is static state, so it is set again for each test, to the same numbers as the
        // stage below.
        Scaler::stageW = 1024;
        Scaler::stageH = 768;
        scene = std::make_shared<ZonedScene>();
        stage->addChild(scene);
        // Covers the whole stage; a test that needs a touch to miss removes this zone first.
        scene->addZone("all", {0, 0, 1024, 768});
    }

    // Returns what the scene answers to the release; the press and the move are not checked here.
    bool swipe(Point from, Point to) {
        scene->applyTouch(TouchPhase::Began, from);
        scene->applyTouch(TouchPhase::Moved, to);
        return scene->applyTouch(TouchPhase::Ended, to);
    }

    std::shared_ptr<display::Stage> stage = std::make_shared<display::Stage>(1024, 768);
    std::shared_ptr<ZonedScene> scene;
};

struct SwipeCase {
    const char* name;
    double length;
    double degrees; // direction of the finger's movement, 0 = right, 90 = down the screen
    unsigned expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SwipeCase. Failures then show the case name instead of raw bytes.
void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class SwipeTest : public SceneTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, ReleaseIsClassifiedByLengthAndAngle) {
    const auto& c = GetParam();
    double rad = c.degrees * std::numbers::pi / 180;
    Point from{512, 384};
    // Y grows down the screen, so 90 degrees with length 151 ends at (512, 535). The listed cases
    // all end inside the full-stage zone; a release outside it would not trigger.
    Point to{from.x + c.length * std::cos(rad), from.y + c.length * std::sin(rad)};
    EXPECT_TRUE(swipe(from, to));
    EXPECT_EQ(scene->zone("all").dragInput, c.expected);
    EXPECT_EQ(scene->calls.back(), "all trigger " + std::to_string(c.expected));
}

// Pairs of rows sit on both sides of each limit: length 150 is still a tap and 151 a swipe; 25
// degrees off an axis still counts as that direction and 26 does not. Left is 180, so 155 is 25
// off and 206 is 26 off; up is -90, so -65 is 25 off and -64 is 26 off.
INSTANTIATE_TEST_SUITE_P(Boundaries, SwipeTest,
                         ::testing::Values(SwipeCase{"TapAt150", 150, 0, HitZone::DRAG_NONE},
                                           SwipeCase{"RightAt151", 151, 0, HitZone::DRAG_RIGHT},
                                           SwipeCase{"LeftAt151", 151, 180, HitZone::DRAG_LEFT},
                                           SwipeCase{"UpAt151", 151, -90, HitZone::DRAG_UP},
                                           SwipeCase{"DownAt151", 151, 90, HitZone::DRAG_DOWN},
                                           SwipeCase{"Right25Below", 300, 25, HitZone::DRAG_RIGHT},
                                           SwipeCase{"Right25Above", 300, -25, HitZone::DRAG_RIGHT},
                                           SwipeCase{"Other26Below", 300, 26, HitZone::DRAG_OTHER},
                                           SwipeCase{"Left25Off", 300, 155, HitZone::DRAG_LEFT},
                                           SwipeCase{"Left26Off", 300, 206, HitZone::DRAG_OTHER},
                                           SwipeCase{"Up25Off", 300, -65, HitZone::DRAG_UP},
                                           SwipeCase{"Other26OffUp", 300, -64, HitZone::DRAG_OTHER},
                                           SwipeCase{"Down25Off", 300, 115, HitZone::DRAG_DOWN},
                                           SwipeCase{"Diagonal", 300, 45, HitZone::DRAG_OTHER}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneTest, SwipeAngleIsMeasuredFromReleaseBackToPress) {
    swipe({512, 384}, {312, 384}); // the finger moved left
    // Press minus release is (200, 0), which gives 0 degrees, although the finger itself went
    // left. This is the reverse of the direction used in SwipeCase.
    EXPECT_DOUBLE_EQ(scene->zone("all").dragAngDegs, 0);
    swipe({512, 384}, {512, 184}); // up the screen
    // Here press minus release is (0, 200), which gives 90.
    EXPECT_DOUBLE_EQ(scene->zone("all").dragAngDegs, 90);
}

TEST_F(SceneTest, PressOutsideEveryZoneThenReleaseInsideTriggersNothing) {
    // Without a key this removes the zones already there, so "all" cannot catch the press at (500,
    // 500).
    scene->removeHitZone();
    scene->addZone("left", {0, 0, 100, 100});
    EXPECT_FALSE(scene->applyTouch(TouchPhase::Began, {500, 500}));
    // A zone becomes active only on the press, so sliding into "left" afterwards neither shows it
    // pressed nor lets the release trigger it.
    EXPECT_FALSE(scene->applyTouch(TouchPhase::Moved, {50, 50}));
    EXPECT_FALSE(scene->applyTouch(TouchPhase::Ended, {50, 50}));
    EXPECT_TRUE(scene->calls.empty());
}

TEST_F(SceneTest, OfOverlappingZonesOnlyTheFirstAddedBecomesActive) {
    scene->addZone("second", {0, 0, 1024, 768});
    scene->applyTouch(TouchPhase::Began, {10, 10});
    scene->applyTouch(TouchPhase::Ended, {10, 10});
    // The zone is shown released before it triggers. "second" has the same rectangle but logs
    // nothing.
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"all down", "all up", "all trigger 0"}));
    ASSERT_TRUE(scene->activeHitZones().empty());
}

TEST_F(SceneTest, MovingOffAndBackShowsThePressAgainAndStillTriggers) {
    scene->removeHitZone();
    scene->addZone("btn", {0, 0, 100, 100});
    scene->applyTouch(TouchPhase::Began, {50, 50});
    // At x 300 the finger is outside the 100-wide button, which logs "btn up" but stays active;
    // coming back logs "btn down" again.
    scene->applyTouch(TouchPhase::Moved, {300, 50});
    scene->applyTouch(TouchPhase::Moved, {60, 50});
    scene->applyTouch(TouchPhase::Ended, {60, 50});
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"btn down", "btn up", "btn down", "btn up",
                                                      "btn trigger 0"}));
}

TEST_F(SceneTest, ReleaseOutsideTheZoneOnlyShowsItReleased) {
    scene->removeHitZone();
    scene->addZone("btn", {0, 0, 100, 100});
    scene->applyTouch(TouchPhase::Began, {50, 50});
    // The release is still answered with true, because the press belonged to a zone, but no
    // trigger follows.
    EXPECT_TRUE(scene->applyTouch(TouchPhase::Ended, {300, 50}));
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"btn down", "btn up"}));
}

TEST_F(SceneTest, RemovingTheActiveZoneByKeyEndsItsPress) {
    // Too small to contain (500, 500), so the press below goes to "all".
    scene->addZone("other", {0, 0, 10, 10});
    scene->applyTouch(TouchPhase::Began, {500, 500});
    scene->removeHitZone("all");
    EXPECT_EQ(scene->hitZones().size(), 1u);
    // With the pressed zone removed there is nothing left for the release to end.
    EXPECT_FALSE(scene->applyTouch(TouchPhase::Ended, {500, 500}));
    EXPECT_FALSE(scene->applyTouch(TouchPhase::Hover, {5, 5}));
}

TEST_F(SceneTest, AZoneOutlivingItsSceneDoesNothing) {
    auto kept = scene->hitZones().front();
    // The stage holds a reference too, so the scene has to leave it before the reset below can
    // destroy it.
    stage->removeChild(scene);
    scene.reset();
    EXPECT_FALSE(kept->isHit({10, 10}));
    kept->trigger(); // no owner to reach
}

TEST_F(SceneTest, DisposeDropsZonesAndChildren) {
    // Held from before the dispose, so that its own state can be looked at after the scene has
    // dropped it.
    auto hitQuad = scene->getChildByName(Scene::HIT_QUAD_NAME);
    scene->dispose();
    EXPECT_TRUE(scene->hitZones().empty());
    EXPECT_EQ(scene->numChildren(), 0);
    EXPECT_TRUE(hitQuad->disposed());
}

TEST_F(SceneTest, DisposeTakesOffTheClockAllThatTheSceneShowsAndOnlyThat) {
    auto& clock = display::Juggler::main();
    auto inner = std::make_shared<display::Sprite>();
    auto leaf = std::make_shared<display::Quad>(5, 5);
    auto spinner = std::make_shared<Spinner>();
    inner->addChild(leaf);
    inner->addChild(spinner);
    scene->addChild(inner);
    // Four entries belong to the scene: an object that is itself on the clock, tweens of a nested
    // child and of its container, and a delayed call tied to the scene.
    clock.add(spinner);
    clock.tween(leaf, 1.0);
    clock.tween(inner, 1.0);
    clock.delayedCall([] {}, 1.0, scene);
    // A sibling of the scene on the same stage, so its tween has to survive.
    auto outside = std::make_shared<display::Quad>(5, 5);
    stage->addChild(outside);
    auto kept = clock.tween(outside, 1.0);

    scene->dispose();
    // Five entries went in and one is left. The exact count also needs the shared clock to have
    // been empty at the start.
    EXPECT_EQ(clock.size(), 1u);
    EXPECT_TRUE(clock.contains(kept));
}

TEST_F(SceneTest, AStepSlotHoldsOneStepAndThenRunsTheNext) {
    auto& clock = display::Juggler::main();
    auto& first = scene->stepTween("tw0", scene, 0.5);
    first.onComplete(scene->then(&ZonedScene::step));
    auto firstPtr = scene->stepTweenIn("tw0");
    // The same slot name again: this tween takes the place of the 0.5 second one.
    scene->stepTween("tw0", scene, 0.2).onComplete(scene->then(&ZonedScene::step));
    EXPECT_FALSE(clock.contains(firstPtr)); // replaced, never completes
    scene->stepDelay("wait", 0.3, &ZonedScene::step);
    scene->stepDelay("other", 0.3, [&] { scene->calls.push_back("other"); });
    scene->stopStep("other");
    // At 0.25 the 0.2 second tween has finished, while the 0.3 second delay is still waiting.
    clock.advanceTime(0.25);
    EXPECT_EQ(scene->calls, std::vector<std::string>{"step"});
    // Now at 0.75, past the delay and past the 0.5 seconds of the replaced tween. Only the delay
    // adds a "step"; a third one would mean the old tween had stayed on the clock, and "other" was
    // stopped before its time.
    clock.advanceTime(0.5);
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"step", "step"}));
    EXPECT_FALSE(scene->stepTweenIn("wait")); // a delayed step is no tween
}

TEST_F(SceneTest, ADeferredStepDoesNothingOnceTheSceneIsDisposedOrGone) {
    auto& clock = display::Juggler::main();
    auto later = scene->then(&ZonedScene::step);
    auto withProgress = scene->guarded<ZonedScene, double>(
        [](ZonedScene& self, double p) { self.calls.push_back(std::to_string(p)); });
    // Run once while the scene is alive, to show that the wrapper passes its argument on and to
    // set the count that must not grow later.
    withProgress(0.5);
    EXPECT_EQ(scene->calls.size(), 1u);
    scene->stepDelay("wait", 0.1, &ZonedScene::step);
    scene->stepTween("tw0", scene, 0.1).onComplete(later);
    const auto before = clock.size();
    scene->dispose();
    EXPECT_EQ(clock.size(), before - 2); // both slots are off the clock
    // Called directly instead of through the clock, so this tests the guard in the wrapper itself
    // and not only the removal of the slots.
    later();
    withProgress(1);
    EXPECT_EQ(scene->calls.size(), 1u);

    auto gone = std::make_shared<ZonedScene>();
    auto orphan = gone->then(&ZonedScene::step);
    gone.reset();
    orphan(); // the scene is gone: nothing to call
}

TEST_F(SceneTest, TheBackKeyReachesTheSceneUntilItStopsOrIsDisposed) {
    auto& rt = runtime::Runtime::ref();
    scene->takeBackKey();
    scene->takeBackKey(); // replaces, so one press reaches it once
    rt.backKey();
    EXPECT_EQ(scene->backKeys, 1);
    scene->dispose();
    rt.backKey(); // passes on: the app quits
    EXPECT_EQ(scene->backKeys, 1);
    EXPECT_TRUE(rt.quitting());

    auto other = std::make_shared<ZonedScene>();
    other->takeBackKey();
    other->stopBackKey();
    // The runtime is already quitting from the first half, so only the counter can tell whether
    // this scene was reached.
    rt.backKey();
    EXPECT_EQ(other->backKeys, 0);
}

TEST_F(SceneTest, HitQuadCoversTheStageInvisiblyAndTakesTouches) {
    // Zones are not display children: the fixture has added one, yet the quad is the only child.
    ASSERT_EQ(scene->numChildren(), 1);
    auto quad = std::dynamic_pointer_cast<display::Quad>(scene->getChildAt(0));
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->name(), "hit-quad");
    EXPECT_EQ(quad->color(), 0xFF3300u);
    EXPECT_EQ(quad->alpha(), 0);
    EXPECT_EQ(quad->width(), 1024);
    EXPECT_EQ(quad->height(), 768);
    // An alpha of 0 does not keep the quad from being hit, which is how touches on empty parts of
    // the scene reach it.
    EXPECT_EQ(stage->hitTest({1000, 700}), quad.get());
    // Added once: a second arrival on the stage adds nothing.
    stage->removeChild(scene);
    stage->addChild(scene);
    EXPECT_EQ(scene->numChildren(), 1);
}

TEST_F(SceneTest, ReadyDispatchesTheReadyEvent) {
    int heard = 0;
    scene->addEventListener(SceneEvent::READY, [&](display::Event&) { ++heard; });
    scene->ready();
    EXPECT_EQ(heard, 1);
}

TEST(SceneIdentity, SlugIsTheHyphenatedClassName) {
    const std::pair<SceneClass, const char*> cases[] = {
        {Scenes::SCENE_CURSIVE_MENU, "cursive-menu"},
        {Scenes::SCENE_BADGE_ATTAIN, "badge-attain"},
        {Scenes::SCENE_LANG_GATE, "lang-gate"},
        {Scenes::SCENE_HOME, "home"}};
    for (const auto& [cls, slug] : cases)
        EXPECT_EQ(Scene(cls).sceneSlug(), slug);
}

TEST(SceneIdentity, UidIsTheClassPathAndA17DigitTimestamp) {
    Scene home(Scenes::SCENE_HOME);
    // The timestamp changes from run to run, so only its form is checked. regex_match has to match
    // the whole string, so extra text before or after the digits fails too. The dots and colons of
    // "content.scenes::Home" become hyphens.
    EXPECT_TRUE(std::regex_match(home.UID(), std::regex(R"(content-scenes-Home-\d{17})")))
        << home.UID();
    EXPECT_EQ(home.bgCol(), 0x262321u);
    EXPECT_FALSE(home.parallaxable()); // the switch is off
}

TEST(SceneClassRegistry, NamesOneClassPerPackageAndName) {
    EXPECT_TRUE(Scenes::FIRST_SCENE == Scenes::SCENE_SPLASH);
    EXPECT_FALSE(Scenes::SCENE_SETUP == Scenes::SCENE_SPLASH);
    // The package is part of the identity: the same name elsewhere is another class.
    EXPECT_FALSE(SceneClass::named("Home", "elsewhere") == Scenes::SCENE_HOME);
    EXPECT_EQ(Scenes::SCENE_HOME.qualifiedName(), "content.scenes::Home");
    EXPECT_FALSE(SceneClass());
}

TEST(SceneClassRegistry, BuildsOnlyOnceAFactoryIsRegistered) {
    // Needs a name that has no factory yet, since classes with the same package and name share one
    // registration.
    const SceneClass cls = SceneClass::named("Late", "tests.core");
    EXPECT_EQ(cls.create(nullptr), nullptr);
    cls.registerFactory([cls](const ConfigData& data) {
        // A config without "col" gives colour 0 through the default of value().
        return std::make_shared<Scene>(cls, data.value("col", 0u));
    });
    // Looked up afresh instead of using cls, which shows that the factory belongs to the package
    // and name and not to one SceneClass object.
    auto made = SceneClass::named("Late", "tests.core").create({{"col", 0x123456}});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->bgCol(), 0x123456u);
    EXPECT_EQ(made->sceneClass(), cls);
}

} // namespace
