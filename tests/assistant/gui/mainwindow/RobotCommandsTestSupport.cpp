#include "tests/assistant/gui/mainwindow/RobotCommandsTestSupport.h"

#include "assistant/robot/Robot.h"
#include "protocol/ProtocolUILogic_Client.h"

using GuiTest::ExpectBox;

ExpectBox Refusal(const char* caption, const char* text)
{
    return ExpectBox(caption, text, wxOK, wxICON_ERROR, wxID_OK);
}

namespace {

std::vector<std::string> LogLines(RobotCommandsProbe& window, std::size_t from)
{
    std::vector<std::string> lines;
    const auto rows = window.LogRows();
    for (std::size_t row = from; row < rows.size(); ++row)
        lines.push_back(rows[row].text.utf8_string());
    return lines;
}

// What the message says of the emulator's window, when it tells the window shown or hidden.
std::optional<bool> VisibilityIn(const GUIFrameMain::SPostedMessage& message)
{
    static const std::uint32_t visibility =
        ProtocolUILogic_Client::MakePacket_BSVisibleChanged(true)->GetMessageId();
    if (message.packet->GetMessageId() != visibility)
        return std::nullopt;
    std::uint32_t id = 0;
    bool shown = false;
    *message.packet >> id >> shown;
    return shown;
}

} // namespace

std::vector<std::string> ShownLines(RobotCommandsProbe& window, std::size_t from)
{
    window.DrainQueue();
    return LogLines(window, from);
}

std::vector<std::string> ShownLinesNotingVisibility(RobotCommandsProbe& window, std::size_t from,
                                                    std::optional<bool>& told)
{
    for (GUIFrameMain::SPostedMessage message; window.uiPacketQueue.Pop(message);) {
        if (const std::optional<bool> shown = VisibilityIn(message))
            told = shown;
        else
            DispatchUIMessage(*message.packet, window);
    }
    return LogLines(window, from);
}

std::optional<bool> VisibilityTold(RobotCommandsProbe& window)
{
    std::optional<bool> told;
    std::vector<GUIFrameMain::SPostedMessage> others;
    for (GUIFrameMain::SPostedMessage message; window.uiPacketQueue.Pop(message);) {
        if (const std::optional<bool> shown = VisibilityIn(message))
            told = shown;
        else
            others.push_back(std::move(message));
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
