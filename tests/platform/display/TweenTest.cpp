/*
 * Drives a Tween by hand through advanceTime and checks the animated value, the callbacks and the
 * finished state against worked-out fractions of the run. Some tweens write straight to a double
 * through its address; others go through an owner held by shared_ptr with a getter and setter, and
 * stop once that owner is gone. Time comes only from the steps given, so no result depends on a
 * real clock.
 */
#include "platform/display/Tween.hpp"
#include "platform/display/Juggler.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace display {
namespace {

struct Sprite {
    double x = 0.0;
    double getX() const { return x; }
    void setX(double value) { x = value; }
};
struct Mascot : Sprite {};

TEST(Tween, MovesFieldLinearlyAndCompletesOnce) {
    double value = 10.0;
    int completions = 0;
    auto tween = std::make_shared<Tween>(&value, 1.0);
    tween->animate(&value, 30.0).onComplete([&] { ++completions; });

    tween->advanceTime(0.25);
    EXPECT_DOUBLE_EQ(value, 15.0);
    tween->advanceTime(0.5);
    EXPECT_DOUBLE_EQ(value, 25.0);
    tween->advanceTime(5.0);
    EXPECT_EQ(value, 30.0);
    EXPECT_TRUE(tween->isComplete());
    // The three steps add up to 5.75 s against a duration of 1 s, so 4.75 s is left over.
    EXPECT_DOUBLE_EQ(tween->leftoverTime(), 4.75);
    tween->advanceTime(1.0);
    EXPECT_EQ(completions, 1);
}

TEST(Tween, ProgressIsEasedFractionSeenByOnUpdate) {
    double value = 0.0;
    std::vector<double> seen;
    auto tween = std::make_shared<Tween>(&value, 1.0, "easeIn");
    tween->animate(&value, 100.0).onUpdate([&](double p) {
        seen.push_back(p);
        // The properties are already set for this step.
        EXPECT_DOUBLE_EQ(value, 100.0 * p);
    });
    tween->advanceTime(0.5);
    // easeIn turns half the time into 0.5 cubed, or 0.125, and progress reports that eased figure,
    // not the fraction of time.
    EXPECT_DOUBLE_EQ(tween->progress(), 0.125);
    tween->advanceTime(0.5);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0], 0.125);
    EXPECT_EQ(seen[1], 1.0);
}

TEST(Tween, OvershootingEasingEndsOnEndValue) {
    double alpha = 0.0;
    auto tween = std::make_shared<Tween>(&alpha, 0.8, "easeOutBack");
    tween->animate(&alpha, 1.0);
    tween->advanceTime(0.4);
    // Halfway through the time this easing is already past the end value, so the last step has to
    // come back and land on it exactly.
    EXPECT_GT(alpha, 1.0);
    tween->advanceTime(0.4);
    EXPECT_EQ(alpha, 1.0);
}

TEST(Tween, DelayHoldsStillAndStartValueIsTakenWhenItEnds) {
    double value = 0.0;
    int starts = 0;
    auto tween = std::make_shared<Tween>(&value, 1.0);
    tween->animate(&value, 10.0).setDelay(0.5).onStart([&] { ++starts; });

    tween->advanceTime(0.4);
    EXPECT_EQ(starts, 0);
    // The delay counts as negative time: -0.5 + 0.4 = -0.1. The next 0.6 s therefore ends the
    // delay and runs 0.5 s of the tween.
    EXPECT_DOUBLE_EQ(tween->currentTime(), -0.1);
    value = 6.0; // moved by someone else before the tween begins
    tween->advanceTime(0.6);
    EXPECT_EQ(starts, 1);
    EXPECT_DOUBLE_EQ(value, 8.0); // halfway from 6 to 10
    tween->advanceTime(0.5);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(value, 10.0);
}

TEST(Tween, RepeatsCarryTimeIntoTheNextCycle) {
    double value = 0.0;
    int completions = 0;
    auto tween = std::make_shared<Tween>(&value, 1.0);
    tween->animate(&value, 1.0).setRepeatCount(3).onComplete([&] { ++completions; });
    // Two whole cycles use 2 s, and the third starts again from 0 with the remaining 0.25 s.
    tween->advanceTime(2.25);
    EXPECT_DOUBLE_EQ(value, 0.25);
    EXPECT_FALSE(tween->isComplete());
    tween->advanceTime(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1.0);
}

TEST(Tween, ExpiredOwnerDoesNothing) {
    auto owner = std::make_shared<Mascot>();
    bool called = false;
    Juggler juggler;
    // The local pointer keeps the tween alive for the checks made after the juggler has dropped
    // it.
    auto tween = juggler.tween(owner, 1.0);
    tween->animate(owner, &Sprite::getX, &Sprite::setX, 50.0)
        .onStart([&] { called = true; })
        .onUpdate([&] { called = true; })
        .onComplete([&] { called = true; });
    EXPECT_EQ(tween->target(), owner.get());

    owner.reset();
    juggler.advanceTime(2.0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(tween->isComplete());
    EXPECT_EQ(juggler.size(), 0u);
}

TEST(Tween, OwnerDyingMidwayStopsItAndReleasesCallbacks) {
    auto owner = std::make_shared<Sprite>();
    auto witness = std::make_shared<int>(0);
    auto tween = std::make_shared<Tween>(owner, 1.0);
    // The lambda holds its own copy of witness, so a use count back at 1 shows that the callback
    // was destroyed.
    tween->animate(owner, &Sprite::getX, &Sprite::setX, 10.0).onComplete([witness] { ++*witness; });
    tween->advanceTime(0.5);
    EXPECT_DOUBLE_EQ(owner->x, 5.0);

    owner.reset();
    tween->advanceTime(1.0);
    EXPECT_TRUE(tween->isFinished());
    EXPECT_EQ(*witness, 0);
    EXPECT_EQ(witness.use_count(), 1); // the tween no longer holds its callback
}

TEST(Tween, UnknownTransitionRaisesErrorNamingIt) {
    double value = 0.0;
    try {
        Tween tween(&value, 1.0, "easeOutWobble");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("easeOutWobble"), std::string::npos);
    }
}

} // namespace
} // namespace display
