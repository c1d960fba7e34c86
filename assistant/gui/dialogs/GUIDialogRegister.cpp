#include "assistant/gui/dialogs/GUIDialogRegister.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/dialogs/AccountRegistry.h"
#include "assistant/gui/widgets/WxText.h"

GUIDialogRegister::GUIDialogRegister(wxWindow* parent)
    : DialogRegister(parent, wxID_ANY, _("Register"))
{
    m_choiceServer->Append(GameServerEntries());
}

void GUIDialogRegister::OnButtonClickRegister(wxCommandEvent&)
{
    const auto check = [this] {
        return CheckRegistrationInput(_account, _password, _passwordRetype, _email, _qq);
    };
    if (!AcceptAccountInput(this, check))
        return;
    RememberRegistration(WxStringToUtf8(_account));
    EndAccountDialog(this, ID_DIALOG_REGISTER);
}
