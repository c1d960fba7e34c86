#include "platform/window/WindowApi.h"

#include "platform/window/WindowCallLimit.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

namespace Platform {
namespace {

WindowRequest Request(WindowOp op, HWND window)
{
    WindowRequest request;
    request.op = op;
    request.window = window;
    return request;
}

thread_local std::uint32_t t_lastError = 0;

std::uint32_t ErrorOf(CallResult result)
{
    switch (result) {
    case CallResult::eDone: break;
    case CallResult::eRefused: return ERROR_INVALID_PARAMETER;
    case CallResult::eGone: return ERROR_INVALID_WINDOW_HANDLE;
    case CallResult::eNoAnswer: return ERROR_TIMEOUT;
    }
    return 0;
}

// A call the thread's limit no longer allows is not made: it got no answer.
CallResult Carry(const WindowRequest& request, WindowInfo* before)
{
    WindowCallLimit* limit = WindowCallLimit::OfThisThread();
    CallResult result = CallResult::eGone;
    if (request.window)
        result = limit && !limit->Allows() ? CallResult::eNoAnswer : GetWindowSystem().Call(request, before);
    if (result == CallResult::eNoAnswer && limit)
        limit->NoteUnanswered();
    if (result != CallResult::eDone)
        t_lastError = ErrorOf(result);
    return result;
}

bool Ask(const WindowRequest& request, WindowInfo* before = nullptr)
{
    return Carry(request, before) == CallResult::eDone;
}

std::optional<WindowInfo> Describe(HWND window)
{
    WindowInfo info;
    if (!Ask(Request(WindowOp::eDescribe, window), &info))
        return std::nullopt;
    return info;
}

// Foreground marks order the SetForegroundWindow calls of every process on the machine.
std::uint64_t ForegroundMark()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The window's place comes from its owner's process and may be anywhere in the 32-bit range: the
// sum is taken in 64 bits and a coordinate beyond the range stays at its edge, so that a point far
// outside the client never wraps around into it.
std::int32_t ScreenToClientCoordinate(std::int32_t screen, std::int32_t windowEdge, std::int32_t clientOffset)
{
    const std::int64_t client = std::int64_t{screen} - windowEdge - clientOffset;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(client, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

} // namespace

HWND FindWindowW(const char16_t* className, const char16_t* windowName)
{
    for (HWND window : GetWindowSystem().ListWindows()) {
        const std::optional<WindowInfo> info = Describe(window);
        if (info && (!className || info->className == className) && (!windowName || info->title == windowName))
            return window;
    }
    return nullptr;
}

std::uint32_t GetLastError()
{
    return t_lastError;
}

void SetLastError(std::uint32_t error)
{
    t_lastError = error;
}

bool IsWindow(HWND window)
{
    // A window whose owner does not answer is busy or hung, never gone.
    return Carry(Request(WindowOp::eDescribe, window), nullptr) != CallResult::eGone;
}

bool IsWindowVisible(HWND window)
{
    const std::optional<WindowInfo> info = Describe(window);
    return info && info->IsVisible();
}

bool IsIconic(HWND window)
{
    const std::optional<WindowInfo> info = Describe(window);
    return info && info->showState == ShowState::eMinimized;
}

bool IsZoomed(HWND window)
{
    const std::optional<WindowInfo> info = Describe(window);
    return info && info->showState == ShowState::eMaximized;
}

bool ShowWindow(HWND window, std::int32_t command)
{
    WindowRequest request = Request(WindowOp::eShow, window);
    request.args[0] = command;
    WindowInfo before;
    return Ask(request, &before) && before.IsVisible();
}

bool GetWindowRect(HWND window, RECT* rect)
{
    const std::optional<WindowInfo> info = Describe(window);
    if (!info || !rect)
        return false;
    *rect = info->rect;
    return true;
}

bool GetClientRect(HWND window, RECT* rect)
{
    const std::optional<WindowInfo> info = Describe(window);
    if (!info || !rect)
        return false;
    *rect = {0, 0, info->clientWidth, info->clientHeight};
    return true;
}

bool ScreenToClient(HWND window, POINT* point)
{
    const std::optional<WindowInfo> info = Describe(window);
    if (!info || !point)
        return false;
    point->x = ScreenToClientCoordinate(point->x, info->rect.left, info->clientOffset.x);
    point->y = ScreenToClientCoordinate(point->y, info->rect.top, info->clientOffset.y);
    return true;
}

std::int32_t GetWindowLongW(HWND window, std::int32_t index)
{
    const std::optional<WindowInfo> info = Describe(window);
    return info && index == GWL_STYLE ? static_cast<std::int32_t>(info->style) : 0;
}

std::int32_t SetWindowLongW(HWND window, std::int32_t index, std::int32_t value)
{
    if (index != GWL_STYLE)
        return 0;
    WindowRequest request = Request(WindowOp::eSetStyle, window);
    request.args[0] = value;
    WindowInfo before;
    return Ask(request, &before) ? static_cast<std::int32_t>(before.style) : 0;
}

std::uint32_t GetWindowThreadProcessId(HWND window, std::uint32_t* processId)
{
    const std::optional<WindowInfo> info = Describe(window);
    if (processId)
        *processId = info ? info->processId : 0;
    return info ? info->threadId : 0;
}

bool PostMessageW(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    WindowRequest request = Request(WindowOp::ePost, window);
    request.message = message;
    request.wParam = wParam;
    request.lParam = lParam;
    return Ask(request);
}

bool MoveWindow(HWND window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool repaint)
{
    WindowRequest request = Request(WindowOp::eMove, window);
    request.message = repaint ? 1 : 0;
    request.args[0] = x;
    request.args[1] = y;
    request.args[2] = width;
    request.args[3] = height;
    return Ask(request);
}

bool InvalidateRect(HWND window, const RECT*, bool erase)
{
    WindowRequest request = Request(WindowOp::eInvalidate, window);
    request.args[0] = erase ? 1 : 0;
    return Ask(request);
}

bool UpdateWindow(HWND window)
{
    return Ask(Request(WindowOp::eUpdate, window));
}

bool BringWindowToTop(HWND window)
{
    return Ask(Request(WindowOp::eBringToTop, window));
}

HWND GetForegroundWindow()
{
    HWND foreground = nullptr;
    std::uint64_t latest = 0;
    for (HWND window : GetWindowSystem().ListWindows()) {
        const std::optional<WindowInfo> info = Describe(window);
        if (info && info->foregroundMark > latest) {
            latest = info->foregroundMark;
            foreground = window;
        }
    }
    return foreground;
}

bool SetForegroundWindow(HWND window)
{
    WindowRequest request = Request(WindowOp::eSetForeground, window);
    request.wParam = ForegroundMark();
    return Ask(request);
}

} // namespace Platform
