#pragma once
#include <chrono>
#include <string>

class DateUtils {
public:
    DateUtils() = delete;

    // Local time as digits without separators: YYYYMMDD, then HHMM, SS and mmm on request.
    // With all three flags it is 17 digits, the form that unique ids and manager keys use.
    static std::string convertDateToTimestamp(std::chrono::system_clock::time_point date,
                                              bool include_time = false,
                                              bool include_seconds = false,
                                              bool include_milliseconds = false);
};
