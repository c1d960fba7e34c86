#include "engine/text/Utf8.h"

namespace Tamsel::Utf8 {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

} // namespace

WString Decode(const char* bytes, std::size_t length)
{
    WString out;
    out.reserve(length);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < length) {
        const std::size_t need = SequenceLength(in[i]);
        if (length - i < need) {
            out.push_back(kReplacement);
            break;
        }
        std::uint32_t code = 0;
        switch (need) {
        case 1:
            code = in[i];
            break;
        case 2:
            code = ((in[i] & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu);
            break;
        case 3:
            code = ((in[i] & 0x0Fu) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu);
            break;
        default:
            code = ((in[i] & 0x07u) << 18) | ((in[i + 1] & 0x3Fu) << 12) | ((in[i + 2] & 0x3Fu) << 6) |
                   (in[i + 3] & 0x3Fu);
            break;
        }
        out.push_back(static_cast<char16_t>(code & 0xFFFFu));
        i += need;
    }
    return out;
}

String Encode(const char16_t* units, std::size_t count)
{
    String out;
    out.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t u = units[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

} // namespace Tamsel::Utf8
