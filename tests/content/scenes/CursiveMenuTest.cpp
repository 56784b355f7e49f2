#include "content/scenes/CursiveMenu.hpp"
#include "content/scenes/MenuHandOver.hpp"

#include "app/ads/AdMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/IDispo.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/MarioTrans.hpp"
#include "app/models/SceneLoadInfo.hpp"
#include "app/models/SceneTrans.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/CursiveModule.hpp"
#include "content/scenes/Combo.hpp"
#include "platform/display/DelayedCall.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/Tween.hpp"
#include "platform/runtime/Runtime.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/DataFolder.hpp"
#include "tests/support/MenuPack.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::AppRun;
using Cfg = ConfigData;

const std::string VOWELS = AppMan::ACT_KEY_ALPHABET_TRACE_VOWELS;

// The lookup's result is dereferenced without a check, so the key has to be one that the loaded
// pack defines.
Activity& act(const std::string& key) {
    return *AppMan::ref().activityForKey(key);
}

// The clearing comes before the marking so that progress from an earlier case does not add to the
// given keys. An empty list just clears.
void complete(const std::vector<std::string>& keys) {
    AppMan::ref().clearPersistantData();
    for (const auto& k : keys)
        AppMan::ref().moduleForKey(k)->setComplete(true);
}

// Takes modules in the activity's own order, not by counting up key numbers: 10 ends with c09,
// while 12 ends with c46 and c47. The index is unchecked, so n may not exceed the number of
// modules, 12 for the vowels.
std::vector<std::string> vowelsUpTo(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(act(VOWELS).modules[size_t(i)]->key);
    return keys;
}

// Presses the back key; true when no scene took it before the platform's turn (a last
// listener stands in for the platform, which would quit).
bool backKeyLeftToPlatform() {
    bool reached = false;
    // The assignment doubles as the return value: the listener notes that the key got this far and
    // returns true to take it, so the key press does not go on to quit the test.
    auto id = runtime::Runtime::ref().onBackKey([&] { return reached = true; });
    runtime::Runtime::ref().backKey();
    // The listener holds a reference to a local variable, so it has to be gone before this
    // function returns.
    runtime::Runtime::ref().removeListener(id);
    return reached;
}

// Page choice --------------------------------------------------------------------------------

class MenuPageChoice : public testing::Test {
protected:
    // These tests run without an app, so the stage size is set by hand here. The fresh folder
    // keeps saved progress of other tests out of the page choice.
    void SetUp() override {
        testsupport::useFreshDataFolder("menu-pages");
        Scaler::stageW = 1024, Scaler::stageH = 768, Scaler::defaultCoordSpaceFactor = 1;
    }
};

TEST_F(MenuPageChoice, AValidPageIndexCutTowardZeroElseTheNextIncompleteModulesPage) {
    // The vowels have four pages: c00-c02, c03-c05, c06-c08, c09 c46 c47.
    struct Case {
        Cfg cfg;
        // How many vowel modules, counted from the first, are complete. It decides the page only
        // when the config gives no usable index: with 5 complete the next is c05, at position 5,
        // and 5 / 3 gives page 1.
        int completeFirst;
        int page;
    } cases[] = {
        {{{"pageIndex", 2}}, 0, 2},    {{{"pageIndex", 2.5}}, 0, 2},
        {{{"pageIndex", -0.5}}, 5, 0}, {{{"pageIndex", 3.99}}, 0, 3},
        {{{"pageIndex", -1}}, 5, 1},   {{{"pageIndex", 4}}, 5, 1},
        {{{"pageIndex", 1e12}}, 5, 1}, {{{"pageIndex", "2"}}, 5, 1},
        {{{"pageIndex", true}}, 0, 0}, {{{"pageIndex", nullptr}}, 7, 2},
        {{{"actKey", VOWELS}}, 0, 0},  {{{"actKey", VOWELS}}, 5, 1},
        {{{"actKey", VOWELS}}, 12, 0}, {nullptr, 11, 3},
        {{{"pageIndex", 1}}, 12, 1},
    };
    // The completion count is chosen to tell the two rules apart. With 5 complete the fallback
    // would be page 1, so -0.5 giving page 0 shows that the index was cut to zero and used, while
    // -1 giving page 1 shows that it was refused. With all 12 complete there is no next module and
    // the fallback is page 0, yet a valid index of 1 still wins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg.dump() + " with " + std::to_string(c.completeFirst) + " complete");
        // Progress is rebuilt for each case, since the cases do not come in order of rising
        // completion.
        complete(vowelsUpTo(c.completeFirst));
        EXPECT_EQ(CursiveMenu::pageIndexFor(act(VOWELS), c.cfg), c.page);
    }
}

