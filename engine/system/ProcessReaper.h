#pragma once

#include "engine/system/Process.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Tamsel {

// Takes over children that their owner lets go without waiting for them, and reaps each as soon as
// it has ended, so that none stays a zombie for the rest of the program's life. A thread of its own,
// started with the first child that still runs, looks at them a few times a second. Children still
// running when the reaper goes are left to run; the system reaps them when this process ends.
class ProcessReaper {
public:
    ProcessReaper() = default;
    ~ProcessReaper();
    ProcessReaper(const ProcessReaper&) = delete;
    ProcessReaper& operator=(const ProcessReaper&) = delete;

    void Adopt(std::unique_ptr<Process> child);
    // Children adopted and not reaped yet.
    std::size_t GetWaiting();

private:
    void _Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Process>> m_children;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace Tamsel
