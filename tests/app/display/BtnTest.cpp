/*
 * Drives a button with simulated touches and direct state changes, then checks the state texts,
 * the trigger events and the click sound that follow. The fixture starts the runtime and publishes
 * the sound, the atlas and the layout record before it builds the button, because the button takes
 * its picture and its place from them by name. Tests then send touch phases through the engine or
 * call setState, and read back what the state callback and the stage listener have gathered.
 */
#include "app/display/Btn.hpp"
#include "app/media/AudioMan.hpp"
#include "content/AssetPool.hpp"
#include "platform/display/Event.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "tests/app/display/LayoutFixture.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using runtime::TouchPhase;
using testsupport::LayoutFixture;

namespace {

// A 100 x 60 button centred at (640, 800), with the pack's click in the pool.
struct BtnTest : LayoutFixture {
    std::shared_ptr<Btn> btn;
    std::vector<std::string> states;
    int triggered = 0;

    BtnTest() {
        runtime::Options o;
        o.headless = true;
        o.dataDir = testsupport::freshTempDir("btn");
        runtime::Runtime::ref().init(o);
        AssetPool::ref().addSound("click", runtime::Sound::load(testsupport::assetsDir() +
                                                                "/audio/sfx/_global/click.mp3"));
        atlas(AssetPool::ref(), "test", {{"play-btn", 100, 60, 0x00FF00}});
        // Records are in art points and the tests in stage points: x is 512 x 2 - 384 = 640, y is
        // 384 x 2 + 32 = 800.
        record("play-btn", {{"x", 512}, {"y", 384}, {"width", 50}, {"height", 30}});
        btn = stage().addChild(std::make_shared<Btn>("play-btn"));
        btn->onStateChangeCallback = [this](Btn& b) { states.push_back(b.state()); };
        // The listener sits on the stage, so a trigger is counted only once it has travelled up
        // from the button.
        stage().addEventListener(display::Event::TRIGGERED,
                                 [this](display::Event&) { ++triggered; });
    }
    void touch(TouchPhase phase, double x, double y) {
        // A frame follows each touch, so two phases sent in a row never share one frame.
        screen.engine().handleTouch(phase, x, y);
        screen.engine().advanceTime(1.0 / 60);
    }
    // Whether a click started since the last call: the clock is moved past the click's end.
    bool clicked() {
        // Read before the steps below, which let the click run out; otherwise the next call could
        // still see this one.
        bool playing = AudioMan::ref().isSoundPlaying("click");
        for (int i = 0; i < 30; ++i)
            runtime::Runtime::ref().step();
        return playing;
    }
};

} // namespace

TEST_F(BtnTest, IsPlacedByItsRecordAndKeepsItsSizeWhenPressed) {
    EXPECT_EQ(btn->name(), "play-btn");
    EXPECT_EQ(btn->textureName(), "play-btn");
    EXPECT_EQ(btn->x(), 640);
    EXPECT_EQ(btn->pivotX(), 50);
    EXPECT_TRUE(btn->touchable());
    touch(TouchPhase::Began, 640, 800);
    EXPECT_EQ(btn->state(), "down");
    // Half the size off each side of the centre: 640 - 50 = 590 and 800 - 30 = 770, with no
    // shrinking while held.
    EXPECT_EQ(btn->getBounds(nullptr), (display::Rectangle{590, 770, 100, 60}));
}

TEST_F(BtnTest, ClicksOnEveryDownToUpAndReportsEachChange) {
    if (!runtime::SoundSystem::ref().isOpen()) GTEST_SKIP() << "no audio device";
    // The checks below need sound effects on, so a wrong starting state stops the test here
    // instead of looking like a missing click.
    ASSERT_TRUE(AudioMan::ref().sfxEnabled());
    touch(TouchPhase::Began, 640, 800);
    EXPECT_FALSE(clicked());
    touch(TouchPhase::Ended, 640, 800);
    EXPECT_TRUE(clicked());
    EXPECT_EQ(triggered, 1);

    // Sliding off clicks without a trigger; releasing elsewhere then does nothing more.
    touch(TouchPhase::Began, 640, 800);
    // (100, 100) lies far outside the button's 590 to 690 by 770 to 830, so the state falls back
    // to "up" while the finger is still held.
    touch(TouchPhase::Moved, 100, 100);
    EXPECT_TRUE(clicked());
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_FALSE(clicked());
    EXPECT_EQ(triggered, 1);

    // Sliding back on is "down" again.
    touch(TouchPhase::Began, 640, 800);
    touch(TouchPhase::Moved, 100, 100);
    touch(TouchPhase::Moved, 650, 800);
    EXPECT_EQ(btn->state(), "down");
    // Press and release give the first pair, press and slide off the second, and press, slide off
    // and slide back the last three. The release at (100, 100) adds no entry, as the button was
    // already "up".
    EXPECT_EQ(states, (std::vector<std::string>{"down", "up", "down", "up", "down", "up", "down"}));
}

TEST_F(BtnTest, SettingTheSameStateCallsNothing) {
    // A new button is already "up", so this call changes nothing.
    btn->setState("up");
    EXPECT_TRUE(states.empty());
    btn->setState("disabled");
    btn->setState("disabled");
    EXPECT_EQ(states, std::vector<std::string>{"disabled"});
}

TEST_F(BtnTest, NoClickWithSoundEffectsOff) {
    AudioMan::ref().setSfxEnabled(false);
    btn->setState("down");
    btn->setState("up");
    // The states went from "down" to "up", which would click with effects on; the callback still
    // hears both changes.
    EXPECT_FALSE(clicked());
    EXPECT_EQ(states.size(), 2u);
}

TEST_F(BtnTest, ACallbackMayDropTheButton) {
    // The callback gives up both the parent's reference and the fixture's while the button is
    // still inside its own state change, so the button has to last until the callback returns.
    btn->onStateChangeCallback = [this](Btn& b) {
        states.push_back(b.state());
        b.removeFromParent(true);
        btn.reset();
    };
    touch(TouchPhase::Began, 640, 800);
    touch(TouchPhase::Ended, 640, 800);
    // The release finds no button on the stage, so no "up" follows.
    EXPECT_EQ(states, std::vector<std::string>{"down"});
    EXPECT_EQ(stage().numChildren(), 0);
}

TEST_F(BtnTest, DisposeDropsTheCallback) {
    // Watches the button without owning it. Once the parent and the fixture let go, it expires
    // only if nothing else still holds a reference.
    std::weak_ptr<Btn> weak = btn;
    btn->dispose();
    btn->setState("down");
    EXPECT_TRUE(states.empty());
    btn->removeFromParent();
    btn.reset();
    EXPECT_TRUE(weak.expired());
}