// Text, numbers, a missing entry and a null config all have to read as false without throwing. A
// completed module key alone does not imply a first completion either.
TEST_F(MenuPageChoice, OnlyTheBooleanTrueCountsAsAFirstCompletion) {
    const std::pair<Cfg, bool> cases[] = {
        {{{"moduleCompletedForFirstTime", true}}, true},
        {{{"moduleCompletedForFirstTime", "true"}}, false},
        {{{"moduleCompletedForFirstTime", 1}}, false},
        {{{"moduleCompletedForFirstTime", false}}, false},
        {{{"completedModuleKey", "c00"}}, false},
        {nullptr, false},
    };
    for (const auto& [cfg, want] : cases)
        EXPECT_EQ(MenuHandOver::completedForFirstTime(cfg), want) << cfg.dump();
}

// The whole app on the menu pack ---------------------------------------------------------------

// The app started on the home screen, with stand-ins for the module scenes and the
// badge award.
struct MenuRun {
    MenuRun() : app("", {"--assets", testsupport::MenuPack::assetsDir(), "--scene", "Home"}) {
        for (const auto* cls : {&Scenes::SCENE_CURSIVE, &Scenes::SCENE_CLOZE, &Scenes::SCENE_COMBO,
                                &Scenes::SCENE_BADGE_ATTAIN})
            app.standIn(*cls);
        EXPECT_TRUE(app.runUntilArrived("Home"));
    }
    // A config without a completed module, as a page turn passes it. The menu then has no finished
    // module to react to, which the routing cases rely on.
    static Cfg page(const std::string& actKey, int index) {
        return {{"actKey", actKey}, {"pageIndex", index}};
    }
    // Opens a scene and steps until it has arrived (the navigator may already be busy with
    // the scene's own next request).
    bool go(const SceneClass& cls, const Cfg& cfg = nullptr) {
        // The number of arrivals is compared as well as the name, because the menu is often opened
        // from another menu page: the name alone would already match before the new page had
        // arrived.
        const size_t before = app.arrivals.size();
        EXPECT_TRUE(app.runUntil([] { return !Navi::ref().locked(); }));
        Navi::ref().openScene(
            cls, false, std::make_shared<SceneTrans>(SceneTrans::TRANS_PAN, SceneTrans::DIR_UP),
            cfg);
        return app.runUntil([&] {
            return app.arrivals.size() > before && app.arrivals.back().first == cls.name();
        });
    }
    // Valid only while a menu is the current scene. A page turn brings in another CursiveMenu
    // object, so call this again after a turn instead of keeping the reference.
    CursiveMenu& menu() { return *app.currentAs<CursiveMenu>(); }
    // Finds an object that is kept in the holder across a scene change; callers have to expect
    // null when no such object is held.
    std::shared_ptr<display::DisplayObject> held(const std::string& name) {
        return ConstantHolder::ref().getChildByName(name);
    }
    bool idle() {
        return app.runUntil([] { return !Navi::ref().locked(); });
    }
    AppRun app;
};

