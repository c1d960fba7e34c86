#include "tests/assistant/gui/harness/ExpectBox.h"

#include <gtest/gtest.h>

namespace GuiTest {

ExpectBox::ExpectBox(const wxString& caption, const wxString& message, long buttons, long icon, int answer)
    : m_caption(caption), m_message(message), m_buttons(buttons), m_icon(icon), m_answer(answer)
{
}

int ExpectBox::OnInvoked(wxMessageDialog* box) const
{
    EXPECT_EQ(box->GetMessage().utf8_string(), m_message.utf8_string());
    EXPECT_EQ(box->GetCaption().utf8_string(), m_caption.utf8_string());
    const long style = box->GetMessageDialogStyle();
    EXPECT_TRUE(style & m_icon) << "style " << style;
    EXPECT_EQ(style & (wxOK | wxCANCEL | wxYES_NO), m_buttons) << "style " << style;
    return m_answer;
}

wxString ExpectBox::GetDefaultDescription() const
{
    return m_caption + " box \"" + m_message + "\"";
}

ExpectBox Hint(const char* text, long icon)
{
    return ExpectBox("Hint", text, wxOK, icon, wxID_OK);
}

} // namespace GuiTest
