#include "assistant/gui/mainwindow/GUIFrameMain.h"

#include "assistant/gui/mainwindow/PlayerWindowCalls.h"
#include "assistant/gui/windows/GUIFrameHelp.h"
#include "assistant/robot/Robot.h"
#include "platform/window/WindowCallLimit.h"

#include <wx/datetime.h>

namespace {

constexpr int kRealtimePage = 5;

} // namespace

void GUIFrameMain::OnRibbonToolStartStop(wxRibbonToolBarEvent&)
{
    // Stop gives the emulator's window back to the player.
    const Platform::ScopedWindowCallLimit windowCalls(kPlayerWindowCallsLimit);
    Robot& robot = Robot::getSingleton();
    if (robot.thinking) {
        robot.ToggleStartStop();
        return;
    }
    // The start time of the first start of this run stays.
    if (m_startTime.empty()) {
        m_startTime = wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S");
        m_textStartTime->ChangeValue(m_startTime);
    }
    m_notebookMain->SetSelection(kRealtimePage);
    robot.ToggleStartStop();
}

void GUIFrameMain::OnRibbonToolHelp(wxRibbonToolBarEvent&)
{
    GUIFrameHelp::Open();
}
