/*
 * Plays sounds on a headless runtime whose clock is stepped by hand, so that sound lengths, delays
 * and fades are measured in counted frames. Each test gets a fresh store and sound folder, writes
 * short wav files and registers them with a scene's manager or with the shared pool. It then asks
 * AudioMan to play, queue, pause or purge them. The runtime clock and the engine's juggler have to
 * advance together, because playback and delays are read side by side. Parameterised cases cover
 * the stored switches and what deactivation does to music.
 */
#include "app/media/AudioMan.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/RootCanvas.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "tests/support/AssetFixtures.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using namespace testsupport;

// A headless runtime (its clock steps 1/60 s a frame) with a fresh store; the engine's clock
// is stepped along with it.
class AudioManTest : public testing::Test {
protected:
    // Leaves AudioMan untouched, so a test that needs stored values can write them before its own
    // first AudioMan::ref().
    void SetUp() override {
        runtime::Options o;
        o.headless = true;
        o.dataDir = freshTempDir("audio-data");
        runtime::Runtime::ref().init(o);
        // Desktop is the starting point; the activation cases overwrite it in their own bodies.
        DeviceInfo::ref().deviceType = DeviceInfo::TYPE_DESKTOP;
        sounds_ = freshTempDir("sounds");
    }

    // Time is rounded to whole frames: 0.12 s is 7.2 frames and runs 7, 0.13 s is 7.8 and runs 8.
    // Keep expected moments at least a frame away from a sound's start or end.
    void tick(double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) {
            runtime::Runtime::ref().step();
            display::Juggler::main().advanceTime(1.0 / 60);
        }
    }

    // The length goes into the file name, so sounds of one name but different lengths get separate
    // files; the manager knows the sound by the bare name.
    void addSound(AssetMan& man, const std::string& name, int ms) {
        std::string path = sounds_ + "/" + name + std::to_string(ms) + ".wav";
        writeWav(path, ms);
        man.addSound(name, runtime::Sound::load(path));
    }

    // Built with the fixture, so before SetUp starts the runtime; it is used from the test bodies
    // only.
    runtime::NamedStore store{AudioMan::SHARED_OBJECT_KEY};
    std::string sounds_;
};

struct SwitchCase {
    const char* label;
    // nullopt leaves the field unwritten, which is a different case from a stored false.
    std::optional<runtime::StoreValue> stored;
    bool on;
    friend std::ostream& operator<<(std::ostream& o, const SwitchCase& c) { return o << c.label; }
};

class AudioManSwitches : public AudioManTest, public testing::WithParamInterface<SwitchCase> {};

