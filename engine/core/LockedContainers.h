#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/ThreadMutex.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>

namespace Tamsel {

namespace Detail {

// A non-recursive mutex with the engine's lock names.
class PlainMutex {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

// The lock a LockedQueue takes. The queue's mutex is its own and no operation of the queue runs
// another, so the re-entry that a ThreadMutex allows is never used and a plain mutex does the same
// for less. Other mutex types are taken as they are.
template <class Mutex>
struct QueueLock {
    using Type = Mutex;
};
template <>
struct QueueLock<ThreadMutex> {
    using Type = PlainMutex;
};

} // namespace Detail

// A double-ended queue paired with a mutex, for hand-over between threads. Every operation that
// finds or changes elements holds the mutex from start to end; over NullMutex the queue gives no
// protection of its own. The element count is also kept outside the mutex, so a Pop that finds
// the queue empty (a consumer polling an idle queue) and Size answer without taking the mutex
// away from the producers: they see the queue as it was at one moment, as under the mutex.
template <class T, class Mutex = ThreadMutex, class Alloc = STLAllocator<T>>
class LockedQueue : public Object {
public:
    void Push(const T& value)
    {
        ScopedLock lock(m_mutex);
        m_queue.push_back(value);
        m_size.store(m_queue.size(), std::memory_order_relaxed);
    }

    // Copies the front element into the output and removes it when asked (else a peek). False,
    // with the output untouched, when the queue is empty.
    bool Pop(T& output, bool remove = true)
    {
        if (m_size.load(std::memory_order_relaxed) == 0)
            return false;
        ScopedLock lock(m_mutex);
        if (m_queue.empty())
            return false;
        output = m_queue.front();
        if (remove) {
            m_queue.pop_front();
            m_size.store(m_queue.size(), std::memory_order_relaxed);
        }
        return true;
    }

    std::size_t Size() const { return m_size.load(std::memory_order_relaxed); }

    // Calls the visitor with each element from the front, under the mutex, for as long as it
    // answers true. The visitor must not use the queue.
    template <class Visitor>
    void Visit(Visitor&& visitor)
    {
        ScopedLock lock(m_mutex);
        for (const T& value : m_queue) {
            if (!visitor(value))
                return;
        }
    }

    void Clear()
    {
        ScopedLock lock(m_mutex);
        m_queue.clear();
        m_size.store(0, std::memory_order_relaxed);
    }

private:
    typename Detail::QueueLock<Mutex>::Type m_mutex;
    std::deque<T, Alloc> m_queue;
    std::atomic<std::size_t> m_size{0};
};

// An ordered map paired with a mutex. Callers that iterate or change several entries together hold
// GetMutex() while they do; entries are never removed while other threads use the map.
template <class K, class V, class Mutex = ThreadMutex, class Compare = std::less<K>,
          class Alloc = STLAllocator<std::pair<const K, V>>>
class LockedMap : public Object {
public:
    using MapType = std::map<K, V, Compare, Alloc>;

    // Finds the entry under the mutex, adding a default value for an unknown key.
    V& operator[](const K& key)
    {
        ScopedLock lock(m_mutex);
        return m_map[key];
    }

    Mutex& GetMutex() { return m_mutex; }
    MapType& GetMap() { return m_map; }

private:
    Mutex m_mutex;
    MapType m_map;
};

// A list paired with a mutex; iteration, removal and splicing happen under GetMutex().
template <class T, class Mutex = ThreadMutex, class ListType = std::list<T, STLAllocator<T>>>
class LockedList : public Object {
public:
    void PushBack(const T& value)
    {
        ScopedLock lock(m_mutex);
        m_list.push_back(value);
    }

    Mutex& GetMutex() { return m_mutex; }
    ListType& GetList() { return m_list; }

private:
    Mutex m_mutex;
    ListType m_list;
};

} // namespace Tamsel