// Each case reaches the menu from `left` with the modules in `done` complete and checks one of
// four outcomes: "plain" stays and takes input, "next" and "prev" queue an automatic turn, and
// "badge" goes on to the award at once.
TEST(MenuArrival, RoutesByWhereTheChildComesFromAndWhatIsLeftToDo) {
    MenuRun run;
    // Vowel badges at 1, 3, 6, 8 and 12 complete modules.
    struct Case {
        const char* why;
        const SceneClass* left;
        std::vector<std::string> done;
        Cfg cfg;
        const char* want;
    };
    const auto v = vowelsUpTo;
    // The config of a return from a module: which page to show, which module was completed and
    // whether that was its first time.
    auto back = [](const char* key, bool first, int page) {
        return Cfg{{"actKey", VOWELS},
                   {"pageIndex", page},
                   {"completedModuleKey", key},
                   {"moduleCompletedForFirstTime", first}};
    };
    // Page 1 (c03 to c05) is done, and so are c06 and c07. The next module is the first incomplete
    // one of the whole activity, c00 on page 0, although c08 lies ahead, so the turn goes back.
    // Five complete modules also avoid the badge counts.
    std::vector<std::string> aroundFirst = {"c03", "c04", "c05", "c06", "c07"};
    // The counts keep badges and turns apart. Three complete modules finish page 0 but also earn a
    // badge, so the turn is tested with four: the next is c04 on page 1, one step away. With seven
    // the next is c07 on page 2, two steps away, and no turn is queued. The count of three appears
    // twice: a first completion goes to the award, and the return from the award then gets the
    // turn.
    const Case cases[] = {
        {"page not finished", &Scenes::SCENE_CURSIVE, v(2), back("c01", true, 0), "plain"},
        {"first badge", &Scenes::SCENE_CURSIVE, v(1), back("c00", true, 0), "badge"},
        {"badge again", &Scenes::SCENE_CURSIVE, v(1), back("c00", false, 0), "plain"},
        {"page done, next ahead", &Scenes::SCENE_CURSIVE, v(4), back("c02", true, 0), "next"},
        {"done again, next ahead", &Scenes::SCENE_CURSIVE, v(4), back("c02", false, 0), "next"},
        {"page done, next two ahead", &Scenes::SCENE_CURSIVE, v(7), back("c02", true, 0), "plain"},
        {"page done, next behind", &Scenes::SCENE_CURSIVE, aroundFirst, back("c05", true, 1),
         "prev"},
        {"badge on the last of a page", &Scenes::SCENE_CURSIVE, v(3), back("c02", true, 0),
         "badge"},
        {"back from the award", &Scenes::SCENE_BADGE_ATTAIN, v(3), back("c02", false, 0), "next"},
        {"award, page open", &Scenes::SCENE_BADGE_ATTAIN, v(1), back("c00", false, 0), "plain"},
        {"back button, page done", &Scenes::SCENE_CURSIVE, v(4), MenuRun::page(VOWELS, 0), "plain"},
        {"page turn, page done", &Scenes::SCENE_CURSIVE_MENU, v(4), MenuRun::page(VOWELS, 0),
         "plain"},
        {"home, page done", &Scenes::SCENE_HOME, v(4), back("c02", true, 0), "plain"},
        {"all done", &Scenes::SCENE_CURSIVE, v(12), back("c47", false, 3), "plain"},
        {"text true is not true", &Scenes::SCENE_CURSIVE, v(1),
         Cfg{{"actKey", VOWELS},
             {"completedModuleKey", "c00"},
             {"moduleCompletedForFirstTime", "true"}},
         "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        complete(c.done);
        // A menu as the scene being left needs an activity and a page; page 1 differs from the
        // page 0 that follows. The other scenes get no config.
        ASSERT_TRUE(run.go(*c.left, c.left == &Scenes::SCENE_CURSIVE_MENU ? MenuRun::page(VOWELS, 1)
                                                                          : Cfg(nullptr)));
        // Read only after the first scene has arrived, so that the difference below belongs to the
        // menu visit alone.
        const int pagesCounted = AdMan::ref().pageLoadCounter();
        ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, c.cfg));
        auto& menu = run.menu();
        const std::string want = c.want;
        // Only a page that takes input after a module counts toward the interstitial.
        const bool fromModule = c.left == &Scenes::SCENE_CURSIVE;
        EXPECT_EQ(AdMan::ref().pageLoadCounter() - pagesCounted,
                  want == "plain" && fromModule ? 1 : 0);
        // For "next" and "prev" the name is empty too: a queued turn has not been handed to the
        // navigator yet when the menu arrives.
        EXPECT_EQ(run.app.nextName(), want == "badge" ? "BadgeAttain" : "");
        // The award goes first; the turn waits for the return from it.
        if (want != "badge") {
            EXPECT_EQ(menu.autoMoveOnStep, want == "next" ? 1 : want == "prev" ? -1 : 0);
        }
        EXPECT_EQ(menu.autoPanQueued(), want == "next" || want == "prev");
        // Coming from Home, the menu has the prompt of its activity spoken.
        if (c.left == &Scenes::SCENE_HOME) {
            EXPECT_TRUE(AudioMan::ref().isSoundQueuedOrPlaying("menu-prompt-" + VOWELS));
        }
        if (want == "badge") {
            // The way to the award is a black tunnel centred on the column of the module just
            // completed, halfway down the stage. The cast gives null for any other transition, and
            // the ASSERT stops the test before the pointer is used.
            auto* iris = dynamic_cast<MarioTrans*>(Navi::ref().next()->trans.get());
            ASSERT_NE(iris, nullptr);
            EXPECT_EQ(iris->marioTransType, MarioTrans::MARIO_TRANS_TUNNEL);
            EXPECT_EQ(iris->col, 0x000000u);
            auto mod = AppMan::ref().moduleForKey(c.cfg["completedModuleKey"].get<std::string>());
            EXPECT_EQ(iris->center.x, MenuHandOver::centerXForMod(*mod));
            EXPECT_EQ(iris->center.y, Scaler::stageH / 2);
            // The award gets the key that the menu itself recorded, so both have to name the same
            // module.
            EXPECT_EQ(Navi::ref().next()->configData["modKey"], *menu.badgeAttainmentModuleKey);
        }
        // A badge case is still on its way to the award here; it has to land before the next case
        // changes the progress.
        ASSERT_TRUE(run.idle());
    }
}

