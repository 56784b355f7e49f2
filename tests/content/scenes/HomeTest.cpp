/*
 * Starts the real app on its home screen and steps it frame by frame, feeding it touches, scene
 * changes and back key presses, then reads the screen's state and the managers behind it. The
 * first two tests need no app, since they check static card formulas. The others build a HomeRun,
 * which returns once home has arrived. Navigation, sound, ads and activities are reached through
 * singletons, so a test that starts several apps in a row ends each run before it calls
 * CleanState::reset and starts the next. Checks on what a touch opens read the pending scene's
 * name, which is empty when nothing is on its way.
 */
#include "content/scenes/Home.hpp"

#include "app/ads/AdMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/SceneTrans.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "content/sprites/ActivityCard.hpp"
#include "content/sprites/BadgeListManager.hpp"
#include "content/sprites/HoldLock.hpp"
#include "content/sprites/PageScroll.hpp"
#include "content/sprites/Treasure.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/CleanState.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using runtime::TouchPhase;
using testsupport::AppRun;
// Seconds per frame. Dividing a time by it gives the steps to run; the int cast rounds down, so
// places that need the whole time to have passed add one step.
constexpr double FRAME = AppRun::FRAME;

// The table fits six times the share, rounded down, with at least one star once anything is
// complete: 3 of 12 gives 1.5 and lights one, 11 of 12 gives 5.5 and lights five. The sixth star
// waits for the last module.
TEST(HomeCards, StarsLightByShareOfCompleteModules) {
    const std::pair<int, int> table[] = {{0, 0}, {1, 1}, {2, 1},  {3, 1},
                                         {4, 2}, {6, 3}, {11, 5}, {12, 6}};
    for (auto [done, lit] : table)
        EXPECT_EQ(ActivityCard::litStars(done / 12.0), lit) << done << " of 12";
    // Six times 1/36 is about 0.17, which would round down to none; the minimum of one star
    // applies.
    EXPECT_EQ(ActivityCard::litStars(1 / 36.0), 1);
}

// Offsets are in pages from the middle, and their sign does not matter. Scale drops by 0.3 per
// page and stops at 0.7, so 0.25 gives 1 - 0.075 = 0.925. Star alpha runs from 1 at full scale to
// 0 at scale 0.85, so 0.925 gives 0.075 / 0.15 = 0.5, and from half a page outwards the stars are
// gone.
TEST(HomeCards, ScaleAndStarAlphaFollowTheDistanceFromTheMiddle) {
    const struct {
        double offset, scale, alpha;
    } table[] = {{0, 1, 1}, {0.25, 0.925, 0.5}, {-0.5, 0.85, 0}, {1, 0.7, 0}, {2.5, 0.7, 0}};
    for (auto c : table) {
        const double s = ActivityCard::scaleForOffset(c.offset);
        // The alpha is worked out from the computed scale, not from the offset, so an error in the
        // first formula shows up in the second check too.
        EXPECT_NEAR(s, c.scale, 1e-9) << c.offset;
        EXPECT_NEAR(ActivityCard::starAlphaForScale(s), c.alpha, 1e-9) << c.offset;
    }
}

// The real app started on the home screen, the module menu and the tracing scene stood in.
struct HomeRun {
    explicit HomeRun(const std::string& selectKey = "", std::vector<std::string> args = {})
        : app("", withHome(std::move(args))) {
        for (const auto* cls : {&Scenes::SCENE_CURSIVE_MENU, &Scenes::SCENE_CURSIVE})
            app.standIn(*cls);
        // A fatal ASSERT returns from its function and cannot be used in a constructor, so a
        // failed start is recorded here and the constructor runs on.
        EXPECT_TRUE(app.runUntilArrived("Home"));
        // The key travels in the config of a scene change, so selecting a card replaces the home
        // that has just arrived with a second one.
        if (!selectKey.empty()) go(Scenes::SCENE_HOME, {{"selectActivityKey", selectKey}});
    }
    // Valid only while home is the current scene. References taken from it belong to that one
    // instance; after leaving and coming back, ask again.
    Home& home() { return *app.currentAs<Home>(); }
    ActivityCard& card(int i) { return *home().activityCards.at(size_t(i)); }
    // Opens a scene that is not modal and steps the app until it has arrived, so callers can use
    // the new scene on return.
    void go(const SceneClass& cls, const ConfigData& cfg = nullptr) {
        Navi::ref().openScene(
            cls, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_UP),
            cfg);
        EXPECT_TRUE(app.runUntilArrived(cls.name()));
    }
    static std::vector<std::string> withHome(std::vector<std::string> args) {
        // The scene choice goes in front and the test's own arguments follow, as in "--scene Home
        // --device phone".
        args.insert(args.begin(), {"--scene", "Home"});
        return args;
    }
    // Height of the card centres on the stage. Touches aimed at the cards use it, or 300, which
    // also falls on them.
    static constexpr double CARD_Y = 354;
    AppRun app;
};

