#include "tests/assistant/gui/MarkingCatalogue.h"

#include <wx/arrstr.h>
#include <wx/translation.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

// A message catalogue in the GNU .mo form that translates each text into itself in braces.
std::string MoCatalogue(const std::vector<wxString>& texts)
{
    std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"}};
    for (const auto& text : texts)
        entries.emplace_back(text.utf8_string(), Marked(text).utf8_string());

    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    std::uint32_t stringsAt = translations + 8 * count;
    std::vector<std::uint32_t> header = {0x950412de, 0, count, originals, translations, 0, stringsAt};
    std::vector<std::uint32_t> tables(4 * count);
    std::string strings;
    for (int side = 0; side < 2; ++side) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string& s = side == 0 ? entries[i].first : entries[i].second;
            tables[2 * (side * count + i)] = static_cast<std::uint32_t>(s.size());
            tables[2 * (side * count + i) + 1] = stringsAt + static_cast<std::uint32_t>(strings.size());
            strings += s;
            strings += '\0';
        }
    }
    std::string mo(reinterpret_cast<const char*>(header.data()), header.size() * 4);
    mo.append(reinterpret_cast<const char*>(tables.data()), tables.size() * 4);
    return mo + strings;
}

class CatalogueLoader : public wxTranslationsLoader {
public:
    explicit CatalogueLoader(std::string mo) : m_mo(std::move(mo)) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override
    {
        return wxMsgCatalog::CreateFromData(
            wxScopedCharBuffer::CreateNonOwned(m_mo.data(), m_mo.size()), domain);
    }
    wxArrayString GetAvailableTranslations(const wxString&) const override
    {
        wxArrayString languages;
        languages.Add("fr");
        return languages;
    }

private:
    std::string m_mo;
};

} // namespace

wxString Marked(const wxString& text)
{
    return "{" + text + "}";
}

ScopedMarkingCatalogue::ScopedMarkingCatalogue(const std::vector<wxString>& texts)
{
    auto* translations = new wxTranslations;
    translations->SetLoader(new CatalogueLoader(MoCatalogue(texts)));
    translations->SetLanguage("fr");
    wxTranslations::Set(translations);
    m_loaded = translations->AddCatalog("quillfern");
}

ScopedMarkingCatalogue::~ScopedMarkingCatalogue()
{
    wxTranslations::Set(nullptr);
}
