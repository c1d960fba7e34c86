#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/mainwindow/SettingsBinding.h"
#include "assistant/gui/mainwindow/StatsTexts.h"
#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/gui/windows/GUIFrameBulletin.h"
#include "assistant/robot/BSManager.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "assistant/settings/SettingRanges.h"
#include "engine/core/TimeStampText.h"
#include "engine/log/Logging.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "protocol/server/RecordCodecs.h"

#include <wx/datetime.h>
#include <wx/msgdlg.h>

#include <mutex>
#include <string>

namespace {

// The first Pick button of the Upgrade page stands for this key of the picked positions.
constexpr std::int32_t kFirstUpgradePickKey = 7;
constexpr std::int32_t kUpgradePickCount = 5;

// Statistics come with every pass that changes one figure, and the other fields keep their text:
// setting a field lays it out again even when its text stays the same.
void ShowText(wxTextCtrl* field, const wxString& text)
{
    if (field->GetValue() != text)
        field->ChangeValue(text);
}

} // namespace

void GUIFrameMain::On_RobotRunningChanged(bool running)
{
    m_ribbonToolsRobot->SetToolNormalBitmap(ID_RIBBON_START_STOP, running ? bitmapStop : bitmapStart);
    m_ribbonToolsRobot->Refresh();
}

void GUIFrameMain::On_BSVisibleChanged(bool shown)
{
    m_ribbonToolsRobot->SetToolNormalBitmap(ID_RIBBON_SHOW_HIDE_BS, shown ? bitmapHide : bitmapShow);
    m_ribbonToolsRobot->Refresh();
}

void GUIFrameMain::On_RobotPausedChanged(bool paused)
{
    m_ribbonToolsRobot->SetToolNormalBitmap(ID_RIBBON_PAUSE, paused ? bitmapPaused : bitmapPause);
    m_ribbonToolsRobot->Refresh();
}

void GUIFrameMain::On_StatsUpdated(const UIStatsRecord& stats)
{
    SMainWindowStats& kept = Robot::getSingleton().mainWindowStats;
    kept.lastShown = stats;
    const SStatsEfficiency efficiency = StatsEfficiency(stats);
    kept.runMinutes = stats.runMinutes;
    kept.goldPerHour = efficiency.gold;
    kept.elixirPerHour = efficiency.elixir;
    kept.darkElixirPerHour = efficiency.darkElixir;

    const SStatsTexts texts = StatsTexts(stats);
    _ShowStatsTexts(texts);
    ShowText(m_textStatsTownHall, texts.townHall);
}

void GUIFrameMain::_ShowStatsTexts(const SStatsTexts& texts)
{
    const struct {
        wxTextCtrl* gold;
        wxTextCtrl* elixir;
        wxTextCtrl* darkElixir;
        const std::array<wxString, 3>& shown;
    } columns[] = {
        {m_textGoldTotalLoot, m_textElixirTotalLoot, m_textDarkElixirTotalLoot, texts.totalLoot},
        {m_textGoldPerCombat, m_textElixirPerCombat, m_textDarkElixirPerCombat, texts.perCombat},
        {m_textGoldPerHour, m_textElixirPerHour, m_textDarkElixirPerHour, texts.perHour},
        {m_textGoldNetEarning, m_textElixirNetEarning, m_textDarkElixirNetEarning, texts.netEarning},
        {m_textGoldUpgradeSpent, m_textElixirUpgradeSpent, m_textDarkElixirUpgradeSpent, texts.upgradeSpent},
        {m_textGoldCurrent, m_textElixirCurrent, m_textDarkElixirCurrent, texts.current},
    };
    for (const auto& column : columns) {
        ShowText(column.gold, column.shown[0]);
        ShowText(column.elixir, column.shown[1]);
        ShowText(column.darkElixir, column.shown[2]);
    }
    ShowText(m_textGoldElixirPerDay, texts.goldElixirPerDay);
    ShowText(m_textDarkElixirPerDay, texts.darkElixirPerDay);
    ShowText(m_textSearchTimes, texts.searchTimes);
    ShowText(m_textCombatTimes, texts.combatTimes);
    ShowText(m_textAbnormalTimes, texts.abnormalTimes);
    ShowText(m_textAvgSearchTimes, texts.avgSearchTimes);
    ShowText(m_textTotalRunningTime, texts.totalRunningTime);
    ShowText(m_textStatsTrophies, texts.trophies);
    ShowText(m_textIdleBuilders, texts.idleBuilders);
}