TEST(HomeScreen, CardsStandInCatalogueOrderWithTheirShadowsAndStars) {
    HomeRun run;
    auto& home = run.home();
    ASSERT_EQ(home.activityCards.size(), 5u);
    EXPECT_EQ(home.activityCardCenterY, HomeRun::CARD_Y);
    const double pageW = home.pageScroll->pageW();
    // A page is 420 points wide, which puts the card centres at 512, 932, 1352 and so on.
    EXPECT_EQ(pageW, std::round(390 + 30));
    for (int i = 0; i < 5; ++i) {
        auto& c = run.card(i);
        EXPECT_EQ(c.activity, AppMan::ref().activities[size_t(i)]);
        EXPECT_EQ(c.center.x, std::round(512 + i * pageW));
        EXPECT_EQ(c.stars->numQuads(), 6);
    }
    auto& middle = run.card(0);
    EXPECT_EQ(middle.main->scaleX(), 1);
    EXPECT_EQ(middle.shadow->x(), std::round(512 - middle.naturalBgW / 2));
    EXPECT_DOUBLE_EQ(middle.shadow->y(), HomeRun::CARD_Y + middle.naturalBgH / 2);
    auto& side = run.card(1);
    EXPECT_DOUBLE_EQ(side.main->scaleX(), 0.7);
    EXPECT_NEAR(side.shadow->width(), 0.7 * side.naturalBgW, 1e-9);
    // 0.35 is half the side scale of 0.7, so the first part is half the scaled height. The lift of
    // 77 * 0.3 grows with the lost scale; at full scale it would be zero, which agrees with the
    // middle card's shadow above.
    EXPECT_DOUBLE_EQ(side.shadow->y(), HomeRun::CARD_Y + side.naturalBgH * 0.35 - 77 * 0.3);
    // A side card's scale of 0.7 lies below 0.85, where the star alpha reaches zero.
    EXPECT_EQ(side.stars->alpha(), 0);
    // The chest's key and upper part lie above the cards.
    EXPECT_GT(home.getChildIndex(home.treasure->key.get()),
              home.getChildIndex(home.pageScroll.get()));
}

// A key that matches no activity must not fail: the screen falls back to index 0.
TEST(HomeScreen, StartsOnTheCardOfTheGivenActivityOrTheFirst) {
    for (auto [key, index] : {std::pair<std::string, int>{"combo", 3}, {"nothing", 0}}) {
        {
            HomeRun run(key);
            EXPECT_EQ(run.home().pageScroll->selectedIndex(), index) << key;
            EXPECT_EQ(run.card(index).main->scaleX(), 1) << key;
        }
        // The inner block has already destroyed the run, so no live app is using the shared state
        // when it is reset.
        testsupport::CleanState::reset();
    }
}

// The press and the release are separate touches with a frame between them, because the pressed
// look, three points lower, exists only while the finger is down.
TEST(HomeScreen, ATapOnTheMiddleCardOpensItsMenuFromBelowWithAClick) {
    HomeRun run;
    run.app.touch(int(TouchPhase::Began), 512, 300);
    run.app.step();
    EXPECT_TRUE(run.card(0).downState());
    EXPECT_EQ(run.card(0).main->y(), HomeRun::CARD_Y + 3);
    run.app.touch(int(TouchPhase::Ended), 512, 300);
    run.app.step();
    EXPECT_TRUE(AudioMan::ref().isSoundPlaying("click"));
    // Checked while the menu is still the pending scene, since its config and transition are read
    // from there.
    ASSERT_EQ(run.app.nextName(), "CursiveMenu");
    const auto* next = Navi::ref().next();
    EXPECT_EQ(next->configData["actKey"], AppMan::ACT_KEY_ALPHABET_TRACE_VOWELS);
    EXPECT_EQ(next->trans->dir, SceneTrans::DIR_DOWN);
    EXPECT_FALSE(next->isModal);
}

