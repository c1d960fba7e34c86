#pragma once

#include <mutex>
#include <utility>

// A value written on one thread and read on others: readers get a copy, so none ever sees a
// value that is being written.
template <class T>
class GuardedValue {
public:
    GuardedValue() = default;
    explicit GuardedValue(T value) : m_value(std::move(value)) {}

    T Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void Set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};
