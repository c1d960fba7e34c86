#include "tests/assistant/gui/ProbeFrame.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <wx/bookctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/translation.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using GuiTest::WindowPtr;

namespace {

// Every text the window shows, in a fixed order: labels, tool help strings, choice entries,
// initial field texts and page titles. Composite controls (lists, data view, date picker) are
// not entered: their parts are the toolkit's. A wrapped label is read back unwrapped.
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

wxString Marked(const wxString& text)
{
    return "{" + text + "}";
}

// A message catalogue in the GNU .mo form that translates each text into itself in braces.
std::string MoCatalogue(const std::vector<wxString>& texts)
{
    std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"}};
    for (const auto& text : texts)
        entries.emplace_back(text.utf8_string(), Marked(text).utf8_string());

    const auto count = static_cast<uint32_t>(entries.size());
    const uint32_t originals = 28;
    const uint32_t translations = originals + 8 * count;
    uint32_t stringsAt = translations + 8 * count;
    std::vector<uint32_t> header = {0x950412de, 0, count, originals, translations, 0, stringsAt};
    std::vector<uint32_t> tables(4 * count);
    std::string strings;
    for (int side = 0; side < 2; ++side) {
        for (uint32_t i = 0; i < count; ++i) {
            const std::string& s = side == 0 ? entries[i].first : entries[i].second;
            tables[2 * (side * count + i)] = static_cast<uint32_t>(s.size());
            tables[2 * (side * count + i) + 1] = stringsAt + static_cast<uint32_t>(strings.size());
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

// With a catalogue that translates every text, the window shows no text untranslated: nothing
// bypasses the catalogue.
TEST(FrameMainTranslation, EveryTextPassesThroughTheCatalogue)
{
    std::vector<wxString> english;
    {
        WindowPtr<ProbeFrame> frame(new ProbeFrame);
        CollectTexts(&*frame, english);
    }
    ASSERT_GT(english.size(), 400u);

    auto* translations = new wxTranslations;
    translations->SetLoader(new CatalogueLoader(MoCatalogue(english)));
    translations->SetLanguage("fr");
    wxTranslations::Set(translations);
    ASSERT_TRUE(translations->AddCatalog("quillfern"));
    std::vector<wxString> shown;
    {
        WindowPtr<ProbeFrame> frame(new ProbeFrame);
        CollectTexts(&*frame, shown);
    }
    wxTranslations::Set(nullptr);

    ASSERT_EQ(shown.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i)
        EXPECT_EQ(shown[i].utf8_string(), Marked(english[i]).utf8_string());
}