// A move of 7 points still counts as a press, while 22 points turns it into a drag and releases
// the card. The threshold lies somewhere between.
TEST(HomeScreen, ADragLiftsTheCardAndOpensNothing) {
    HomeRun run;
    run.app.touch(int(TouchPhase::Began), 512, 300);
    run.app.step();
    run.app.touch(int(TouchPhase::Moved), 505, 300);
    run.app.step();
    EXPECT_TRUE(run.card(0).downState()) << "within the drag threshold";
    run.app.touch(int(TouchPhase::Moved), 490, 300);
    run.app.step();
    EXPECT_FALSE(run.card(0).downState());
    run.app.touch(int(TouchPhase::Ended), 490, 300);
    run.app.step();
    EXPECT_EQ(run.app.nextName(), "");
    // The finger travelled only 22 of the 420 points of a page, far less than half, so it is the
    // direction and not the nearest card that decides where the scroll settles.
    EXPECT_TRUE(run.app.runUntil([&] { return run.home().pageScroll->selectedIndex() == 1; }, 1))
        << "a drag settles one card in its direction";
}

TEST(HomeScreen, ATapOnASideCardBringsItToTheMiddleWithTheSlideSound) {
    HomeRun run;
    // Half a card or more left of the first card's centre: ignored.
    run.app.tap(512 - 210, 300);
    // Half a second is longer than the 0.4 second slide below, so a slide started by mistake would
    // have shown.
    run.app.step(int(0.5 / FRAME));
    EXPECT_EQ(run.home().pageScroll->selectedIndex(), 0);
    EXPECT_EQ(run.app.nextName(), "");
    // One page right of the middle is the centre of the second card. The selected index changes at
    // once, before the cards have moved.
    run.app.tap(512 + 420, 300);
    EXPECT_EQ(run.app.nextName(), "");
    EXPECT_TRUE(AudioMan::ref().isSoundQueuedOrPlaying("home-slide"));
    EXPECT_EQ(run.home().pageScroll->selectedIndex(), 1);
    // The extra step covers the rounding down, so the slide has ended and the position can be
    // compared exactly.
    run.app.step(int(0.4 / FRAME) + 1);
    EXPECT_EQ(run.home().pageScroll->x(), -run.home().pageScroll->pageW());
    EXPECT_EQ(run.home().lastSelIndex, 1);
    EXPECT_NEAR(run.card(1).main->scaleX(), 1, 1e-9);
}

// Home::everLoaded and the ad counter outlive a single home scene, so this test visits home three
// times within one run: at the start, from the menu and from tracing.
TEST(HomeScreen, TheFirstHomePromptsAndStartsThePacingLaterOnesOnlyCountActivities) {
    HomeRun run;
    auto& ads = AdMan::ref();
    EXPECT_TRUE(ads.trackingPageLoads());
    EXPECT_TRUE(Home::everLoaded);
    EXPECT_TRUE(run.app.runUntil([] { return AudioMan::ref().isSoundPlaying("home-prompt"); }, 1));
    // Taken after the first home has loaded, so the later checks measure only what each return
    // adds.
    const int counted = ads.pageLoadCounter();
    // The first prompt has to finish first, or it could be mistaken for a new one after the return
    // from the menu.
    EXPECT_TRUE(
        run.app.runUntil([] { return !AudioMan::ref().isSoundQueuedOrPlaying("home-prompt"); }));
    run.go(Scenes::SCENE_CURSIVE_MENU);
    run.go(Scenes::SCENE_HOME);
    EXPECT_EQ(ads.pageLoadCounter(), counted) << "from the module menu";
    EXPECT_FALSE(AudioMan::ref().isSoundQueuedOrPlaying("home-prompt"));
    run.go(Scenes::SCENE_CURSIVE);
    run.go(Scenes::SCENE_HOME);
    EXPECT_EQ(ads.pageLoadCounter(), counted + 1) << "from an activity";
}

