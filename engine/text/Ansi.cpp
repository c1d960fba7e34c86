#include "engine/text/Ansi.h"

#include <clocale>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <mutex>

namespace Tamsel::Ansi {

namespace {

// glibc's UTF-8 locales still read the old five- and six-byte forms, up to 0x7FFFFFFF; UTF-16
// ends at U+10FFFF.
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendUtf16(WString& out, char32_t code)
{
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
        return;
    }
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
}

} // namespace

void UseUserLocaleOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { std::setlocale(LC_CTYPE, ""); });
}

bool Decode(const char* bytes, std::size_t length, WString& out)
{
    WString decoded;
    decoded.reserve(length);
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < length) {
        wchar_t wide = 0;
        const std::size_t used = std::mbrtowc(&wide, bytes + i, length - i, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)
            || static_cast<char32_t>(wide) > kLastCodePoint)
            return false;
        AppendUtf16(decoded, static_cast<char32_t>(wide));
        i += used == 0 ? 1 : used; // 0 means a zero byte was read
    }
    out.swap(decoded);
    return true;
}

String Encode(const char16_t* units, std::size_t count)
{
    String out;
    out.reserve(count * MB_CUR_MAX);
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (std::size_t i = 0; i < count; ++i) {
        char32_t code = units[i];
        if (IsHighSurrogate(code) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        std::size_t written = static_cast<std::size_t>(-1);
        if (!IsHighSurrogate(code) && !IsLowSurrogate(code))
            written = std::wcrtomb(bytes, static_cast<wchar_t>(code), &state);
        if (written == static_cast<std::size_t>(-1)) {
            state = std::mbstate_t{};
            out.push_back('?');
            continue;
        }
        out.append(bytes, written);
    }
    return out;
}

} // namespace Tamsel::Ansi
