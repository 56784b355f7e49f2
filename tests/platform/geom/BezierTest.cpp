/*
 * Checks points on cubic Bezier curves against sums worked out by hand, for single parameters and
 * for sampled runs of points.
 */
#include "platform/geom/Bezier.hpp"

#include <gtest/gtest.h>

namespace geom {
namespace {

using Point = Bezier::Point;

TEST(Bezier, EndPointsAreExactAndMidpointFollowsTheWeights) {
    const Bezier curve({10.0, 20.0}, {30.0, 80.0}, {90.0, 80.0}, {110.0, 20.0});
    EXPECT_EQ(curve.pointAt(0.0), (Point{10.0, 20.0}));
    EXPECT_EQ(curve.pointAt(1.0), (Point{110.0, 20.0}));
    // At t = 1/2 the weights are 1/8, 3/8, 3/8, 1/8.
    const Point mid = curve.pointAt(0.5);
    EXPECT_DOUBLE_EQ(mid.x, (10.0 + 3 * 30.0 + 3 * 90.0 + 110.0) / 8);
    EXPECT_DOUBLE_EQ(mid.y, (20.0 + 3 * 80.0 + 3 * 80.0 + 20.0) / 8);
    // An asymmetric curve at t = 1/4: weights 27/64, 27/64, 9/64, 1/64.
    const Point quarter = Bezier::cubicPoint({0, 0}, {64, 0}, {64, 64}, {0, 64}, 0.25);
    // The x values are 0, 64, 64, 0, so the 64ths cancel to 27 + 9 = 36; y keeps just the last two
    // weights, 9 + 1 = 10.
    EXPECT_DOUBLE_EQ(quarter.x, 27.0 + 9.0);
    EXPECT_DOUBLE_EQ(quarter.y, 9.0 + 1.0);
}

TEST(Bezier, StraightSegmentIsWalkedSlowlyAtBothEnds) {
    // Controls on the end points: the line from (0, 0) to (100, 0) with eased spacing.
    const Bezier line({0, 0}, {0, 0}, {100, 0}, {100, 0});
    const auto points = line.sample(300);
    ASSERT_EQ(points.size(), 300u);
    EXPECT_EQ(points.front(), (Point{0, 0}));
    EXPECT_EQ(points.back(), (Point{100, 0}));
    EXPECT_DOUBLE_EQ(line.pointAt(0.5).x, 50.0);
    const double firstGap = points[1].x - points[0].x;
    const double middleGap = points[150].x - points[149].x;
    // Here x = 300t^2 - 200t^3. With equal steps of 1/299 in t the first gap is about 0.003 and
    // the middle one about 0.5, a ratio near 150, so 50 leaves room.
    EXPECT_LT(firstGap, middleGap / 50);
    for (const auto& p : points)
        EXPECT_EQ(p.y, 0.0);
}

TEST(Bezier, SampleOfOneOrNone) {
    const Bezier curve({1, 2}, {3, 4}, {5, 6}, {7, 8});
    EXPECT_TRUE(curve.sample(0).empty());
    ASSERT_EQ(curve.sample(1).size(), 1u);
    // A single sample is the start of the curve, not its middle or end.
    EXPECT_EQ(curve.sample(1)[0], (Point{1, 2}));
}

} // namespace
} // namespace geom
