// The market window's commands: each checks what it can here, asks the player where the action
// changes something and hands one request to the current game session. None changes a list: the
// server's answers do, through the robot and the main window.

#include "assistant/gui/market/GUIDialogMarketBuyAcquire.h"
#include "assistant/gui/market/GUIDialogMarketUpload.h"
#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/gui/market/MarketRequests.h"
#include "assistant/gui/market/MarketUploadSize.h"
#include "assistant/gui/widgets/BillboardFigures.h"
#include "assistant/gui/widgets/HintBox.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/core/TimeStampText.h"
#include "engine/log/Logging.h"
#include "network/PacketLimits.h"
#include "protocol/server/OperationCodes.h"
#include "protocol/server/ProtocolGameServer.h"

#include <wx/msgdlg.h>

#include <mutex>

namespace {

// Logged in to the server (the robot's session state).
constexpr std::int32_t kLoggedIn = 3;

void ShowError(wxWindow* parent, const wxString& text)
{
    wxMessageBox(text, _("Error"), wxOK | wxICON_ERROR, parent);
}

// "%dh:%dm", or "%dm" under an hour.
wxString ShortRunningTimeText(std::int32_t minutes)
{
    const std::int32_t hours = minutes / 60;
    if (hours != 0)
        return wxString::Format(_("%dh:%dm"), hours, minutes % 60);
    return wxString::Format(_("%dm"), minutes % 60);
}

} // namespace

void GUIFrameMarket::OnButtonClickMarketPage(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_MARKET_LIST: _ListMarket(); break;
    case ID_MARKET_ACQUIRE: _AcquireSelected(); break;
    case ID_MARKET_LIKE: _LikeSelected(); break;
    default: break;
    }
}

void GUIFrameMarket::OnButtonClickInventory(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_INVENTORY_UPLOAD: _UploadSetting(); break;
    case ID_INVENTORY_DOWNLOAD: _DownloadOrRemoveSelected(ProtocolGameServer::eOpDownloadSetting); break;
    case ID_INVENTORY_REMOVE: _DownloadOrRemoveSelected(ProtocolGameServer::eOpRemoveSetting); break;
    default: break;
    }
}

void GUIFrameMarket::_ListMarket()
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    Robot* robot = _LoggedInRobot();
    if (!robot)
        return;
    _Send(*robot, ProtocolGameServer::Pack_QueryMarketItems(false, TownHallOfChoice(_townHallLevel)));
}

void GUIFrameMarket::_AcquireSelected()
{
    const std::optional<std::int32_t> id = _SelectedId(_listMarket);
    Robot* robot = Robot::getSingletonPtr();
    if (!id || !robot)
        return;
    GUIDialogMarketBuyAcquire dialog(this);
    {
        std::lock_guard lock(robot->marketLock);
        const auto found = robot->marketList.find(*id);
        if (found == robot->marketList.end())
            return;
        const Ravelin::SUploadedSettingInfo& record = found->second;
        dialog._id = record.id;
        dialog._version = Utf8ToWxString(record.version);
        dialog._townHallLevel = ChoiceOfTownHall(record.townHall);
        dialog._goldEfficiency = record.goldEfficiency;
        dialog._elixirEfficiency = record.elixirEfficiency;
        dialog._darkElixirEfficiency = record.darkElixirEfficiency;
        dialog._withBoost = record.useBoost;
        dialog._withBK = record.useBK;
        dialog._withAQ = record.useAQ;
        dialog._remark = Utf8ToWxString(record.remark);
        dialog._runningTime = MarketRunningTimeText(record.runningMinutes);
        dialog._downloads = record.downloads;
        dialog._likes = record.likes;
        dialog._uploader = Utf8ToWxString(record.uploader);
        dialog._uploadDate = Utf8ToWxString(Tamsel::TimeStampToText(record.uploadTime));
    }
    if (!_LoggedInRobot())
        return;
    if (dialog.ShowModal() != DialogMarketBuyAcquire::ID_MARKET_BUY_ACQUIRE)
        return;
    _Send(*robot, ProtocolGameServer::Pack_InventoryOperation(*id, ProtocolGameServer::eOpBuyAcquire, 0));
}

void GUIFrameMarket::_LikeSelected()
{
    const std::optional<std::int32_t> id = _SelectedId(_listMarket);
    if (!id)
        return;
    Robot* robot = _LoggedInRobot();
    if (!robot ||
        !_Confirm(wxString::Format(_("Are you sure to give like to the uploaded setting with ID: %d?"), *id)))
        return;
    _Send(*robot, ProtocolGameServer::Pack_InventoryOperation(*id, ProtocolGameServer::eOpLike, 0));
}

