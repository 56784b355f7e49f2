/*
 * Checks the numeric helpers of MathsUtils: rounding to a step, choosing from a list, plane
 * geometry and fitting one box into another. The cases sit mostly at ties and limits, where a
 * small change to a formula would alter the answer.
 */
#include "app/utils/MathsUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

// Quarter steps from 1 to 5 in ascending order, so a value such as 2.125 lies exactly between two
// entries.
const std::vector<double> scaleFactors = {1,    1.25, 1.5,  1.75, 2,    2.25, 2.5,  2.75, 3,
                                          3.25, 3.5,  3.75, 4,    4.25, 4.5,  4.75, 5};

struct RoundCase {
    double value;
    double step;
    double expected;
    friend std::ostream& operator<<(std::ostream& os, const RoundCase& c) {
        return os << c.value << " step " << c.step;
    }
};

class RoundToNearest : public testing::TestWithParam<RoundCase> {};

// Rounding works on value / step, with halves going up: -1.25 / 0.5 is -2.5, which becomes -2 and
// gives -1.
TEST_P(RoundToNearest, TakesHalvesTowardPositiveInfinity) {
    const RoundCase& c = GetParam();
    EXPECT_DOUBLE_EQ(MathsUtils::roundToNearest(c.value, c.step), c.expected);
}

// 0.49999999999999994 is the largest double below one half. Adding 0.5 to it rounds to 1.0, so a
// plain floor(x + 0.5) would give 1 instead of 0.
INSTANTIATE_TEST_SUITE_P(Steps, RoundToNearest,
                         testing::Values(RoundCase{2.5, 1, 3}, RoundCase{-2.5, 1, -2},
                                         RoundCase{-2.51, 1, -3},
                                         RoundCase{0.49999999999999994, 1, 0},
                                         RoundCase{1.25, 0.5, 1.5}, RoundCase{1.24, 0.5, 1},
                                         RoundCase{-1.25, 0.5, -1}, RoundCase{2.979, 0.5, 3},
                                         RoundCase{3.0414, 0.5, 3}, RoundCase{7.3, 0.25, 7.25}));

TEST(MathsUtils, RoundToIntUsesTheSameRule) {
    EXPECT_EQ(MathsUtils::roundToInt(853.3333), 853);
    EXPECT_EQ(MathsUtils::roundToInt(640.5), 641);
    EXPECT_EQ(MathsUtils::roundToInt(-0.5), 0);
}

// On a tie the entry met first stays: 2.125 gives 2, and 2 from {3, 1} gives 3. Values outside the
// list's range take the nearest end, and an empty list returns the value itself.
TEST(MathsUtils, ClosestValuePrefersTheEarlierOfTwoEquallyNear) {
    EXPECT_EQ(MathsUtils::closestValueInArray(2.125, scaleFactors), 2);
    EXPECT_EQ(MathsUtils::closestValueInArray(0.6, scaleFactors), 1);
    EXPECT_EQ(MathsUtils::closestValueInArray(7, scaleFactors), 5);
    EXPECT_EQ(MathsUtils::closestValueInArray(4.266667, scaleFactors), 4.25);
    EXPECT_EQ(MathsUtils::closestValueInArray(2.88, scaleFactors), 3);
    EXPECT_EQ(MathsUtils::closestValueInArray(1.5, scaleFactors), 1.5);
    EXPECT_EQ(MathsUtils::closestValueInArray(3.3, {}), 3.3);
    // Unsorted lists are taken in their own order.
    EXPECT_EQ(MathsUtils::closestValueInArray(2, std::vector<double>{3, 1}), 3);
}

// Returns the first entry that is not below the value, so 1.04 skips 1 and gives 2, while 1
// matches itself. With 2.2 no entry is large enough and the last one is returned; an empty list
// returns the value.
TEST(MathsUtils, ClosestOverOrEqualFallsBackToTheLast) {
    EXPECT_EQ(MathsUtils::closestValueInArrayOverOrEqualTo(1.04, std::vector<double>{1, 2}), 2);
    EXPECT_EQ(MathsUtils::closestValueInArrayOverOrEqualTo(1, std::vector<double>{1, 2}), 1);
    EXPECT_EQ(MathsUtils::closestValueInArrayOverOrEqualTo(2.2, std::vector<double>{1, 1.5, 2}), 2);
    EXPECT_EQ(MathsUtils::closestValueInArrayOverOrEqualTo(0.2, std::vector<double>{1, 1.5, 2}), 1);
    EXPECT_EQ(MathsUtils::closestValueInArrayOverOrEqualTo(9, {}), 9);
}

// The first pair is A and the second is B, and the angle is that of A minus B. For (0, 0) and (10,
// 0) the difference points along negative x, hence pi; swapping the points would give 0.
TEST(MathsUtils, DistanceAndAngleRunFromBToA) {
    EXPECT_DOUBLE_EQ(MathsUtils::distanceBetweenPoints(3, 4, 0, 0), 5);
    EXPECT_DOUBLE_EQ(MathsUtils::distanceBetweenPoints(-1, -1, 2, 3), 5);
    EXPECT_DOUBLE_EQ(MathsUtils::angleRadBetweenPoints(0, 10, 0, 0), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(MathsUtils::angleRadBetweenPoints(0, 0, 10, 0), std::numbers::pi);
    EXPECT_DOUBLE_EQ(MathsUtils::angleRadBetweenPoints(5, 5, 5, 10), -std::numbers::pi / 2);
}

// The smaller of the two side ratios wins, so nothing sticks out, and the scale may exceed 1. For
// 10 by 10 into 40 by 20 the ratios are 4 and 2, which gives 2.
TEST(MathsUtils, LetterboxFitsTheWholeBox) {
    EXPECT_DOUBLE_EQ(MathsUtils::letterboxScale(200, 100, 100, 100), 0.5); // wide: by width
    EXPECT_DOUBLE_EQ(MathsUtils::letterboxScale(100, 200, 100, 100), 0.5); // tall: by height
    EXPECT_DOUBLE_EQ(MathsUtils::letterboxScale(100, 50, 300, 150), 3);    // equal ratios
    EXPECT_DOUBLE_EQ(MathsUtils::letterboxScale(10, 10, 40, 20), 2);
}

} // namespace
