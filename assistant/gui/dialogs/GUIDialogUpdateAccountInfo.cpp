#include "assistant/gui/dialogs/GUIDialogUpdateAccountInfo.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/widgets/WxText.h"
#include "engine/core/TimeStampText.h"

GUIDialogUpdateAccountInfo::GUIDialogUpdateAccountInfo(wxWindow* parent)
    : DialogUpdateAccountInfo(parent, wxID_ANY, _("Account Info"))
{
    const ProtocolGameServer::SAccountInfo account = CopyRobotAccount();
    _qq = Utf8ToWxString(account.QQ);
    _email = Utf8ToWxString(account.email);
    _registerDate = Utf8ToWxString(Tamsel::TimeStampToText(account.createTime));
    _lastLoginDate = Utf8ToWxString(Tamsel::TimeStampToText(account.lastLoginTime));
    _lastLoginIP = Utf8ToWxString(account.lastLoginIP);
}

void GUIDialogUpdateAccountInfo::OnButtonClickUpdate(wxCommandEvent&)
{
    const auto check = [this] { return CheckAccountInfoUpdate(_email, _qq, _currentPassword); };
    if (AcceptAccountInput(this, check))
        EndAccountDialog(this, ID_DIALOG_UPDATE_ACCOUNT_INFO);
}
