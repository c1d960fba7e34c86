#include "platform/window/RecordingWindowSystem.h"

#include "engine/core/Clock.h"

namespace Platform {

HWND RecordingWindowSystem::AddWindow(WindowInfo info)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t number = ++m_nextNumber;
    if (info.IsVisible())
        info.style |= WS_VISIBLE;
    m_windows[number].info = std::move(info);
    return WindowHandle(number);
}

void RecordingWindowSystem::RemoveWindow(HWND window)
{
    std::lock_guard lock(m_mutex);
    m_windows.erase(WindowNumber(window));
}

std::optional<WindowInfo> RecordingWindowSystem::GetInfo(HWND window) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(WindowNumber(window));
    if (found == m_windows.end())
        return std::nullopt;
    return found->second.info;
}

std::vector<WindowMessage> RecordingWindowSystem::Messages(HWND window) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(WindowNumber(window));
    return found == m_windows.end() ? std::vector<WindowMessage>{} : found->second.messages;
}

std::vector<RecordingWindowSystem::RecordedCall> RecordingWindowSystem::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<RecordingWindowSystem::RecordedCall> RecordingWindowSystem::Calls(WindowOp op) const
{
    std::vector<RecordedCall> matching;
    for (const auto& call : Calls()) {
        if (call.request.op == op)
            matching.push_back(call);
    }
    return matching;
}

void RecordingWindowSystem::ClearCalls()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

void RecordingWindowSystem::LeaveUnanswered(WindowOp op, bool unanswered, std::size_t answeredFirst)
{
    std::lock_guard lock(m_mutex);
    if (unanswered)
        m_unanswered[op] = answeredFirst;
    else
        m_unanswered.erase(op);
}

std::vector<HWND> RecordingWindowSystem::ListWindows()
{
    std::lock_guard lock(m_mutex);
    std::vector<HWND> windows;
    for (const auto& entry : m_windows)
        windows.push_back(WindowHandle(entry.first));
    return windows;
}

CallResult RecordingWindowSystem::Call(const WindowRequest& request, WindowInfo* before)
{
    std::lock_guard lock(m_mutex);
    RecordedCall& call = m_calls.emplace_back();
    call.request = request;
    call.atMilliseconds = Tamsel::MonotonicMilliseconds();
    const auto found = m_windows.find(WindowNumber(request.window));
    if (found == m_windows.end())
        return CallResult::eGone;
    if (const auto hung = m_unanswered.find(request.op); hung != m_unanswered.end()) {
        if (hung->second == 0)
            return CallResult::eNoAnswer;
        --hung->second;
    }
    WindowInfo previous;
    std::optional<WindowMessage> notice;
    call.answered = ServeWindowRequest(found->second.info, request, previous, notice);
    if (notice)
        found->second.messages.push_back(*notice);
    if (before)
        *before = std::move(previous);
    return call.answered ? CallResult::eDone : CallResult::eRefused;
}

} // namespace Platform
