/*
 * Drives a Treasure by synthetic touches on a ChestHost and steps the frame clock to check where
 * its parts stand at given times. A chest ignores touches until resumeActions; after that, a key
 * dragged close enough to the lock starts the unlock sequence, and goRelock plays it back and
 * sends the key home. Both ends report through callbacks, whose times the fixture records. Further
 * tests cover the idle hints, the award mode in which the key moves without touches, and disposal
 * halfway through a sequence.
 */
#include "content/sprites/Treasure.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/Img.hpp"
#include "app/media/AudioMan.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Sprite.hpp"
#include "tests/support/ChestHost.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

using runtime::TouchPhase;
// Timed checks allow a few of these, because a change is seen only on a frame step and may land
// just after its nominal time.
constexpr double FRAME = 1.0 / 60;

// A chest on a host, with its callbacks timed on the frame clock.
struct Chest : ::testing::Test {
    // Declared before the chest, so it is destroyed after it: the chest holds a reference to the
    // host, and its callbacks write to the two times below.
    testsupport::ChestHost h;
    // Empty until the matching callback has run, so the tests also read them as "has it fired
    // yet".
    std::optional<double> unlockedAt, relockedAt;
    std::unique_ptr<Treasure> chest;

    double now() const { return display::Juggler::main().elapsedTime(); }
    // Builds the new chest on the same host before the old one is destroyed. References taken from
    // the earlier chest, key() included, dangle afterwards, so take them again after calling this.
    void make(bool input = true, bool attain = false) {
        chest = std::make_unique<Treasure>(
            *h.host, [this] { unlockedAt = now(); }, input, [this] { relockedAt = now(); }, attain);
    }
    void SetUp() override { make(); }
    Img& key() { return *chest->key; }
    void press(double x, double y) { h.touch(int(TouchPhase::Began), x, y); }
    void move(double x, double y) { h.touch(int(TouchPhase::Moved), x, y); }
    void release(double x, double y) { h.touch(int(TouchPhase::Ended), x, y); }
    // Grabs the key at its centre and lets it go at stage x.
    void dragKeyTo(double x) {
        // Read before the press, because grabbing lifts the key and key().y() would then give
        // another height.
        const double y = key().y();
        press(key().x(), y);
        move(x, y);
        release(x, y);
    }
};

TEST_F(Chest, LaysOutInTheCornersWithTheLockAtTheMiddleOfTheUpperPart) {
    auto& c = *chest;
    EXPECT_EQ(c.chestShadow->x(), std::round(c.chestShadow->width() / 2 + 10));
    EXPECT_EQ(c.chestShadow->y(), std::round(768 - c.chestShadow->height() / 2 - 10));
    EXPECT_EQ(c.keyShadow->x(), std::round(1024 - c.keyShadow->width() / 2 - 10));
    EXPECT_EQ(c.keyShadow->y(), c.chestShadow->y());
    // The lock lies half a width to the right of the upper part's x. This is the x the key snaps
    // to and the left limit of a drag.
    EXPECT_EQ(c.keyChestTargetX, std::round(c.chestUpper->x() + c.chestUpper->width() / 2));
    EXPECT_FALSE(c.lidOpen->visible() || c.chestShine->visible() || c.keyShine->visible());
    // Key behind the upper part, the shine above everything.
    auto& host = *h.host;
    EXPECT_LT(host.getChildIndex(c.key.get()), host.getChildIndex(c.chestUpper.get()));
    EXPECT_EQ(host.getChildIndex(c.chestShine.get()), host.numChildren() - 1);
}

TEST_F(Chest, AHostWithoutAnImageIsAWiringError) {
    // SetUp has already built one chest, so the missing image affects only the make() below. That
    // call throws before the assignment, and the first chest stays in place.
    h.host->removeChild(h.host->getChildByName("home-key-shine-ui"), true);
    EXPECT_THROW(make(), std::runtime_error);
}

