#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace Tamsel {

// The one source of time for the whole process. Everything that reads the time or sleeps goes
// through GetClock(), so tests can drive time by hand (ManualClock) and end-to-end runs can speed
// a process up (QUILLFERN_TIME_SCALE, read once by the system clock).
class IClock {
public:
    using Duration = std::chrono::nanoseconds;
    using WallTime = std::chrono::system_clock::time_point;

    virtual ~IClock() = default;

    // Monotonic time since an arbitrary origin; never goes backwards on the system clock.
    virtual Duration Monotonic() const = 0;
    // Wall-clock time (UTC); local time is derived from it by the callers that need it.
    virtual WallTime Wall() const = 0;
    // Blocks the calling thread for the given span of this clock's time.
    virtual void Sleep(Duration span) = 0;
    // The real-time span that corresponds to a span of this clock's time, for waits that the
    // operating system times (condition variables, poll) rather than Sleep.
    virtual Duration ToRealDuration(Duration span) const = 0;
    // How long the calling thread has waited for a processor while it could have run, since it
    // began, in this clock's time. 0 where the system does not count it.
    virtual Duration ProcessorWait() const = 0;
    // Monotonic less ProcessorWait, for the calling thread: the time it was running or could not
    // have run (asleep, blocked). Never goes backwards on one thread.
    virtual Duration Unstarved() const { return Monotonic() - ProcessorWait(); }
};

// The clock in use: the system clock unless a test installed another one.
IClock& GetClock();
// Installs a clock for the whole process (nullptr restores the system clock). The caller keeps
// ownership and must restore the previous clock before destroying it.
void SetClock(IClock* clock);

// Shorthands over GetClock().
std::uint64_t MonotonicMilliseconds();
// GetClock().Unstarved() in milliseconds: MonotonicMilliseconds less the time the calling thread
// has waited for a processor. Only differences of it taken on one thread mean anything.
std::int64_t UnstarvedMilliseconds();
IClock::WallTime WallNow();
void SleepMilliseconds(std::uint32_t milliseconds);

// The real clock, sped up by the factor in QUILLFERN_TIME_SCALE (default 1). A factor must be a
// finite number from 0.001 to 10000; anything else counts as 1 (with a line on standard error when
// it comes from the environment).
class SystemClock final : public IClock {
public:
    // The calling thread's wait for a processor in real nanoseconds, or nothing when it cannot be
    // read (no descriptor left, say).
    using WaitReader = std::function<std::optional<std::uint64_t>()>;
    // The scheduler's count for the calling thread (/proc/thread-self/schedstat).
    static std::optional<std::uint64_t> ReadThreadWait();

    explicit SystemClock(double scale, WaitReader readWait = ReadThreadWait);
    static double ScaleFromEnvironment();

    Duration Monotonic() const override;
    WallTime Wall() const override;
    void Sleep(Duration span) override;
    Duration ToRealDuration(Duration span) const override;
    // The reader's count, scaled; while it cannot be read, the thread's last count read.
    Duration ProcessorWait() const override;
    // A count read after one that failed may hold more wait than the time since the last good one
    // showed: the unstarved time then stands still until the clock has caught up with it.
    Duration Unstarved() const override;

private:
    double m_scale;
    std::chrono::steady_clock::time_point m_steadyOrigin;
    WallTime m_wallOrigin;
    WaitReader m_readWait;
    // Tells this clock's per-thread record from another clock's (a test's) on the same thread.
    std::uint64_t m_id;
};

// A clock that only moves when told to. Sleep advances it by the slept span at once, so code
// that sleeps in a loop runs in virtual time. Safe to use from several threads.
class ManualClock final : public IClock {
public:
    explicit ManualClock(WallTime wallStart = WallTime{});

    Duration Monotonic() const override;
    WallTime Wall() const override;
    void Sleep(Duration span) override;
    Duration ToRealDuration(Duration span) const override;
    // One count for every thread: the starved share of all the time advanced.
    Duration ProcessorWait() const override;
    Duration Unstarved() const override;

    void Advance(Duration span);
    // Moves only the wall clock (forwards or backwards), as a user changing the system time does.
    void SetWall(WallTime wall);
    // From now on this share (0 to 1) of the time advanced is time the threads waited for a
    // processor, as on a machine busy with other work.
    void SetStarvedShare(double share);

private:
    mutable std::mutex m_mutex;
    Duration m_monotonic{0};
    WallTime m_wall;
    double m_starvedShare = 0;
    Duration m_processorWait{0};
};

// Installs a clock for the lifetime of the guard and restores the previous one afterwards.
class ScopedClock {
public:
    explicit ScopedClock(IClock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    IClock* m_previous;
};

} // namespace Tamsel
