#include "platform/window/WindowTypes.h"

namespace Platform {

bool WindowInfo::ApplyShowCommand(std::int32_t command)
{
    switch (command) {
    case SW_HIDE: showState = ShowState::eHidden; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: showState = ShowState::eNormal; break;
    case SW_SHOW:
        if (showState == ShowState::eHidden)
            showState = ShowState::eNormal;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: showState = ShowState::eMinimized; break;
    case SW_SHOWMAXIMIZED: showState = ShowState::eMaximized; break;
    default: return false;
    }
    if (IsVisible())
        style |= WS_VISIBLE;
    else
        style &= ~WS_VISIBLE;
    return true;
}

void WindowInfo::ApplyMove(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    clientWidth += width - rect.Width();
    clientHeight += height - rect.Height();
    rect = {x, y, x + width, y + height};
}

} // namespace Platform
