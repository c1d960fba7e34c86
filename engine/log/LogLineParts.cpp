#include "engine/log/LogLineParts.h"

#include "engine/log/LocalTime.h"
#include "engine/log/LogLevel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace Tamsel {

void AppendTimeStamp(String& text, std::int64_t time, std::int32_t milliseconds)
{
    // Lines come many to a second: the text up to the seconds is made once per second and thread,
    // and only the milliseconds are added to it.
    struct SecondText {
        std::int64_t time = INT64_MIN;
        char text[64];
        std::size_t length = 0;
    };
    thread_local SecondText second;
    if (second.time != time) {
        const SLocalTime local = ToLocalTime(time);
        const int length = std::snprintf(second.text, sizeof(second.text), "[%d-%02d-%02d %02d:%02d:%02d.", local.year,
                                         local.month, local.day, local.hour, local.minute, local.second);
        second.length = length > 0 ? std::min(static_cast<std::size_t>(length), sizeof(second.text) - 1) : 0;
        second.time = time;
    }
    text.append(second.text, second.length);
    if (milliseconds >= 0 && milliseconds <= 999) {
        const char digits[] = {static_cast<char>('0' + milliseconds / 100),
                               static_cast<char>('0' + milliseconds / 10 % 10),
                               static_cast<char>('0' + milliseconds % 10), ']'};
        text.append(digits, sizeof(digits));
        return;
    }
    char tail[16];
    const int length = std::snprintf(tail, sizeof(tail), "%03d]", milliseconds);
    text.append(tail, static_cast<std::size_t>(length));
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
