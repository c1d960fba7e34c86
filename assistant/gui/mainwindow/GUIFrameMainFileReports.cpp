#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/mainwindow/SettingsFileTexts.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/log/LogLevel.h"
#include "platform/registry/RegistryStore.h"

#include <wx/msgdlg.h>

#include <utility>

void GUIFrameMain::_TellSettingsRefusedAtStart()
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    const std::optional<SRefusedSettingsFile> refused = std::exchange(app.settingsRefusedAtStart, std::nullopt);
    if (!refused)
        return;
    // The log file has the lines since the load; the Realtime page, which did not exist then, gets
    // them now.
    const struct {
        std::int32_t level;
        std::string text;
    } lines[] = {
        {Tamsel::LOG_LEVEL_ERROR, SettingsLoadFailureLine(refused->result, refused->path)},
        {Tamsel::LOG_LEVEL_WARNING, DefaultSettingsInUseLine(refused->path)},
    };
    for (const auto& line : lines)
        _Post(ProtocolUILogic_Client::MakePacket_LogMessage("Logic", line.level,
                                                            Tamsel::String(line.text.begin(), line.text.end())),
              true);
    startupBoxes.Add(LoadFailureText(refused->result, WideToWxString(SettingsFileWithFolder(refused->path))),
                     _("Error"), wxOK | wxICON_ERROR);
}

void GUIFrameMain::_ListenForRegistryDamage()
{
    damageReportingRegistry = &Platform::GetRegistry();
    // Any thread may find the damage; the box waits for the main loop.
    damageReportingRegistry->SetDamageNotice([this] { CallAfter(&GUIFrameMain::_TellRegistryDamage); });
    // What was found after start-up told its own, before the window listened. A call is queued only
    // for a report: a window shown before its pages are built builds them all before any call it
    // queued, and a start with nothing to tell should not cost it that.
    if (std::optional<std::string> report = damageReportingRegistry->TakeDamageReport())
        CallAfter([this, text = std::move(*report)] {
            if (damageReportingRegistry)
                _ShowRegistryDamage(text);
        });
}

void GUIFrameMain::_StopListeningForRegistryDamage()
{
    if (damageReportingRegistry)
        damageReportingRegistry->SetDamageNotice({});
    damageReportingRegistry = nullptr;
}

void GUIFrameMain::_TellRegistryDamage()
{
    if (!damageReportingRegistry)
        return;
    if (const std::optional<std::string> report = damageReportingRegistry->TakeDamageReport())
        _ShowRegistryDamage(*report);
}

void GUIFrameMain::_ShowRegistryDamage(const std::string& report)
{
    wxMessageBox(Utf8ToWxString(Tamsel::String(report.begin(), report.end())), _("Error"), wxOK | wxICON_ERROR, this);
}
