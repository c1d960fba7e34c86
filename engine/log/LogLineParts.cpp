#include "engine/log/LogLineParts.h"

#include "engine/log/LocalTime.h"
#include "engine/log/LogLevel.h"

#include <cstdio>

namespace Tamsel {

void AppendTimeStamp(String& text, std::int64_t time, std::int32_t milliseconds)
{
    const SLocalTime local = ToLocalTime(time);
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof(buffer), "[%d-%02d-%02d %02d:%02d:%02d.%03d]", local.year,
                                     local.month, local.day, local.hour, local.minute, local.second, milliseconds);
    if (length > 0)
        text.append(buffer, static_cast<std::size_t>(length) < sizeof(buffer) ? length : sizeof(buffer) - 1);
}

std::string_view LevelTag(std::int32_t level)
{
    switch (level) {
    case LOG_LEVEL_DEBUG: return "Debug";
    case LOG_LEVEL_INFO: return "Info ";
    case LOG_LEVEL_WARNING: return "Warn ";
    case LOG_LEVEL_ERROR: return "Error";
    case LOG_LEVEL_FATAL: return "Fatal";
    default: return {};
    }
}

std::string_view LevelClass(std::int32_t level)
{
    std::string_view tag = LevelTag(level);
    while (!tag.empty() && tag.back() == ' ')
        tag.remove_suffix(1);
    return tag;
}

} // namespace Tamsel
