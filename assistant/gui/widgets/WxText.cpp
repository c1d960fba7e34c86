#include "assistant/gui/widgets/WxText.h"

#include "engine/text/StringUtil.h"

Tamsel::String WxStringToUtf8(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return Tamsel::String(utf8.data(), utf8.length());
}

wxString Utf8ToWxString(const Tamsel::String& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

wxString WideToWxString(const Tamsel::WString& text)
{
    Tamsel::String utf8;
    Tamsel::StringUtil::WideToUtf8(text, utf8);
    return Utf8ToWxString(utf8);
}

wxString DecimalText(std::int64_t value)
{
    return wxString::Format("%lld", static_cast<long long>(value));
}
