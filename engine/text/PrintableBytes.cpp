#include "engine/text/PrintableBytes.h"

#include <cstdint>

namespace Tamsel {

namespace {

// The bytes a UTF-8 character with this lead byte takes, 0 for a byte that leads none.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

// The length of the printable character at the start of `bytes`, 0 when it starts with none.
std::size_t PrintableCharacterLength(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes.front());
    if (lead < 0x80)
        return lead >= 0x20 && lead < 0x7f && lead != '\\' ? 1 : 0;
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || bytes.size() < length)
        return 0;
    std::uint32_t code = lead & (0x7fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3fu);
    }
    // The C1 controls (U+0080 to U+009F) act on a terminal as the C0 ones do; a character written
    // in more bytes than it needs, a surrogate or a code beyond Unicode is no character.
    constexpr std::uint32_t kLowestCode[] = {0, 0, 0xa0, 0x800, 0x10000};
    if (code < kLowestCode[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
        return 0;
    return length;
}

} // namespace

std::string PrintableBytes(std::string_view bytes)
{
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    while (!bytes.empty()) {
        if (const std::size_t length = PrintableCharacterLength(bytes)) {
            text += bytes.substr(0, length);
            bytes.remove_prefix(length);
            continue;
        }
        const auto code = static_cast<unsigned char>(bytes.front());
        text += "\\x";
        text += kDigits[code >> 4];
        text += kDigits[code & 0xf];
        bytes.remove_prefix(1);
    }
    return text;
}

} // namespace Tamsel
