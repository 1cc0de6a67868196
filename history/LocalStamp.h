#pragma once
// A moment as the history writes it down, in the system's time zone.

#include <chrono>
#include <cstdint>
#include <string>

struct LocalStamp {
    std::string rfc3339;   // "2026-12-18T14:32:00-03:00"
    std::string day;       // "2026-12-18", the local day that groups a day's sales
    std::string fileTime;  // "2026-12-18-143200", for a file name
    std::int64_t utcMilliseconds = 0;
};

LocalStamp localStampAt(std::chrono::system_clock::time_point moment);
LocalStamp localStampNow();
