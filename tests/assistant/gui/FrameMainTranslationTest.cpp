#include "tests/assistant/gui/MarkingCatalogue.h"
#include "tests/assistant/gui/ProbeFrame.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <wx/bookctrl.h>
#include <wx/ribbon/bar.h>

#include <gtest/gtest.h>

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

    std::vector<wxString> shown;
    {
        const ScopedMarkingCatalogue catalogue(english);
        ASSERT_TRUE(catalogue.Loaded());
        WindowPtr<ProbeFrame> frame(new ProbeFrame);
        CollectTexts(&*frame, shown);
    }

    ASSERT_EQ(shown.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i)
        EXPECT_EQ(shown[i].utf8_string(), Marked(english[i]).utf8_string());
}
