#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <atomic>
#include <cstdint>

namespace Tamsel {

// A task that a DelayTaskUpdatable runs on its updating thread once its delay has passed.
class DelayedTask : public Object {
public:
    // An empty key becomes the task's address as text, so that every task has a key of its own.
    DelayedTask(std::int32_t delayMs, const String& key);

    // True asks for another period, false ends the task (its updatable then deletes it).
    virtual bool Execute() = 0;

    // Adds the elapsed time; true when the delay has passed. A cancelled task is never due.
    bool Advance(std::int32_t elapsedMs);
    void Reset() { m_elapsed = 0; }
    String GetKey() const { return m_key; }
    // May be set from any thread; the task stays with its updatable and no longer runs.
    void SetCancelled(bool cancelled) { m_cancelled.store(cancelled, std::memory_order_relaxed); }
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::int32_t m_delay;
    std::int32_t m_elapsed = 0;
    std::atomic<bool> m_cancelled{false};
    String m_key;
};

} // namespace Tamsel
