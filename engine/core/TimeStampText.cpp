#include "engine/core/TimeStampText.h"

#include <ctime>

namespace Tamsel {

namespace {

// 1970-01-01 00:00:00 in units of 100 ns since 1582-10-15 00:00:00.
constexpr std::int64_t kUnixEpoch = 0x01B21DD213814000;
constexpr std::int64_t kUnitsPerSecond = 10'000'000;

} // namespace

String TimeStampToText(std::int64_t utcTime)
{
    constexpr const char* kNoDate = "N/A";
    if (utcTime <= 0)
        return kNoDate;
    // Whole seconds, rounded down also before 1970, so a time never reads a second late.
    const std::int64_t units = utcTime - kUnixEpoch;
    std::int64_t seconds = units / kUnitsPerSecond;
    if (units % kUnitsPerSecond < 0)
        --seconds;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return kNoDate;
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return String(text, length);
}

} // namespace Tamsel
