/*
 * Checks the joining of rectangles into one bounding box and a point test that counts the edges as
 * inside.
 */
#include "app/utils/RectUtils.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RectUtils, JoinHoldsEveryRectangle) {
    // Left is min(10, -4, 0) = -4 and right max(15, -2, 1) = 15, so the width is 19; bottom is
    // max(25, 40, 1) = 40.
    EXPECT_EQ(RectUtils::joinRects({{10, 20, 5, 5}, {-4, 30, 2, 10}, {0, 0, 1, 1}}),
              (Rect{-4, 0, 19, 40}));
    EXPECT_EQ(RectUtils::joinRects({{10, 20, 5, 5}}), (Rect{10, 20, 5, 5}));
    std::vector<Rect> none;
    EXPECT_EQ(RectUtils::joinRects(none), (Rect{0, 0, 0, 0}));
    // A far-off rectangle is not lost to the empty rectangle at (0, 0).
    EXPECT_EQ(RectUtils::joinRects(std::vector<Rect>{{100, 100, 1, 1}}), (Rect{100, 100, 1, 1}));
}

TEST(RectUtils, EdgesAreInside) {
    Rect r{10, 10, 20, 10};
    EXPECT_TRUE(RectUtils::rectContainsPt(r, {30, 15}));
    EXPECT_TRUE(RectUtils::rectContainsPt(r, {10, 10}));
    EXPECT_TRUE(RectUtils::rectContainsPt(r, {30, 20}));
    EXPECT_FALSE(RectUtils::rectContainsPt(r, {30.01, 15}));
    EXPECT_FALSE(RectUtils::rectContainsPt(r, {15, 9.99}));
}

} // namespace
