#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"

#include "platform/registry/RegKey.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace {

SRobotSetup QuietRobot(IEmulatorManager* emulator)
{
    SRobotSetup setup;
    setup.startThread = false;
    setup.emulator = emulator;
    return setup;
}

// The manager reads the registry values when it is made.
std::unique_ptr<BSManager> InstalledEmulator(const std::optional<std::string>& emulatorVersion,
                                             const std::optional<std::string>& helpShownFor)
{
    if (emulatorVersion) {
        Platform::RegKey key(Platform::HKEY_LOCAL_MACHINE, "Software\\BlueStacks");
        key.Create();
        key.SetValue("InstallDir", "/opt/BlueStacks/");
        key.SetValue("Version", *emulatorVersion);
    }
    if (helpShownFor)
        Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).SetValue("Version", *helpShownFor);
    return std::make_unique<BSManager>();
}

} // namespace

MainWindowWorld::MainWindowWorld(std::optional<std::string> emulatorVersion, std::optional<std::string> helpShownFor,
                                 std::unique_ptr<ApplicationServices> services, bool robotFindsEmulator)
    : services(std::move(services)),
      app(*this->services),
      emulator(InstalledEmulator(emulatorVersion, helpShownFor)),
      robot(QuietRobot(robotFindsEmulator ? emulator.get() : nullptr))
{
    app.ResetSettings();
    robot.dataTable.version = "2.50";
}

MainWindowProbe::MainWindowProbe(wxWindow* parent, const TrayIconFactory& makeTrayIcon,
                                 const ServicesWait& waitForServices, GuiTest::Pages pages)
    : GUIFrameMain(parent, makeTrayIcon, waitForServices)
{
    if (pages == GuiTest::Pages::EachOpened)
        GuiTest::OpenEveryPage(*m_notebookMain);
}

void MainWindowProbe::DrainQueue()
{
    wxTimerEvent tick(uiQueueTimer);
    OnUIQueueTimer(tick);
}

Tamsel::WString MainWindowProbe::ChooseFile(const wxString& caption, const wxString& wildcard, long style)
{
    fileDialogs.push_back({caption, wildcard, style});
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "an unexpected file dialog \"" << caption.utf8_string() << "\"";
        return {};
    }
    const Tamsel::WString answer = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    return answer;
}

std::vector<MainWindowProbe::SLogRow> MainWindowProbe::LogRows()
{
    ShowWaitingLogLines();
    std::vector<SLogRow> rows;
    for (long row = 0; row < m_listLog->GetItemCount(); ++row)
        rows.push_back({m_listLog->GetItemText(row, 0), m_listLog->GetItemText(row, 1),
                        m_listLog->GetItemTextColour(row)});
    return rows;
}

Tamsel::IClock::WallTime LocalWallTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return Tamsel::IClock::WallTime(std::chrono::seconds(std::mktime(&local)));
}
