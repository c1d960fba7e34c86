#pragma once

#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <optional>

// The window functions of Windows that the assistant calls on the emulator's window, with their
// names, arguments and results, over the process's window system (GetWindowSystem). A handle that
// names no window makes every function fail as Windows does (false, 0 or null). A window whose owner
// is slow to answer is waited for, within the calling thread's WindowCallLimit; one whose owner
// stays silent past the wait still exists (IsWindow), though what needed its answer fails.
namespace Platform {

// Why the calling thread's last window function failed: ERROR_INVALID_WINDOW_HANDLE (no such
// window), ERROR_TIMEOUT (its owner did not answer) or ERROR_INVALID_PARAMETER (refused). Only a
// failure sets it, so a caller that must tell a failure from a result of 0 or false clears it first.
std::uint32_t GetLastError();
void SetLastError(std::uint32_t error);

// The result of a window function, or none when it failed (the reason in GetLastError): for the
// functions whose failure looks like an answer, such as IsWindowVisible's false or GetWindowLongW's
// 0, so that what was never read is never taken for what the window said.
template <class Call>
auto WhenAnswered(Call&& call) -> std::optional<decltype(call())>
{
    SetLastError(0);
    auto result = call();
    if (GetLastError() != 0)
        return std::nullopt;
    return result;
}

// The first top-level window whose title is `windowName` and, when given, whose class is
// `className`; a null name matches any. Hidden windows are found too.
HWND FindWindowW(const char16_t* className, const char16_t* windowName);
bool IsWindow(HWND window);
bool IsWindowVisible(HWND window);
bool IsIconic(HWND window);
bool IsZoomed(HWND window);
// True when the window was visible before.
bool ShowWindow(HWND window, std::int32_t command);
bool GetWindowRect(HWND window, RECT* rect);
// Always from (0, 0): the size of the client area.
bool GetClientRect(HWND window, RECT* rect);
bool ScreenToClient(HWND window, POINT* point);
// Only GWL_STYLE is kept; other indices read 0 and write nothing. Set returns the previous value.
std::int32_t GetWindowLongW(HWND window, std::int32_t index);
std::int32_t SetWindowLongW(HWND window, std::int32_t index, std::int32_t value);
// The window's thread id, and its process id into `processId` when given; 0 without a window.
std::uint32_t GetWindowThreadProcessId(HWND window, std::uint32_t* processId);
// Queues the message for the window and returns at once.
bool PostMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam);
bool MoveWindow(HWND window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool repaint);
// Only the whole window is ever invalidated: rect is ignored.
bool InvalidateRect(HWND window, const RECT* rect, bool erase);
bool UpdateWindow(HWND window);
bool BringWindowToTop(HWND window);
// The window made foreground last, among the windows that exist; null when none was.
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND window);

} // namespace Platform
