#include "network/http/HttpParser.h"

#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"

#include <http_parser.h>

#include <cstring>

namespace Tamsel {

namespace {

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

bool IsKeptByUrlEncode(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           (byte != 0 && std::strchr("._-$,;~()", byte) != nullptr);
}

} // namespace

bool HttpParser::ParseUrl(const String& url, UrlFields& fields)
{
    http_parser_url parsed;
    http_parser_url_init(&parsed);
    if (http_parser_parse_url(url.data(), url.size(), 0, &parsed) != 0)
        return false;
    fields.clear();
    for (std::int32_t field = 0; field < UF_MAX; ++field) {
        if (!(parsed.field_set & (1u << field)))
            continue;
        const auto& part = parsed.field_data[field];
        fields[field] = url.substr(part.off, part.len);
    }
    return true;
}

HttpParser::HeaderMap HttpParser::ParseHeader(const String& block)
{
    HeaderMap headers;
    static constexpr std::string_view kLineBreak = "\r\n";
    static constexpr std::string_view kSeparator = ": ";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = block.find(kLineBreak, start);
        const String line = block.substr(start, end == String::npos ? String::npos : end - start);
        const std::size_t colon = line.find(kSeparator);
        if (colon == String::npos)
            TLOG_DEFAULT(LOG_LEVEL_ERROR, "Wrong head item: " << Tamsel::PrintableBytes(line));
        else
            headers[line.substr(0, colon)] = line.substr(colon + kSeparator.size());
        if (end == String::npos)
            break;
        start = end + kLineBreak.size();
    }
    return headers;
}

String HttpParser::UrlEncode(const String& text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    String encoded;
    encoded.reserve(text.size());
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (IsKeptByUrlEncode(byte)) {
            encoded += character;
        } else {
            encoded += '%';
            encoded += kDigits[byte >> 4];
            encoded += kDigits[byte & 0x0f];
        }
    }
    return encoded;
}

String HttpParser::UrlDecode(const String& text, bool plusAsBlank)
{
    String decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char character = text[i];
        if (character == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (character == '+' && plusAsBlank) {
            decoded += ' ';
        } else {
            decoded += character;
        }
    }
    return decoded;
}

} // namespace Tamsel
