#include "engine/log/Logging.h"

#include <cctype>

namespace Tamsel {

namespace {

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Position of the '(' that opens the parameter list ending at the last ')', or npos.
std::size_t ParameterListStart(std::string_view text)
{
    const std::size_t close = text.rfind(')');
    if (close == std::string_view::npos)
        return close;
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
        if (text[i] == ')')
            ++depth;
        else if (text[i] == '(' && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

} // namespace

std::string_view QualifiedFunctionName(std::string_view pretty)
{
    if (const std::size_t with = pretty.find(" [with "); with != std::string_view::npos)
        pretty = pretty.substr(0, with);
    const std::size_t end = ParameterListStart(pretty);
    if (end == std::string_view::npos)
        return pretty;
    std::string_view head = pretty.substr(0, end);

    // "operator<<", "operator()", "operator bool": the symbol or type after the keyword must not
    // count as template brackets or as the blank before the name.
    std::size_t scanFrom = head.size();
    if (const std::size_t op = head.rfind("operator"); op != std::string_view::npos) {
        const std::size_t after = op + 8;
        const bool keywordStart = op == 0 || head[op - 1] == ':' || head[op - 1] == ' ';
        const bool keywordEnd = after == head.size() || !IsIdentifierChar(head[after]);
        if (keywordStart && keywordEnd)
            scanFrom = op;
    }

    // Walk back to the blank that separates the name from the return type, skipping blanks inside
    // template arguments.
    int depth = 0;
    for (std::size_t i = scanFrom; i-- > 0;) {
        const char c = head[i];
        if (c == '>')
            ++depth;
        else if (c == '<' && depth > 0)
            --depth;
        else if (c == ' ' && depth == 0)
            return head.substr(i + 1);
    }
    return head;
}

ILog* FindLog(std::string_view name)
{
    LogManager* manager = LogManager::getSingletonPtr();
    return manager ? manager->GetLog(name) : nullptr;
}

ILog* FindDefaultLog()
{
    LogManager* manager = LogManager::getSingletonPtr();
    return manager ? manager->GetDefaultLog() : nullptr;
}

void LogToDefault(std::int32_t level, std::string_view file, std::int32_t line, std::string_view function,
                  std::string_view message)
{
    ILog* log = FindDefaultLog();
    if (log && log->IsLevelEnabled(level))
        log->Log(level, file, line, function, message);
}

} // namespace Tamsel
