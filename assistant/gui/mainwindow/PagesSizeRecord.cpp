#include "assistant/gui/mainwindow/PagesSizeRecord.h"

#include <charconv>
#include <string_view>

namespace {

// "<first pages' size> <version> <pages' size>", each size as WIDTHxHEIGHT.
constexpr const char* kValueName = "PagesSize";

std::string SizeText(wxSize size)
{
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

std::string LayoutText(const SPagesLayout& layout)
{
    return SizeText(layout.firstPagesSize) + " " + layout.version + " ";
}

std::optional<int> Length(std::string_view text)
{
    int length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (error != std::errc() || end != text.data() + text.size() || length <= 0)
        return std::nullopt;
    return length;
}

std::optional<wxSize> SizeFrom(std::string_view text)
{
    const size_t by = text.find('x');
    if (by == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> width = Length(text.substr(0, by));
    const std::optional<int> height = Length(text.substr(by + 1));
    if (!width || !height)
        return std::nullopt;
    return wxSize(*width, *height);
}

} // namespace

std::optional<wxSize> RememberedPagesSize(const Platform::RegKey& key, const SPagesLayout& layout)
{
    std::string text;
    const std::string forLayout = LayoutText(layout);
    if (!key.QueryValue(kValueName, text) || !text.starts_with(forLayout))
        return std::nullopt;
    return SizeFrom(std::string_view(text).substr(forLayout.size()));
}

void RememberPagesSize(Platform::RegKey& key, const SPagesLayout& layout, wxSize pagesSize)
{
    key.SetValue(kValueName, LayoutText(layout) + SizeText(pagesSize));
}