TEST(MenuArrival, TheAutomaticTurnComesTwoSecondsAfterArrivalWithoutInputMeanwhile) {
    MenuRun run;
    // Four complete modules finish page 0 and leave c04 on page 1 as the next, so one turn forward
    // is due.
    complete(vowelsUpTo(4));
    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE));
    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, {{"actKey", VOWELS},
                                                    {"pageIndex", 0},
                                                    {"completedModuleKey", "c02"},
                                                    {"moduleCompletedForFirstTime", true}}));
    const double arrived = run.app.now();
    // Neither the back key nor a swipe is taken while the turn is pending.
    EXPECT_TRUE(backKeyLeftToPlatform());
    // The limit of 3 seconds lies beyond the delay, so a missing turn fails here, while the next
    // check judges the timing. That check allows two frames because time advances in whole frames.
    ASSERT_TRUE(run.app.runUntil([&] { return run.app.nextName() == "CursiveMenu"; }, 3));
    EXPECT_NEAR(run.app.now() - arrived, CursiveMenu::AUTO_PAN_DELAY, 2 * AppRun::FRAME);
    // The turn passes only the activity and the page. Without a completed module key the arriving
    // page does not queue another turn.
    EXPECT_EQ(Navi::ref().next()->configData, MenuRun::page(VOWELS, 1));
    EXPECT_EQ(Navi::ref().next()->trans->dir, SceneTrans::DIR_RIGHT);
    ASSERT_TRUE(run.idle());
    EXPECT_EQ(run.menu().pageIndex, 1);
    EXPECT_EQ(run.menu().autoMoveOnStep, 0);
}

TEST(MenuArrival, LeavingWhileTheTurnIsPendingCancelsIt) {
    MenuRun run;
    complete(vowelsUpTo(4));
    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE));
    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, {{"actKey", VOWELS},
                                                    {"pageIndex", 0},
                                                    {"completedModuleKey", "c02"},
                                                    {"moduleCompletedForFirstTime", false}}));
    ASSERT_TRUE(run.go(Scenes::SCENE_HOME));
    // Steps for 3 seconds, longer than the delay. A turn that outlived its menu would by then have
    // locked the navigator or replaced Home.
    run.app.step(int(3 / AppRun::FRAME));
    EXPECT_EQ(run.app.currentName(), "Home");
    EXPECT_FALSE(Navi::ref().locked());
}

// Page turns --------------------------------------------------------------------------------

