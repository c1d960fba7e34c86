#include "platform/registry/RegistryText.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace Platform {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::size_t kDwordDigits = 8;

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    out += '"';
}

// Reads a quoted text at the start of `line` and removes it from `line`.
std::optional<std::string> TakeQuoted(std::string_view& line)
{
    if (line.empty() || line.front() != '"')
        return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            line.remove_prefix(i + 1);
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++i == line.size())
            return std::nullopt;
        switch (line[i]) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'r': text += '\r'; break;
        case 'n': text += '\n'; break;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<RegValue> ParseValue(std::string_view data)
{
    if (data.starts_with(kDwordPrefix)) {
        data.remove_prefix(kDwordPrefix.size());
        std::uint32_t number = 0;
        const auto [end, ec] = std::from_chars(data.data(), data.data() + data.size(), number, 16);
        if (ec != std::errc() || end != data.data() + data.size() || data.empty() || data.size() > kDwordDigits)
            return std::nullopt;
        return RegValue{number};
    }
    auto text = TakeQuoted(data);
    if (!text || !data.empty())
        return std::nullopt;
    return RegValue{std::move(*text)};
}

struct Section {
    Hive hive;
    std::string path;
};

std::optional<Section> ParseSection(std::string_view line)
{
    line = line.substr(1, line.size() - 2);
    const std::size_t slash = line.find('\\');
    const auto hive = HiveFromName(line.substr(0, slash));
    if (!hive)
        return std::nullopt;
    if (slash == std::string_view::npos)
        return Section{*hive, std::string()};
    return Section{*hive, std::string(line.substr(slash + 1))};
}

} // namespace

std::string FormatRegistryText(const RegistryTree& tree)
{
    std::string out;
    for (const auto& [folded, key] : tree.Keys()) {
        out += '[';
        out += HiveName(key.hive);
        out += '\\';
        out += key.path;
        out += ']';
        out += kLineEnd;
        for (const auto& [foldedName, value] : key.values) {
            AppendQuoted(out, value.name);
            out += '=';
            if (const auto* number = std::get_if<std::uint32_t>(&value.value)) {
                char hex[kDwordDigits + 1];
                std::snprintf(hex, sizeof hex, "%08x", *number);
                out += kDwordPrefix;
                out += hex;
            } else {
                AppendQuoted(out, std::get<std::string>(value.value));
            }
            out += kLineEnd;
        }
        out += kLineEnd;
    }
    return out;
}

RegistryTree ParseRegistryText(std::string_view text, std::vector<std::string>& problems)
{
    RegistryTree tree;
    std::optional<Section> section;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';')
            continue;

        const auto problem = [&](std::string_view what) {
            problems.push_back("line " + std::to_string(lineNumber) + ": " + std::string(what));
        };
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            section = ParseSection(line);
            if (!section || !tree.CreateKey(section->hive, section->path)) {
                section.reset();
                problem("unknown hive or bad key path; its values are skipped");
            }
            continue;
        }
        if (!section) {
            problem("value outside a key");
            continue;
        }
        const auto name = TakeQuoted(line);
        if (!name || line.empty() || line.front() != '=') {
            problem("bad value name");
            continue;
        }
        line.remove_prefix(1);
        auto value = ParseValue(line);
        if (!value || !tree.SetValue(section->hive, section->path, *name, std::move(*value)))
            problem("bad value");
    }
    return tree;
}

bool IsCutWithinANumber(std::string_view text)
{
    if (text.empty() || text.ends_with('\n'))
        return false;
    std::string_view lastLine = text.substr(text.rfind('\n') + 1);
    if (lastLine.ends_with('\r'))
        lastLine.remove_suffix(1);
    std::string_view data = lastLine;
    if (!TakeQuoted(data) || !data.starts_with('='))
        return false;
    data.remove_prefix(1);
    return data.starts_with(kDwordPrefix) && data.size() - kDwordPrefix.size() < kDwordDigits;
}

} // namespace Platform
