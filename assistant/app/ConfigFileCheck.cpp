#include "assistant/app/ConfigFileCheck.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Text holds no control characters but tab and the line ends.
bool IsControlByte(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    return (code < 0x20 && code != '\t' && code != '\r' && code != '\n') || code == 0x7f;
}

} // namespace

std::optional<std::string> FindConfigFileDamage(const std::filesystem::path& file, const Tamsel::FileConfig& config)
{
    std::ifstream in(file, std::ios::binary);
    if (std::any_of(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), IsControlByte))
        return "not a text file";
    if (!config.IsReady())
        return "holds no settings";
    return std::nullopt;
}
