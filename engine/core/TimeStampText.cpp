#include "engine/core/TimeStampText.h"

#include "engine/core/DateTime.h"

namespace Tamsel {

String TimeStampToText(std::int64_t utcTime)
{
    if (utcTime <= 0)
        return "N/A";
    const LocalDateTime local(DateTime(Timestamp::fromUtcTime(utcTime)));
    const std::string text = DateTimeFormatter::format(local, "%Y-%m-%d %H:%M:%S");
    return String(text.begin(), text.end());
}

} // namespace Tamsel
