#include "engine/log/LogFormatHTML.h"

#include "engine/log/LogLineParts.h"

#include <string>

namespace Tamsel {

namespace {

void AppendEscaped(String& text, std::string_view raw)
{
    for (const char c : raw) {
        switch (c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '"': text += "&quot;"; break;
        default: text += c;
        }
    }
}

// The text after the last '\' or '/'; empty when the path ends with one.
std::string_view LastPathComponent(std::string_view path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

} // namespace

String LogFormatHTML::Format(std::int64_t time, std::int32_t milliseconds, const String& logName,
                             std::int32_t level, const String& file, std::int32_t line, const String& function,
                             const String& message) const
{
    const std::string_view levelClass = LevelClass(level);
    const std::string_view levelTag = LevelTag(level);
    String text;
    text.reserve(400 + logName.size() + function.size() + message.size() + 2 * file.size());
    text += "<div class=\"";
    text += levelClass;
    text += "\">\n<span class=\"log_time\">";
    AppendTimeStamp(text, time, milliseconds);
    text += "</span>\n<span class=\"log_realm\">";
    AppendEscaped(text, logName);
    text += "</span>\n<span class=\"log_level\">";
    if (!levelTag.empty()) {
        text += '[';
        text += levelTag;
        text += ']';
    }
    text += "</span>\n<span class=\"log_content\">";
    AppendEscaped(text, function);
    text += ",&nbsp;";
    AppendEscaped(text, message);
    text += "</span>\n<span class=\"log_file_line\">[file: <a class=\"log_file_line_filelink\" href=\"";
    AppendEscaped(text, file);
    text += "\">";
    AppendEscaped(text, LastPathComponent(file));
    text += "</a>, line: ";
    text += std::to_string(line);
    text += "]</span>\n</div>\n";
    return text;
}

} // namespace Tamsel
