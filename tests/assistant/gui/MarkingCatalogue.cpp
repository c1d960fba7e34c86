#include "tests/assistant/gui/MarkingCatalogue.h"
#include "tests/assistant/gui/harness/MoCatalogue.h"

#include <wx/arrstr.h>
#include <wx/translation.h>

#include <string>
#include <utility>

namespace {

// The texts, each translated into itself in braces, as a catalogue in the GNU .mo form.
std::string MarkingMo(const std::vector<wxString>& texts)
{
    std::vector<std::pair<std::string, std::string>> translations;
    for (const auto& text : texts)
        translations.emplace_back(text.utf8_string(), Marked(text).utf8_string());
    return GuiTest::MoCatalogue(translations);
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
    translations->SetLoader(new CatalogueLoader(MarkingMo(texts)));
    translations->SetLanguage("fr");
    wxTranslations::Set(translations);
    m_loaded = translations->AddCatalog("quillfern");
}

ScopedMarkingCatalogue::~ScopedMarkingCatalogue()
{
    wxTranslations::Set(nullptr);
}
