#include "engine/log/LogFormatText.h"

#include "engine/log/LogLineParts.h"

namespace Tamsel {

String LogFormatText::Format(std::int64_t time, std::int32_t milliseconds, const String& logName, std::int32_t level,
                             const String&, std::int32_t, const String& function, const String& message) const
{
    String text;
    text.reserve(48 + logName.size() + function.size() + message.size());
    AppendTimeStamp(text, time, milliseconds);
    text += ' ';
    text += logName;
    if (const std::string_view tag = LevelTag(level); !tag.empty()) {
        text += " [";
        text += tag;
        text += "] ";
    }
    text += function;
    text += ", ";
    text += message;
    text += '\n';
    return text;
}

} // namespace Tamsel
