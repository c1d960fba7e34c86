#pragma once

#include "engine/core/Object.h"
#include "engine/log/ILogFormat.h"

namespace Tamsel {

// One <div> per record, classed by level, with spans for time, log name, level, content and a link
// to the source file. The texts are HTML-escaped, since messages carry outside text.
class LogFormatHTML : public ILogFormat, public Object {
public:
    String Format(std::int64_t time, std::int32_t milliseconds, const String& logName, std::int32_t level,
                  const String& file, std::int32_t line, const String& function,
                  const String& message) const override;
};

} // namespace Tamsel
