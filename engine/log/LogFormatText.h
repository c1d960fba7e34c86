#pragma once

#include "engine/core/Object.h"
#include "engine/log/ILogFormat.h"

namespace Tamsel {

// "[2026-01-05 09:03:07.042] Logic [Info ] Robot::Start, message" and a line feed.
class LogFormatText : public ILogFormat, public Object {
public:
    String Format(std::int64_t time, std::int32_t milliseconds, const String& logName, std::int32_t level,
                  const String& file, std::int32_t line, const String& function,
                  const String& message) const override;
};

} // namespace Tamsel
