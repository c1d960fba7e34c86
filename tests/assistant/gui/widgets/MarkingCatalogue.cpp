#include "tests/assistant/gui/harness/MoCatalogue.h"
#include "tests/assistant/gui/widgets/MarkingCatalogue.h"

#include <wx/arrstr.h>
#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/toolbar.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <string>
#include <utility>

namespace {

// The texts with their translations, as a catalogue in the GNU .mo form.
std::string MarkingMo(const std::vector<wxString>& texts, wxString (*translate)(const wxString&))
{
    std::vector<std::pair<std::string, std::string>> translations;
    for (const auto& text : texts)
        translations.emplace_back(text.utf8_string(), translate(text).utf8_string());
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

void CollectTexts(wxWindow* window, std::vector<wxString>& texts)
{
    const auto add = [&texts](wxString text) {
        text.Replace("\n", " ");
        if (!text.empty())
            texts.push_back(text);
    };
    if (auto* choice = dynamic_cast<wxChoice*>(window)) {
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            add(choice->GetString(i));
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(window)) {
        add(field->GetValue());
    } else if (auto* tools = dynamic_cast<wxRibbonToolBar*>(window)) {
        for (size_t i = 0; i < tools->GetToolCount(); ++i)
            add(tools->GetToolHelpString(tools->GetToolId(tools->GetToolByPos(i))));
    } else if (auto* list = dynamic_cast<wxListCtrl*>(window)) {
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem title;
            title.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, title);
            add(title.GetText());
        }
    } else if (auto* view = dynamic_cast<wxDataViewCtrl*>(window)) {
        for (unsigned column = 0; column < view->GetColumnCount(); ++column)
            add(view->GetColumn(column)->GetTitle());
    } else if (!window->IsTopLevel()) {
        add(window->GetLabel());
    }
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window))
        for (size_t page = 0; page < book->GetPageCount(); ++page)
            add(book->GetPageText(page));
    const bool container = window->IsTopLevel() || dynamic_cast<wxBookCtrlBase*>(window) ||
                           dynamic_cast<wxPanel*>(window) || dynamic_cast<wxRibbonBar*>(window) ||
                           dynamic_cast<wxRibbonPage*>(window) ||
                           dynamic_cast<wxRibbonPanel*>(window);
    if (container)
        for (wxWindow* child : window->GetChildren())
            CollectTexts(child, texts);
}

ScopedMarkingCatalogue::ScopedMarkingCatalogue(const std::vector<wxString>& texts,
                                               wxString (*translate)(const wxString&))
{
    auto* translations = new wxTranslations;
    translations->SetLoader(new CatalogueLoader(MarkingMo(texts, translate)));
    translations->SetLanguage("fr");
    wxTranslations::Set(translations);
    m_loaded = translations->AddCatalog("quillfern");
}

ScopedMarkingCatalogue::~ScopedMarkingCatalogue()
{
    wxTranslations::Set(nullptr);
}
