#include "engine/core/Clock.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace Tamsel {

namespace {

// Beyond these the scaled clock overflows its nanoseconds or stands still, and sleeps spin.
constexpr double kSlowestScale = 0.001;
constexpr double kFastestScale = 10000.0;

bool IsUsableScale(double scale)
{
    return std::isfinite(scale) && scale >= kSlowestScale && scale <= kFastestScale;
}

SystemClock& TheSystemClock()
{
    static SystemClock clock(SystemClock::ScaleFromEnvironment());
    return clock;
}

std::atomic<IClock*> g_installed{nullptr};

std::atomic<std::uint64_t> g_nextSystemClockId{1};

// What a system clock last told the calling thread: the wait it last read, and the unstarved time
// it last gave, which it never goes below.
struct SThreadWaitRecord {
    std::uint64_t clockId = 0;
    IClock::Duration wait{0};
    IClock::Duration unstarved = IClock::Duration::min();
};

SThreadWaitRecord& ThreadWaitRecord(std::uint64_t clockId)
{
    thread_local SThreadWaitRecord record;
    if (record.clockId != clockId)
        record = SThreadWaitRecord{clockId};
    return record;
}

} // namespace

IClock& GetClock()
{
    IClock* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : TheSystemClock();
}

void SetClock(IClock* clock)
{
    g_installed.store(clock, std::memory_order_release);
}

std::uint64_t MonotonicMilliseconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(GetClock().Monotonic()).count());
}

std::int64_t UnstarvedMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(GetClock().Unstarved()).count();
}

IClock::WallTime WallNow()
{
    return GetClock().Wall();
}

void SleepMilliseconds(std::uint32_t milliseconds)
{
    GetClock().Sleep(std::chrono::milliseconds(milliseconds));
}

SystemClock::SystemClock(double scale, WaitReader readWait)
    : m_scale(IsUsableScale(scale) ? scale : 1.0),
      m_steadyOrigin(std::chrono::steady_clock::now()),
      m_wallOrigin(std::chrono::system_clock::now()),
      m_readWait(std::move(readWait)),
      m_id(g_nextSystemClockId.fetch_add(1, std::memory_order_relaxed))
{
}

double SystemClock::ScaleFromEnvironment()
{
    const char* text = std::getenv("QUILLFERN_TIME_SCALE");
    if (!text || !*text)
        return 1.0;
    // Read the same under every number locale.
    const char* end = text + std::strlen(text);
    double scale = 0;
    const auto [next, error] = std::from_chars(text, end, scale);
    if (error == std::errc() && next == end && IsUsableScale(scale))
        return scale;
    // Standard error rather than the log: the log stamps its records with this clock.
    std::fprintf(stderr, "QUILLFERN_TIME_SCALE=%s is not a number from %g to %g; the clock runs at 1\n", text,
                 kSlowestScale, kFastestScale);
    return 1.0;
}

IClock::Duration SystemClock::Monotonic() const
{
    auto real = std::chrono::steady_clock::now() - m_steadyOrigin;
    if (m_scale == 1.0)
        return std::chrono::duration_cast<Duration>(real);
    return Duration(static_cast<Duration::rep>(static_cast<double>(real.count()) * m_scale));
}

IClock::WallTime SystemClock::Wall() const
{
    auto now = std::chrono::system_clock::now();
    if (m_scale == 1.0)
        return now;
    auto real = now - m_wallOrigin;
    return m_wallOrigin + std::chrono::duration_cast<WallTime::duration>(
                              std::chrono::duration<double, WallTime::period>(
                                  static_cast<double>(real.count()) * m_scale));
}

void SystemClock::Sleep(Duration span)
{
    if (span.count() > 0)
        std::this_thread::sleep_for(ToRealDuration(span));
}

IClock::Duration SystemClock::ToRealDuration(Duration span) const
{
    if (m_scale == 1.0)
        return span;
    return Duration(static_cast<Duration::rep>(static_cast<double>(span.count()) / m_scale));
}

std::optional<std::uint64_t> SystemClock::ReadThreadWait()
{
    // "time on a processor, time waiting for one, time slices", in nanoseconds.
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[96];
    const ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    const char* const end = text + length;
    const char* const waited = std::find(static_cast<const char*>(text), end, ' ');
    std::uint64_t nanoseconds = 0;
    if (waited == end || std::from_chars(waited + 1, end, nanoseconds).ec != std::errc())
        return std::nullopt;
    return nanoseconds;
}

IClock::Duration SystemClock::ProcessorWait() const
{
    SThreadWaitRecord& record = ThreadWaitRecord(m_id);
    if (const std::optional<std::uint64_t> nanoseconds = m_readWait ? m_readWait() : std::nullopt)
        record.wait = Duration(static_cast<Duration::rep>(static_cast<double>(*nanoseconds) * m_scale));
    return record.wait;
}

IClock::Duration SystemClock::Unstarved() const
{
    // A wait that ends between the two reads is then counted for this read already, which holds
    // the time back for a moment rather than ahead of itself.
    const Duration now = Monotonic();
    const Duration waited = ProcessorWait();
    SThreadWaitRecord& record = ThreadWaitRecord(m_id);
    record.unstarved = std::max(record.unstarved, now - waited);
    return record.unstarved;
}

ManualClock::ManualClock(WallTime wallStart) : m_wall(wallStart) {}

IClock::Duration ManualClock::Monotonic() const
{
    std::lock_guard lock(m_mutex);
    return m_monotonic;
}

IClock::WallTime ManualClock::Wall() const
{
    std::lock_guard lock(m_mutex);
    return m_wall;
}

void ManualClock::Sleep(Duration span)
{
    if (span.count() > 0)
        Advance(span);
    std::this_thread::yield();
}

IClock::Duration ManualClock::ToRealDuration(Duration) const
{
    return Duration(0);
}

IClock::Duration ManualClock::ProcessorWait() const
{
    std::lock_guard lock(m_mutex);
    return m_processorWait;
}

IClock::Duration ManualClock::Unstarved() const
{
    // One read of both: an Advance between two would take the starved share of it off a time it
    // was not yet added to.
    std::lock_guard lock(m_mutex);
    return m_monotonic - m_processorWait;
}

void ManualClock::Advance(Duration span)
{
    std::lock_guard lock(m_mutex);
    m_monotonic += span;
    m_wall += std::chrono::duration_cast<WallTime::duration>(span);
    m_processorWait += Duration(static_cast<Duration::rep>(static_cast<double>(span.count()) * m_starvedShare));
}

void ManualClock::SetStarvedShare(double share)
{
    std::lock_guard lock(m_mutex);
    m_starvedShare = std::clamp(share, 0.0, 1.0);
}

void ManualClock::SetWall(WallTime wall)
{
    std::lock_guard lock(m_mutex);
    m_wall = wall;
}

ScopedClock::ScopedClock(IClock& clock) : m_previous(g_installed.load(std::memory_order_acquire))
{
    SetClock(&clock);
}

ScopedClock::~ScopedClock()
{
    SetClock(m_previous);
}

} // namespace Tamsel
