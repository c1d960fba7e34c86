#include "platform/window/WindowCallLimit.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace Platform {
namespace {

thread_local WindowCallLimit* t_limit = nullptr;

} // namespace

WindowCallLimit::WindowCallLimit() : m_abandonFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WindowCallLimit::WindowCallLimit(std::chrono::milliseconds budget)
    : m_deadline(Clock::now() + budget), m_abandonFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

WindowCallLimit::WindowCallLimit(EachCall eachCall)
    : m_eachCall(eachCall.limit), m_abandonFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

WindowCallLimit::~WindowCallLimit()
{
    if (m_abandonFd >= 0)
        ::close(m_abandonFd);
}

void WindowCallLimit::Abandon()
{
    m_abandoned.store(true, std::memory_order_release);
    if (m_abandonFd < 0)
        return;
    const std::uint64_t one = 1;
    while (::write(m_abandonFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool WindowCallLimit::Allows() const
{
    if (IsAbandoned())
        return false;
    if (!m_deadline)
        return true;
    return !Unanswered() && Clock::now() < *m_deadline;
}

void WindowCallLimit::NoteUnanswered()
{
    m_unanswered.store(true, std::memory_order_release);
}

WindowCallLimit::Clock::time_point WindowCallLimit::EndOfWait(Clock::duration callLimit) const
{
    const Clock::time_point own = Clock::now() + (m_eachCall ? std::min(callLimit, *m_eachCall) : callLimit);
    return m_deadline ? std::min(own, *m_deadline) : own;
}

WindowCallLimit* WindowCallLimit::OfThisThread()
{
    return t_limit;
}

ScopedWindowCallLimit::ScopedWindowCallLimit(WindowCallLimit& limit)
    : m_limit(limit), m_previous(std::exchange(t_limit, &limit))
{
}

ScopedWindowCallLimit::ScopedWindowCallLimit(std::chrono::milliseconds budget)
    : m_own(std::in_place, budget), m_limit(*m_own), m_previous(std::exchange(t_limit, &*m_own))
{
}

ScopedWindowCallLimit::ScopedWindowCallLimit(WindowCallLimit::EachCall eachCall)
    : m_own(std::in_place, eachCall), m_limit(*m_own), m_previous(std::exchange(t_limit, &*m_own))
{
}

ScopedWindowCallLimit::~ScopedWindowCallLimit()
{
    t_limit = m_previous;
}

} // namespace Platform
