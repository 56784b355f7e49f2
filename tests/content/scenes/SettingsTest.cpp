/*
 * Checks sound and settings in two stages: first the static sound functions of Settings against
 * AudioMan on the splash, then the Settings screen itself, opened over home and driven by taps and
 * the back key. Results are read from the screen's own buttons and layers, from the AudioMan,
 * LangMan and AppMan singletons, and from the values that ModalRun reads back out of the database
 * file. Each test starts its own app run, so the state one leaves in the singletons is not the
 * next one's starting point by design.
 */
#include "content/scenes/Settings.hpp"

#include "app/media/AudioMan.hpp"
#include "tests/support/AppRun.hpp"

#include <gtest/gtest.h>

namespace {

using testsupport::AppRun;

// The app on its splash: the pool with "tada" and the music is loaded, sound is on and the
// music plays.
struct SoundRun {
    // ASSERT_TRUE returns from the function it stands in and cannot be used in a constructor, so a
    // failed arrival is reported here but the test carries on.
    SoundRun() { EXPECT_TRUE(app.runUntilArrived("Splash")); }
    AudioMan& audio() { return AudioMan::ref(); }
    AppRun app;
};

TEST(SoundSwitch, OffSilencesEffectsAndMusicAndHoldsTheTrack) {
    SoundRun run;
    ASSERT_TRUE(run.audio().bgChannel());
    // The toggle returns the new state, hence false when starting from sound switched on.
    EXPECT_FALSE(Settings::toggleSFXEnabled());
    EXPECT_FALSE(run.audio().sfxEnabled());
    EXPECT_FALSE(run.audio().bgEnabled());
    // A paused track still counts as a loop to return to, whereas killBgLoop gives it up. The two
    // tests below take one path each.
    EXPECT_TRUE(run.audio().bgLoopExistsToLoop()) << "paused, to resume later";
}

TEST(SoundSwitch, OnAgainChimesAndResumesTheHeldTrack) {
    SoundRun run;
    Settings::toggleSFXEnabled();
    run.app.step();
    EXPECT_TRUE(Settings::toggleSFXEnabled());
    EXPECT_TRUE(run.audio().sfxEnabled());
    EXPECT_TRUE(run.audio().bgEnabled());
    EXPECT_TRUE(run.audio().isSoundPlaying("tada"));
    EXPECT_TRUE(run.audio().bgChannel());
}

TEST(SoundSwitch, OnWithoutAHeldTrackStartsTheMusicAndWithoutChimeStaysQuiet) {
    SoundRun run;
    Settings::toggleSFXEnabled();
    // With the held track dropped there is nothing to resume, so switching on has to start the
    // music afresh. The false passed next leaves out the "tada".
    run.audio().killBgLoop();
    EXPECT_TRUE(Settings::toggleSFXEnabled(false));
    EXPECT_FALSE(run.audio().isSoundPlaying("tada"));
    EXPECT_TRUE(run.audio().bgChannel());
}

TEST(SoundSwitch, MusicStartsOnlyWhenSwitchedOn) {
    SoundRun run;
    // The splash's music goes first, since its channel would otherwise make it impossible to tell
    // whether playBgMusicLoop had started anything.
    run.audio().killBgLoop();
    run.audio().setBgEnabled(false);
    Settings::playBgMusicLoop();
    EXPECT_FALSE(run.audio().bgChannel());
    run.audio().setBgEnabled(true);
    Settings::playBgMusicLoop();
    EXPECT_TRUE(run.audio().bgChannel());
}

} // namespace

// --- the screen ------------------------------------------------------------------------------

#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/Img.hpp"
#include "content/Scenes.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/models/Activity.hpp"
#include "content/models/Module.hpp"
#include "content/scenes/Debug.hpp"
#include "content/sprites/TabBtn.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/TextField.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "platform/ui/Alert.hpp"
#include "tests/content/scenes/ModalRun.hpp"

#include <cmath>

