#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/mainwindow/SettingsFileTexts.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/log/LogLevel.h"

#include <wx/msgdlg.h>

#include <utility>

void GUIFrameMain::_TellSettingsRefusedAtStart()
{
    ApplicationServices& app = ApplicationServices::getSingleton();
    const std::optional<SRefusedSettingsFile> refused = std::exchange(app.settingsRefusedAtStart, std::nullopt);
    if (!refused)
        return;
    // The log file has the line since the load; the Realtime page, which did not exist then, gets
    // it now.
    const std::string line = SettingsLoadFailureLine(refused->result, refused->path);
    _Post(ProtocolUILogic_Client::MakePacket_LogMessage("Logic", Tamsel::LOG_LEVEL_ERROR,
                                                        Tamsel::String(line.begin(), line.end())),
          true);
    wxMessageBox(LoadFailureText(refused->result, WideToWxString(refused->path)), _("Error"), wxOK | wxICON_ERROR,
                 nullptr);
}