TEST(HomeScreen, TheCornerButtonsOpenTheirModalsOnlyAfterTheParentalGate) {
    HomeRun run;
    auto& links = Navi::ref().outsideLinks();
    for (auto [btn, scene] :
         {std::pair{Home::SETTINGS_BTN, "Settings"}, {Home::INFO_BTN, "Info"}}) {
        // The bounds are read afresh in each round, as the button is looked up on the home that is
        // current then.
        auto b = run.home().getChildByName<Btn>(btn)->bounds();
        run.app.tap(b.x + b.width / 2, b.y + b.height / 2);
        ASSERT_TRUE(links.parentalGate()) << btn;
        EXPECT_EQ(links.alert()->titleField()->text(), "Ask an adult for help");
        EXPECT_EQ(run.app.nextName(), "");
        // The alert pointer and the answer are copies, so they stay usable whatever closing does
        // to the gate that supplied them.
        auto alert = links.alert();
        const std::string answer = links.parentalGate()->answer();
        for (int i = 0; i < alert->numButtons(); ++i)
            if (alert->buttonInfoAt(i).label == answer) {
                // Closing with a button's index acts as pressing it. The right button is found by
                // its label, so the test does not depend on the order of the answers.
                alert->close(i);
                break;
            }
        EXPECT_TRUE(run.app.runUntilArrived(scene)) << btn;
        EXPECT_TRUE(Navi::ref().current()->isModal);
        Navi::ref().dismissModal();
        EXPECT_TRUE(run.app.runUntilArrived("Home"));
    }
}

// The back key closes the gate as a native dialog closes: nothing opens and home stays; the
// next gate still works. With no gate up, home leaves the key to the platform (the app ends).
TEST(HomeScreen, TheBackKeyClosesTheGateUnansweredAndTheAppStays) {
    HomeRun run;
    auto& links = Navi::ref().outsideLinks();
    auto& rt = runtime::Runtime::ref();
    auto tapCorner = [&](const std::string& btn) {
        auto b = run.home().getChildByName<Btn>(btn)->bounds();
        run.app.tap(b.x + b.width / 2, b.y + b.height / 2);
    };
    for (const std::string& btn : {Home::SETTINGS_BTN, Home::INFO_BTN}) {
        tapCorner(btn);
        ASSERT_TRUE(links.parentalGate()) << btn;
        // A weak pointer, so the test itself does not keep the alert alive. The check below
        // accepts either outcome: the alert is released, or it still exists but is closed.
        std::weak_ptr<ui::Alert> gate = links.alert();
        rt.backKey();
        EXPECT_FALSE(rt.quitting()) << btn;
        EXPECT_FALSE(links.parentalGate());
        EXPECT_FALSE(links.hasPendingCallback()) << "nothing left to call";
        EXPECT_TRUE(!gate.lock() || !gate.lock()->isOpen());
        // Sixty frames give a late scene change the time to show itself.
        run.app.step(60);
        EXPECT_EQ(run.app.nextName(), "") << btn;
        EXPECT_EQ(run.app.currentName(), "Home");
    }
    run.app.shot("home-gate-closed-by-back-key");
    tapCorner(Home::SETTINGS_BTN);
    auto alert = links.alert();
    ASSERT_TRUE(alert && links.parentalGate());
    const std::string answer = links.parentalGate()->answer();
    for (int i = 0; i < alert->numButtons(); ++i)
        if (alert->buttonInfoAt(i).label == answer) alert->close(i);
    ASSERT_TRUE(run.app.runUntilArrived("Settings"));
    rt.backKey(); // the screen's own: closed
    ASSERT_TRUE(run.app.runUntilArrived("Home"));
    EXPECT_FALSE(rt.quitting());
    rt.backKey();
    EXPECT_TRUE(rt.quitting());
}

