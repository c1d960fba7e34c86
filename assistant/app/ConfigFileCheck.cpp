#include "assistant/app/ConfigFileCheck.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Text holds no control characters but tab and the line ends.
bool IsControlByte(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    return (code < 0x20 && code != '\t' && code != '\r' && code != '\n') || code == 0x7f;
}

// A file cut short can still hold its opening comments and section headers, which load: only a
// "key = value" line is a setting.
bool HoldsASetting(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    Tamsel::String name, value;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (Tamsel::FileConfig::ParseLine(Tamsel::String(line.begin(), line.end()), name, value) ==
            Tamsel::FileConfig::KIND_VALUE)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> FindConfigFileDamage(const std::filesystem::path& file, const Tamsel::FileConfig& config)
{
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (std::any_of(text.begin(), text.end(), IsControlByte))
        return "not a text file";
    if (!config.IsReady() || !HoldsASetting(text))
        return "holds no settings";
    return std::nullopt;
}
