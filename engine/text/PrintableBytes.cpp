#include "engine/text/PrintableBytes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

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

// The format characters (general category Cf) and the line and paragraph separators (Zl, Zp), as of
// Unicode 15. Invisible, they still act on how a line shows: a right-to-left override or an
// isolate reorders the rest of the line, a separator splits it, a zero-width space hides in a name.
struct CodeRange {
    std::uint32_t first;
    std::uint32_t last;
};
constexpr CodeRange kInvisibleControls[] = {
    {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},
    {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x180e, 0x180e},   {0x200b, 0x200f},   {0x2028, 0x202e},
    {0x2060, 0x2064},   {0x2066, 0x206f},   {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd},
    {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
};

bool IsInvisibleControl(std::uint32_t code)
{
    return std::any_of(std::begin(kInvisibleControls), std::end(kInvisibleControls),
                       [code](const CodeRange& range) { return code >= range.first && code <= range.last; });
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
    if (code < kLowestCode[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff ||
        IsInvisibleControl(code))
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
