#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// Turns one record into the text an appender writes.
class ILogFormat {
public:
    virtual ~ILogFormat() = default;
    // time: seconds since 1970-01-01 UTC, shown in local time; milliseconds 0 to 999.
    virtual String Format(std::int64_t time, std::int32_t milliseconds, const String& logName, std::int32_t level,
                          const String& file, std::int32_t line, const String& function,
                          const String& message) const = 0;
};

} // namespace Tamsel
