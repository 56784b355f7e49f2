/*
 * Checks the shared ConstantHolder, a display container that outlives its contents: purge()
 * disposes its children and stops the tweens registered with it, while the holder itself stays
 * usable. Both purge tests work on the same instance and on the main juggler, and each leaves the
 * holder empty for the next.
 */
#include "app/sprites/ConstantHolder.hpp"

#include "platform/display/Juggler.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Tween.hpp"

#include <gtest/gtest.h>

namespace {

using display::Juggler;

TEST(ConstantHolder, IsOneOverlayForTheWholeRun) {
    EXPECT_EQ(&ConstantHolder::ref(), &ConstantHolder::ref());
    EXPECT_TRUE(ConstantHolder::ref().sharedPtr()); // can be added to the tree
}

TEST(ConstantHolder, PurgeDisposesWhatItHoldsAndStopsTheRegisteredTweens) {
    auto& holder = ConstantHolder::ref();
    auto letter = holder.addChild(std::make_shared<display::Quad>(10, 10));
    auto flying = Juggler::main().tween(letter, 1.0);
    flying->animate(letter, &display::DisplayObject::x, &display::DisplayObject::setX, 100);
    // Has the same target as flying but is never registered, which shows that purge() picks tweens
    // by registration and not by the object they move.
    auto unrelated = Juggler::main().tween(letter, 1.0);
    holder.registerTween(flying);

    holder.purge();
    EXPECT_EQ(holder.numChildren(), 0);
    EXPECT_TRUE(letter->disposed());
    EXPECT_FALSE(Juggler::main().contains(flying));
    EXPECT_TRUE(Juggler::main().contains(unrelated)); // only registered tweens
    EXPECT_EQ(holder.numRegisteredTweens(), 0u);
    EXPECT_FALSE(holder.disposed()); // it stays for the next hand-over
}

TEST(ConstantHolder, ATweenThatEndedBeforeThePurgeIsSimplyForgotten) {
    auto& holder = ConstantHolder::ref();
    double field = 0;
    auto tween = Juggler::main().tween(&field, 0.1);
    tween->animate(&field, 1);
    holder.registerTween(tween);
    // 0.2 s takes the 0.1 s tween past its end. The test then drops its own pointer too, so
    // purge() meets a registration whose tween is already over.
    Juggler::main().advanceTime(0.2);
    tween.reset();
    holder.purge();
    EXPECT_EQ(holder.numRegisteredTweens(), 0u);
}

} // namespace
