#include "content/scenes/Settings.hpp"

#include "app/media/AudioMan.hpp"
#include "tests/support/AppRun.hpp"

#include <gtest/gtest.h>

namespace {

using testsupport::AppRun;

// The app on its splash: the pool with "tada" and the music is loaded, sound is on and the
// music plays.
struct SoundRun {
    SoundRun() { EXPECT_TRUE(app.runUntilArrived("Splash")); }
    AudioMan& audio() { return AudioMan::ref(); }
    AppRun app;
};

TEST(SoundSwitch, OffSilencesEffectsAndMusicAndHoldsTheTrack) {
    SoundRun run;
    ASSERT_TRUE(run.audio().bgChannel());
    EXPECT_FALSE(Settings::toggleSFXEnabled());
    EXPECT_FALSE(run.audio().sfxEnabled());
    EXPECT_FALSE(run.audio().bgEnabled());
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
    run.audio().killBgLoop();
    EXPECT_TRUE(Settings::toggleSFXEnabled(false));
    EXPECT_FALSE(run.audio().isSoundPlaying("tada"));
    EXPECT_TRUE(run.audio().bgChannel());
}

TEST(SoundSwitch, MusicStartsOnlyWhenSwitchedOn) {
    SoundRun run;
    run.audio().killBgLoop();
    run.audio().setBgEnabled(false);
    Settings::playBgMusicLoop();
    EXPECT_FALSE(run.audio().bgChannel());
    run.audio().setBgEnabled(true);
    Settings::playBgMusicLoop();
    EXPECT_TRUE(run.audio().bgChannel());
}

} // namespace
