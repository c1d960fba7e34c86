#pragma once

#include <atomic>
#include <chrono>
#include <optional>

namespace Platform {

// How long the window calls of a thread wait for owners that do not answer. A wait's limit belongs
// to whoever waits: outside every limit a call waits up to WindowWire::kOwnerAnswerLimit for a busy
// window, as the robot's play needs, while a thread that must stay responsive (the main window's)
// gives its calls a budget they share. Once the budget is spent, or once one of its calls got no
// answer, every further call under it fails at once with ERROR_TIMEOUT: a sequence of calls on a
// window whose owner hangs costs the budget at most. A thread whose calls each matter on their own
// (the program's end, which gives the window back) gives each call a short wait instead: a change
// that got no answer may still be made by a busy owner, and the calls after it still go. Any limit
// can be abandoned from another thread: the calls waiting under it stop waiting and later ones fail
// at once, which is how the program's end releases a thread inside a window call.
class WindowCallLimit {
public:
    using Clock = std::chrono::steady_clock;

    // Each call waits as long as it would outside a limit, until the limit is abandoned.
    WindowCallLimit();
    // The calls share the budget from now on and end at the first that got no answer.
    explicit WindowCallLimit(std::chrono::milliseconds budget);
    // Each call waits up to `limit` on its own, whatever the calls before it got.
    struct EachCall {
        std::chrono::milliseconds limit;
    };
    explicit WindowCallLimit(EachCall eachCall);
    ~WindowCallLimit();
    WindowCallLimit(const WindowCallLimit&) = delete;
    WindowCallLimit& operator=(const WindowCallLimit&) = delete;

    // Any thread.
    void Abandon();
    bool IsAbandoned() const { return m_abandoned.load(std::memory_order_acquire); }
    // Whether a call may still go to a window.
    bool Allows() const;
    // Whether a call under the limit got no answer, or could not be made for it.
    bool Unanswered() const { return m_unanswered.load(std::memory_order_acquire); }
    // The window layer's, for a call that got no answer or was not made.
    void NoteUnanswered();

    // When a call that starts now and would wait `callLimit` on its own gives up.
    Clock::time_point EndOfWait(Clock::duration callLimit) const;
    // Readable once the limit is abandoned, for a wait to poll beside its socket; -1 when it could
    // not be made (the wait then looks at IsAbandoned between slices).
    int AbandonedFd() const { return m_abandonFd; }

    // The calling thread's limit; none outside every scope.
    static WindowCallLimit* OfThisThread();

private:
    friend class ScopedWindowCallLimit;

    const std::optional<Clock::time_point> m_deadline;
    const std::optional<Clock::duration> m_eachCall;
    int m_abandonFd = -1;
    std::atomic<bool> m_abandoned{false};
    std::atomic<bool> m_unanswered{false};
};

// Puts the calling thread's window calls under a limit while it lives; the thread's limit before
// comes back afterwards. The innermost scope's limit alone holds.
class ScopedWindowCallLimit {
public:
    // A limit of the caller's, which another thread may abandon.
    explicit ScopedWindowCallLimit(WindowCallLimit& limit);
    // A budget of the scope's own.
    explicit ScopedWindowCallLimit(std::chrono::milliseconds budget);
    // A wait of its own for each call of the scope.
    explicit ScopedWindowCallLimit(WindowCallLimit::EachCall eachCall);
    ~ScopedWindowCallLimit();
    ScopedWindowCallLimit(const ScopedWindowCallLimit&) = delete;
    ScopedWindowCallLimit& operator=(const ScopedWindowCallLimit&) = delete;

    // Whether a call made in the scope got no answer.
    bool Unanswered() const { return m_limit.Unanswered(); }

private:
    std::optional<WindowCallLimit> m_own;
    WindowCallLimit& m_limit;
    WindowCallLimit* m_previous;
};

} // namespace Platform