TEST(MenuPageTurn, ArrowsFadeWhereOnlyOnePageHasThem) {
    // With four pages, a Previous arrow exists on pages 1 to 3 and a Next arrow on pages 0 to 2.
    // An arrow found on both pages of a turn stays still in the holder; one found on a single page
    // fades with the turn. From 0 to 1 only Previous is new, and from 2 to 3 only Next goes.
    MenuRun run;
    struct Case {
        int from, to;
        bool prevFadesIn, prevFadesOut, nextFadesOut;
    } cases[] = {
        {0, 1, true, false, false},
        {1, 2, false, false, false},
        {2, 3, false, false, true},
        {1, 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, MenuRun::page(VOWELS, c.from)));
        // The count before the turn is the baseline: a turn with a fading arrow adds a progress
        // listener, the one from 1 to 2 adds none, and after the turn the count has to be back
        // here.
        const size_t listeners = Navi::ref().numProgressListeners();
        run.menu().turnPage(c.to - c.from);
        // Stops partway, well clear of both ends, so that a fading alpha cannot be mistaken for a
        // fixed 0 or 1. The tween is tested first because it may not exist yet when the turn has
        // just been requested.
        ASSERT_TRUE(run.app.runUntil([] {
            const auto& tw = Navi::ref().tween();
            return tw && tw->progress() > 0.3 && tw->progress() < 0.8;
        }));
        // Read without another step in between, so the alphas below can be compared with this very
        // progress. At 0.4 an arrow fading in stands at 0.4 and one fading out at 0.6.
        const double t = Navi::ref().tween()->progress();
        auto* arriving = dynamic_cast<CursiveMenu*>(Navi::ref().next()->scene.get());
        ASSERT_NE(arriving, nullptr);
        EXPECT_EQ(Navi::ref().numProgressListeners() > listeners,
                  c.prevFadesIn || c.prevFadesOut || c.nextFadesOut);
        auto ownPrev = arriving->getChildByName(CursiveMenu::PREV_BTN);
        auto ownNext = arriving->getChildByName(CursiveMenu::NEXT_BTN);
        EXPECT_EQ(ownPrev != nullptr, c.to > 0);
        EXPECT_EQ(ownNext != nullptr, c.to < 3);
        if (ownPrev) {
            // When the leaving page had the arrow too, the held one is on show, and the arriving
            // page's own has to stay at 0 or the two would be drawn over each other.
            EXPECT_DOUBLE_EQ(ownPrev->alpha(), c.prevFadesIn ? t : 0);
        }
        if (ownNext) {
            // None of these turns leads from the last page back, so Next never fades in here.
            EXPECT_EQ(ownNext->alpha(), 0);
        }
        if (auto heldPrev = run.held(CursiveMenu::PREV_BTN)) {
            EXPECT_DOUBLE_EQ(heldPrev->alpha(), c.prevFadesOut ? 1 - t : 1);
        }
        if (auto heldNext = run.held(CursiveMenu::NEXT_BTN)) {
            EXPECT_DOUBLE_EQ(heldNext->alpha(), c.nextFadesOut ? 1 - t : 1);
        }
        EXPECT_TRUE(run.held(CursiveMenu::HOME_BTN) && run.held(CursiveMenu::BACK_BTN));
        // The arriving page has its own Home button, hidden while the held one stands in for it.
        EXPECT_FALSE(arriving->getChildByName(CursiveMenu::HOME_BTN)->visible());

        ASSERT_TRUE(run.idle());
        // Once the turn is over, the holder is empty and the page shows its own buttons again, at
        // full alpha.
        EXPECT_EQ(ConstantHolder::ref().numChildren(), 0);
        EXPECT_EQ(Navi::ref().numProgressListeners(), listeners);
        for (const auto* name : {&CursiveMenu::PREV_BTN, &CursiveMenu::NEXT_BTN,
                                 &CursiveMenu::HOME_BTN, &CursiveMenu::BACK_BTN})
            if (auto own = run.menu().getChildByName(*name)) {
                EXPECT_TRUE(own->visible() && own->alpha() == 1) << *name;
            }
    }
}

