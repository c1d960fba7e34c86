#include "assistant/gui/market/GUIDialogMarketBuyAcquire.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"

#include <wx/msgdlg.h>

GUIDialogMarketBuyAcquire::GUIDialogMarketBuyAcquire(wxWindow* parent)
    : DialogMarketBuyAcquire(parent, wxID_ANY, _("Buy/Acquire"))
{
}

void GUIDialogMarketBuyAcquire::OnButtonClickAcquire(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    if (wxMessageBox(_("Your locale setting will be over written, are you sure?"), _("Question"),
                     wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    EndAccountDialog(this, ID_MARKET_BUY_ACQUIRE);
}
