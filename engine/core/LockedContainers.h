#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/ThreadMutex.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>

namespace Tamsel {

// A double-ended queue paired with a mutex, for hand-over between threads. Every operation holds
// the mutex from start to end; over NullMutex the queue gives no protection of its own.
template <class T, class Mutex = ThreadMutex, class Alloc = STLAllocator<T>>
class LockedQueue : public Object {
public:
    void Push(const T& value)
    {
        ScopedLock lock(m_mutex);
        m_queue.push_back(value);
    }

    // Copies the front element into the output and removes it when asked (else a peek). False,
    // with the output untouched, when the queue is empty.
    bool Pop(T& output, bool remove = true)
    {
        ScopedLock lock(m_mutex);
        if (m_queue.empty())
            return false;
        output = m_queue.front();
        if (remove)
            m_queue.pop_front();
        return true;
    }

    std::size_t Size()
    {
        ScopedLock lock(m_mutex);
        return m_queue.size();
    }

private:
    Mutex m_mutex;
    std::deque<T, Alloc> m_queue;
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
