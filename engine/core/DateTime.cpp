#include "engine/core/DateTime.h"

#include "engine/core/Clock.h"

#include <chrono>

namespace Tamsel {

Timestamp NowTimestamp()
{
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(WallNow().time_since_epoch());
    return Timestamp(static_cast<Timestamp::TimeVal>(sinceEpoch.count()));
}

DateTime NowDateTime()
{
    return DateTime(NowTimestamp());
}

LocalDateTime NowLocalDateTime()
{
    return LocalDateTime(NowDateTime());
}

} // namespace Tamsel
