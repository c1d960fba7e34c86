#include "assistant/gui/market/GUIDialogMarketUpload.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"

#include <wx/msgdlg.h>

GUIDialogMarketUpload::GUIDialogMarketUpload(wxWindow* parent) : DialogMarketUpload(parent, wxID_ANY, _("Upload"))
{
    _withBoost = false;
    _withBK = false;
    _withAQ = false;
}

void GUIDialogMarketUpload::OnButtonClickUpload(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    if (_remark.length() > kLongestRemark) {
        wxMessageBox(_("Remark is too long!"), _("Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    EndAccountDialog(this, ID_MARKET_UPLOAD);
}
