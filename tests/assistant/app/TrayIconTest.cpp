#include "assistant/app/TrayIcon.h"
#include "tests/assistant/gui/harness/GuiTest.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

namespace {

// A main window that records its close requests and stays.
class ClosingProbe : public wxFrame {
public:
    ClosingProbe() : wxFrame(nullptr, wxID_ANY, "main")
    {
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            ++closeRequests;
            forced = event.CanVeto() == false;
        });
    }
    int closeRequests = 0;
    bool forced = false;
};

class TrayProbe : public MyTaskBarIcon {
public:
    using MyTaskBarIcon::CreatePopupMenu;
    using MyTaskBarIcon::MyTaskBarIcon;
};

void Raise(wxEvtHandler& icon, int menuId)
{
    wxCommandEvent command(wxEVT_MENU, menuId);
    icon.ProcessEvent(command);
}

} // namespace

TEST(TrayIcon, MenuRestoresTheWindowAndExitAsksItToClose)
{
    GuiTest::WindowPtr<ClosingProbe> window(new ClosingProbe);
    TrayProbe icon(*window);
    std::unique_ptr<wxMenu> menu(icon.CreatePopupMenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 10001);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "&Restore main window");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetId(), 10002);
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabel(), "E&xit");

    // Minimised to the tray the window is hidden; the menu and a double click bring it back whole.
    for (const bool doubleClick : {false, true}) {
        window->Show();
        window->Maximize(true);
        window->Hide();
        if (doubleClick) {
            wxTaskBarIconEvent click(wxEVT_TASKBAR_LEFT_DCLICK, &icon);
            icon.ProcessEvent(click);
        } else {
            Raise(icon, 10001);
        }
        GuiTest::Flush();
        EXPECT_TRUE(window->IsShown()) << doubleClick;
        EXPECT_FALSE(window->IsMaximized()) << doubleClick;
        EXPECT_FALSE(window->IsIconized()) << doubleClick;
    }

    Raise(icon, 10002);
    EXPECT_EQ(window->closeRequests, 1);
    EXPECT_TRUE(window->forced);
}
