#pragma once

#include <wx/taskbar.h>
#include <wx/toplevel.h>

// The program's icon in the notification area: a double click or "Restore main window" brings the
// main window back in its normal size (a minimised window is hidden and has no other way back);
// "Exit" asks the main window to close, with the same questions as its own close button.
class MyTaskBarIcon : public wxTaskBarIcon {
public:
    static constexpr int kRestoreId = 10001;
    static constexpr int kExitId = 10002;

    explicit MyTaskBarIcon(wxTopLevelWindow& mainWindow);

protected:
    wxMenu* CreatePopupMenu() override;

private:
    void OnMenuRestore(wxCommandEvent& event);
    void OnMenuExit(wxCommandEvent& event);
    void OnLeftButtonDClick(wxTaskBarIconEvent& event);
    void _ShowMainWindow();

    wxTopLevelWindow& m_mainWindow;

    wxDECLARE_EVENT_TABLE();
};