TEST_F(Chest, GrabsOnlyInsideTheRadiusAndOnlyWhileListening) {
    const double r = chest->grabRadius(), x = key().x(), y = key().y();
    press(x, y);
    EXPECT_FALSE(chest->inDrag) << "not listening before resumeActions";
    chest->resumeActions();
    // The radius itself is outside: a press at x + r is refused, and one 0.01 nearer is taken.
    press(x + r, y);
    EXPECT_FALSE(chest->inDrag) << "exactly at the radius";
    press(x + r - 0.01, y);
    EXPECT_TRUE(chest->inDrag);
    // A grab lifts the key 13 points above its resting height and shrinks the shadow to 0.9, which
    // makes the key look raised.
    EXPECT_EQ(key().y(), std::round(chest->keyNaturalPos.y - 13));
    EXPECT_DOUBLE_EQ(chest->keyShadow->scaleX(), 0.9);
    EXPECT_FALSE(chest->hintLoopEnabled);
}

TEST_F(Chest, TheDragFollowsXOnlyAndStaysBetweenTheLockAndTheRest) {
    chest->resumeActions();
    const double rest = chest->keyNaturalPos.x, y = key().y();
    press(rest, y);
    // Both limits are tried with points well past them: 300 to the right of the rest gives the
    // rest, and -500 gives the lock. The extra 100 in y has no effect.
    move(rest + 300, y + 100);
    EXPECT_EQ(key().x(), rest);
    move(-500, y);
    EXPECT_EQ(key().x(), chest->keyChestTargetX);
    EXPECT_EQ(chest->keyShadow->x(), chest->keyChestTargetX);
    EXPECT_EQ(key().y(), std::round(chest->keyNaturalPos.y - 13));
}

TEST_F(Chest, ScaleRuleKeepsFullSizeUntilTheLastTenthAndHoldsAtTheMinimum) {
    chest->resumeActions();
    // r is the share of the way from lock to rest, 1 at the rest and 0 at the lock. The expected
    // scale is r / 0.1 held between 0.4 and 1: 0.07 gives 0.7, while 0.02 would give 0.2 and is
    // held at 0.4. The shadow multiplies this by its own 0.9, so 0.07 gives 0.63.
    const double lock = chest->keyChestTargetX, span = chest->keyNaturalPos.x - lock;
    press(chest->keyNaturalPos.x, key().y());
    // The whole table runs within one press. A release near the lock would open the chest and end
    // the drag.
    for (auto [r, scale] : {std::pair{1.0, 1.0},
                            {0.5, 1.0},
                            {0.1, 1.0},
                            {0.07, 0.7},
                            {0.04, 0.4},
                            {0.02, 0.4},
                            {0.0, 0.4}}) {
        move(lock + r * span, key().y());
        EXPECT_NEAR(key().scaleX(), scale, 1e-9) << "r " << r;
        EXPECT_NEAR(chest->keyShadow->scaleX(), 0.9 * scale, 1e-9) << "r " << r;
    }
}

TEST_F(Chest, AReleaseWithinTheLockDistanceOpensAndOneBeyondSendsTheKeyHome) {
    chest->resumeActions();
    const double lock = chest->keyChestTargetX;
    // Half a point past lockDist() fails, while exactly lockDist() further down succeeds, so the
    // limit is inclusive.
    dragKeyTo(lock + chest->lockDist() + 0.5);
    EXPECT_FALSE(chest->chestUnlocked);
    EXPECT_EQ(key().y(), chest->keyNaturalPos.y) << "drops to its resting height at once";
    // The glide home takes 0.4 s; the extra frame lets it land before the exact comparison of x.
    h.seconds(0.4 + FRAME);
    EXPECT_EQ(key().x(), chest->keyNaturalPos.x);
    EXPECT_DOUBLE_EQ(key().scaleX(), 1);
    dragKeyTo(lock + chest->lockDist());
    EXPECT_TRUE(chest->chestUnlocked);
    EXPECT_EQ(key().x(), lock);
}

