#include "tests/assistant/gui/mainwindow/RobotCommandsTestSupport.h"

#include "assistant/robot/Robot.h"
#include "protocol/ProtocolUILogic_Client.h"

using GuiTest::ExpectBox;

ExpectBox Refusal(const char* caption, const char* text)
{
    return ExpectBox(caption, text, wxOK, wxICON_ERROR, wxID_OK);
}

std::vector<std::string> ShownLines(RobotCommandsProbe& window, std::size_t from)
{
    window.DrainQueue();
    std::vector<std::string> lines;
    const auto rows = window.LogRows();
    for (std::size_t row = from; row < rows.size(); ++row)
        lines.push_back(rows[row].text.utf8_string());
    return lines;
}

std::optional<bool> VisibilityTold(RobotCommandsProbe& window)
{
    const std::uint32_t visibility = ProtocolUILogic_Client::MakePacket_BSVisibleChanged(true)->GetMessageId();
    std::optional<bool> told;
    std::vector<GUIFrameMain::SPostedMessage> others;
    for (GUIFrameMain::SPostedMessage message; window.uiPacketQueue.Pop(message);) {
        if (message.packet->GetMessageId() != visibility) {
            others.push_back(std::move(message));
            continue;
        }
        std::uint32_t id = 0;
        bool shown = false;
        *message.packet >> id >> shown;
        told = shown;
    }
    for (GUIFrameMain::SPostedMessage& message : others)
        window.uiPacketQueue.Push(std::move(message));
    return told;
}

bool VisibilityWasTold(RobotCommandsProbe& window)
{
    return VisibilityTold(window).has_value();
}

bool RestartWasAsked(RobotCommandsProbe& window)
{
    Robot::getSingleton().JoinBackgroundRestart();
    return VisibilityWasTold(window);
}

EmulatorWindow::EmulatorWindow(Platform::RECT rect)
{
    constexpr std::int32_t kTitleBar = 34;
    Platform::WindowInfo info;
    info.title = u"BlueStacks App Player";
    info.rect = rect;
    info.clientOffset = {0, kTitleBar};
    info.clientWidth = rect.Width();
    info.clientHeight = rect.Height() - kTitleBar;
    info.style = Platform::WS_OVERLAPPEDWINDOW | Platform::WS_VISIBLE;
    handle = windows.AddWindow(info);
}
