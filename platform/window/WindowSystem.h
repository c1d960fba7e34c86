#pragma once

#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// What one call of the window functions asks of a window.
enum class WindowOp : std::uint32_t {
    eDescribe = 1,     // nothing changes; the reply is the window's info
    ePost = 2,         // message, wParam, lParam: queued for the window's owner
    eShow = 3,         // args[0]: the ShowWindow command
    eSetStyle = 4,     // args[0]: the new style bits
    eMove = 5,         // args: x, y, width, height; message: 1 to repaint
    eInvalidate = 6,   // args[0]: 1 to erase the background
    eUpdate = 7,       // paint now what is invalid
    eSetForeground = 8, // wParam: the foreground mark to take
    eBringToTop = 9,
};

struct WindowRequest {
    WindowOp op = WindowOp::eDescribe;
    HWND window = nullptr;
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::int32_t args[4] = {0, 0, 0, 0};
};

// A message as the window's owner receives it: input posted to the window, or the notice of a
// change the other side made (WM_SHOWWINDOW, WM_STYLECHANGED, WM_WINDOWPOSCHANGED, WM_PAINT,
// WM_ACTIVATE).
struct WindowMessage {
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    bool operator==(const WindowMessage&) const = default;
};

// The window's side of a request, the same for every backend: applies it to the window's info and
// says what the owner is told. `before` receives the info as it was; false for a request the window
// refuses (an unknown show command), which changes nothing.
bool ServeWindowRequest(WindowInfo& info, const WindowRequest& request, WindowInfo& before,
                        std::optional<WindowMessage>& notice);

// What became of a request.
enum class CallResult : std::uint8_t {
    eDone,     // done as asked; a post: handed to the window, which queues it for its owner
    eRefused,  // the window exists and refused the request (an unknown show command)
    eGone,     // no such window: it never was, or its owner closed it
    eNoAnswer, // the window exists, but no answer came: its owner is hung, or this process could not reach it
};

// Where windows live. The real backend reaches windows of other processes through Unix-domain
// sockets (SocketWindowSystem); tests use an in-process one that records every call
// (RecordingWindowSystem). Safe to use from several threads.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Every window that exists now, in a stable order.
    virtual std::vector<HWND> ListWindows() = 0;
    // Carries out one request on a window; `before` receives the window's info as it was before
    // when it is done (ignored for posts, where nothing is waited for). A window whose owner is slow
    // to answer is waited for, within the calling thread's WindowCallLimit: only a window that does
    // not exist (any more) is gone.
    virtual CallResult Call(const WindowRequest& request, WindowInfo* before) = 0;
};

// The window system of the process: the socket backend on the default folder unless another one
// was installed.
WindowSystem& GetWindowSystem();
// Installs a backend for the whole process (nullptr restores the default). The caller keeps
// ownership and must restore the previous backend before destroying it.
void SetWindowSystem(WindowSystem* system);

// Installs a backend for the lifetime of the guard and restores the previous one afterwards.
class ScopedWindowSystem {
public:
    explicit ScopedWindowSystem(WindowSystem& system);
    ~ScopedWindowSystem();
    ScopedWindowSystem(const ScopedWindowSystem&) = delete;
    ScopedWindowSystem& operator=(const ScopedWindowSystem&) = delete;

private:
    WindowSystem* m_previous;
};

// A window handle is the window's number: the owner's process id in the high bits and its own
// serial in the low 20.
std::uint64_t WindowNumber(HWND window);
HWND WindowHandle(std::uint64_t number);

} // namespace Platform
