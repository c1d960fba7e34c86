#pragma once

#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace GuiTest {

// A message box with exactly this caption, text, buttons (wxOK or wxYES_NO) and icon, answered
// with `answer`.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    ExpectBox(const wxString& caption, const wxString& message, long buttons, long icon, int answer);

protected:
    int OnInvoked(wxMessageDialog* box) const override;
    wxString GetDefaultDescription() const override;

private:
    wxString m_caption;
    wxString m_message;
    long m_buttons;
    long m_icon;
    int m_answer;
};

// The windows' notice: "Hint" with OK, answered with OK.
ExpectBox Hint(const char* text, long icon = wxICON_INFORMATION);

} // namespace GuiTest
