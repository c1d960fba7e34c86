#include "tests/assistant/app/CpuWaits.h"

#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Threads of this process that spin for the span, all on one processor: each waits for it while
// the others have it.
void SpinTogether(int threads, std::chrono::milliseconds span)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    const auto until = std::chrono::steady_clock::now() + span;
    std::vector<std::thread> spinning;
    for (int i = 0; i < threads; ++i)
        spinning.emplace_back([&] {
            ::pthread_setaffinity_np(::pthread_self(), sizeof(one), &one);
            while (std::chrono::steady_clock::now() < until) {
            }
        });
    for (std::thread& thread : spinning)
        thread.join();
}

} // namespace

// Three threads that want one processor for a second and a half keep one another waiting two thirds
// of the time: a stall, in the program's process. Threads that sleep wait for no processor.
TEST(CpuWaitsTest, ThreadsKeptFromAProcessorAreAStallAndSleepingOnesAreNone)
{
    TempFolder folder;
    {
        const CpuWaits waits(folder.Path(), folder / "cpu-waits.log");
        std::this_thread::sleep_for(1500ms);
        EXPECT_EQ(Described(waits.Stalls()), "");
    }
    const CpuWaits waits(folder.Path(), folder / "cpu-waits.log");
    SpinTogether(3, 1500ms);
    const std::vector<CpuWaits::SStall> stalls = waits.Stalls();
    ASSERT_FALSE(stalls.empty());
    EXPECT_GE(stalls.front().length, 1s) << Described(stalls);
    EXPECT_EQ(stalls.front().process, "the program");
}

// GLib closes the toolkit's files where ThreadSanitizer does not look (scripts/tsan.supp), as the raw
// close here does: to it, the number still belongs to the thread that opened it. The sampler's next
// listing gets that number; under the sanitizer the run reports no race between the two.
TEST(CpuWaitsTest, ListingANumberClosedOutOfTheSanitizersSightIsNoRace)
{
    TempFolder folder;
    const CpuWaits waits(folder.Path(), folder / "cpu-waits.log");
    const int descriptor = ::open((folder / "cpu-waits.log").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ::syscall(SYS_close, descriptor);
    std::this_thread::sleep_for(300ms);
}