void GUIFrameMarket::OnButtonClickUploadBillboard(wxCommandEvent&)
{
    Robot* robot = _LoggedInRobot();
    if (!robot)
        return;
    const UIStatsRecord& stats = robot->mainWindowStats.lastShown;
    switch (CheckBillboardUpload(stats.runMinutes, stats.lootGold, stats.lootElixir)) {
    case EBillboardUpload::eRunTooShort:
        ShowHint(this, _("You need run Quillfern more than 12 hours to upload your stats."));
        return;
    case EBillboardUpload::eEfficiencyTooLow:
        ShowHint(this, _("You efficiency is too low."));
        return;
    case EBillboardUpload::eAllowed:
        break;
    }
    _Send(*robot, ProtocolGameServer::Pack_UploadBillboardItem(MakeBillboardItem(stats, robot->townHallLevel)));
}

void GUIFrameMarket::_UploadSetting()
{
    Robot* robot = _LoggedInRobot();
    ApplicationServices* app = ApplicationServices::getSingletonPtr();
    if (!robot || !app)
        return;
    const SMainWindowStats& figures = robot->mainWindowStats;
    GUIDialogMarketUpload dialog(this);
    {
        std::lock_guard lock(app->settingsMutex);
        dialog._version = Utf8ToWxString(SettingsVersionText(app->settings.version));
    }
    dialog._goldEfficiency = figures.goldPerHour;
    dialog._elixirEfficiency = figures.elixirPerHour;
    dialog._darkElixirEfficiency = figures.darkElixirPerHour;
    dialog._runningTime = ShortRunningTimeText(figures.runMinutes);
    if (dialog.ShowModal() != DialogMarketUpload::ID_MARKET_UPLOAD)
        return;

    Ravelin::SUploadedSettingInfo info;
    info.version = WxStringToUtf8(dialog._version);
    info.townHall = TownHallOfChoice(dialog._townHallLevel);
    info.goldEfficiency = figures.goldPerHour;
    info.elixirEfficiency = figures.elixirPerHour;
    info.darkElixirEfficiency = figures.darkElixirPerHour;
    info.runningMinutes = figures.runMinutes;
    info.useBK = dialog._withBK;
    info.useAQ = dialog._withAQ;
    info.useBoost = dialog._withBoost;
    info.remark = WxStringToUtf8(dialog._remark);
    Ravelin::SUploadedSettingData data;
    {
        std::lock_guard lock(app->settingsMutex);
        data = UploadedDataOf(app->settings);
    }
    const Tamsel::PacketPtr request = ProtocolGameServer::Pack_UploadSetting(info, data);
    const std::uint32_t limit = Network::GetMaxPacketSize();
    if (!FitsOneFrame(request->GetSize(), limit)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR,
                     "Setting upload refused: " << request->GetSize() << " bytes, one frame holds " << limit);
        ShowError(this, wxString::Format(_("The setting is too large to upload: %u bytes, at most %u."),
                                         request->GetSize(), limit));
        return;
    }
    _Send(*robot, request);
}

void GUIFrameMarket::_DownloadOrRemoveSelected(std::int32_t operation)
{
    const std::optional<std::int32_t> id = _SelectedId(_listInventory);
    if (!id)
        return;
    Robot* robot = _LoggedInRobot();
    if (!robot)
        return;
    const wxString question =
        operation == ProtocolGameServer::eOpDownloadSetting
            ? _("Are you sure to download the setting with ID: %d? Your local setting will be over written!")
            : _("Are you sure to remove the uploaded setting with ID: %d?");
    if (!_Confirm(wxString::Format(question, *id)))
        return;
    _Send(*robot, ProtocolGameServer::Pack_InventoryOperation(*id, operation, 0));
}

std::optional<std::int32_t> GUIFrameMarket::_SelectedId(wxListCtrl* list)
{
    const long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item == -1)
        return std::nullopt;
    return static_cast<std::int32_t>(static_cast<long>(list->GetItemData(item)));
}

Robot* GUIFrameMarket::_LoggedInRobot()
{
    Robot* robot = Robot::getSingletonPtr();
    if (robot && robot->serverState == kLoggedIn)
        return robot;
    ShowError(this, _("Not login yet!"));
    return nullptr;
}

void GUIFrameMarket::_Send(Robot& robot, const Tamsel::PacketPtr& request)
{
    if (!robot.SendToGameServer(request))
        ShowError(this, _("Not login yet!"));
}

bool GUIFrameMarket::_Confirm(const wxString& question)
{
    return wxMessageBox(question, _("Question"), wxYES_NO | wxICON_QUESTION, this) == wxYES;
}
