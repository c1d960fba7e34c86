#include "engine/log/LocalTime.h"

#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

namespace Tamsel {

SLocalTime ToLocalTime(std::int64_t secondsSinceEpoch)
{
    thread_local std::int64_t cachedSeconds = -1;
    thread_local SLocalTime cached;
    if (secondsSinceEpoch == cachedSeconds)
        return cached;
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    localtime_r(&time, &parts);
    cached = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
    cachedSeconds = secondsSinceEpoch;
    return cached;
}

SLocalTime LocalTimeNow()
{
    const auto sinceEpoch = WallNow().time_since_epoch();
    return ToLocalTime(std::chrono::floor<std::chrono::seconds>(sinceEpoch).count());
}

} // namespace Tamsel
