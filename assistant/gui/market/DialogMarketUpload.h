#pragma once

// The generated layout of the market's upload dialog. Its value controls are bound to the members
// below; the Upload button (id 1012) reaches OnButtonClickUpload, whose default only skips the event.

#include "assistant/gui/market/MarketDialogLayout.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>

class DialogMarketUpload : public wxDialog, public SMarketSettingMembers {
public:
    enum {
        ID_MARKET_UPLOAD = 1012,
    };

    DialogMarketUpload(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = _("Upload"),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_DIALOG_STYLE);

protected:
    wxButton* m_buttonUpload;

    virtual void OnButtonClickUpload(wxCommandEvent& event) { event.Skip(); }
};