void GUIFrameMain::On_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text)
{
    const wxString caption = (success ? _("Success: ") : _("Failed: ")) + operationNames[operation];
    wxMessageBox(wxGetTranslation(Utf8ToWxString(text)), caption,
                 wxOK | (success ? wxICON_INFORMATION : wxICON_ERROR), this);
}

void GUIFrameMain::On_AccountInfoChanged()
{
    m_textAccount->ChangeValue(Utf8ToWxString(Robot::getSingleton().account.AccountName()));
    UpdateTitle();
}

void GUIFrameMain::On_ResponseOperationHistory(Tamsel::Packet& encodedHistory)
{
    Ravelin::OperationHistoryList history;
    ProtocolGameServer::FromPacket(encodedHistory, history);
    m_listActivities->DeleteAllItems();
    for (const Ravelin::SOperationHistory& record : history) {
        const long row = m_listActivities->InsertItem(m_listActivities->GetItemCount(),
                                                      Utf8ToWxString(Tamsel::TimeStampToText(record.time)));
        m_listActivities->SetItem(row, 1, operationNames[record.operation]);
        m_listActivities->SetItem(row, 2, Utf8ToWxString(record.fromWhere));
        m_listActivities->SetItem(row, 3, Utf8ToWxString(record.context));
    }
}

void GUIFrameMain::On_ClearPickedBuilding(std::int32_t index)
{
    if (index < 0 || index >= kUpgradePickCount)
        return;
    const std::int32_t key = kFirstUpgradePickKey + index;
    PickButtons(*this, *this)[static_cast<std::size_t>(key)]->SetLabel(_("Pick"));
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        app.settings.pickBuildings[key] = Ravelin::SBuildingPos{};
    }
    app.settingsModified = true;
    UpdateTitle();
}

void GUIFrameMain::On_BulletinMsg(const Tamsel::String& text, std::int32_t)
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    app.bulletins.push_back({WxStringToUtf8(wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S")), text});
    // An emulator of those versions rendering without OpenGL is kept off screen by moving it; a
    // window opening now would take the player's screen while the robot works.
    BSManager& emulator = BSManager::getSingleton();
    if (emulator.versionKnown && emulator.IsVersionGreaterThan(0, 9, 1, 0) && !emulator.IsGlRenderModeOne())
        return;
    GUIFrameBulletin::Open();
}

void GUIFrameMain::On_MarketListsChanged(std::int32_t listKind, std::int32_t value)
{
    if (g_frameMarket)
        g_frameMarket->OnMarketListsChanged(listKind, value);
}

void GUIFrameMain::On_InventoryOperationResult(std::int32_t operation, std::int32_t settingId)
{
    if (g_frameMarket)
        g_frameMarket->OnInventoryOperationResult(operation, settingId);
}

void GUIFrameMain::On_InventoryDataDownloaded(Tamsel::Packet& encodedSettings)
{
    Ravelin::SUploadedSettingData data;
    ProtocolGameServer::FromPacket(encodedSettings, data);
    // Another player's program wrote it: a value the robot cannot work with replaces nothing.
    if (const std::optional<SSettingOutOfRange> wrong = FindSettingOutOfRange(data.training, data.match,
                                                                              data.troopParams)) {
        const std::string line = "Downloaded setting refused, " + std::string(wrong->field.c_str()) +
                                 " is out of range: " + wrong->value;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, line);
        wxMessageBox(_("The downloaded setting holds a value out of range and was not applied."), _("Error"),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        app.settings.training = data.training;
        app.settings.match = data.match;
        if (!data.troopParams.empty()) {
            app.settings.tune.policies = data.troopParams;
            Robot::getSingleton().PostUIPacket(ProtocolUILogic_Server::MakePacket_SettingsChanged());
        }
        PushSettingsIntoWidgets();
        app.settingsModified = true;
        UpdateTitle();
    }
    wxMessageBox(_("Setting is updated successfully."), _("Success"), wxOK | wxICON_INFORMATION, this);
}
