#include "assistant/robot/WindowFollowUp.h"

#include "engine/crash/ThreadSignalStack.h"

#include <poll.h>

#include <chrono>
#include <utility>

namespace {

// Between two looks at a window that did not answer: each already waited as long as its limit lets
// it, but one that could not be made at all (no socket to be had) returns at once.
constexpr std::chrono::milliseconds kLookAgainPause{1000};

} // namespace

WindowFollowUp::WindowFollowUp(Platform::WindowCallLimit& limit) : m_limit(limit) {}

WindowFollowUp::~WindowFollowUp()
{
    Join();
}

void WindowFollowUp::Add(Look look)
{
    std::lock_guard lock(m_mutex);
    m_looks.push_back(std::move(look));
    if (m_running)
        return;
    // A thread that took the last look has ended, or is about to: it needs the lock no more.
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_thread = std::thread([this] { _Run(); });
}

void WindowFollowUp::Join()
{
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        thread = std::move(m_thread);
    }
    if (thread.joinable())
        thread.join();
}

void WindowFollowUp::_Run()
{
    Tamsel::EnsureThreadSignalStack();
    const Platform::ScopedWindowCallLimit calls(m_limit);
    for (;;) {
        Look look;
        {
            std::lock_guard lock(m_mutex);
            if (m_looks.empty() || m_limit.IsAbandoned()) {
                m_looks.clear();
                m_running = false;
                return;
            }
            look = m_looks.front();
        }
        if (!look() && _Pause())
            continue;
        std::lock_guard lock(m_mutex);
        m_looks.pop_front();
    }
}

bool WindowFollowUp::_Pause() const
{
    pollfd abandoned{m_limit.AbandonedFd(), POLLIN, 0};
    ::poll(&abandoned, 1, static_cast<int>(kLookAgainPause.count()));
    return !m_limit.IsAbandoned();
}
