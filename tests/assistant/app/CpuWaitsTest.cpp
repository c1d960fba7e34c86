#include "tests/assistant/app/CpuWaits.h"

#include "tests/assistant/app/RunningProcesses.h"
#include "tests/assistant/app/StandinRun.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The first processor this process may run on, as the only one of a set.
cpu_set_t FirstProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof(allowed), &allowed);
    int first = 0;
    while (first < CPU_SETSIZE - 1 && !CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    return one;
}

// Threads of this process that spin, all on the first processor, until told to stop: each waits for
// it while the others have it. Under SCHED_IDLE they get it only when nothing else wants it.
class Spinning {
public:
    explicit Spinning(int threads, int policy = SCHED_OTHER) : m_one(FirstProcessor())
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this, policy] {
                ::pthread_setaffinity_np(::pthread_self(), sizeof(m_one), &m_one);
                const sched_param priority{};
                ::pthread_setschedparam(::pthread_self(), policy, &priority);
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~Spinning()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    Spinning(const Spinning&) = delete;
    Spinning& operator=(const Spinning&) = delete;

private:
    const cpu_set_t m_one;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// A process of its own that spins on the first processor until it is ended, out of the sampler's
// sight: the sampler watches this process and those that name the run's folder.
class Hog {
public:
    Hog() : m_pid(::fork())
    {
        if (m_pid != 0)
            return;
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const cpu_set_t one = FirstProcessor();
        ::sched_setaffinity(0, sizeof(one), &one);
        for (;;) {
        }
    }
    ~Hog()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Hog(const Hog&) = delete;
    Hog& operator=(const Hog&) = delete;

private:
    const pid_t m_pid;
};

// The sampler's stalls once they hold one, or after a minute.
std::vector<CpuWaits::SStall> FirstStalls(const CpuWaits& waits)
{
    std::vector<CpuWaits::SStall> stalls;
    const auto giveUp = std::chrono::steady_clock::now() + 1min;
    while ((stalls = waits.Stalls()).empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(100ms);
    return stalls;
}

// How long the machine has kept these threads of this process waiting for a processor, all told.
std::chrono::milliseconds WaitedForAProcessor(const std::vector<pid_t>& threads)
{
    unsigned long long waited = 0;
    for (const pid_t thread : threads) {
        // "time on a processor, time waiting for one, time slices"
        std::istringstream fields(ReadWhole("/proc/self/task/" + std::to_string(thread) + "/schedstat"));
        unsigned long long ran = 0, waitedByThread = 0;
        if (fields >> ran >> waitedByThread)
            waited += waitedByThread;
    }
    return std::chrono::milliseconds(waited / 1'000'000);
}

} // namespace

// Threads that sleep wait for no processor: no stall. Three threads that want one processor keep one
// another waiting two thirds of the time: a stall, in the program's process.
//
// However busy the machine, the sampler may look late (its own thread waits for a processor, and a
// process it lists may hold up its look for seconds): the threads spin until it saw them stall, for
// as long as a minute. And the machine may keep this process's sleeping threads from a processor
// when they wake; a stall it names then is excused only when those threads did wait that long.
TEST(CpuWaitsTest, ThreadsKeptFromAProcessorAreAStallAndSleepingOnesAreNone)
{
    TempFolder folder;
    const std::vector<pid_t> threads = Threads(::getpid());
    const std::chrono::milliseconds before = WaitedForAProcessor(threads);
    std::vector<CpuWaits::SStall> whileAsleep;
    {
        const CpuWaits waits(folder.Path(), folder / "cpu-waits.log");
        std::this_thread::sleep_for(1500ms);
        whileAsleep = waits.Stalls();
    }
    // Half of every tenth of a second for a second: what one stall needs its threads to wait at least.
    if (const std::chrono::milliseconds waited = WaitedForAProcessor(threads) - before;
        !whileAsleep.empty() && waited >= 500ms)
        GTEST_SKIP() << "cannot judge: while they slept, the machine kept this process's threads from a "
                        "processor for "
                     << waited.count() << " ms, and the sampler saw\n"
                     << Described(whileAsleep);
    EXPECT_EQ(Described(whileAsleep), "");

    const CpuWaits waits(folder.Path(), folder / "cpu-waits.log");
    std::vector<CpuWaits::SStall> stalls;
    {
        const Spinning spinning(3);
        stalls = FirstStalls(waits);
    }
    ASSERT_FALSE(stalls.empty()) << "in a minute of three threads spinning on one processor";
    EXPECT_GE(stalls.front().length, 1s) << Described(stalls);
    EXPECT_EQ(stalls.front().process, "the program");
}

// The scheduler counts a thread's wait for a processor when the thread gets one: a thread kept from
// it for a second or more shows that whole wait in the tenth it ran again. Such waits are a stall as
// long as they were, not a tenth's, which a stall's second would leave out: the thread here runs only
// when another process leaves its processor, which that one never does of its own.
TEST(CpuWaitsTest, AThreadKeptFromAProcessorForSecondsIsAStallOfThatLength)
{
    TempFolder folder;
    const Hog hog;
    const CpuWaits waits(folder.Path(), folder / "cpu-waits.log");
    std::vector<CpuWaits::SStall> stalls;
    {
        const Spinning spinning(1, SCHED_IDLE);
        stalls = FirstStalls(waits);
    }
    ASSERT_FALSE(stalls.empty()) << "in a minute of a thread that got a processor only when another left it";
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
