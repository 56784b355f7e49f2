/*
 * Runs the real app through the badge award and measures it from arrival to the opening of the
 * menu. Tests step the app until a condition holds and compare the time with the expected
 * schedule, then look at the scene, the sound and the data handed to the next scene. Those about
 * the start of the award use AwardRun, which goes straight there; the others begin in another
 * scene, set up music or modules, and open the award themselves.
 */
#include "content/scenes/BadgeAttain.hpp"

#include "app/core/Navi.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "app/models/MarioTrans.hpp"
#include "content/Config.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "content/sprites/BadgeListManager.hpp"
#include "content/sprites/Treasure.hpp"
#include "platform/display/Quad.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "platform/skeleton/Event.hpp"
#include "tests/support/AppRun.hpp"
#include "tests/support/CleanState.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::AppRun;
// Conditions are looked at between steps, so a moment is known only to within a frame or so; the
// time tolerances below are small multiples of this.
constexpr double FRAME = AppRun::FRAME;

// The real app started straight into the award (module "c00", marked complete by the start),
// the menu that follows stood in.
struct AwardRun {
    explicit AwardRun(bool music = true) {
        AudioMan::ref().setBgEnabled(music);
        app.standIn(Scenes::SCENE_CURSIVE_MENU);
        EXPECT_TRUE(app.runUntilArrived("BadgeAttain"));
        arrivedAt = app.now();
    }
    BadgeAttain& award() { return *app.currentAs<BadgeAttain>(); }
    double since() const { return app.now() - arrivedAt; }
    // Steps until `done`, answering the time since arrival then.
    std::optional<double> when(const std::function<bool()>& done, double max = 20) {
        // An empty answer means time ran out. Callers assert on it before they read the time.
        if (!app.runUntil(done, max)) return std::nullopt;
        return since();
    }
    AppRun app{"", {"--scene", "BadgeAttain"}};
    double arrivedAt = 0;
};

TEST(BadgeAward, RunsFromTheMascotsEventToTheIrisOntoTheMenuPage) {
    AwardRun run;
    auto& award = run.award();
    EXPECT_EQ(award.modKey, "c00");
    EXPECT_TRUE(AppMan::ref().moduleForKey("c00")->complete());
    ASSERT_TRUE(award.badge);
    EXPECT_EQ(award.badge->textureName(), "badge-13-1") << "badge index 0";
    EXPECT_FALSE(award.badge->visible());
    EXPECT_TRUE(AudioMan::ref().isSoundPlaying("badge-drums-short"));
    // The badge pointer is tested first because it becomes null once the badge has landed, which
    // is how the landing is detected further down.
    auto popped = run.when([&] { return award.badge && award.badge->visible(); });
    ASSERT_TRUE(popped);
    EXPECT_NEAR(*popped, 1.2, 2 * FRAME) << "the rig sends \"in\" after the cover's fade";
    EXPECT_FALSE(award.q->visible());
    auto spilling = run.when([&] { return bool(award.badgeListManager->pageScroll); });
    ASSERT_TRUE(spilling);
    EXPECT_NEAR(*spilling - *popped, 5.1, 3 * FRAME);
    const int slot = award.badgeListManager->attainBadgeIndex;
    EXPECT_EQ(slot, 0);
    auto& strip = *award.badgeListManager;
    EXPECT_TRUE(strip.badges.at(0)->textureName().ends_with("-0")) << "not earned while it flies";
    auto landed = run.when([&] { return !award.badge; });
    ASSERT_TRUE(landed);
    // Adds up to 9.65 seconds after the badge appears, or about 10.85 after arrival. The tolerance
    // is wider than for the earlier marks since more steps lie between.
    EXPECT_NEAR(*landed - *popped, 5.1 + 3.45 + 0.3 + 0.8, 4 * FRAME);
    EXPECT_TRUE(strip.badges.at(0)->textureName().ends_with("-1"));
    EXPECT_TRUE(AudioMan::ref().isSoundPlaying("tada"));
    auto coverBack = run.when([&] { return award.q->visible(); });
    ASSERT_TRUE(coverBack);
    EXPECT_FALSE(strip.pageScroll) << "the badges went back first";
    ASSERT_TRUE(run.app.runUntil([&] { return run.app.nextName() == "CursiveMenu"; }, 3));
    EXPECT_NEAR(run.since() - *coverBack, 0.9 + 0.1, 3 * FRAME);
    EXPECT_EQ(award.q->alpha(), 1);
    // The next scene's data and transition are read in the gap between its opening and its
    // arrival, while the award is still the current scene and its cover can be checked too.
    const auto* next = Navi::ref().next();
    EXPECT_EQ(next->configData["pageIndex"], 0);
    EXPECT_EQ(next->configData["completedModuleKey"], "c00");
    EXPECT_EQ(next->configData["actKey"], AppMan::ACT_KEY_ALPHABET_TRACE_VOWELS);
    EXPECT_EQ(next->configData["moduleCompletedForFirstTime"], false);
    auto* iris = dynamic_cast<MarioTrans*>(next->trans.get());
    ASSERT_TRUE(iris);
    EXPECT_EQ(iris->marioTransType, MarioTrans::MARIO_TRANS_SPOT);
    EXPECT_TRUE(run.app.runUntilArrived("CursiveMenu"));
}

