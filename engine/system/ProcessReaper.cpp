#include "engine/system/ProcessReaper.h"

#include "engine/crash/ThreadSignalStack.h"

#include <algorithm>
#include <chrono>

namespace Tamsel {

namespace {

// How long an ended child may stay a zombie. Real time: the children do not run on the engine's
// clock.
constexpr std::chrono::milliseconds kLookEvery{100};

} // namespace

ProcessReaper::~ProcessReaper()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ProcessReaper::Adopt(std::unique_ptr<Process> child)
{
    if (!child || !child->IsRunning())
        return;
    std::lock_guard lock(m_mutex);
    m_children.push_back(std::move(child));
    if (!m_thread.joinable())
        m_thread = std::thread([this] {
            EnsureThreadSignalStack();
            _Run();
        });
    m_changed.notify_all();
}

std::size_t ProcessReaper::GetWaiting()
{
    std::lock_guard lock(m_mutex);
    return m_children.size();
}

void ProcessReaper::_Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // IsRunning reaps a child that has ended.
        std::erase_if(m_children, [](const std::unique_ptr<Process>& child) { return !child->IsRunning(); });
        if (m_children.empty())
            m_changed.wait(lock, [this] { return m_stopping || !m_children.empty(); });
        else
            m_changed.wait_for(lock, kLookEvery, [this] { return m_stopping; });
    }
}

} // namespace Tamsel