namespace {

using runtime::StoreValue;
using testsupport::ModalRun;

struct SettingsRun : ModalRun {
    explicit SettingsRun(const std::string& lang = "eng", const std::vector<std::string>& args = {})
        : ModalRun(Scenes::SCENE_SETTINGS, lang, true, args) {}
    Settings& settings() { return screen<Settings>(); }
    // The screen holds its alert weakly, so this is null before one is opened and once a closed
    // one has been released.
    std::shared_ptr<ui::Alert> alert() { return settings().alert.lock(); }
    // A failed ASSERT here leaves only this helper, not the calling test, which would then go on
    // to use a null alert.
    void openAlert() {
        tapBtn(*settings().appResetBtn);
        ASSERT_TRUE(alert());
    }
    // Presses an alert button as a finger would.
    void answer(int index) {
        // The alert must be open, as the pointer is used unchecked. The middle of the bounds is
        // tapped: x 100 and width 60 give 130.
        auto b = alert()->buttonAt(index)->getBounds(nullptr);
        app.tap(b.x + b.width / 2, b.y + b.height / 2);
    }
    std::uint32_t faceCol(const TabBtn& btn) { return btn.btn()->body()->color(); }
};

TEST(SettingsScreen, GroupsStackAQuarterGapAboveTheCentre) {
    SettingsRun run;
    auto& s = run.settings();
    const double G = Settings::BTN_VERT_GAP * Scaler::defaultCoordSpaceFactor;
    const double h = s.appResetBtn->getBounds().height;
    // Three rows of height h, each with a gap G above it, take up 3h + 3G, but 3.5 G is
    // subtracted, which lifts the stack by G / 4. With a stage height of 768, h = 60 and G = 40,
    // y0 is 384 - 160 = 224, the rows start at 264, 364 and 464, and the last ends at 524. The
    // middle of 224 to 524 is 374, ten above the stage's 384.
    const double y0 = Scaler::stageH / 2 - (3 * h + 3.5 * G) / 2;
    // Halves round up, also below zero: 10.5 gives 11 and -2.5 gives -2, where std::round would
    // give -3.
    auto near = [](double v) { return std::floor(v + 0.5); };
    EXPECT_EQ(run.app.current()->getChildByName("set-title-grp-0-eng")->y(), near(y0 + 0.6 * G));
    EXPECT_EQ(s.voiceBtns[0]->zeroY(), near(y0 + G));
    EXPECT_EQ(s.voiceBtns[1]->zeroY(), near(y0 + G));
    EXPECT_EQ(run.app.current()->getChildByName("set-title-grp-1-hin")->y(),
              near(y0 + G + h + 0.6 * G));
    EXPECT_EQ(s.soundBtn->zeroY(), near(y0 + 2 * G + h));
    EXPECT_EQ(s.appResetBtn->zeroY(), near(y0 + 3 * G + 2 * h));
    // English mirrors Hindi; the switch and the reset are centred.
    auto eng = s.voiceBtns[0]->getBounds(), hin = s.voiceBtns[1]->getBounds();
    // The left margin of one equals the right margin of the other: on a stage 1024 wide, a Hindi
    // button ending at 924 puts the English one at 100.
    EXPECT_EQ(eng.x, Scaler::stageW - (hin.x + hin.width));
    auto reset = s.appResetBtn->getBounds();
    EXPECT_NEAR(reset.x + reset.width / 2, Scaler::stageW / 2, 0.5);
    EXPECT_EQ(s.resetTick->x(),
              near(reset.x + reset.width + Settings::TICK_GAP * Scaler::uiCoordSpaceFactor));
    EXPECT_FALSE(s.resetTick->visible());
    auto close = run.app.current()->getChildByName("set-close-btn-ui");
    EXPECT_EQ(close->x(),
              near(Scaler::stageW - close->width() / 2 - 10 * Scaler::defaultCoordSpaceFactor));
}

TEST(SettingsScreen, OnAPhoneEveryRowStaysOnTheStage) {
    SettingsRun run("hin", {"--device", "phone"});
    auto& s = run.settings();
    run.app.shot("settings-phone-hin");
    for (const TabBtn* btn :
         {s.voiceBtns[0].get(), s.voiceBtns[1].get(), s.soundBtn.get(), s.appResetBtn.get()}) {
        auto b = btn->getBounds();
        EXPECT_GE(b.x, 0);
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.x + b.width, Scaler::stageW);
        EXPECT_LE(b.y + b.height, Scaler::stageH);
    }
    // The two voice buttons share a row, so fitting on the stage does not yet rule out that they
    // overlap.
    EXPECT_LT(s.voiceBtns[0]->getBounds().x + s.voiceBtns[0]->getBounds().width,
              s.voiceBtns[1]->getBounds().x);
}

