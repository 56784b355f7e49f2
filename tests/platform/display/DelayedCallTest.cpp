/*
 * Checks when a delayed callback runs and what firing, cancelling and an expired owner leave
 * behind in the Juggler. The tests step the clock by hand, so the times are exact inputs and no
 * real waiting is involved.
 */
#include "platform/display/Juggler.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace display {
namespace {

TEST(DelayedCall, FiresOnceWhenItsDelayHasPassed) {
    Juggler juggler;
    int fired = 0;
    auto call = juggler.delayedCall([&] { ++fired; }, 0.5);
    juggler.advanceTime(0.3);
    EXPECT_EQ(fired, 0);
    // The steps add up to 0.6, which passes the delay of 0.5 and leaves 0.1 over.
    juggler.advanceTime(0.3);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(call->isComplete());
    EXPECT_DOUBLE_EQ(call->leftoverTime(), 0.1);
    juggler.advanceTime(1.0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(juggler.size(), 0u);
}

TEST(DelayedCall, CancelledCallNeverRunsAndLetsGoOfItsCaptures) {
    Juggler juggler;
    auto witness = std::make_shared<int>(0);
    auto call = juggler.delayedCall([witness] { ++*witness; }, 0.5);
    juggler.advanceTime(0.2);
    call->cancel();
    // Only the test's own pointer is left: cancel destroys the stored callback at once, not when
    // the delay ends.
    EXPECT_EQ(witness.use_count(), 1);
    EXPECT_FALSE(juggler.contains(call));
    juggler.advanceTime(1.0);
    EXPECT_EQ(*witness, 0);
    EXPECT_FALSE(call->isComplete());
    EXPECT_TRUE(call->isCancelled());
}

TEST(DelayedCall, CancelAfterFiringChangesNothing) {
    Juggler juggler;
    auto call = juggler.delayedCall([] {}, 0.1);
    juggler.advanceTime(0.2);
    call->cancel();
    EXPECT_TRUE(call->isComplete());
    EXPECT_FALSE(call->isCancelled());
}

TEST(DelayedCall, ExpiredOwnerDoesNothing) {
    Juggler juggler;
    auto owner = std::make_shared<int>(1);
    bool fired = false;
    juggler.delayedCall([&] { fired = true; }, 0.1, owner);
    // This drops the last reference to the owner before the call is due.
    owner.reset();
    juggler.advanceTime(1.0);
    EXPECT_FALSE(fired);
    EXPECT_EQ(juggler.size(), 0u);
}

} // namespace
} // namespace display
