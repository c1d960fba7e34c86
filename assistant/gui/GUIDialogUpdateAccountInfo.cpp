#include "assistant/gui/GUIDialogUpdateAccountInfo.h"

#include "assistant/gui/AccountDialogCommon.h"
#include "engine/core/TimeStampText.h"

namespace {

wxString FromUtf8(const Tamsel::String& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

} // namespace

GUIDialogUpdateAccountInfo::GUIDialogUpdateAccountInfo(wxWindow* parent)
    : DialogUpdateAccountInfo(parent, wxID_ANY, _("Account Info"))
{
    const ProtocolGameServer::SAccountInfo account = CopyRobotAccount();
    _qq = FromUtf8(account.QQ);
    _email = FromUtf8(account.email);
    _registerDate = FromUtf8(Tamsel::TimeStampToText(account.createTime));
    _lastLoginDate = FromUtf8(Tamsel::TimeStampToText(account.lastLoginTime));
    _lastLoginIP = FromUtf8(account.lastLoginIP);
}

void GUIDialogUpdateAccountInfo::OnButtonClickUpdate(wxCommandEvent&)
{
    const auto check = [this] { return CheckAccountInfoUpdate(_email, _qq, _currentPassword); };
    if (AcceptAccountInput(this, check))
        EndAccountDialog(this, ID_DIALOG_UPDATE_ACCOUNT_INFO);
}
