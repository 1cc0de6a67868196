/*
 * Splits one instant into the local texts and the UTC milliseconds of a LocalStamp, all from a
 * single clock reading.
 */
#include "history/LocalStamp.h"

#include "platform/LocalTime.h"

#include <cstdio>
#include <cstdlib>

LocalStamp localStampAt(std::chrono::system_clock::time_point moment)
{
    using namespace std::chrono;
    const std::int64_t milliseconds = duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
    // Whole seconds, rounded down for moments before 1970 too.
    const std::int64_t seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    // -1500 ms divides to -1 with remainder -500, so it belongs to second -2; plain division would
    // give -1.
    const LocalTime local = localTimeAt(seconds);
    // The sign is written apart from the digits: -180 gives "-03:00", and -30 gives 0 hours, which
    // would lose it.
    const int offset = std::abs(local.utcOffsetMinutes);
    char day[16];
    char rfc3339[40];
    char fileTime[24];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", local.year, local.month, local.day);
    std::snprintf(rfc3339, sizeof rfc3339, "%sT%02d:%02d:%02d%c%02d:%02d", day, local.hour, local.minute, local.second,
                  local.utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    std::snprintf(fileTime, sizeof fileTime, "%s-%02d%02d%02d", day, local.hour, local.minute, local.second);
    return {rfc3339, day, fileTime, milliseconds};
}

LocalStamp localStampNow()
{
    return localStampAt(std::chrono::system_clock::now());
}