TEST_F(Chest, UnlockTurnsTheKeyTwiceSwingsTheLidAndCallsBackAfterOneSecond) {
    chest->resumeActions();
    const double t0 = now();
    dragKeyTo(chest->keyChestTargetX);
    auto& audio = AudioMan::ref();
    EXPECT_TRUE(audio.isSoundPlaying("treasure-key-spin"));
    EXPECT_FALSE(chest->listening());
    // The waits add up to 0.2, 0.5, 0.65 and 1.1 s, so each group of checks falls between two
    // cues: the second turn at 0.45 s, the lid at 0.6 s and the callback at 1.0 s.
    h.seconds(0.2);
    EXPECT_FALSE(chest->keyShadow->visible()) << "faded out in the first turn";
    EXPECT_FALSE(audio.isSoundQueuedOrPlaying("treasure-lid-creak"));
    h.seconds(0.3);
    EXPECT_TRUE(audio.isSoundPlaying("treasure-lid-creak")) << "second turn, at 0.45 s";
    EXPECT_FALSE(chest->lidOpen->visible());
    h.seconds(0.15);
    EXPECT_TRUE(chest->lidOpen->visible()) << "lid from 0.6 s";
    EXPECT_FALSE(chest->lidClosed->visible());
    EXPECT_GT(chest->lidOpen->skewX(), 0);
    EXPECT_TRUE(audio.isSoundQueued("treasure-swoosh"));
    ASSERT_TRUE(!unlockedAt);
    h.seconds(0.45);
    ASSERT_TRUE(unlockedAt);
    EXPECT_NEAR(*unlockedAt - t0, 1.0, 2 * FRAME);
    // The skew is above zero only during the swing; the open lid ends up straight.
    EXPECT_EQ(chest->lidOpen->skewX(), 0);
    EXPECT_TRUE(audio.isSoundQueued("tada"));
    EXPECT_DOUBLE_EQ(key().scaleY(), Treasure::MIN_KEY_SCALE);
    // Open: presses do nothing, and leaving and coming back changes nothing.
    press(key().x(), key().y());
    EXPECT_FALSE(chest->inDrag);
    chest->cancelActionsAndReset();
    chest->resumeActions();
    EXPECT_EQ(key().x(), chest->keyChestTargetX);
    EXPECT_FALSE(chest->listening());
}

TEST_F(Chest, RelockClosesTheLidTurnsTheKeyBackAndReturnsItAfterOnePointFourSeconds) {
    chest->resumeActions();
    dragKeyTo(chest->keyChestTargetX);
    // Longer than the 1.0 s unlock, so the relock starts from a chest that is fully open.
    h.seconds(1.1);
    const double t0 = now();
    chest->goRelock();
    EXPECT_TRUE(AudioMan::ref().isSoundPlaying("treasure-lid-creak"));
    // Checks fall at 0.3, 0.45, 1.05 and 1.45 s after goRelock. The state turns over at 1.0 s and
    // the key then needs 0.4 s to glide home, which gives the 1.4 s expected of the callback.
    h.seconds(0.3);
    EXPECT_TRUE(chest->lidOpen->visible());
    h.seconds(0.15);
    EXPECT_TRUE(chest->lidClosed->visible()) << "lid closed at 0.4 s";
    EXPECT_FALSE(chest->lidOpen->visible());
    EXPECT_TRUE(chest->keyShadow->visible());
    h.seconds(0.6);
    EXPECT_FALSE(chest->chestUnlocked) << "turns over at 1.0 s";
    EXPECT_TRUE(chest->listening()) << "listens again as the return begins";
    EXPECT_FALSE(relockedAt);
    h.seconds(0.4);
    ASSERT_TRUE(relockedAt);
    EXPECT_NEAR(*relockedAt - t0, 1.4, 2 * FRAME);
    EXPECT_EQ(key().x(), chest->keyNaturalPos.x);
    EXPECT_EQ(key().y(), chest->keyNaturalPos.y);
    EXPECT_DOUBLE_EQ(chest->keyShadow->alpha(), 1);
    // It opens again, without hints.
    dragKeyTo(chest->keyChestTargetX);
    EXPECT_TRUE(chest->chestUnlocked);
    EXPECT_FALSE(chest->hintTw);
}

