#pragma once

#include "platform/window/WindowSystem.h"
#include "tests/platform/HungWindowOwner.h"
#include "tests/platform/SocketEmulatorWindow.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The emulator's window over its socket (SocketEmulatorWindow) with an owner that serves changes of
// one kind late, as a busy emulator does: as such a change goes out, the owner stops
// (HungWindowOwner), so the request waits, written, in the window's queue past any short limit. The
// owner runs again at the next call on the window, which it serves after the change, or when the
// test lets it.
class LateChangeWindow : public SocketEmulatorWindow, private Platform::WindowSystem {
public:
    LateChangeWindow(const std::string& folder, Platform::WindowOp late) : SocketEmulatorWindow(folder), m_late(late)
    {
    }

    void LetTheOwnerRun()
    {
        std::lock_guard lock(m_mutex);
        m_hung.reset();
    }

private:
    std::vector<HWND> ListWindows() override { return windows.ListWindows(); }
    Platform::CallResult Call(const Platform::WindowRequest& request, Platform::WindowInfo* before) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_hung.reset();
            if (window && request.op == m_late)
                m_hung.emplace(*window);
        }
        return windows.Call(request, before);
    }

    const Platform::WindowOp m_late;
    std::mutex m_mutex;
    std::optional<HungWindowOwner> m_hung;
    // Last: the process's window system is given back before the owner runs again.
    Platform::ScopedWindowSystem m_useLate{*this};
};
