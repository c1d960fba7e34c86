#include "assistant/app/TrayIcon.h"

#include "engine/log/Logging.h"

#include <wx/menu.h>

wxBEGIN_EVENT_TABLE(MyTaskBarIcon, wxTaskBarIcon)
    EVT_MENU(MyTaskBarIcon::kRestoreId, MyTaskBarIcon::OnMenuRestore)
    EVT_MENU(MyTaskBarIcon::kExitId, MyTaskBarIcon::OnMenuExit)
    EVT_TASKBAR_LEFT_DCLICK(MyTaskBarIcon::OnLeftButtonDClick)
wxEND_EVENT_TABLE()

MyTaskBarIcon::MyTaskBarIcon(wxTopLevelWindow& mainWindow) : m_mainWindow(mainWindow) {}

wxMenu* MyTaskBarIcon::CreatePopupMenu()
{
    auto* menu = new wxMenu;
    menu->Append(kRestoreId, "&Restore main window");
    menu->Append(kExitId, "E&xit");
    return menu;
}

void MyTaskBarIcon::OnMenuRestore(wxCommandEvent&)
{
    _ShowMainWindow();
}

void MyTaskBarIcon::OnMenuExit(wxCommandEvent&)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    m_mainWindow.Close(true);
}

void MyTaskBarIcon::OnLeftButtonDClick(wxTaskBarIconEvent&)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    _ShowMainWindow();
}

void MyTaskBarIcon::_ShowMainWindow()
{
    m_mainWindow.Show(true);
    m_mainWindow.Iconize(false);
    m_mainWindow.Maximize(false);
    m_mainWindow.Raise();
}
