#include "tests/assistant/gui/mainwindow/RobotCommandsTestSupport.h"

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

bool RestartWasAsked(RobotCommandsProbe& window)
{
    const std::uint32_t shown = ProtocolUILogic_Client::MakePacket_BSVisibleChanged(true)->GetMessageId();
    bool asked = false;
    for (GUIFrameMain::SPostedMessage message; window.uiPacketQueue.Pop(message);)
        asked = asked || message.packet->GetMessageId() == shown;
    return asked;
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