TEST(MenuPageTurn, SwipesArrowsAndTheEdgesOfTheActivity) {
    MenuRun run;
    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, MenuRun::page(VOWELS, 0)));
    // Plays press, move and release one frame apart, with the move halfway: from 300 to 700 it
    // passes 500. The height stays at 600, so the gesture is purely horizontal.
    auto swipe = [&](double fromX, double toX) {
        run.app.touch(int(runtime::TouchPhase::Began), fromX, 600);
        run.app.step();
        run.app.touch(int(runtime::TouchPhase::Moved), (fromX + toX) / 2, 600);
        run.app.step();
        run.app.touch(int(runtime::TouchPhase::Ended), toX, 600);
        run.app.step();
    };
    swipe(300, 700); // to the right on the first page: nothing
    EXPECT_FALSE(Navi::ref().locked());
    swipe(700, 300);
    ASSERT_TRUE(run.idle());
    EXPECT_EQ(run.menu().pageIndex, 1);
    swipe(300, 700);
    ASSERT_TRUE(run.idle());
    EXPECT_EQ(run.menu().pageIndex, 0);
    swipe(300, 400); // too short
    // Checked right after the release: an accepted swipe would have locked the navigator by now.
    EXPECT_FALSE(Navi::ref().locked());

    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, MenuRun::page(VOWELS, 3)));
    swipe(700, 300); // to the left on the last page: nothing
    EXPECT_FALSE(Navi::ref().locked());
    auto prev = run.menu().getChildByName(CursiveMenu::PREV_BTN)->getBounds(nullptr);
    run.app.tap(prev.x + prev.width / 2, prev.y + prev.height / 2);
    ASSERT_TRUE(run.idle());
    EXPECT_EQ(run.menu().pageIndex, 2);
    // A page turn is a scene change from menu to menu, so the menu is also the previous scene.
    EXPECT_EQ(Navi::ref().pevSceneClass(), Scenes::SCENE_CURSIVE_MENU);
}

// Leaving ----------------------------------------------------------------------------------

TEST(MenuExit, ATapOpensTheModuleWithItsTextFlyingToWhereTheSceneShowsIt) {
    MenuRun run;
    struct Case {
        std::string actKey;
        int column;
        // The key is spelled out because it does not follow from the column: the first column of
        // the cloze page holds z03.
        std::string modKey, scene;
    } cases[] = {{VOWELS, 1, "c01", "Cursive"},
                 {AppMan::ACT_KEY_SHAPE_TRACE, 2, "d02", "Cursive"},
                 {AppMan::ACT_KEY_CLOZE_0, 0, "z03", "Cloze"},
                 {AppMan::ACT_KEY_COMBO_0, 2, "m02", "Combo"}};
    const double W = Scaler::stageW, H = Scaler::stageH;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modKey);
        ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, MenuRun::page(c.actKey, 0)));
        auto area = run.menu().getChildByName("mod-btn-" + std::to_string(c.column));
        // Read before the tap, while the menu is still the current scene; the resting height in
        // the Combo scene is worked out from this name afterwards.
        const std::string txtName =
            dynamic_cast<IDispo&>(*run.menu().getChildByName("mod-txt-" + std::to_string(c.column)))
                .textureName();
        auto b = area->getBounds(nullptr);
        run.app.tap(b.x + b.width / 2, H * 0.8);
        ASSERT_TRUE(run.app.runUntilArrived(c.scene));
        EXPECT_EQ(Navi::ref().current()->configData, (Cfg{{"modKey", c.modKey}}));
        EXPECT_EQ(Navi::ref().current()->trans->dir, SceneTrans::DIR_DOWN);
        // The text is still in the holder when the module scene arrives, so that the scene can
        // take over from it. The Home and Back buttons are carried along in the same way.
        auto flown = run.held(MenuHandOver::FLOWN_CHAR_NAME);
        ASSERT_NE(flown, nullptr);
        EXPECT_TRUE(run.held(CursiveMenu::HOME_BTN) && run.held(CursiveMenu::BACK_BTN));
        // Adding 0.5 and taking the floor rounds to a whole point: a width of 1024 gives 512, and
        // 1025 gives 513.
        EXPECT_EQ(flown->x(), std::floor(W / 2 + 0.5));
        if (c.scene == "Combo") {
            EXPECT_EQ(flown->y(), MenuHandOver::charY(txtName));
            EXPECT_DOUBLE_EQ(flown->scaleX(), MenuHandOver::CHAR_RESTING_SCALE);
        } else {
            EXPECT_EQ(flown->y(), std::floor(H / 2 + 0.5));
            EXPECT_EQ(flown->scaleX(), 1);
        }
        ConstantHolder::ref().purge();
    }
}

