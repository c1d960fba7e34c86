#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/gui/windows/GUIFrameBulletin.h"
#include "assistant/gui/windows/GUIFrameHelp.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/log/Logging.h"

#include <wx/msgdlg.h>

namespace {

template <typename Window>
void DestroyIfOpen(Window*& window)
{
    if (!window)
        return;
    window->Destroy();
    window = nullptr;
}

} // namespace

void GUIFrameMain::OnIconize(wxIconizeEvent& event)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    // Hidden, the window leaves the task bar: only the tray icon could bring it back.
    if (HasTrayIcon())
        Show(!event.IsIconized());
    CatchUpRealtimePage();
}

bool GUIFrameMain::_PlayerAgreesToClose()
{
    if (Robot::getSingleton().thinking &&
        wxMessageBox(_("Robot is still working, quit program?"), _("Question"), wxYES_NO | wxICON_INFORMATION, this) !=
            wxYES)
        return false;
    ApplicationServices& app = ApplicationServices::getSingleton();
    if (!app.settingsModified)
        return true;
    switch (wxMessageBox(_("Setting has been modified, save it?"), _("Save setting?"),
                         wxYES_NO | wxCANCEL | wxICON_INFORMATION, this)) {
    case wxYES: {
        wxRibbonToolBarEvent none;
        OnRibbonToolSave(none);
        // A save that failed or whose file dialog was cancelled leaves the settings modified: quitting
        // now would lose them.
        return !app.settingsModified;
    }
    case wxNO: return true;
    default: return false;
    }
}

void GUIFrameMain::OnClose(wxCloseEvent& event)
{
    if (!_PlayerAgreesToClose()) {
        if (event.CanVeto())
            event.Veto();
        return;
    }
    _Close();
}

void GUIFrameMain::CloseWithoutQuestions()
{
    if (ApplicationServices::getSingleton().settingsModified)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "The settings were changed and not saved: the settings file stays as it was.");
    _Close();
}

void GUIFrameMain::_Close()
{
    DestroyIfOpen(g_frameHelp);
    DestroyIfOpen(g_frameBulletin);
    DestroyIfOpen(g_frameMarket);
    closing = true;
    Robot::getSingleton().OnAppShutdown();
    Destroy();
}
