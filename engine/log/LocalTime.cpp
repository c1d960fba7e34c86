#include "engine/log/LocalTime.h"

#include <chrono>
#include <ctime>

namespace Tamsel {

namespace {

void ReadZoneRulesOnce()
{
    static const bool read = (::tzset(), true);
    (void)read;
}

} // namespace

SLocalTime ToLocalTime(std::int64_t secondsSinceEpoch)
{
    ReadZoneRulesOnce();
    thread_local std::int64_t cachedSeconds = -1;
    thread_local SLocalTime cached;
    if (secondsSinceEpoch == cachedSeconds)
        return cached;
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    localtime_r(&time, &parts);
    cached = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, 0};
    cachedSeconds = secondsSinceEpoch;
    return cached;
}

SLocalTime LocalTimeNow()
{
    const SLogTime now = ToLogTime(WallNow());
    SLocalTime local = ToLocalTime(now.seconds);
    local.millisecond = now.milliseconds;
    return local;
}

SLogTime ToLogTime(IClock::WallTime time)
{
    const auto sinceEpoch = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    return {seconds.count(), static_cast<std::int32_t>((sinceEpoch - seconds).count())};
}

} // namespace Tamsel
