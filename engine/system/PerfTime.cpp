#include "engine/system/PerfTime.h"

#include "engine/core/Clock.h"

namespace Tamsel {

long double GetPerfTimeSeconds()
{
    return static_cast<long double>(GetClock().Monotonic().count()) / 1e9L;
}

std::int64_t GetPerfTimeMs()
{
    return static_cast<std::int64_t>(GetPerfTimeSeconds() * 1000.0L);
}

} // namespace Tamsel