TEST(SettingsScreen, TheOtherLanguageSwitchesStoreTextsAndVoicesAtOnce) {
    SettingsRun run("eng");
    auto& s = run.settings();
    run.app.shot("settings-eng");
    // The chosen one does nothing.
    run.tapBtn(*s.voiceBtns[0]);
    // Checks the queue as well as what is playing, so a confirmation merely waiting its turn would
    // also fail.
    EXPECT_FALSE(AudioMan::ref().isSoundQueuedOrPlaying("language-confirmation-eng"));
    EXPECT_EQ(run.stored(LangMan::SO_KEY, LangMan::FIELD_PREF_LANG_KEY),
              StoreValue(std::string("eng")));

    run.tapBtn(*s.voiceBtns[1]);
    EXPECT_EQ(run.stored(LangMan::SO_KEY, LangMan::FIELD_PREF_LANG_KEY),
              StoreValue(std::string("hin")));
    EXPECT_TRUE(AudioMan::ref().isSoundPlaying("language-confirmation-hin"));
    for (const char* name :
         {"set-title-grp-0-hin", "set-title-grp-1-hin", "set-title-grp-2-hin",
          "set-grp-1-label-1-hin-ui", "set-grp-2-label-hin-ui", "set-grp-0-action-1-tick-ui"})
        EXPECT_TRUE(run.shown(name)) << name;
    // Besides the English layers, this includes the Hindi label-0, which is the text for sound
    // switched off and has to stay hidden while sound is on.
    for (const char* name :
         {"set-title-grp-0-eng", "set-grp-1-label-1-eng-ui", "set-grp-1-label-0-hin-ui",
          "set-grp-2-label-eng-ui", "set-grp-0-action-0-tick-ui"})
        EXPECT_FALSE(run.shown(name)) << name;
    EXPECT_EQ(run.faceCol(*s.voiceBtns[1]), Settings::BTN_ENABLED_COL_FG);
    EXPECT_EQ(run.faceCol(*s.voiceBtns[0]), Settings::BTN_DEFAULT_COL_FG);
    run.app.shot("settings-hin");

    // The next scene speaks the new language.
    Navi::ref().dismissModal();
    ASSERT_TRUE(run.app.runUntilArrived("Home"));
    // Debug is opened only after the switch, so the path of its "welcome" sound shows which
    // language folder a newly built scene takes its voices from.
    Navi::ref().openScene(Scenes::SCENE_DEBUG);
    ASSERT_TRUE(run.app.runUntilArrived("Debug"));
    auto welcome = run.app.currentAs<Debug>()->assets->getSound("welcome");
    ASSERT_TRUE(welcome);
    EXPECT_NE(welcome->path().find("/lang/hin/"), std::string::npos) << welcome->path();
}

