/*
 * Checks the text form of a local date, which gains minutes, seconds and milliseconds flag by
 * flag.
 */
#include "app/utils/DateUtils.hpp"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// 5 March 2024, 09:07:03.045 local time.
std::chrono::system_clock::time_point fifthOfMarch() {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 2 is March.
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 9;
    local.tm_min = 7;
    local.tm_sec = 3;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    // time_t carries whole seconds here, so the 45 ms are added afterwards.
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) +
           std::chrono::milliseconds(45);
}

TEST(DateUtils, TimestampGrowsWithEachFlag) {
    auto date = fifthOfMarch();
    EXPECT_EQ(DateUtils::convertDateToTimestamp(date), "20240305");
    EXPECT_EQ(DateUtils::convertDateToTimestamp(date, true), "202403050907");
    EXPECT_EQ(DateUtils::convertDateToTimestamp(date, true, true), "20240305090703");
    EXPECT_EQ(DateUtils::convertDateToTimestamp(date, true, true, true), "20240305090703045");
}

TEST(DateUtils, MillisecondsArePaddedToThreeDigits) {
    // 45 ms plus 955 ms make a full second: the seconds go from 03 to 04 and the milliseconds
    // still print as three zeros.
    auto date = fifthOfMarch() + std::chrono::milliseconds(955);
    EXPECT_EQ(DateUtils::convertDateToTimestamp(date, true, true, true), "20240305090704000");
}

} // namespace
