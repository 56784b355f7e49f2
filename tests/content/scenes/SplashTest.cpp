/*
 * Follows the splash from its arrival to the move to the next scene and measures each step against
 * the app's clock. SplashRun can start on a prepared data folder, since the stored language
 * decides between gate and home and the stored sound flags decide whether anything plays. Timings
 * count from arrivedAt, not from launch. Most tests either let the splash run out or tap it, and
 * both paths must lead to exactly one move.
 */
#include "content/scenes/Splash.hpp"

#include "app/analytics/AnalyticsMan.hpp"
#include "app/core/Navi.hpp"
#include "app/media/AudioMan.hpp"
#include "content/Scenes.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/skeleton/SkeletonAnimation.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

namespace {

using testsupport::AppRun;

constexpr double FRAME = AppRun::FRAME;

// A data folder whose store already holds these fields.
std::string
storeWith(const std::vector<std::tuple<std::string, std::string, runtime::StoreValue>>& fields) {
    std::string dir = testsupport::freshTempDir("splash");
    // The store is local, so it is closed again when the function returns, before the app opens
    // the same file.
    runtime::KeyValueStore db(dir + "/store.db");
    for (const auto& [store, field, value] : fields)
        db.set(store, field, value);
    return dir;
}

// The app up to the splash's arrival, with a probe for the language gate that may follow it.
struct SplashRun {
    explicit SplashRun(std::string dataDir = "") : app(std::move(dataDir)) {
        app.standIn(Scenes::SCENE_LANG_GATE);
        EXPECT_TRUE(app.runUntilArrived("Splash"));
        arrivedAt = app.now();
    }
    Splash& splash() { return *app.currentAs<Splash>(); }
    double sinceArrival() const { return app.now() - arrivedAt; }
    // True as soon as the navigator has been asked for the scene, which comes before the
    // transition and the arrival.
    bool requested(const std::string& name) { return app.nextName() == name; }
    AppRun app;
    double arrivedAt = 0;
};

TEST(Splash, MovesOnToTheGate4Point4SecondsAfterArrivingWhenNoLanguageIsStored) {
    SplashRun run;
    ASSERT_TRUE(run.app.runUntil([&] { return run.requested("LangGate"); }, 6));
    EXPECT_NEAR(run.sinceArrival(), Splash::WAIT_BEFORE_MOVING_ON, 2 * FRAME);
    // The screen view is recorded with the request: the gate has not arrived yet when this is
    // read.
    EXPECT_EQ(AnalyticsMan::ref().lastTrackedSceneUID, "LangGate");
    EXPECT_TRUE(run.app.runUntilArrived("LangGate"));
}

TEST(Splash, IsTheFirstScreenView) {
    SplashRun run;
    EXPECT_EQ(AnalyticsMan::ref().lastTrackedSceneUID, "Splash");
}

TEST(Splash, ATapMovesOnAtOnceAndOnlyOnce) {
    SplashRun run;
    run.app.step(60);
    // The touch is sent in halves to show that the splash reacts to the press itself and does not
    // wait for the release.
    run.app.touch(int(runtime::TouchPhase::Began), 512, 384);
    run.app.step();
    EXPECT_TRUE(run.requested("LangGate"));
    run.app.touch(int(runtime::TouchPhase::Ended), 512, 384);
    run.app.tap(300, 300); // ignored while the navigator is busy
    ASSERT_TRUE(run.app.runUntilArrived("LangGate"));
    // Six seconds is longer than the 4.4 s timer, so a timer left running after the tap would add
    // another line to the log.
    run.app.step(6 * 60);
    EXPECT_EQ(run.app.log.lines.back(), "arrive LangGate");
}

TEST(Splash, GoesHomeWhenALanguageIsStored) {
    // The store and field names are written out here, so changing them in the app, which would
    // lose the choice of existing installs, fails this test.
    SplashRun run(storeWith({{"lang-6", "prefLangKey", std::string("hin")}}));
    EXPECT_TRUE(run.app.runUntilArrived("Home", 6));
}

TEST(Splash, RevealsTheTitleThenTheSubtitleAndFadesItsCover) {
    SplashRun run;
    Splash& splash = run.splash();
    ASSERT_TRUE(splash.q);
    // The two are hidden in different ways: the title by its visible flag, so it appears at once,
    // and the subtitle by alpha, so it can fade in.
    EXPECT_FALSE(splash.title->visible());
    EXPECT_EQ(splash.subtitle->alpha(), 0);
    run.app.runUntil([&] { return splash.title->visible(); }, 1);
    EXPECT_NEAR(run.sinceArrival(), Splash::REVEAL_TITLE_DELAY, 2 * FRAME);
    run.app.runUntil([&] { return splash.subtitle->alpha() == 1; }, 1);
    EXPECT_NEAR(run.sinceArrival(), 0.8, 3 * FRAME);
    EXPECT_FALSE(splash.q) << "the cover is gone after its 0.6 s fade";
    // The reveal is over but phanty stays on the main juggler, so its animation goes on while the
    // splash waits.
    EXPECT_TRUE(display::Juggler::main().contains(splash.phanty));
}

TEST(Splash, PlaysTheMusicAndTheWelcome) {
    SplashRun run;
    EXPECT_TRUE(AudioMan::ref().bgChannel());
    ASSERT_TRUE(run.app.runUntil([] { return AudioMan::ref().isSoundPlaying("welcome"); }, 2));
    // The welcome starts at the same 0.8 s at which the subtitle has fully appeared.
    EXPECT_NEAR(run.sinceArrival(), 0.8, 3 * FRAME);
}

TEST(Splash, WithSoundSwitchedOffPlaysNeitherMusicNorWelcome) {
    SplashRun run(storeWith({{AudioMan::SHARED_OBJECT_KEY, "sfxEnabled", false},
                             {AudioMan::SHARED_OBJECT_KEY, "bgEnabled", false}}));
    // Updated on every check up to 2 s, well past the usual 0.8 s, so even a welcome that came and
    // went in between is remembered.
    bool welcomed = false;
    run.app.runUntil(
        [&] {
            welcomed = welcomed || AudioMan::ref().isSoundQueuedOrPlaying("welcome");
            return run.sinceArrival() > 2;
        },
        3);
    EXPECT_FALSE(welcomed);
    EXPECT_FALSE(AudioMan::ref().bgChannel());
}

TEST(Splash, LeavingFreezesItsAnimationsOffTheClock) {
    SplashRun run;
    run.app.step(60);
    Splash& splash = run.splash();
    // The test's own pointer keeps the title readable after the scene has gone. The splash
    // reference is not used past that point.
    auto title = splash.title;
    run.app.tap(512, 384);
    ASSERT_TRUE(run.app.runUntil([&] { return !display::Juggler::main().contains(title); }, 1));
    EXPECT_TRUE(run.app.runUntilArrived("LangGate"));
    EXPECT_TRUE(title->disposed());
}

} // namespace