TEST(MenuExit, HomeBackAndTheBackKeyGoHome) {
    MenuRun run;
    for (const auto* how : {&CursiveMenu::HOME_BTN, &CursiveMenu::BACK_BTN}) {
        ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, MenuRun::page(VOWELS, 1)));
        auto b = run.menu().getChildByName(*how)->getBounds(nullptr);
        run.app.tap(b.x + b.width / 2, b.y + b.height / 2);
        ASSERT_TRUE(run.app.runUntilArrived("Home"));
        // Home is told which activity the child came from, so that it can select it.
        EXPECT_EQ(Navi::ref().current()->configData, (Cfg{{"selectActivityKey", VOWELS}}));
        EXPECT_EQ(Navi::ref().current()->trans->dir, SceneTrans::DIR_UP);
        EXPECT_EQ(ConstantHolder::ref().numChildren(), 0);
    }
    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, MenuRun::page(VOWELS, 1)));
    // The menu takes the back key itself and goes home. On Home nothing takes it, so the second
    // press is left to the platform.
    EXPECT_FALSE(backKeyLeftToPlatform());
    ASSERT_TRUE(run.app.runUntilArrived("Home"));
    EXPECT_TRUE(backKeyLeftToPlatform());
}

// The page ----------------------------------------------------------------------------------

TEST(MenuPage, ColumnsShowPicturesTextsSymbolsAndStoredDrawings) {
    MenuRun run;
    // The three columns are set up to differ: c03 is untouched, c04 is complete with a stored
    // drawing, and c05 is complete without one.
    auto drawing = PlotData::plotDataWithProps(8, 1, Scaler::stageW, Scaler::stageH, 0.5);
    drawing->addPoint(400, 300, false);
    drawing->addPoint(500, 400, true);
    AppMan::ref().clearPersistantData();
    auto c04 = std::dynamic_pointer_cast<CursiveModule>(AppMan::ref().moduleForKey("c04"));
    c04->setComplete(true);
    c04->setPlotData(drawing);
    AppMan::ref().moduleForKey("c05")->setComplete(true);
    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, MenuRun::page(VOWELS, 1)));
    auto& menu = run.menu();
    const Activity& vowels = act(VOWELS);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& mod = *menu.mods[size_t(i)];
        auto txt = menu.getChildByName("mod-txt-" + std::to_string(i));
        ASSERT_NE(txt, nullptr);
        EXPECT_EQ(txt->x(), MenuHandOver::centerXForMod(mod));
        EXPECT_EQ(txt->y(), MenuHandOver::txtYForMod(mod));
        // Only the column with a stored drawing shows a mesh in place of its text picture.
        EXPECT_EQ(dynamic_cast<display::MeshBatch*>(txt.get()) != nullptr, i == 1);
        if (auto* img = dynamic_cast<Img*>(txt.get())) {
            // A completed module's text has the brush colour and an open one's the guide colour.
            // The cast skips the column whose text is not an Img.
            EXPECT_EQ(img->color(), i == 2 ? vowels.cursiveBrushCol : vowels.cursiveGuideCol);
        }
        auto pic = menu.getChildByName("mod-pic-" + std::to_string(i));
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->y(), MenuHandOver::picY());
        auto area = menu.getChildByName("mod-btn-" + std::to_string(i));
        EXPECT_EQ(area->x(), MenuHandOver::columnLeftX(i, 3, 3));
        // The touch area is there but invisible at rest; pressing it raises its alpha, as checked
        // further down.
        EXPECT_EQ(area->alpha(), 0);
    }
    EXPECT_EQ(menu.getChildByName("mod-symbol-0"), nullptr);
    // A held press darkens its column; sliding off lightens it again and opens nothing.
    auto middle = menu.getChildByName("mod-btn-1");
    // Just inside its left edge, then just over it: too short a slide to be a swipe.
    const double edge = middle->getBounds(nullptr).x;
    run.app.touch(int(runtime::TouchPhase::Began), edge + 10, Scaler::stageH * 0.9);
    run.app.step();
    EXPECT_DOUBLE_EQ(middle->alpha(), CursiveMenu::MOD_BTN_DOWN_ALPHA);
    run.app.touch(int(runtime::TouchPhase::Moved), edge - 20, Scaler::stageH * 0.9);
    run.app.step();
    EXPECT_EQ(middle->alpha(), 0);
    // The release comes outside the column where the press began, so no module may open.
    run.app.touch(int(runtime::TouchPhase::Ended), edge - 20, Scaler::stageH * 0.9);
    run.app.step();
    EXPECT_FALSE(Navi::ref().locked());

    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, MenuRun::page(AppMan::ACT_KEY_COMBO_0, 1)));
    auto symbol = run.menu().getChildByName("mod-symbol-2");
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->y(), MenuHandOver::comboSymbolYForMod(*run.menu().mods[2]));
    EXPECT_EQ(run.menu().getChildByName("mod-pic-0"), nullptr);
    ASSERT_TRUE(run.go(Scenes::SCENE_CURSIVE_MENU, MenuRun::page(AppMan::ACT_KEY_SHAPE_TRACE, 0)));
    EXPECT_EQ(run.menu().getChildByName("mod-pic-0"), nullptr);
}

