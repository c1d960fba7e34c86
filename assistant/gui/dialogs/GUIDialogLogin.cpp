#include "assistant/gui/dialogs/GUIDialogLogin.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/dialogs/AccountRegistry.h"
#include "assistant/gui/widgets/WxText.h"

GUIDialogLogin::GUIDialogLogin(wxWindow* parent) : DialogLogin(parent, wxID_ANY, _("Login"))
{
    m_choiceServer->Append(GameServerEntries());
    const SRememberedAccount remembered = ReadRememberedAccount();
    if (remembered.account)
        _account = wxString::FromUTF8(*remembered.account);
    _rememberAccount = remembered.remember;
}

void GUIDialogLogin::OnButtonClickLogin(wxCommandEvent&)
{
    if (!AcceptAccountInput(this, [this] { return CheckLoginInput(_account, _password); }))
        return;
    RememberLogin(WxStringToUtf8(_account), _rememberAccount);
    EndAccountDialog(this, ID_DIALOG_LOGIN);
}
