#pragma once

#include <cstdint>
#include <string_view>

namespace Tamsel {

// A record passes a log when its level is at least the log's threshold. Records are only made
// with the five levels Debug to Fatal; All and Unknown exist as thresholds.
enum ELogLevel : std::int32_t {
    LOG_LEVEL_ALL = 0,
    LOG_LEVEL_DEBUG = 256,
    LOG_LEVEL_INFO = 512,
    LOG_LEVEL_WARNING = 768,
    LOG_LEVEL_ERROR = 1024,
    LOG_LEVEL_FATAL = 1280,
    LOG_LEVEL_UNKNOWN = 1536,
};

// "All", "Debug", "Info", "Warning", "Error" or "Fatal" (exact, case-sensitive); any other name
// gives LOG_LEVEL_UNKNOWN, a threshold that no record passes.
std::int32_t ParseLogLevel(std::string_view name);

} // namespace Tamsel
