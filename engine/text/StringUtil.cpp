#include "engine/text/StringUtil.h"

#include "engine/text/GString.h"
#include "engine/text/TextAlgorithms.h"
#include "engine/text/Utf8.h"

namespace Tamsel::StringUtil {

namespace {

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

StringVector SplitText(const String& text, const String& delimiters, bool byWholeString, bool keepEmpty)
{
    StringVector items;
    TextAlgorithms::Split(text, delimiters, byWholeString, keepEmpty, [&](std::size_t position, std::size_t length) {
        items.push_back(text.substr(position, length));
    });
    return items;
}

} // namespace

StringVector Split(const String& text, const String& delimiters, bool keepEmpty)
{
    return SplitText(text, delimiters, false, keepEmpty);
}

StringVector SplitByString(const String& text, const String& delimiter, bool skipEmpty)
{
    return SplitText(text, delimiter, true, !skipEmpty);
}

String Join(const StringVector& items, const String& separator)
{
    String joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += items[i];
    }
    return joined;
}

void TrimLeft(String& text, const String& set)
{
    const std::size_t first = text.find_first_not_of(set);
    if (first != String::npos)
        text.erase(0, first);
}

void TrimRight(String& text, const String& set)
{
    const std::size_t last = text.find_last_not_of(set);
    if (last != String::npos)
        text.erase(last + 1);
}

void Trim(String& text, const String& set)
{
    TrimLeft(text, set);
    TrimRight(text, set);
}

bool SimplifyWhiteSpace(String& text) { return TextAlgorithms::SimplifyWhiteSpace(text, IsAsciiSpace); }

String AnsiToUtf8(const String& text)
{
    String out;
    WideToUtf8(GString(text, GString::ENCODING_ANSI).GetWString(), out);
    return out;
}

String Utf8ToAnsi(const String& text) { return GString(text, GString::ENCODING_UTF8).ToANSI(); }

void AnsiToWide(const String& text, WString& out) { out = GString(text, GString::ENCODING_ANSI).GetWString(); }

void Utf8ToWide(const String& text, WString& out) { out = Utf8::Decode(text.data(), text.size()); }

void WideToAnsi(const WString& text, String& out) { out = GString(text).ToANSI(); }

void WideToUtf8(const WString& text, String& out) { out = Utf8::Encode(text.data(), text.size()); }

} // namespace Tamsel::StringUtil
