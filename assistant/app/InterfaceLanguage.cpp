#include "assistant/app/InterfaceLanguage.h"

#include <wx/translation.h>

#include <iterator>
#include <memory>

namespace {

struct SCatalogue {
    wxLanguage language;
    const char* name;
};

const SCatalogue* CatalogueOf(std::int32_t uiLanguage)
{
    static constexpr SCatalogue kCatalogues[] = {
        {wxLANGUAGE_CHINESE_SIMPLIFIED, "zh_CN"},
        {wxLANGUAGE_UNKNOWN, nullptr},
        {wxLANGUAGE_CHINESE_TRADITIONAL, "zh_TW"},
        {wxLANGUAGE_MALAY_MALAYSIA, "ms_MY"},
    };
    if (uiLanguage < 0 || uiLanguage >= static_cast<std::int32_t>(std::size(kCatalogues)))
        return nullptr;
    const SCatalogue& catalogue = kCatalogues[uiLanguage];
    return catalogue.name ? &catalogue : nullptr;
}

} // namespace

bool InstallInterfaceLanguage(std::int32_t uiLanguage)
{
    const SCatalogue* catalogue = CatalogueOf(uiLanguage);
    if (!catalogue) {
        wxTranslations::Set(nullptr);
        return true;
    }
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix("locale");
    auto translations = std::make_unique<wxTranslations>();
    translations->SetLanguage(catalogue->language);
    // The toolkit's own texts (its buttons and dialogs), where the system has them in this language.
    translations->AddStdCatalog();
    const bool loaded = translations->AddCatalog(catalogue->name);
    wxTranslations::Set(translations.release());
    return loaded;
}
