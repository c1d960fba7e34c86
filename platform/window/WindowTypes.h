#pragma once

#include "platform/Handles.h"

#include <cstdint>
#include <string>

// The window layer's vocabulary, as Windows names and numbers it: the code above posts the same
// messages with the same parameter layouts it would post to a Windows window, and the stand-in
// emulator decodes them the same way.
namespace Platform {

using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const POINT&) const = default;
};

// Right and bottom are exclusive, as on Windows.
struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool operator==(const RECT&) const = default;
};

// Messages.
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr std::uint32_t WM_STYLECHANGED = 0x007D;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;

// Button and key flags in the wParam of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr std::int32_t WHEEL_DELTA = 120;

// Virtual keys.
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;

// Window styles (GetWindowLongW with GWL_STYLE).
inline constexpr std::int32_t GWL_STYLE = -16;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW =
    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// ShowWindow commands.
inline constexpr std::int32_t SW_HIDE = 0;
inline constexpr std::int32_t SW_SHOWNORMAL = 1;
inline constexpr std::int32_t SW_SHOWMINIMIZED = 2;
inline constexpr std::int32_t SW_SHOWMAXIMIZED = 3;
inline constexpr std::int32_t SW_SHOW = 5;
inline constexpr std::int32_t SW_MINIMIZE = 6;
inline constexpr std::int32_t SW_RESTORE = 9;

// Error codes of the window functions (GetLastError).
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr std::uint32_t ERROR_TIMEOUT = 1460;

// A point in the lParam of mouse messages: y in the high 16 bits, x in the low 16, each cut to its
// low 16 bits.
constexpr LPARAM MakePointLParam(std::int32_t x, std::int32_t y)
{
    return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(x & 0xFFFF));
}
// The signed coordinates back out of such an lParam.
constexpr std::int32_t PointXOfLParam(LPARAM lParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lParam & 0xFFFF));
}
constexpr std::int32_t PointYOfLParam(LPARAM lParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((lParam >> 16) & 0xFFFF));
}
// A wheel turn's wParam: the signed delta in the high word, the key flags in the low word.
constexpr WPARAM MakeWheelWParam(std::int32_t delta, WPARAM keys)
{
    return (static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16) | (keys & 0xFFFF);
}
constexpr std::int32_t WheelDeltaOfWParam(WPARAM wParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((wParam >> 16) & 0xFFFF));
}

// How a window is shown.
enum class ShowState : std::int32_t { eHidden = 0, eNormal = 1, eMinimized = 2, eMaximized = 3 };

// Everything the layer knows of one window. The window's owner keeps it; the other side reads it.
struct WindowInfo {
    std::u16string title;
    std::u16string className;
    ShowState showState = ShowState::eNormal;
    RECT rect;                 // the window in screen coordinates
    POINT clientOffset;        // the client area's top-left corner, relative to rect's
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    std::uint32_t style = WS_OVERLAPPEDWINDOW;
    std::uint32_t threadId = 0;
    std::uint32_t processId = 0;
    // Raised by every SetForegroundWindow on the window; the foreground window is the one raised
    // last.
    std::uint64_t foregroundMark = 0;

    bool IsVisible() const { return showState != ShowState::eHidden; }

    // What the window does when asked to, as Windows does it. Unknown show commands change nothing
    // and give false.
    bool ApplyShowCommand(std::int32_t command);
    // Moves and resizes; the client area grows and shrinks with the window.
    void ApplyMove(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    bool operator==(const WindowInfo&) const = default;
};

} // namespace Platform
