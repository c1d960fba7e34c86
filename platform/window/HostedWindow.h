#pragma once

#include "platform/window/SocketWindowSystem.h"
#include "platform/window/WindowSystem.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Platform {

// The owner's side of a window of the socket backend: what a stand-in program (the emulator) uses
// to put up a window that the assistant finds by title and plays with posted input.
//
//   WindowInfo info;
//   info.title = u"BlueStacks App Player";
//   info.rect = {100, 100, 900, 800};
//   info.clientOffset = {0, 34};
//   info.clientWidth = 800;
//   info.clientHeight = 666;
//   std::string error;
//   auto window = HostedWindow::Open(info, &error);   // registered until `window` is destroyed
//   WindowMessage message;
//   while (window->GetMessage(message, std::chrono::milliseconds(100))) { ... }
//
// The window serves the other side from a thread of its own, its connections side by side (see
// WindowWire.h): queries are answered from its info, changes the other side asks for (show, style,
// move, foreground) are applied to the info at once, as Windows applies them, and every posted
// message and every such change is queued for the owner in arrival order (changes as
// WM_SHOWWINDOW, WM_STYLECHANGED, WM_WINDOWPOSCHANGED, WM_PAINT, WM_ACTIVATE). The owner reads its
// queue from any thread and changes the info with Update. The process id and thread id of the info
// are filled in when they are 0.
class HostedWindow {
public:
    // Registers the window in the folder and starts serving it; null when the folder or the socket
    // cannot be made (the reason in `error`).
    static std::unique_ptr<HostedWindow> Open(WindowInfo info, std::string* error = nullptr,
                                              const std::string& folder = DefaultWindowFolder());
    // Unregisters the window: from then on it does not exist for the other side.
    ~HostedWindow();
    HostedWindow(const HostedWindow&) = delete;
    HostedWindow& operator=(const HostedWindow&) = delete;

    HWND GetHandle() const { return m_handle; }
    WindowInfo GetInfo() const;
    // Changes the info under the window's lock.
    void Update(const std::function<void(WindowInfo&)>& change);

    // The next queued message, waiting up to `timeout` of real time for one; false when none came.
    bool GetMessage(WindowMessage& message, std::chrono::milliseconds timeout);
    // The next queued message without waiting.
    bool PeekMessage(WindowMessage& message);

private:
    HostedWindow(HWND handle, WindowInfo info, int listenFd, int wakeFd, std::string socketPath);

    void _Serve();
    // Applies the request to the window and queues its notice; the reply, none for a post.
    std::optional<std::string> _ServeRequest(const WindowRequest& request);

    const HWND m_handle;
    const int m_listenFd;
    const int m_wakeFd;
    const std::string m_socketPath;
    mutable std::mutex m_mutex;
    std::condition_variable m_queued;
    WindowInfo m_info;
    std::deque<WindowMessage> m_messages;
    std::thread m_thread;
};

} // namespace Platform
