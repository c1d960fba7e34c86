#include "engine/core/Clock.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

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
    const IClock& clock = GetClock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.Monotonic() - clock.ProcessorWait()).count();
}

IClock::WallTime WallNow()
{
    return GetClock().Wall();
}

void SleepMilliseconds(std::uint32_t milliseconds)
{
    GetClock().Sleep(std::chrono::milliseconds(milliseconds));
}

SystemClock::SystemClock(double scale)
    : m_scale(IsUsableScale(scale) ? scale : 1.0),
      m_steadyOrigin(std::chrono::steady_clock::now()),
      m_wallOrigin(std::chrono::system_clock::now())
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

IClock::Duration SystemClock::ProcessorWait() const
{
    // "time on a processor, time waiting for one, time slices", in nanoseconds.
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Duration(0);
    char text[96];
    const ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (length <= 0)
        return Duration(0);
    const char* const end = text + length;
    const char* const waited = std::find(static_cast<const char*>(text), end, ' ');
    std::uint64_t nanoseconds = 0;
    if (waited == end || std::from_chars(waited + 1, end, nanoseconds).ec != std::errc())
        return Duration(0);
    return Duration(static_cast<Duration::rep>(static_cast<double>(nanoseconds) * m_scale));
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
