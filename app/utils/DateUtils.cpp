/*
 * Writes a time point as local-time digits, taking the calendar fields from its whole seconds and
 * the milliseconds from the remainder.
 */
#include "app/utils/DateUtils.hpp"

#include "app/utils/StringUtils.hpp"

#include <ctime>

std::string DateUtils::convertDateToTimestamp(std::chrono::system_clock::time_point date,
                                              bool include_time, bool include_seconds,
                                              bool include_milliseconds) {
    using namespace std::chrono;
    // Rounding down keeps the remainder between 0 and 999 ms even before 1970: -0.25 s becomes
    // second -1 plus 750 ms.
    auto wholeSeconds = floor<seconds>(date);
    std::time_t t = system_clock::to_time_t(wholeSeconds);
    std::tm local{};
    localtime_r(&t, &local);

    // tm_year counts from 1900 and tm_mon from 0.
    std::string out = std::to_string(local.tm_year + 1900);
    out += StringUtils::pad(local.tm_mon + 1, 2) + StringUtils::pad(local.tm_mday, 2);
    if (include_time) out += StringUtils::pad(local.tm_hour, 2) + StringUtils::pad(local.tm_min, 2);
    if (include_seconds) out += StringUtils::pad(local.tm_sec, 2);
    if (include_milliseconds) {
        auto millis = duration_cast<milliseconds>(date - wholeSeconds).count();
        out += StringUtils::pad(millis, 3);
    }
    return out;
}
