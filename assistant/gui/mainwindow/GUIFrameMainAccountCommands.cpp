#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/dialogs/GUIDialogAccountStats.h"
#include "assistant/gui/dialogs/GUIDialogLogin.h"
#include "assistant/gui/dialogs/GUIDialogModifyPassword.h"
#include "assistant/gui/dialogs/GUIDialogRegister.h"
#include "assistant/gui/dialogs/GUIDialogUpdateAccountInfo.h"
#include "assistant/gui/mainwindow/GUIFrameMain.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/robot/Robot.h"
#include "assistant/session/SessionManager.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/core/Clock.h"
#include "protocol/server/ProtocolGameServer.h"

#include <wx/msgdlg.h>

namespace {

// The game session the requests of a logged-in player go through; none without a network.
Tamsel::SessionPlayerPtr CurrentGameSession()
{
    SessionManager* sessions = SessionManager::getSingletonPtr();
    return sessions ? sessions->GetCurrentSession() : Tamsel::SessionPlayerPtr();
}

// Tells the player, unless there is nothing to say; false when the dialog is not to open.
bool MayOpenAccountDialog(const SAccountButtonAnswer& answer)
{
    if (answer.hint)
        wxMessageBox(wxGetTranslation(answer.hint), _("Hint"), wxOK | wxICON_INFORMATION);
    return answer.openDialog;
}

// The robot when the player is logged in; otherwise the player is told so and gets none.
Robot* LoggedInRobot()
{
    Robot& robot = Robot::getSingleton();
    if (robot.serverState == 3)
        return &robot;
    wxMessageBox(_("Not login yet!"), _("Error"), wxOK | wxICON_ERROR);
    return nullptr;
}

// Stores the server the player chose; true when it differs from the one before.
bool ChooseServer(Robot& robot, int serverIndex)
{
    return robot.serverIndex.exchange(serverIndex) != serverIndex;
}

// The stored login or registration goes out on the link that is up, or a connect to the chosen
// server sends it once its link is ready. A link to the server the player left goes first.
void SendOrConnect(Robot& robot, bool serverChanged, const ServerAccount::SLinkRequest& request)
{
    SessionManager* sessions = SessionManager::getSingletonPtr();
    if (serverChanged && sessions)
        sessions->DropCurrentSession();
    if (robot.serverState != 4 && sessions
        && (request.registration ? sessions->SendRegister(request.text) : sessions->SendLogin(request.text)))
        return;
    ApplicationServices::getSingleton().ConnectGameServer(robot.serverIndex);
}

// A logged-in player's request that a dialog fills in. It goes on the session that was current
// when the button was pressed: a link that dropped meanwhile takes nothing more.
template <class Dialog, class MakeRequest>
void SendFromDialog(wxWindow* parent, int acceptedResult, MakeRequest makeRequest)
{
    if (!LoggedInRobot())
        return;
    const Tamsel::SessionPlayerPtr session = CurrentGameSession();
    if (!session)
        return;
    Dialog dialog(parent);
    if (dialog.ShowModal() != acceptedResult)
        return;
    Tamsel::PacketPtr request = makeRequest(dialog);
    session->SendPacket(request);
}

} // namespace

void GUIFrameMain::OnButtonClickLogin(wxCommandEvent&)
{
    Robot& robot = Robot::getSingleton();
    if (!MayOpenAccountDialog(
            AnswerLoginButton(robot.serverState, robot.account.IsKnown(), !robot.account.LoginText().empty())))
        return;
    GUIDialogLogin dialog(this);
    dialog._serverIndex = robot.serverIndex;
    if (dialog.ShowModal() != ID_DIALOG_LOGIN)
        return;
    const Tamsel::String digest = PasswordDigest(dialog._password);
    robot.account.Modify([&](ProtocolGameServer::SAccountInfo& record) { record.password = digest; });
    const bool serverChanged = ChooseServer(robot, dialog._serverIndex);
    const Tamsel::String text =
        MakeLoginText(AccountNameOf(dialog._account), digest, robot.clientVersion, robot.clientKey);
    robot.account.StoreLoginText(text);
    SendOrConnect(robot, serverChanged, {false, text});
}

void GUIFrameMain::OnButtonClickRegister(wxCommandEvent&)
{
    Robot& robot = Robot::getSingleton();
    const bool anyTextStored = !robot.account.LoginText().empty() || !robot.account.RegisterText().empty();
    if (!MayOpenAccountDialog(AnswerRegisterButton(robot.serverState, robot.account.IsKnown(), anyTextStored)))
        return;
    GUIDialogRegister dialog(this);
    dialog._serverIndex = robot.serverIndex;
    if (dialog.ShowModal() != ID_DIALOG_REGISTER)
        return;
    const bool serverChanged = ChooseServer(robot, dialog._serverIndex);
    const Tamsel::String text =
        MakeRegisterText(AccountNameOf(dialog._account), PasswordDigest(dialog._password),
                         WxStringToUtf8(dialog._email), WxStringToUtf8(dialog._qq), robot.clientVersion, robot.clientKey);
    robot.account.StoreRegisterText(text);
    SendOrConnect(robot, serverChanged, {true, text});
}

void GUIFrameMain::OnButtonClickModifyPassword(wxCommandEvent&)
{
    SendFromDialog<GUIDialogModifyPassword>(this, ID_DIALOG_MODIFY_PASSWORD, [](GUIDialogModifyPassword& dialog) {
        const Tamsel::String newDigest = PasswordDigest(dialog._newPassword);
        // Awaited before it goes out: the answer comes on the robot thread, maybe before the send returns.
        Robot::getSingleton().account.AwaitPasswordChange(newDigest);
        return ProtocolGameServer::Pack_ModifyPassword(PasswordDigest(dialog._oldPassword), newDigest);
    });
}

void GUIFrameMain::OnButtonClickUpdateAccountInfo(wxCommandEvent&)
{
    SendFromDialog<GUIDialogUpdateAccountInfo>(
        this, ID_DIALOG_UPDATE_ACCOUNT_INFO, [](GUIDialogUpdateAccountInfo& dialog) {
            return ProtocolGameServer::Pack_UpdateAccountInfo(PasswordDigest(dialog._currentPassword), "",
                                                              WxStringToUtf8(dialog._email), WxStringToUtf8(dialog._qq));
        });
}

void GUIFrameMain::OnButtonClickAccountStats(wxCommandEvent&)
{
    if (!LoggedInRobot())
        return;
    GUIDialogAccountStats dialog(this);
    dialog.ShowModal();
}

void GUIFrameMain::OnButtonClickQuery(wxCommandEvent&)
{
    if (!LoggedInRobot())
        return;
    const std::uint64_t now = Tamsel::MonotonicMilliseconds();
    if (!queryQuota.Allows(now))
        return;
    const Tamsel::SessionPlayerPtr session = CurrentGameSession();
    if (!session)
        return;
    Tamsel::PacketPtr request = ProtocolGameServer::Pack_QueryOperationHistory(QueryStartTime(m_dateStart->GetValue()));
    if (session->SendPacket(request))
        queryQuota.Take(now);
}
