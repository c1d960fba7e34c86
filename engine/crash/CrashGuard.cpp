#include "engine/crash/CrashGuard.h"

#include <atomic>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace Tamsel::Crash {

namespace {

// The kernel id of the thread that writes a report, 0 when none does. Lock-free, so it may be
// used from a signal handler.
std::atomic<long> g_reportOwner{0};
static_assert(std::atomic<long>::is_always_lock_free);

} // namespace

EReportEntry EnterReport(int maxWaitMilliseconds)
{
    const long self = ::syscall(SYS_gettid);
    const timespec step{0, 10 * 1000 * 1000};
    for (int waited = 0;; waited += 10) {
        long owner = 0;
        if (g_reportOwner.compare_exchange_strong(owner, self, std::memory_order_acq_rel))
            return EReportEntry::Entered;
        if (owner == self)
            return EReportEntry::Recursive;
        if (waited >= maxWaitMilliseconds)
            return EReportEntry::Busy;
        ::nanosleep(&step, nullptr);
    }
}

void LeaveReport()
{
    g_reportOwner.store(0, std::memory_order_release);
}

} // namespace Tamsel::Crash
