#pragma once

#include <cstdint>

// The wall-clock time at a moment in the system's time zone, with that zone's offset from UTC
// then (summer time included).
struct LocalTime {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int utcOffsetMinutes = 0; // -180 in Brasília
};

LocalTime localTimeAt(std::int64_t unixSeconds);
