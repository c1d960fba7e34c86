#pragma once

#include "engine/core/Object.h"

#include <mutex>

namespace Tamsel {

// A recursive mutex: the thread that holds it may lock it again and unlocks it as often.
class ThreadMutex : public Object {
public:
    ThreadMutex() = default;
    ThreadMutex(const ThreadMutex&) = delete;
    ThreadMutex& operator=(const ThreadMutex&) = delete;

    void Lock() { m_mutex.lock(); }
    bool TryLock() { return m_mutex.try_lock(); }
    void Unlock() { m_mutex.unlock(); }

    // Standard lockable names, for std::unique_lock and std::condition_variable_any.
    void lock() { Lock(); }
    bool try_lock() { return TryLock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// A mutex that does nothing, for containers used by one thread or guarded from outside.
class NullMutex : public Object {
public:
    void Lock() {}
    bool TryLock() { return true; }
    void Unlock() {}

    void lock() {}
    bool try_lock() { return true; }
    void unlock() {}
};

// Locks a mutex for the rest of the scope, released on every exit including exceptions.
template <class Mutex>
class ScopedLock {
public:
    explicit ScopedLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~ScopedLock() { m_mutex.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex& m_mutex;
};

} // namespace Tamsel