// Hold locks are off in the shipped app; a Home built with them on guards its corner buttons.
void holdTheSettingsButton(const std::string& device) {
    // Must be set before the run is built, because the home screen makes its locks while it is
    // being created.
    Home::holdLockEnabled = true;
    HomeRun run("", device == "phone" ? std::vector<std::string>{"--device", "phone"}
                                      : std::vector<std::string>{});
    auto& home = run.home();
    ASSERT_EQ(home.holdLocks.size(), 2u);
    auto& lock = *home.holdLocks[0];
    auto& links = Navi::ref().outsideLinks();
    auto b = home.getChildByName<Btn>(Home::SETTINGS_BTN)->bounds();
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    run.app.tap(x, y);
    // A second's wait, in case the short tap opens something late.
    run.app.step(int(1 / FRAME));
    EXPECT_EQ(run.app.nextName(), "");
    EXPECT_FALSE(links.parentalGate());
    run.app.touch(int(TouchPhase::Began), x, y);
    // The hold takes three seconds in all. Halfway through, half of the ring's dots should show,
    // hence the 0.5 below.
    run.app.step(int(1.5 / FRAME));
    const int ring = HoldLock::ringDotCount(lock.btn->width(), Scaler::defaultCoordSpaceFactor);
    EXPECT_EQ(lock.numQuads(), HoldLock::shownDotCount(ring, 0.5));
    run.app.shot("home-hold-lock-" + device);
    // The second half of the hold; the extra step makes up for the fractions of a frame lost in
    // both roundings. Settings is then pending while the finger is still down.
    run.app.step(int(1.5 / FRAME) + 1);
    EXPECT_EQ(run.app.nextName(), "Settings");
    EXPECT_FALSE(links.parentalGate());
    run.app.touch(int(TouchPhase::Ended), x, y);
    ASSERT_TRUE(run.app.runUntilArrived("Settings"));
    EXPECT_TRUE(Navi::ref().current()->isModal);
    Navi::ref().dismissModal();
    ASSERT_TRUE(run.app.runUntilArrived("Home"));
    // The modal screen leaves home alive beneath it, so the reference to the lock taken earlier
    // still holds.
    EXPECT_TRUE(lock.locked && lock.numQuads() == 0) << "relocked on arrival";
    // Three quick taps are the adults' road: the gate.
    for (int i = 0; i < 3; ++i)
        run.app.tap(x, y);
    EXPECT_TRUE(links.parentalGate());
    EXPECT_EQ(run.app.nextName(), "");
}

TEST(HomeScreen, WithHoldLocksAHoldOpensTheSettingsWithoutTheGateAndATapNothing) {
    for (const std::string device : {"desktop", "phone"}) {
        SCOPED_TRACE(device);
        // A failed ASSERT in the helper returns only from the helper, so the reset below still
        // runs before the next device.
        holdTheSettingsButton(device);
        testsupport::CleanState::reset();
    }
}

// The modules are completed while the settings cover the home screen, so the cards have to pick up
// the change when home comes back. Six modules light three stars, as 6 of 12 does in the table
// above.
TEST(HomeScreen, ClosingTheSettingsRefreshesStarsAndBadges) {
    HomeRun run;
    auto& home = run.home();
    home.treasure->resumeActions();
    auto vowels = AppMan::ref().activityForKey(AppMan::ACT_KEY_ALPHABET_TRACE_VOWELS);
    EXPECT_EQ(run.card(0).litCount, 0);
    Navi::ref().openScene(Scenes::SCENE_SETTINGS, true);
    EXPECT_TRUE(run.app.runUntilArrived("Settings"));
    for (int i = 0; i < 6; ++i)
        vowels->modules[size_t(i)]->setComplete(true);
    auto consonants = AppMan::ref().activityForKey(AppMan::ACT_KEY_ALPHABET_TRACE_CONSONANTS);
    consonants->modules[0]->setComplete(true);
    Navi::ref().dismissModal();
    EXPECT_TRUE(run.app.runUntilArrived("Home"));
    EXPECT_EQ(run.card(0).litCount, 3);
    EXPECT_EQ(run.card(1).litCount, 1) << "one of 36";
}

