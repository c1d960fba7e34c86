#pragma once

#include "platform/window/WindowSystem.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform {

// An in-process window system for tests: windows are added by the test, every call of the window
// functions is recorded with the engine clock's time, and the windows answer exactly as hosted
// windows do (ServeWindowRequest).
class RecordingWindowSystem : public WindowSystem {
public:
    struct RecordedCall {
        WindowRequest request;
        std::uint64_t atMilliseconds = 0; // Tamsel::MonotonicMilliseconds() when it was made
        bool answered = false;            // the window existed and did what was asked
    };

    HWND AddWindow(WindowInfo info);
    void RemoveWindow(HWND window);
    std::optional<WindowInfo> GetInfo(HWND window) const;
    // Every message the window's owner would have received, in order.
    std::vector<WindowMessage> Messages(HWND window) const;

    std::vector<RecordedCall> Calls() const;
    // The calls of one kind only (posts, shows ...).
    std::vector<RecordedCall> Calls(WindowOp op) const;
    void ClearCalls();
    // Calls of this kind find their window's owner hung, once the first `answeredFirst` of them were
    // answered: they get no answer and change nothing.
    void LeaveUnanswered(WindowOp op, bool unanswered, std::size_t answeredFirst = 0);

    std::vector<HWND> ListWindows() override;
    CallResult Call(const WindowRequest& request, WindowInfo* before) override;

private:
    struct Window {
        WindowInfo info;
        std::vector<WindowMessage> messages;
    };

    mutable std::mutex m_mutex;
    std::uint64_t m_nextNumber = 0x10000;
    std::map<std::uint64_t, Window> m_windows;
    std::vector<RecordedCall> m_calls;
    // The calls of each kind left unanswered still answered before they are.
    std::map<WindowOp, std::size_t> m_unanswered;
};

} // namespace Platform