TEST(MenuPage, AnUnknownActivityIsAWiringError) {
    MenuRun run;
    // The error has to come out of the openScene call itself, not out of a later step.
    EXPECT_THROW(
        {
            Navi::ref().openScene(Scenes::SCENE_CURSIVE_MENU, false, nullptr,
                                  Cfg{{"actKey", "cursive-nothing"}});
        },
        std::runtime_error);
}

} // namespace

// Every page of the pack, on each device; the first page of each activity, a page with a
// stored drawing and a turn halfway are kept as shots (build/shots/menu-*).
class MenuPack : public testing::TestWithParam<const char*> {};

TEST_P(MenuPack, EveryPageOfEveryActivityBuildsFromThePack) {
    const std::string device = GetParam();
    // No assets folder is passed here, unlike in MenuRun.
    AppRun app("", {"--device", device, "--scene", "Home"});
    for (const auto* cls : {&Scenes::SCENE_CURSIVE, &Scenes::SCENE_CLOZE, &Scenes::SCENE_COMBO,
                            &Scenes::SCENE_BADGE_ATTAIN})
        app.standIn(*cls);
    ASSERT_TRUE(app.runUntilArrived("Home"));
    auto c04 = std::dynamic_pointer_cast<CursiveModule>(AppMan::ref().moduleForKey("c04"));
    auto d = PlotData::plotDataWithProps(14 * Scaler::defaultCoordSpaceFactor,
                                         Scaler::defaultCoordSpaceFactor, Scaler::stageW,
                                         Scaler::stageH, 0.5);
    // The 61 points run down the stage from 0.3 to 0.7 of its height while x swings by a quarter
    // of the height about the middle. The angle ends at 6 radians, just short of one full wave.
    // Only the first point gets false.
    for (int i = 0; i <= 60; ++i)
        d->addPoint(Scaler::stageW / 2 + Scaler::stageH * 0.25 * std::cos(i * 0.1),
                    Scaler::stageH * (0.3 + 0.4 * i / 60.0), i > 0);
    c04->setComplete(true);
    c04->setPlotData(d);
    for (const auto& activity : AppMan::ref().activities) {
        for (int p = 0; p < activity->menuPageCount(); ++p) {
            SCOPED_TRACE(activity->key + " " + std::to_string(p));
            Navi::ref().openScene(Scenes::SCENE_CURSIVE_MENU, false, nullptr,
                                  MenuRun::page(activity->key, p));
            // Every scene opened here is a menu, so the wait compares page and activity too;
            // otherwise the page still on show could pass for the new one. Waiting for the lock to
            // go lets the next page be opened at once.
            ASSERT_TRUE(app.runUntil([&] {
                auto* m = app.currentAs<CursiveMenu>();
                return m && m->pageIndex == p && m->activity == activity && !Navi::ref().locked();
            }));
            EXPECT_EQ(app.currentAs<CursiveMenu>()->mods.size(), 3u);
            // c04, which holds the stored drawing, is on page 1 of the vowels.
            const bool drawn = activity->key == VOWELS && p == 1;
            if (p == 0 || drawn)
                app.shot("menu-" + device + "-" + activity->key + "-" + std::to_string(p));
        }
    }
    // The loop ends on the last page of the last activity, so the turn goes back one page; that
    // activity needs at least two pages for it.
    app.currentAs<CursiveMenu>()->turnPage(-1);
    ASSERT_TRUE(app.runUntil([] {
        const auto& tw = Navi::ref().tween();
        return tw && tw->progress() > 0.5;
    }));
    app.shot("menu-" + device + "-turn");
}

// Each value is both the device option the app starts with and part of the shot names, so the
// devices do not overwrite each other's shots.
INSTANTIATE_TEST_SUITE_P(Devices, MenuPack, testing::Values("desktop", "phone", "tablet"));
