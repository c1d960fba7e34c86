#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>
#include <string_view>

namespace Tamsel {

// Pieces shared by the line formats.

// "[%d-%02d-%02d %02d:%02d:%02d.%03d]" of the local time, appended to the text.
void AppendTimeStamp(String& text, std::int64_t time, std::int32_t milliseconds);
// "Debug", "Info ", "Warn ", "Error" or "Fatal" (padded to five), empty for any other level.
std::string_view LevelTag(std::int32_t level);
// "Debug", "Info", "Warn", "Error" or "Fatal", empty for any other level.
std::string_view LevelClass(std::int32_t level);

} // namespace Tamsel
