/*
 * Pins the exponential eases to exact values at their ends and to computed values between, and
 * fixes the names they are known by.
 */
#include "app/animation/Trans.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Trans, ExpoEasesMeetTheirEnds) {
    EXPECT_EQ(Trans::easeInExpo(0), 0);
    EXPECT_EQ(Trans::easeInExpo(1), 1);
    // Halfway, the curve is 2 to the power -5, or 1/32. The ends are compared exactly, though a
    // bare power would not reach 0.
    EXPECT_DOUBLE_EQ(Trans::easeInExpo(0.5), 1.0 / 32);
    EXPECT_EQ(Trans::easeOutExpo(0), 0);
    EXPECT_EQ(Trans::easeOutExpo(1), 1);
    EXPECT_DOUBLE_EQ(Trans::easeOutExpo(0.5), 1 - 1.0 / 32);
}

TEST(Trans, InOutJoinsBothHalvesAtTheMiddle) {
    EXPECT_EQ(Trans::easeInOutExpo(0), 0);
    EXPECT_EQ(Trans::easeInOutExpo(0.5), 0.5);
    EXPECT_EQ(Trans::easeInOutExpo(1), 1);
    // Each half runs at double time and half height: 0.25 gives 0.5 * 1/32 = 1/64.
    EXPECT_DOUBLE_EQ(Trans::easeInOutExpo(0.25), 0.5 * Trans::easeInExpo(0.5));
    EXPECT_DOUBLE_EQ(Trans::easeInOutExpo(0.75), 0.5 * Trans::easeOutExpo(0.5) + 0.5);
    EXPECT_NEAR(Trans::easeInOutExpo(0.3) + Trans::easeInOutExpo(0.7), 1, 1e-12);
}

TEST(Trans, EaseNamesAreTheEnginesKeys) {
    EXPECT_EQ(Trans::EASE_IN_EXPO, "easeInExpo");
    EXPECT_EQ(Trans::EASE_OUT_EXPO, "easeOutExpo");
    EXPECT_EQ(Trans::EASE_IN_OUT_EXPO, "easeInOutExpo");
}

} // namespace