// Every display object under `root`, root included.
std::vector<std::shared_ptr<display::DisplayObject>> treeOf(display::DisplayObject& root) {
    // Walks the tree level by level, using the result as its own queue. The list grows during the
    // loop, which would invalidate iterators, so it goes by index and reads the size again each
    // time. The shared pointers keep every object found alive for the caller.
    std::vector<std::shared_ptr<display::DisplayObject>> all{root.sharedPtr()};
    for (size_t i = 0; i < all.size(); ++i)
        if (auto* sprite = dynamic_cast<display::Sprite*>(all[i].get()))
            for (int k = 0; k < sprite->numChildren(); ++k)
                all.push_back(sprite->getChildAt(k));
    return all;
}

// Tweens, delayed calls and animations of these objects still on the frame clock.
size_t leftOnTheClock(const std::vector<std::shared_ptr<display::DisplayObject>>& objects) {
    auto& clock = display::Juggler::main();
    size_t left = 0;
    for (const auto& object : objects) {
        // Counting also removes: tweens and calls aimed at the object are taken off the clock
        // here. Objects that are themselves animations are looked up separately and stay where
        // they are.
        left += clock.removeByTarget(object.get());
        if (auto* animated = dynamic_cast<display::Animatable*>(object.get()))
            left += clock.contains(animated) ? 1 : 0;
    }
    return left;
}

// Drags the key to the chest to start the badge spill, then leaves while a finger is still
// dragging the cards. This tests two kinds of leftover: entries on the frame clock and objects
// still held by someone.
TEST(HomeScreen, LeavingMidDragAndMidSpillLeavesNothingBehind) {
    HomeRun run;
    auto& chest = *run.home().treasure;
    for (auto [phase, x] : {std::pair{TouchPhase::Began, chest.key->x()},
                            {TouchPhase::Moved, chest.keyChestTargetX},
                            {TouchPhase::Ended, chest.keyChestTargetX}}) {
        run.app.touch(int(phase), x, chest.keyNaturalPos.y);
        run.app.step();
    }
    EXPECT_TRUE(chest.chestUnlocked);
    run.app.step(int(2 / FRAME));
    ASSERT_TRUE(run.home().badgeListManager->pageScroll) << "spilling";
    // A finger drags the cards as the scene leaves, and lifts over the next one.
    const double mid = Scaler::stageW / 2, cardsX = run.home().pageScroll->x();
    for (auto [phase, x] : {std::pair{TouchPhase::Began, mid}, {TouchPhase::Moved, mid - 60}}) {
        run.app.touch(int(phase), x, HomeRun::CARD_Y);
        run.app.step();
    }
    ASSERT_NE(run.home().pageScroll->x(), cardsX) << "the cards follow the finger";
    std::weak_ptr<display::DisplayObject> home = run.home().sharedPtr();
    // These strong pointers keep the parts alive across the scene change, so their addresses can
    // still be matched against the clock afterwards.
    auto parts = treeOf(*home.lock());
    // Without something running now, the zero counts after leaving would prove nothing.
    ASSERT_GT(display::Juggler::main().size(), 0u) << "the spill runs";
    run.go(Scenes::SCENE_CURSIVE_MENU);
    EXPECT_EQ(leftOnTheClock(parts), 0u);
    // The stand-in menu animates nothing: whatever is on the clock was left by the home screen.
    EXPECT_EQ(display::Juggler::main().size(), 0u);
    // The weak copies must be made before the strong ones are cleared, and the strong ones must be
    // gone before expiry is checked, or the test would keep the scene alive itself.
    std::vector<std::weak_ptr<display::DisplayObject>> watched(parts.begin(), parts.end());
    parts.clear();
    // The finger lifts after its scene has gone. The five seconds that follow let any late
    // callback run before the release is checked.
    run.app.touch(int(TouchPhase::Ended), mid - 60, HomeRun::CARD_Y);
    run.app.step(int(5 / FRAME));
    EXPECT_TRUE(home.expired()) << "the scene is released";
    size_t kept = 0;
    for (const auto& part : watched)
        kept += part.expired() ? 0 : 1;
    EXPECT_EQ(kept, 0u) << "of " << watched.size() << " display objects";
}

} // namespace
