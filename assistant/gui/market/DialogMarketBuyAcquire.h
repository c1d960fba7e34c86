#pragma once

// The generated layout of the market's acquire dialog: one market setting, read-only. The
// Buy/Acquire button (id 1010) reaches OnButtonClickAcquire, whose default only skips the event.

#include "assistant/gui/market/MarketDialogLayout.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>

class DialogMarketBuyAcquire : public wxDialog, public SMarketSettingMembers {
public:
    enum {
        ID_MARKET_BUY_ACQUIRE = 1010,
    };

    DialogMarketBuyAcquire(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = _("Buy/Acquire"),
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                           long style = wxDEFAULT_DIALOG_STYLE);

    int _id = 0;
    int _downloads = 0;
    int _likes = 0;
    wxString _uploader;
    wxString _uploadDate;

protected:
    wxButton* m_buttonAcquire;

    virtual void OnButtonClickAcquire(wxCommandEvent& event) { event.Skip(); }
};
