#include "tests/assistant/app/CpuWaits.h"

#include "tests/assistant/app/RunningProcesses.h"
#include "tests/assistant/app/StandinRun.h"

#include <algorithm>
#include <sstream>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kSamplePeriod = 100ms;
// The stand-ins the run starts and restarts are looked up this often; reading every process's
// command line each tenth would itself take a share of a small machine.
constexpr auto kLookupPeriod = 1s;
constexpr auto kShortestStall = 1s;

std::chrono::milliseconds Milliseconds(Clock::duration span)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(span);
}

// The run-queue wait (ns) of every thread of the process; none when it is gone.
std::vector<std::pair<pid_t, unsigned long long>> ThreadWaits(pid_t pid)
{
    std::vector<std::pair<pid_t, unsigned long long>> waits;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    for (const pid_t thread : Threads(pid)) {
        // "time on a processor, time waiting for one, time slices"
        std::istringstream fields(ReadWhole(tasks + std::to_string(thread) + "/schedstat"));
        unsigned long long ran = 0, waited = 0;
        if (fields >> ran >> waited)
            waits.emplace_back(thread, waited);
    }
    return waits;
}

// The name of the program the process runs; this process runs the program under test.
std::string CommandName(pid_t pid)
{
    if (pid == ::getpid())
        return "the program";
    const std::string arguments = ReadWhole("/proc/" + std::to_string(pid) + "/cmdline");
    return std::filesystem::path(arguments.substr(0, arguments.find('\0'))).filename().string();
}

} // namespace

CpuWaits::CpuWaits(std::filesystem::path run, std::filesystem::path record)
    : m_run(std::move(run)), m_record(record), m_thread([this] { _Watch(); })
{
}

CpuWaits::~CpuWaits()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    m_thread.join();
}

std::vector<CpuWaits::SStall> CpuWaits::Stalls() const
{
    std::vector<SSample> samples;
    {
        std::lock_guard lock(m_mutex);
        samples = m_samples;
    }
    // A sample that reaches back begins before those taken just before it.
    std::stable_sort(samples.begin(), samples.end(), [](const SSample& a, const SSample& b) { return a.at < b.at; });
    std::vector<SStall> stalls;
    std::map<std::string, std::chrono::milliseconds> byProcess;
    const auto close = [&] {
        if (stalls.empty())
            return;
        SStall& stall = stalls.back();
        stall.process = std::max_element(byProcess.begin(), byProcess.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
        // Samples that reach back overlap others: none waited longer than the stall lasted.
        stall.waited = std::min(stall.waited, stall.length);
        byProcess.clear();
        if (stall.length < kShortestStall)
            stalls.pop_back();
    };
    for (const SSample& sample : samples) {
        // Samples follow one another without a gap: one that begins later than the stall ends comes
        // after a tenth with no stall.
        if (stalls.empty() || sample.at > stalls.back().from + stalls.back().length) {
            close();
            stalls.push_back({sample.at, 0ms, 0ms, {}});
        }
        SStall& stall = stalls.back();
        stall.length = std::max(stall.length, sample.at + sample.length - stall.from);
        stall.waited += sample.waited;
        byProcess[sample.process] += sample.waited;
    }
    close();
    return stalls;
}

void CpuWaits::_Watch()
{
    m_watcher = static_cast<pid_t>(::gettid());
    std::unique_lock lock(m_mutex);
    while (!m_stop.wait_for(lock, kSamplePeriod, [this] { return m_stopping; })) {
        lock.unlock();
        _Sample();
        lock.lock();
    }
}

void CpuWaits::_Sample()
{
    if (const Clock::time_point lookup = Clock::now(); lookup - m_lastLookup >= kLookupPeriod) {
        m_processes = ProcessesNaming(m_run);
        m_processes.push_back(::getpid());
        m_lastLookup = lookup;
    }
    // The sample's span ends when its waits are read, after the lookup: reading a process's command
    // line waits while that process's memory map is locked, for seconds on a busy machine, and a span
    // ended before the lookup put those seconds' waits into a tenth and left the next span seconds
    // long with nearly none, so that the stall went unseen.
    const std::chrono::milliseconds end = Milliseconds(Clock::now() - m_start);
    const std::chrono::milliseconds length = end - m_lastSampleEnd;
    m_lastSampleEnd = end;
    std::map<std::pair<pid_t, pid_t>, unsigned long long> waits;
    unsigned long long longest = 0;
    pid_t longestProcess = 0;
    for (const pid_t pid : m_processes) {
        for (const auto& [thread, waited] : ThreadWaits(pid)) {
            // This thread's own wait to take the next sample delays the sample, nothing of the run.
            if (thread == m_watcher)
                continue;
            const auto key = std::make_pair(pid, thread);
            if (const auto last = m_lastWaits.find(key); last != m_lastWaits.end() && waited - last->second > longest) {
                longest = waited - last->second;
                longestProcess = pid;
            }
            waits[key] = waited;
        }
    }
    m_lastWaits = std::move(waits);
    const std::chrono::milliseconds waited{longest / 1'000'000};
    if (waited * 2 < length)
        return;
    // The scheduler adds a wait to a thread's count when the thread gets a processor: a thread kept
    // from one for seconds shows the whole wait in the tenth it ran again. Such a wait began before
    // the tenth, as far back as its length from the tenth's start at most.
    const std::chrono::milliseconds at = std::max(0ms, end - length - (waited > length ? waited : 0ms));
    SSample sample{at, end - at, waited, CommandName(longestProcess)};
    m_record << (end - length).count() << " ms: " << sample.process << " (" << longestProcess << ") waited "
             << waited.count() << " of " << length.count() << " ms for a processor" << std::endl;
    std::lock_guard lock(m_mutex);
    m_samples.push_back(std::move(sample));
}

std::string Described(const std::vector<CpuWaits::SStall>& stalls)
{
    std::ostringstream text;
    for (const CpuWaits::SStall& stall : stalls)
        text << "  from " << stall.from.count() / 1000.0 << " s of the run for " << stall.length.count() / 1000.0
             << " s: " << stall.process << " waited " << stall.waited.count() / 1000.0 << " s for a processor\n";
    return text.str();
}
