#pragma once

// Support for the market window's tests: the application's services and a robot whose game
// session is a recorder, and the expectation of a message box with its exact text.

#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <cstdint>
#include <string>
#include <vector>

namespace MarketTest {

using Bytes = std::vector<std::uint8_t>;

// The whole frame a builder made, or the recorder took.
Bytes FrameBytes(const Tamsel::PacketPtr& packet);

struct MarketWorld {
    MarketWorld();

    // The frames sent since the last call.
    std::vector<Bytes> TakeSent();

    ApplicationServices app;
    std::vector<Bytes> sent;
    // False: the session went away, nothing can be sent.
    bool sessionOpen = true;
    Robot robot;
};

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

ExpectBox ExpectQuestion(const wxString& message, int answer);
ExpectBox ExpectError(const wxString& message);
ExpectBox ExpectHint(const wxString& message);

} // namespace MarketTest