// Started straight into the screen, before any language was chosen.
TEST(SettingsScreen, BeforeAnyChoiceItReadsInEnglishAndEnglishCanBeChosen) {
    testsupport::AppRun app("", {"--scene", "Settings"});
    ASSERT_TRUE(app.runUntilArrived("Settings"));
    auto& s = *app.currentAs<Settings>();
    for (const char* name : {"set-title-grp-0-eng", "set-grp-1-label-1-eng-ui",
                             "set-grp-2-label-eng-ui", "set-grp-0-action-0-tick-ui"})
        EXPECT_TRUE(s.getChildByName(name)->visible()) << name;
    EXPECT_FALSE(s.getChildByName("set-title-grp-0-hin")->visible());
    auto b = s.voiceBtns[0]->getBounds();
    // English already shows its tick, but only as the default for an unmade choice. The tap must
    // therefore count, unlike one on a language that was really chosen.
    app.tap(b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_EQ(LangMan::ref().prefLangKey(), "eng");
    EXPECT_TRUE(AudioMan::ref().isSoundPlaying("language-confirmation-eng"));
}

TEST(SettingsScreen, TheSwitchSetsEffectsAndMusicTogether) {
    SettingsRun run;
    auto& s = run.settings();
    auto& audio = AudioMan::ref();
    ASSERT_TRUE(audio.bgChannel()) << "the splash started the music";
    EXPECT_EQ(run.faceCol(*s.soundBtn), Settings::BTN_ENABLED_COL_FG);
    EXPECT_TRUE(run.shown("set-grp-1-icon-on-ui"));

    run.tapBtn(*s.soundBtn);
    EXPECT_EQ(run.stored(AudioMan::SHARED_OBJECT_KEY, "sfxEnabled"), StoreValue(false));
    EXPECT_EQ(run.stored(AudioMan::SHARED_OBJECT_KEY, "bgEnabled"), StoreValue(false));
    // Accepts both a missing channel and a paused one, since either is silent.
    EXPECT_FALSE(audio.bgChannel() && audio.bgChannel()->playing());
    EXPECT_TRUE(run.shown("set-grp-1-icon-off-ui"));
    EXPECT_FALSE(run.shown("set-grp-1-icon-on-ui"));
    EXPECT_TRUE(run.shown("set-grp-1-label-0-eng-ui"));
    EXPECT_FALSE(run.shown("set-grp-1-label-1-eng-ui"));
    EXPECT_EQ(run.faceCol(*s.soundBtn), Settings::BTN_DEFAULT_COL_FG);
    run.app.shot("settings-sound-off");

    run.app.step(30);
    run.tapBtn(*s.soundBtn);
    EXPECT_EQ(run.stored(AudioMan::SHARED_OBJECT_KEY, "sfxEnabled"), StoreValue(true));
    EXPECT_EQ(run.stored(AudioMan::SHARED_OBJECT_KEY, "bgEnabled"), StoreValue(true));
    EXPECT_TRUE(audio.isSoundPlaying("tada"));
    ASSERT_TRUE(audio.bgChannel());
    EXPECT_TRUE(audio.bgChannel()->playing());
    // The music had been running since the splash, so a position below 100 ms shows a restart and
    // not a resume from where it was paused.
    EXPECT_LT(audio.bgChannel()->positionMs(), 100) << "from its first bar";
    EXPECT_TRUE(run.shown("set-grp-1-label-1-eng-ui"));
    EXPECT_EQ(run.faceCol(*s.soundBtn), Settings::BTN_ENABLED_COL_FG);
}

// Module 0 of each activity done, module 1 of the first one too.
void makeProgress() {
    // Uses at(), so an activity without modules raises an error instead of being read out of
    // bounds. The first activity needs at least two.
    for (const auto& act : AppMan::ref().activities)
        act->modules.at(0)->setComplete(true);
    AppMan::ref().activities.at(0)->modules.at(1)->setComplete(true);
}

// Looks through every module of every activity, so a reset that misses even one of them is
// noticed.
bool anyComplete() {
    for (const auto& act : AppMan::ref().activities)
        for (const auto& m : act->modules)
            if (m->complete()) return true;
    return false;
}

TEST(SettingsScreen, CancelKeepsProgressAndResetClearsItWithCrumpleTickAndSuccess) {
    SettingsRun run("hin");
    makeProgress();
    const std::string firstKey = AppMan::ref().activities.at(0)->modules.at(0)->key;
    const std::string store = Module::SO_KEY_PREFIX + "-" + firstKey;
    run.openAlert();
    EXPECT_EQ(run.alert()->titleField()->text(), LangMan::ref().localString("are_you_sure"));
    EXPECT_EQ(run.alert()->numButtons(), 2);
    // Button 1 is the one that resets and button 0 cancels; the answers below rely on this order.
    EXPECT_TRUE(run.alert()->buttonInfoAt(1).callToAction);
    run.app.shot("settings-alert-hin");
    run.answer(0);
    EXPECT_FALSE(run.alert());
    EXPECT_TRUE(anyComplete());
    EXPECT_EQ(run.stored(store, Module::FIELD_COMPLETE), StoreValue(true));

    run.openAlert();
    run.answer(1);
    // Taken right after the answer, as the zero point for the timed checks below.
    const double at = run.app.now();
    EXPECT_FALSE(anyComplete());
    // Expects the empty value, not false: the reset removes the field instead of writing a new
    // state into it.
    EXPECT_EQ(run.stored(store, Module::FIELD_COMPLETE), StoreValue());
    // The language and sound stores stay.
    EXPECT_EQ(run.stored(LangMan::SO_KEY, LangMan::FIELD_PREF_LANG_KEY),
              StoreValue(std::string("hin")));
    EXPECT_EQ(run.stored(AudioMan::SHARED_OBJECT_KEY, "sfxEnabled"), StoreValue(true));

    auto& audio = AudioMan::ref();
    auto& tick = *run.settings().resetTick;
    EXPECT_TRUE(audio.isSoundPlaying("settings-crumple-trash"));
    EXPECT_TRUE(tick.visible());
    // The tick is already visible but scaled to nothing, so visible() alone does not tell whether
    // the pop has begun.
    EXPECT_EQ(tick.scaleX(), 0);
    EXPECT_TRUE(audio.isSoundQueued("success"));
    // The three samples surround the pop: at 0.6 s it has not begun, at 1.05 s it is under way or
    // done and "success" is sounding, and at 1.5 s the tick has settled at exactly full size.
    run.app.runUntil([&] { return run.app.now() - at >= 0.6; });
    EXPECT_EQ(tick.scaleX(), 0) << "the pop waits 0.7 s";
    EXPECT_FALSE(audio.isSoundPlaying("success"));
    run.app.runUntil([&] { return run.app.now() - at >= 1.05; });
    EXPECT_GT(tick.scaleX(), 0);
    EXPECT_TRUE(audio.isSoundPlaying("success"));
    run.app.runUntil([&] { return run.app.now() - at >= 1.5; });
    EXPECT_EQ(tick.scaleX(), 1);
    run.app.shot("settings-after-reset-hin");
}

// The back key on the reset confirmation closes only the alert, as "cancel" would; the screen
// stays in front, and the next back key closes it. Home leaves the key to the platform.
TEST(SettingsScreen, TheBackKeyClosesTheAlertUnansweredThenTheScreen) {
    SettingsRun run;
    makeProgress();
    run.openAlert();
    // Held weakly so that the test itself does not keep the closed alert alive.
    std::weak_ptr<ui::Alert> alert = run.alert();
    auto& rt = runtime::Runtime::ref();
    rt.backKey();
    EXPECT_FALSE(rt.quitting());
    EXPECT_FALSE(alert.lock() && alert.lock()->isOpen());
    // Leaves time for a departure set off by the same key press to show up before the screen is
    // checked.
    run.app.step(60);
    EXPECT_EQ(run.app.currentName(), "Settings");
    EXPECT_EQ(run.app.nextName(), "") << "the screen stays";
    run.app.shot("settings-alert-closed-by-back-key");
    EXPECT_TRUE(anyComplete());
    // An answer now reaches nothing, and the screen's buttons take taps again.
    if (auto late = alert.lock()) late->close(1);
    EXPECT_TRUE(anyComplete());
    // Opening the alert again works only if the closed one no longer keeps taps from the reset
    // button.
    run.openAlert();
    run.answer(0);
    EXPECT_FALSE(run.alert());

    rt.backKey();
    ASSERT_TRUE(run.app.runUntilArrived("Home"));
    EXPECT_FALSE(rt.quitting());
    EXPECT_TRUE(anyComplete());
    // With neither alert nor screen left to close, this press on Home is the one that quits the
    // app.
    rt.backKey();
    EXPECT_TRUE(rt.quitting());
}

TEST(SettingsScreen, TheCloseButtonDismissesTheScreen) {
    SettingsRun run;
    try {
        // Comes before the close button is tapped, because the lookup needs the screen to be in
        // front still.
        Settings::layer<Img>(run.settings(), "set-no-such-ui");
        ADD_FAILURE() << "a missing layer raises";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Settings: no layer \"set-no-such-ui\"");
    }
    run.tapChild("set-close-btn-ui");
    EXPECT_TRUE(run.app.runUntilArrived("Home"));
}

} // namespace
