#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/widgets/DesktopOpen.h"
#include "assistant/gui/widgets/HintBox.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/robot/BSManager.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/io/Path.h"
#include "engine/log/Logging.h"
#include "engine/text/StringUtil.h"
#include "protocol/ProtocolUILogic_Server.h"

#include <wx/msgdlg.h>

#include <array>
#include <mutex>

namespace {

// Robot::ReloadDataFor's bits.
constexpr std::uint32_t kGameLanguageData = 0x01;
constexpr std::uint32_t kChristmasData = 0x10;

// "Level 5 or less", "Level 6" and "Level 7" cannot raid for dark elixir or trophies yet.
constexpr int kHighestLevelWithoutDarkElixir = 2;
constexpr int kPreferGoldAndElixir = 0;

constexpr const char* kRobotIsWorking = "Robot is working, operate this when it is idle.";
constexpr const char* kLocaleDataMissing = "Some data for this locale is missing! Robot may NOT work property.";

// The log line of each game client, by the index the "COC Client:" choice stores.
constexpr std::array<const char*, kGameClientCount> kGameClientChanged = {
    "COC game client changed to Super Cell.", "COC game client changed to wdj(guopan).",
    "COC game client changed to kunlun.",     "COC game client changed to uc(9you).",
    "COC game client changed to baidu.",      "COC game client changed to lenovo.",
    "COC game client changed to OPPO.",       "COC game client changed to 360.",
    "COC game client changed to anzhi.",      "COC game client changed to huawei.",
};

void ShowError(wxWindow* parent, const char* caption, const char* text)
{
    wxMessageBox(wxGetTranslation(text), wxGetTranslation(caption), wxOK | wxICON_ERROR, parent);
}

} // namespace

void GUIFrameMain::OnRibbonToolPause(wxRibbonToolBarEvent&)
{
    Robot::getSingleton().TogglePauseUnPause();
}

void GUIFrameMain::OnChoiceLevel(wxCommandEvent&)
{
    const int level = m_choiceLevel->GetSelection();
    if (level != wxNOT_FOUND && level <= kHighestLevelWithoutDarkElixir)
        m_choicePrefer->SetSelection(kPreferGoldAndElixir);
}

void GUIFrameMain::_ShowGameLanguage(std::int32_t language)
{
    m_ribbonToolsCOCLanguage->ToggleTool(ID_RIBBON_COC_CHINESE, language == 0);
    m_ribbonToolsCOCLanguage->ToggleTool(ID_RIBBON_COC_ENGLISH, language != 0);
}

void GUIFrameMain::OnRibbonToolCOCLanguage(wxRibbonToolBarEvent& event)
{
    const int clicked = event.GetId();
    if (clicked != ID_RIBBON_COC_CHINESE && clicked != ID_RIBBON_COC_ENGLISH)
        return;
    ApplicationServices& app = ApplicationServices::getSingleton();
    Robot& robot = Robot::getSingleton();
    if (robot.thinking) {
        // The click has already flipped its tool: both go back to the language still in use.
        _ShowGameLanguage(app.gameLanguage);
        ShowError(this, "Hint", kRobotIsWorking);
        return;
    }
    // The two tools act as a pair, so a click on the checked one switches to the other language.
    const bool checked = m_ribbonToolsCOCLanguage->GetToolState(clicked);
    app.gameLanguage = (clicked == ID_RIBBON_COC_CHINESE) == checked ? 0 : 1;
    _ShowGameLanguage(app.gameLanguage);
    // The sounds of the old language must be loaded before they can be replaced.
    _WaitForSounds();
    if (robot.ReloadDataFor(kGameLanguageData))
        ShowHint(this, _("COC Language changed successfully!"));
    else
        ShowError(this, "Error", kLocaleDataMissing);
}

void GUIFrameMain::OnChoiceCOCClient(wxCommandEvent&)
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    if (!Validate() || !TransferDataFromWindow() || m_cocClient == app.gameClient)
        return;
    if (m_cocClient < 0 || m_cocClient >= kGameClientCount)
        return;
    app.gameClient = m_cocClient;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, kGameClientChanged[static_cast<std::size_t>(m_cocClient)]);
    BSManager::getSingleton().CopyKeyMappingFile(m_cocClient, true);
}

void GUIFrameMain::OnButtonClickResetStats(wxCommandEvent&)
{
    Robot::getSingleton().PostUIPacket(ProtocolUILogic_Server::MakePacket_ResetStats());
    SStatsTexts zero;
    for (auto* row : {&zero.totalLoot, &zero.perCombat, &zero.perHour, &zero.netEarning, &zero.upgradeSpent,
                      &zero.current})
        row->fill("0");
    zero.goldElixirPerDay = zero.darkElixirPerDay = "0/0";
    for (wxString* text : {&zero.searchTimes, &zero.combatTimes, &zero.abnormalTimes, &zero.avgSearchTimes,
                           &zero.totalRunningTime, &zero.trophies, &zero.idleBuilders})
        *text = "0";
    _ShowStatsTexts(zero);
}

void GUIFrameMain::OnCheckChristmasVersion(wxCommandEvent&)
{
    Robot& robot = Robot::getSingleton();
    if (robot.thinking) {
        m_checkChristmasVersion->SetValue(!m_checkChristmasVersion->GetValue());
        ShowError(this, "Hint", kRobotIsWorking);
        return;
    }
    if (!Validate() || !TransferDataFromWindow())
        return;
    ApplicationServices& app = ApplicationServices::getSingleton();
    {
        std::lock_guard lock(app.settingsMutex);
        app.settings.sys.christmasVersion = m_christmasVersion;
        app.settingsModified = true;
    }
    UpdateTitle();
    // Not under the settings mutex: the robot copies the record under it on every tick, and the box
    // would hold it up for as long as the player leaves the box open.
    if (!robot.ReloadDataFor(kChristmasData))
        ShowError(this, "Error", kLocaleDataMissing);
}

void GUIFrameMain::OnButtonClickCleanNow(wxCommandEvent&)
{
    const std::int32_t deleted = Robot::CleanScreenshots(0);
    ShowHint(this, wxString::Format(_("Cleaned %d files."), deleted));
}

void GUIFrameMain::OnButtonClickOpenFolder(wxCommandEvent&)
{
    Tamsel::WString folder;
    Tamsel::StringUtil::Utf8ToWide(Tamsel::Path("./screenshots/", true).ToString(), folder);
    OpenInShell(folder);
}

void GUIFrameMain::OpenInShell(const Tamsel::WString& target)
{
    OpenWithDesktop(this, target);
}

void GUIFrameMain::OnChoiceUILanguage(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    ApplicationServices::getSingleton().uiLanguage = m_uiLanguage;
    ShowHint(this, _("UI Language has been changed, restart the program to take effect."));
}
