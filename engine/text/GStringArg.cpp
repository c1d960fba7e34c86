// The placeholder formatter of GString, which the stream sessions use to fill in a configured
// gateway line.

#include "engine/text/Ansi.h"
#include "engine/text/GString.h"

#include <string>

namespace Tamsel {

namespace {

constexpr int kPlaceholderCount = 16;

WString Decimal(int number)
{
    WString text;
    for (const char digit : std::to_string(number))
        text += static_cast<char16_t>(digit);
    return text;
}

} // namespace

bool GString::_FillLowestPlaceholder(const WString& argument)
{
    for (int number = 0; number < kPlaceholderCount; ++number) {
        const WString placeholder = u"%" + Decimal(number);
        const std::size_t at = m_text.find(placeholder);
        if (at == WString::npos)
            continue;
        m_text.replace(at, placeholder.size(), argument);
        _DropNarrow();
        return true;
    }
    return false;
}

bool GString::Arg(const String& text)
{
    WString wide;
    Ansi::Decode(text.data(), text.size(), wide);
    return _FillLowestPlaceholder(wide);
}

bool GString::Arg(std::uint16_t number)
{
    return _FillLowestPlaceholder(Decimal(number));
}

} // namespace Tamsel