// Only a stored boolean false turns a switch off. The text "no" and the number 0.0 leave it on,
// and reading the field back must then give true, also when nothing was stored before.
TEST_P(AudioManSwitches, OnUnlessStoredFalseAndAnOnSwitchIsStored) {
    const SwitchCase& c = GetParam();
    for (const char* field : {"sfxEnabled", "bgEnabled"})
        if (c.stored) store.set(field, *c.stored);
    // The fields are written above this call because the manager has to find them when it starts.
    auto& audio = AudioMan::ref();
    EXPECT_EQ(audio.sfxEnabled(), c.on);
    EXPECT_EQ(audio.bgEnabled(), c.on);
    for (const char* field : {"sfxEnabled", "bgEnabled"})
        EXPECT_EQ(store.getBool(field), c.on) << field;
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Stored, AudioManSwitches,
                         testing::Values(SwitchCase{"FirstLaunch", std::nullopt, true},
                                         SwitchCase{"StoredTrue", runtime::StoreValue(true), true},
                                         SwitchCase{"StoredFalse", runtime::StoreValue(false),
                                                    false},
                                         SwitchCase{"StoredText", runtime::StoreValue("no"), true},
                                         SwitchCase{"StoredZero", runtime::StoreValue(0.0), true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioManTest, SwitchesAreStoredOnChangeOnly) {
    auto& audio = AudioMan::ref();
    // Text planted behind the manager's back: had the setter written its value again, this text
    // would be gone.
    store.set("bgEnabled", std::string("untouched"));
    audio.setBgEnabled(true); // its current value: nothing written
    EXPECT_EQ(store.getString("bgEnabled"), "untouched");
    audio.setBgEnabled(false);
    EXPECT_EQ(store.getBool("bgEnabled"), false);

    // With persisting off, the setter changes the running value alone. The store keeps the true
    // written at start, and the reload further down brings that back.
    audio.setPersistSfxEnabledState(false);
    audio.setSfxEnabled(false);
    EXPECT_EQ(store.getBool("sfxEnabled"), true);
    audio.setPersistSfxEnabledState(true);
    audio.reloadSfxEnabledfromPersistentState();
    EXPECT_TRUE(audio.sfxEnabled());
}

// The 200 ms sound starts at 0. At 0.1 s a second play is refused, but one that allows overlap
// starts and ends at 0.3 s. At 0.35 s both have run out and the name is free again.
TEST_F(AudioManTest, OverlapRuleHoldsForTheSoundsLength) {
    AssetMan scene;
    addSound(scene, "beep", 200);
    auto& audio = AudioMan::ref();
    auto first = audio.playSFX("beep", &scene, 1, 0, false);
    ASSERT_TRUE(first);
    EXPECT_TRUE(audio.isSoundPlaying("beep"));
    first->stop(); // stopped early, it still counts as playing
    tick(0.1);
    EXPECT_FALSE(audio.playSFX("beep", &scene, 1, 0, false));
    EXPECT_TRUE(audio.playSFX("beep", &scene, 1, 0, true)); // overlap allowed
    tick(0.25);
    EXPECT_FALSE(audio.isSoundPlaying("beep"));
    EXPECT_TRUE(audio.playSFX("beep", &scene, 1, 0, false));
    // A name the manager doesn't hold gives no channel.
    EXPECT_FALSE(audio.playSFX("missing", &scene));
}

// The delay is 0.5 s on the juggler. Counted in juggler time, the direct play starts at 0.4 s and
// ends at 0.6 s, while the delayed one fires near 0.5 s and ends near 0.7 s.
TEST_F(AudioManTest, DelayedSoundsRunOnTheEnginesClock) {
    AssetMan scene;
    addSound(scene, "beep", 200);
    auto& audio = AudioMan::ref();
    // A delayed play has no channel to return yet, so an empty result here doesn't mean that the
    // request was refused.
    EXPECT_FALSE(audio.playSFX("beep", &scene, 1, 0.5, false));
    EXPECT_TRUE(audio.isSoundQueued("beep"));
    // Pending as a delayed play, the name refuses overlap.
    EXPECT_FALSE(audio.playSFX("beep", &scene, 1, 0, false));
    display::Juggler::main().stop(); // the engine in the background: the delay waits
    // The runtime clock moves on by a second, twice the delay, while the stopped juggler counts
    // none of it.
    tick(1);
    EXPECT_TRUE(audio.isSoundQueued("beep"));
    display::Juggler::main().start();
    // Started directly meanwhile, the name is playing when the delayed one fires; that one
    // plays anyway and its end time counts.
    tick(0.4);
    // Without the explicit false the overlap is granted, even though the name is still queued.
    ASSERT_TRUE(audio.playSFX("beep", &scene));
    // 24 + 7 = 31 frames, just past the 30 frames of the delay.
    tick(0.12);
    EXPECT_FALSE(audio.isSoundQueued("beep"));
    tick(0.13);
    // 39 frames are 0.65 s: the direct play is over, so what still counts as playing is the
    // delayed one.
    EXPECT_TRUE(audio.isSoundPlaying("beep"));
    tick(0.1);
    EXPECT_FALSE(audio.isSoundQueuedOrPlaying("beep"));
}

// Switching effects off covers three cases: a sound already queued, a direct request and a new
// delayed request.
TEST_F(AudioManTest, EffectsOffSilencesRequestsAndPendingSounds) {
    AssetMan scene;
    addSound(scene, "beep", 200);
    auto& audio = AudioMan::ref();
    audio.playSFX("beep", &scene, 1, 0.2);
    audio.setSfxEnabled(false);
    EXPECT_FALSE(audio.playSFX("beep", &scene));
    EXPECT_FALSE(audio.playSFX("beep", &scene, 1, 0.2));
    // Longer than the delay and the sound together (0.2 + 0.2 s), so nothing may be left queued or
    // playing.
    tick(0.5);
    EXPECT_FALSE(audio.isSoundQueuedOrPlaying("beep"));
    // A manager without any sound queues nothing.
    audio.setSfxEnabled(true);
    AssetMan empty;
    audio.playSFX("beep", &empty, 1, 0.2);
    EXPECT_FALSE(audio.isSoundQueued("beep"));
}

// A delayed sound belongs to the manager it was requested with, and a null manager stands for the
// shared pool. The purge calls return how many entries they cancelled.
TEST_F(AudioManTest, PurgeCancelsOnlyItsOwnManagersDelayedSounds) {
    // Made in the same millisecond: their keys still differ.
    auto sceneA = std::make_unique<AssetMan>();
    auto sceneB = std::make_unique<AssetMan>();
    addSound(*sceneA, "a", 200);
    addSound(*sceneB, "b", 200);
    addSound(AssetPool::ref(), "tada", 200);
    auto& audio = AudioMan::ref();
    audio.playSFX("a", sceneA.get(), 1, 0.3);
    audio.playSFX("a", sceneA.get(), 1, 0.4);
    audio.playSFX("b", sceneB.get(), 1, 0.3);
    audio.playSFX("tada", nullptr, 1, 0.3);
    // Two entries of one name with different delays count separately; the second purge finds
    // nothing left.
    EXPECT_EQ(audio.purgeQueuedSoundsForAssets(*sceneA), 2);
    EXPECT_EQ(audio.purgeQueuedSoundsForAssets(*sceneA), 0);
    sceneB->purge(); // the scene leaving
    EXPECT_FALSE(audio.isSoundQueued("b"));
    // Through the platform's manager type, as generic code holds it.
    addSound(*sceneB, "b", 200);
    audio.playSFX("b", sceneB.get(), 1, 0.3);
    ASSERT_TRUE(audio.isSoundQueued("b"));
    // Called through a base reference, the purge must still cancel what is pending for this
    // manager.
    static_cast<display::AssetManager&>(*sceneB).purge();
    EXPECT_FALSE(audio.isSoundQueued("b"));
    // At 0.35 s the sounds delayed by 0.3 s are due and a 200 ms sound is still running, so a
    // missed cancellation of the first "a" would be heard here.
    tick(0.35);
    EXPECT_FALSE(audio.isSoundPlaying("a"));
    EXPECT_TRUE(audio.isSoundPlaying("tada")); // the pool's outlive the scene

    audio.playSFX("tada", nullptr, 1, 0.3);
    audio.playSFX("tada", nullptr, 1, 0.4);
    EXPECT_EQ(audio.purgeQueuedSoundsNamed("tada"), 2);
    audio.playSFX("tada", nullptr, 1, 0.3);
    EXPECT_EQ(audio.purgeAllQueuedSounds(), 1);
}

// The queue entry outlives its manager, so when the delay ends the sound must be dropped without
// reaching for the destroyed object.
TEST_F(AudioManTest, DelayedSoundOfADestroyedManagerDoesNothing) {
    auto scene = std::make_unique<AssetMan>();
    addSound(*scene, "beep", 200);
    auto& audio = AudioMan::ref();
    audio.playSFX("beep", scene.get(), 1, 0.2);
    scene.reset(); // gone without a purge
    // 0.3 s lies between the due time, 0.2 s, and the end a started sound would have, 0.4 s.
    tick(0.3);
    EXPECT_FALSE(audio.isSoundQueuedOrPlaying("beep"));
}

TEST_F(AudioManTest, MusicLoopHoldsPausesAndRestartsFromItsFirstBar) {
    addSound(AssetPool::ref(), "track", 1000);
    auto& audio = AudioMan::ref();
    audio.playBgLoop("track", nullptr, 0.1);
    auto channel = audio.bgChannel();
    ASSERT_TRUE(channel);
    tick(0.5);
    audio.playBgLoop("track", nullptr, 1); // held already: no restart
    EXPECT_EQ(audio.bgChannel(), channel);
    // 1.5 s in all, past the end of the one-second track.
    tick(1);
    EXPECT_TRUE(channel->playing()); // endless
    // Pausing gives up the channel but remembers the track. Resuming therefore starts a new
    // channel at position 0, while killing forgets the track and leaves nothing to resume.
    audio.pauseBgLoop();
    EXPECT_FALSE(audio.bgChannel());
    EXPECT_TRUE(audio.bgLoopExistsToLoop());
    tick(0.2);
    EXPECT_TRUE(audio.resumeBgLoop());
    ASSERT_TRUE(audio.bgChannel());
    EXPECT_NEAR(audio.bgChannel()->positionMs(), 0, 1);
    audio.killBgLoop();
    EXPECT_FALSE(audio.bgLoopExistsToLoop());
    EXPECT_FALSE(audio.resumeBgLoop());
}

// With music off, a request is remembered without a channel; switching music on starts it with no
// second request.
TEST_F(AudioManTest, TrackAskedForWhileMusicIsOffWaitsForMusicOn) {
    addSound(AssetPool::ref(), "track", 1000);
    auto& audio = AudioMan::ref();
    audio.setBgEnabled(false);
    audio.playBgLoop("track");
    EXPECT_FALSE(audio.bgChannel());
    EXPECT_TRUE(audio.bgLoopExistsToLoop());
    audio.setBgEnabled(true);
    ASSERT_TRUE(audio.bgChannel());
    audio.setBgEnabled(false);
    EXPECT_FALSE(audio.bgChannel());
}

// Two seconds are 120 frames. After 110 the channel must still exist, after 130 it must be gone,
// with the track still remembered.
TEST_F(AudioManTest, FadeOutSilencesTheMusicOverTwoSecondsThenPauses) {
    addSound(AssetPool::ref(), "track", 1000);
    auto canvas = RootCanvas::create();
    auto& audio = AudioMan::ref();
    audio.playBgLoop("track");
    audio.fadeOutBgLoop();
    // The test takes the frame loop's part: a clock step, then a frame event sent to the canvas.
    display::Event frame(display::Event::ENTER_FRAME);
    for (int i = 0; i < 110; ++i) {
        tick(1.0 / 60);
        canvas->dispatchEvent(frame);
    }
    EXPECT_TRUE(audio.bgChannel());
    for (int i = 0; i < 20; ++i) {
        tick(1.0 / 60);
        canvas->dispatchEvent(frame);
    }
    EXPECT_FALSE(audio.bgChannel());
    EXPECT_TRUE(audio.bgLoopExistsToLoop());
}

struct ActivationCase {
    const char* label;
    std::string deviceType;
    bool musicOn;
    // Has no effect on the expectations when musicOn is false, since there is no channel to pause
    // then.
    bool pausedInBackground;
    friend std::ostream& operator<<(std::ostream& o, const ActivationCase& c) {
        return o << c.label;
    }
};

class AudioManActivation : public AudioManTest,
                           public testing::WithParamInterface<ActivationCase> {};

// The track is requested before the switch is set, so in the music-off case a remembered track
// exists that activation must not start.
TEST_P(AudioManActivation, BackgroundPausesTheMusicOnPhonesOnly) {
    const ActivationCase& c = GetParam();
    DeviceInfo::ref().deviceType = c.deviceType;
    addSound(AssetPool::ref(), "track", 1000);
    auto& audio = AudioMan::ref();
    audio.playBgLoop("track");
    audio.setBgEnabled(c.musicOn);
    auto& rt = runtime::Runtime::ref();
    tick(0.5);
    // Kept to tell an uninterrupted channel from a new one after activation.
    auto before = audio.bgChannel();
    rt.deactivate();
    EXPECT_EQ(audio.bgChannel() == nullptr, !c.musicOn || c.pausedInBackground);
    tick(0.5);
    rt.activate();
    ASSERT_EQ(audio.bgChannel() != nullptr, c.musicOn);
    if (!c.musicOn) return;
    if (c.pausedInBackground)
        EXPECT_NEAR(audio.bgChannel()->positionMs(), 0, 1); // from its first bar
    else
        EXPECT_EQ(audio.bgChannel(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AudioManActivation,
    testing::Values(ActivationCase{"Phone", DeviceInfo::TYPE_MOBILE, true, true},
                    ActivationCase{"PhoneMusicOff", DeviceInfo::TYPE_MOBILE, false, true},
                    ActivationCase{"Desktop", DeviceInfo::TYPE_DESKTOP, true, false}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
