#include "engine/codec/StringCodec.h"

#include "engine/codec/HexDumpWriter.h"

namespace Tamsel {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Classified by ASCII alone, so that the process locale cannot let bytes above 0x7F through.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Both cases when lowerAllowed, else upper case only; -1 for anything else.
int HexValue(char c, bool lowerAllowed)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (lowerAllowed && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

String Base64Encode(const void* bytes, std::size_t length)
{
    String text;
    if (!bytes)
        return text;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    text.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t left = length - i;
        const std::uint8_t b0 = in[i];
        const std::uint8_t b1 = left > 1 ? in[i + 1] : 0;
        const std::uint8_t b2 = left > 2 ? in[i + 2] : 0;
        text += kBase64Alphabet[b0 >> 2];
        text += kBase64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        text += left > 1 ? kBase64Alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=';
        text += left > 2 ? kBase64Alphabet[b2 & 0x3F] : '=';
    }
    return text;
}

String Base64Decode(std::string_view text)
{
    String bytes;
    std::uint8_t group[4];
    std::size_t filled = 0;
    auto flush = [&](std::size_t characters) {
        const std::uint8_t decoded[3] = {
            static_cast<std::uint8_t>((group[0] << 2) | ((group[1] & 0x30) >> 4)),
            static_cast<std::uint8_t>(((group[1] & 0x0F) << 4) | ((group[2] & 0x3C) >> 2)),
            static_cast<std::uint8_t>(((group[2] & 0x03) << 6) | group[3]),
        };
        bytes.append(reinterpret_cast<const char*>(decoded), characters - 1);
    };
    for (const char c : text) {
        const int value = Base64Value(c);
        if (value < 0)
            break;
        group[filled++] = static_cast<std::uint8_t>(value);
        if (filled == 4) {
            flush(4);
            filled = 0;
        }
    }
    if (filled > 1) {
        for (std::size_t i = filled; i < 4; ++i)
            group[i] = 0;
        flush(filled);
    }
    return bytes;
}

String QuotedPrintableEncode(const void* bytes, std::size_t length)
{
    String text;
    if (!bytes)
        return text;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    text.reserve(length * 3);
    for (std::size_t i = 0; i < length; ++i) {
        text += '=';
        AppendHexByte(text, in[i]);
    }
    return text;
}

String QuotedPrintableDecode(std::string_view text)
{
    String bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && text.size() - i > 2) {
            const int high = HexValue(text[i + 1], true);
            const int low = HexValue(text[i + 2], true);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>((high << 4) | low);
                i += 2;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

String HexEncode(const void* bytes, std::size_t length)
{
    String text;
    if (!bytes)
        return text;
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i)
        AppendHexByte(text, in[i]);
    return text;
}

String HexDecode(std::string_view text)
{
    String bytes;
    if (text.size() % 2 != 0)
        return bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i], false);
        const int low = HexValue(text[i + 1], false);
        if (high < 0 || low < 0)
            return String();
        bytes += static_cast<char>((high << 4) | low);
    }
    return bytes;
}

String HexDump(const void* bytes, std::int32_t length)
{
    if (length <= 0)
        return String();
    return WriteHexDump(static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(length),
                        [](std::size_t) { return ' '; });
}

} // namespace Tamsel
