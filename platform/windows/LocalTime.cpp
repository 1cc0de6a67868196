#include "platform/LocalTime.h"

#include <ctime>

LocalTime localTimeAt(std::int64_t unixSeconds)
{
    const __time64_t moment = unixSeconds;
    std::tm local{};
    _localtime64_s(&local, &moment);
    // The C runtime has no offset field: the local fields read back as UTC, less the moment.
    std::tm asUtc = local;
    const __time64_t shifted = _mkgmtime64(&asUtc);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
            static_cast<int>((shifted - moment) / 60)};
}
