/*
 * Splits a Unix time into local calendar fields plus the offset from UTC.
 */
#include "platform/LocalTime.h"

#include <ctime>

LocalTime localTimeAt(std::int64_t unixSeconds)
{
    const std::time_t moment = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    ::localtime_r(&moment, &local);
    // tm_gmtoff is in seconds east of UTC: -10800 becomes -180 minutes.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
            static_cast<int>(local.tm_gmtoff / 60)};
}
