#include "network/reactor/TimeValue.h"

#include "engine/core/Clock.h"

#include <chrono>

namespace Network {

timeval GetTimeOfDay()
{
    const auto sinceEpoch = Tamsel::WallNow().time_since_epoch();
    const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(sinceEpoch).count();
    timeval now{};
    now.tv_sec = static_cast<time_t>(milliseconds / 1000);
    now.tv_usec = static_cast<suseconds_t>((milliseconds - now.tv_sec * 1000) * 1000);
    return now;
}

} // namespace Network