TEST(BadgeAward, AnEarlyInEventNeverLeavesTheCoverHalfOpaque) {
    AwardRun run;
    auto& award = run.award();
    // A quarter of a second in, the cover is still fading, which the two assertions on its alpha
    // confirm before the event is sent by hand.
    run.app.step(int(0.25 / FRAME));
    const double mid = award.q->alpha();
    ASSERT_GT(mid, 0);
    ASSERT_LT(mid, 1);
    skeleton::Event in;
    in.name = "in";
    award.onMascotEvent(in);
    EXPECT_TRUE(award.badge->visible());
    // This ends about 1.05 seconds after arrival, before the rig sends its own event at about 1.2,
    // so the finished fade and the queued voices are due to the early event alone.
    run.app.step(int(0.8 / FRAME));
    EXPECT_EQ(award.q->alpha(), 0);
    EXPECT_FALSE(award.q->visible());
    EXPECT_TRUE(AudioMan::ref().isSoundQueued("badge-angels"));
    EXPECT_TRUE(AudioMan::ref().isSoundQueued("badge-exclaim"));
}

// Seen on the music's own channel: the award stops it and leaves it playing again.
TEST(BadgeAward, PausesTheMusicForTheAwardOnlyWhenItIsOn) {
    for (bool music : {true, false}) {
        testsupport::CleanState::reset(); // a fresh app for each case
        SCOPED_TRACE(music ? "music on" : "music off");
        AppRun app{"", {"--scene", "Anim"}};
        app.standIn(Scenes::SCENE_CURSIVE_MENU);
        auto& audio = AudioMan::ref();
        audio.setBgEnabled(music);
        ASSERT_TRUE(app.runUntilArrived("Anim"));
        audio.playBgLoop(Config::BG_MUSIC_LOOP_TRACK, nullptr, Config::BG_MUSIC_VOLUME);
        // Held on to here so that the old channel can still be asked whether it plays after the
        // audio manager has let go of it.
        const auto before = audio.bgChannel();
        ASSERT_EQ(before && before->playing(), music);
        // The award needs a module with an earned badge; opening it for one without raises an
        // error, as the last test shows.
        AppMan::ref().moduleForKey("c00")->setComplete(true);
        Navi::ref().openScene(Scenes::SCENE_BADGE_ATTAIN, false, nullptr, {{"modKey", "c00"}});
        ASSERT_TRUE(app.runUntilArrived("BadgeAttain"));
        EXPECT_FALSE(before && before->playing()) << "paused for the award";
        EXPECT_FALSE(audio.bgChannel());
        ASSERT_TRUE(app.runUntil([&] { return app.nextName() == "CursiveMenu"; }, 20));
        // The music comes back as the award is left, so one more step is run after the menu has
        // been named as the next scene.
        app.step();
        const auto after = audio.bgChannel();
        EXPECT_EQ(after && after->playing(), music) << "resumed as the award leaves";
    }
}

TEST(BadgeAward, VoicesComeFromALanguageEvenBeforeOneIsChosen) {
    AwardRun run;
    EXPECT_TRUE(AudioMan::ref().doesSoundExist("badge-exclaim", run.award().assets.get()));
}

TEST(BadgeAward, ShowsTheHighestBadgeTheModulesActivityHasReached) {
    AppRun app{"", {"--scene", "Anim"}};
    app.standIn(Scenes::SCENE_CURSIVE_MENU);
    ASSERT_TRUE(app.runUntilArrived("Anim"));
    auto vowels = AppMan::ref().activityForKey(AppMan::ACT_KEY_ALPHABET_TRACE_VOWELS);
    // Three finished modules of the activity give badge index 1, where the first test, with "c00"
    // marked complete, gets index 0.
    for (int i = 0; i < 3; ++i)
        vowels->modules[size_t(i)]->setComplete(true);
    Navi::ref().openScene(Scenes::SCENE_BADGE_ATTAIN, false, nullptr, {{"modKey", "c02"}});
    ASSERT_TRUE(app.runUntilArrived("BadgeAttain"));
    auto* award = app.currentAs<BadgeAttain>();
    EXPECT_EQ(award->badge->textureName(), "badge-3-1") << "badge index 1";
}

TEST(BadgeAward, AModuleWithoutAnEarnedBadgeIsAWiringError) {
    AppRun app{"", {"--scene", "Anim"}};
    ASSERT_TRUE(app.runUntilArrived("Anim"));
    Navi::ref().openScene(Scenes::SCENE_BADGE_ATTAIN, false, nullptr, {{"modKey", "c05"}});
    // The error comes out of the steps that build the scene, not out of openScene, so it is the
    // run that must throw. The condition never holds, which keeps the app stepping for up to two
    // seconds.
    EXPECT_THROW(app.runUntil([] { return false; }, 2), std::runtime_error);
}

} // namespace
