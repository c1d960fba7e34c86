#include "assistant/gui/dialogs/GUIDialogCombatDetails.h"
#include "assistant/gui/dialogs/GUIDialogOtherTroops.h"
#include "assistant/gui/dialogs/GUIDialogTuneParameters.h"
#include "assistant/gui/mainwindow/AccountRequests.h"
#include "assistant/gui/mainwindow/GUIFrameMain.h"
#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/gui/windows/GUIFrameBulletin.h"
#include "assistant/robot/Robot.h"
#include "assistant/session/SessionManager.h"
#include "assistant/settings/ApplicationServices.h"
#include "protocol/server/ProtocolGameServer.h"

void GUIFrameMain::OnButtonClickBulletin(wxCommandEvent&)
{
    GUIFrameBulletin::Open();
}

// The skin is the window's own choice, kept in the registry, not in the settings record.
void GUIFrameMain::OnChoiceSkin(wxCommandEvent&)
{
    const int before = m_uiSkin;
    if (Validate() && TransferDataFromWindow() && m_uiSkin != before)
        ApplicationServices::getSingleton().ApplySkin(m_uiSkin);
}

// Without a game session the window still opens, on the lists the robot holds.
void GUIFrameMain::OnButtonClickMarket(wxCommandEvent&)
{
    if (g_frameMarket) {
        g_frameMarket->Restore();
        g_frameMarket->Raise();
        return;
    }
    SendToGameServer(ProtocolGameServer::Pack_OpenMarket());
    auto* market = new GUIFrameMarket(nullptr);
    market->Show();
    market->Raise();
}

void GUIFrameMain::OnButtonClickDetails(wxCommandEvent&)
{
    GUIDialogCombatDetails dialog(this, Robot::getSingleton());
    dialog.ShowModal();
}

// The dialog writes every tick into the settings at once, so whatever ends it, a change is kept.
void GUIFrameMain::OnButtonClickOtherTroops(wxCommandEvent& event)
{
    GUIDialogOtherTroops dialog(this, OtherTroopsSettingIndex(event.GetId()));
    dialog.ShowModal();
    if (!dialog.IsModified())
        return;
    ApplicationServices::getSingleton().settingsModified = true;
    UpdateTitle();
}

// The editor itself marks the settings modified and tells the robot; the title follows here.
void GUIFrameMain::OnButtonClickTuneParameters(wxCommandEvent&)
{
    GUIDialogTuneParameters dialog(this);
    if (dialog.ShowModal() == DialogTuneParameters::ID_TUNE_OK && dialog.IsModified())
        UpdateTitle();
}
