#include "engine/codec/HexDumpWriter.h"

#include <cstdio>

namespace Tamsel {

namespace {

constexpr std::size_t kBytesPerLine = 16;
constexpr std::size_t kColumnStart = 59;

void FinishLine(String& dump, String& line, String& characters)
{
    if (line.size() < kColumnStart)
        line.append(kColumnStart - line.size(), ' ');
    dump += line;
    dump += "  ";
    dump += characters;
    dump += '\n';
    line.clear();
    characters.clear();
}

} // namespace

void AppendHexByte(String& text, std::uint8_t byte)
{
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
}

String WriteHexDump(const std::uint8_t* bytes, std::size_t count, const std::function<char(std::size_t)>& marker,
                    char trailer)
{
    String dump;
    if (!bytes || count == 0)
        return dump;
    String line;
    String characters;
    for (std::size_t i = 0; i < count; ++i) {
        if (i % kBytesPerLine == 0) {
            if (i != 0)
                FinishLine(dump, line, characters);
            char label[24];
            std::snprintf(label, sizeof(label), "%08Xh: ", static_cast<unsigned>(i / kBytesPerLine));
            line += label;
        }
        const std::uint8_t byte = bytes[i];
        line += marker(i);
        AppendHexByte(line, byte);
        characters += (byte >= 32 && byte <= 126) ? static_cast<char>(byte) : '.';
    }
    if (trailer)
        line += trailer;
    FinishLine(dump, line, characters);
    return dump;
}

} // namespace Tamsel
