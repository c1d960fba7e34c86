#include "engine/log/LogLevel.h"

#include <array>
#include <utility>

namespace Tamsel {

std::int32_t ParseLogLevel(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, std::int32_t>, 6> levels{{
        {"All", LOG_LEVEL_ALL},
        {"Debug", LOG_LEVEL_DEBUG},
        {"Info", LOG_LEVEL_INFO},
        {"Warning", LOG_LEVEL_WARNING},
        {"Error", LOG_LEVEL_ERROR},
        {"Fatal", LOG_LEVEL_FATAL},
    }};
    for (const auto& [levelName, value] : levels)
        if (levelName == name)
            return value;
    return LOG_LEVEL_UNKNOWN;
}

} // namespace Tamsel
