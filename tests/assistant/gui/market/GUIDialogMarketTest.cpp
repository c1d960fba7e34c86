#include "assistant/gui/market/GUIDialogMarketBuyAcquire.h"
#include "assistant/gui/market/GUIDialogMarketUpload.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/market/MarketTestSupport.h"
#include "tests/assistant/gui/widgets/DialogTestSupport.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

using namespace MarketTest;

namespace {

class UploadProbe : public ModalRun<GUIDialogMarketUpload> {
public:
    UploadProbe() : ModalRun(nullptr) {}
    using DialogMarketUpload::m_buttonUpload;
};

class AcquireProbe : public ModalRun<GUIDialogMarketBuyAcquire> {
public:
    AcquireProbe() : ModalRun(nullptr) {}
    using DialogMarketBuyAcquire::m_buttonAcquire;
};

template <class Dialog>
GuiTest::WindowPtr<Dialog> Start(GuiTest::WindowPtr<Dialog> dialog)
{
    dialog->StartRun();
    GuiTest::Flush();
    return dialog;
}

wxTextCtrl* RemarkField(wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren()) {
        auto* text = dynamic_cast<wxTextCtrl*>(child);
        if (text && text->IsMultiLine() && text->IsEditable())
            return text;
    }
    return nullptr;
}

} // namespace

TEST(MarketUploadDialog, StartsAtLevelSixWithNoFlags)
{
    DialogTestWorld world;
    const auto dialog = Start(GuiTest::WindowPtr<UploadProbe>(new UploadProbe));
    EXPECT_EQ(dialog->GetTitle(), "Upload");
    EXPECT_EQ(dialog->m_buttonUpload->GetId(), 1012);
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->m_buttonUpload);
    GuiTest::RaiseFrom(dialog->m_buttonUpload, wxEVT_BUTTON);
    EXPECT_EQ(dialog->GetReturnCode(), 1012);
    EXPECT_EQ(dialog->_townHallLevel, 0);
    EXPECT_FALSE(dialog->_withBoost);
    EXPECT_FALSE(dialog->_withBK);
    EXPECT_FALSE(dialog->_withAQ);
    EXPECT_TRUE(dialog->_remark.empty());
}

TEST(MarketUploadDialog, RemarkOfEightyCharactersAtMost)
{
    DialogTestWorld world;
    // Characters, not bytes: "é" is two bytes in UTF-8.
    const wxString eighty = wxString(wxUniChar(0xE9), 80);
    for (const auto& [remark, accepted] : {std::pair{eighty, true}, {eighty + "x", false}, {wxString(), true}}) {
        SCOPED_TRACE(remark.length());
        const auto dialog = Start(GuiTest::WindowPtr<UploadProbe>(new UploadProbe));
        wxTextCtrl* field = RemarkField(dialog.get());
        ASSERT_NE(field, nullptr);
        field->ChangeValue(remark);
        if (accepted) {
            GuiTest::RaiseFrom(dialog->m_buttonUpload, wxEVT_BUTTON);
            EXPECT_EQ(dialog->GetReturnCode(), 1012);
            EXPECT_EQ(dialog->_remark, remark);
            continue;
        }
        wxTEST_DIALOG(GuiTest::RaiseFrom(dialog->m_buttonUpload, wxEVT_BUTTON), ExpectError("Remark is too long!"));
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_TRUE(dialog->IsModal());
        EXPECT_EQ(field->GetValue(), remark); // what the player typed stays
    }
}

TEST(MarketAcquireDialog, ConfirmsBeforeEnding)
{
    DialogTestWorld world;
    const auto dialog = Start(GuiTest::WindowPtr<AcquireProbe>(new AcquireProbe));
    EXPECT_EQ(dialog->GetTitle(), "Buy/Acquire");
    EXPECT_EQ(dialog->m_buttonAcquire->GetId(), 1010);
    const char* question = "Your locale setting will be over written, are you sure?";
    wxTEST_DIALOG(GuiTest::RaiseFrom(dialog->m_buttonAcquire, wxEVT_BUTTON), ExpectQuestion(question, wxID_NO));
    EXPECT_TRUE(dialog->IsModal());
    wxTEST_DIALOG(GuiTest::RaiseFrom(dialog->m_buttonAcquire, wxEVT_BUTTON), ExpectQuestion(question, wxID_YES));
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(dialog->GetReturnCode(), 1010);
}

TEST(MarketAcquireDialog, ShowsTheSettingReadOnly)
{
    DialogTestWorld world;
    GuiTest::WindowPtr<AcquireProbe> dialog(new AcquireProbe);
    dialog->_id = 42;
    dialog->_version = "3.00";
    dialog->_townHallLevel = 5;
    dialog->_goldEfficiency = 410000;
    dialog->_elixirEfficiency = 390000;
    dialog->_darkElixirEfficiency = 2100;
    dialog->_withBK = true;
    dialog->_remark = "th9 farming, barch";
    dialog->_runningTime = "1d:1h:0m";
    dialog->_downloads = 12;
    dialog->_likes = 7;
    dialog->_uploader = "alice";
    dialog->_uploadDate = "2015-01-01 08:00:00";
    Start(std::move(dialog)).swap(dialog);
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child); text && text->GetValidator()) {
            EXPECT_FALSE(text->IsEditable()) << text->GetValue();
        }
        if (auto* choice = dynamic_cast<wxChoice*>(child)) {
            EXPECT_FALSE(choice->IsEnabled());
            EXPECT_EQ(choice->GetStringSelection(), "Any Level");
        }
        if (auto* box = dynamic_cast<wxCheckBox*>(child)) {
            EXPECT_FALSE(box->IsEnabled()) << box->GetLabel();
        }
    }
    EXPECT_FALSE(GuiTest::SaveWindowPng(dialog.get(), "DialogMarketBuyAcquire").empty());
}

TEST(MarketUploadDialog, Screenshot)
{
    DialogTestWorld world;
    GuiTest::WindowPtr<UploadProbe> dialog(new UploadProbe);
    dialog->_version = "3.00";
    dialog->_goldEfficiency = 420000;
    dialog->_elixirEfficiency = 410000;
    dialog->_darkElixirEfficiency = 1800;
    dialog->_runningTime = "25h:5m";
    Start(std::move(dialog)).swap(dialog);
    EXPECT_FALSE(GuiTest::SaveWindowPng(dialog.get(), "DialogMarketUpload").empty());
}