TEST_F(Chest, HintsWiggleThenShineEverySevenAndAHalfSecondsUntilTheFirstGrab) {
    chest->resumeActions();
    auto wiggling = [&] { return key().rotation() != 0; };
    // The first wiggle is due after 5 s idle, so it is checked two frames before and two frames
    // after.
    h.seconds(5 - 2 * FRAME);
    EXPECT_FALSE(wiggling());
    h.seconds(4 * FRAME);
    EXPECT_TRUE(wiggling());
    h.seconds(0.5);
    EXPECT_TRUE(chest->keyShine->visible()) << "key shine from 5.5 s";
    h.seconds(1.0);
    EXPECT_FALSE(chest->keyShine->visible());
    EXPECT_TRUE(chest->chestShine->visible()) << "chest shine from 6.5 s";
    // Brings the total to 12.5 s and four frames. The first cycle ends at 7.5 s, and another 5 s
    // of waiting leads to the next wiggle.
    h.seconds(1.0 + 5 + 2 * FRAME);
    EXPECT_FALSE(chest->chestShine->visible());
    EXPECT_TRUE(wiggling()) << "the next cycle at 12.5 s";
    // A grab ends them for good; the key sits straight again.
    press(key().x(), key().y());
    EXPECT_EQ(key().rotation(), 0);
    release(key().x(), key().y());
    chest->cancelActionsAndReset();
    chest->resumeActions();
    // Longer than a whole 7.5 s cycle, so a hint loop restarted by resumeActions would have begun
    // by now.
    h.seconds(8);
    EXPECT_FALSE(wiggling() || chest->keyShine->visible() || chest->chestShine->visible());
}

TEST_F(Chest, LeavingMidHintPutsEverythingBack) {
    chest->resumeActions();
    // Stops 0.1 s into the key's shine, with a hint under way for the cancel to undo.
    h.seconds(5.6);
    ASSERT_TRUE(chest->keyShine->visible());
    chest->cancelActionsAndReset();
    EXPECT_FALSE(chest->keyShine->visible());
    EXPECT_EQ(key().rotation(), 0);
    EXPECT_FALSE(chest->listening());
    chest->resumeActions();
    // Just short of the 5 s wait, which starts over on resume.
    h.seconds(4.9);
    EXPECT_FALSE(chest->keyShine->visible() || chest->chestShine->visible());
}

TEST_F(Chest, AwardModeRollsInMovesTheKeyByItselfAndPlaysNoTada) {
    make(false, true);
    auto& c = *chest;
    c.autoHideOffStage();
    EXPECT_EQ(c.chestUpper->x(), Treasure::CHEST_UPPER_HIDE_X * Scaler::defaultCoordSpaceFactor);
    EXPECT_GT(key().x() - key().width() / 2, 1024) << "the key leaves to the right";
    // With input off, resuming does not make the chest listen; the key moves without touches.
    c.resumeActions();
    EXPECT_FALSE(c.listening());
    const double t0 = now();
    c.autoBringOnStage(1);
    // A delay of 1 s, as passed above, and 1.1 s for the parts to roll in.
    h.seconds(1 + 1.1 + FRAME);
    EXPECT_EQ(c.chestUpper->x(), c.chestUpperNaturalX);
    EXPECT_EQ(key().x(), c.keyNaturalPos.x);
    h.seconds(1.5);
    EXPECT_LT(key().x(), c.keyNaturalPos.x) << "gliding to the lock";
    EXPECT_EQ(c.keyShadow->x(), c.keyNaturalPos.x) << "the shadow stays";
    // The steps now total 5.1 s and three frames, matching the time and tolerance expected of the
    // callback.
    h.seconds(0.5 + 1.0 + 2 * FRAME);
    ASSERT_TRUE(unlockedAt);
    EXPECT_NEAR(*unlockedAt - t0, 5.1, 3 * FRAME);
    EXPECT_FALSE(AudioMan::ref().isSoundQueuedOrPlaying("tada"));
    // Relocked, it calls back and the host slides it out.
    c.goRelock();
    h.seconds(1.4 + FRAME);
    ASSERT_TRUE(relockedAt);
    bool hidden = false;
    c.autoHideOffStage(true, [&] { hidden = true; });
    h.seconds(0.8 + FRAME);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(c.chestUpper->x(), Treasure::CHEST_UPPER_HIDE_X * Scaler::defaultCoordSpaceFactor);
}

TEST_F(Chest, DisposeMidSequenceStopsEverything) {
    chest->resumeActions();
    dragKeyTo(chest->keyChestTargetX);
    h.seconds(0.3);
    chest->dispose();
    // Runs well past the 1.0 s mark, where the unlock callback would have fired had the sequence
    // survived.
    h.seconds(2);
    EXPECT_FALSE(unlockedAt);
    EXPECT_FALSE(chest->listening());
    chest.reset();
    // Steps the clock once more with the chest gone, so anything still scheduled for it would run
    // here.
    h.seconds(0.1);
}

} // namespace
