#pragma once

#include "engine/core/AllocPolicy.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Tamsel {

// A reference-counted owner of an object. Copies of one pointer may be made, assigned and
// released on different threads at the same time; the last holder deletes the object. One holder
// object itself must not be written on one thread while another thread reads it.
template <class T>
class SharedPtr {
public:
    using Count = std::atomic<std::int32_t>;

    SharedPtr() noexcept = default;

    // Takes ownership of the object; null gives an empty pointer. Should the count not be
    // allocated, the object is deleted before the exception leaves.
    explicit SharedPtr(T* object)
    {
        if (!object)
            return;
        try {
            m_count = new (GeneralAllocPolicy::Allocate(sizeof(Count))) Count(1);
        } catch (...) {
            delete object;
            throw;
        }
        m_object = object;
    }

    SharedPtr(const SharedPtr& other) noexcept : m_object(other.m_object), m_count(other.m_count) { _AddRef(); }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    SharedPtr(const SharedPtr<U>& other) noexcept : m_object(other.m_object), m_count(other.m_count)
    {
        _AddRef();
    }

    SharedPtr(SharedPtr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_count(std::exchange(other.m_count, nullptr))
    {
    }

    ~SharedPtr() { Release(); }

    SharedPtr& operator=(const SharedPtr& other)
    {
        if (m_object == other.m_object)
            return *this;
        SharedPtr copy(other);
        swap(copy);
        return *this;
    }

    SharedPtr& operator=(SharedPtr&& other) noexcept
    {
        if (this != &other) {
            SharedPtr taken(std::move(other));
            swap(taken);
        }
        return *this;
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    bool isNull() const noexcept { return m_object == nullptr; }

    // The number of holders; 0 for an empty pointer.
    std::int32_t UseCount() const noexcept { return m_count ? m_count->load(std::memory_order_acquire) : 0; }

    void swap(SharedPtr& other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_count, other.m_count);
    }

    // Drops this holder's reference and leaves the pointer empty.
    void Release() noexcept
    {
        if (!m_object)
            return;
        T* object = std::exchange(m_object, nullptr);
        Count* count = std::exchange(m_count, nullptr);
        if (count->fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete object;
            count->~Count();
            GeneralAllocPolicy::Free(count);
        }
    }

    template <class U>
    bool operator==(const SharedPtr<U>& other) const noexcept
    {
        return m_object == other.get();
    }

private:
    template <class U>
    friend class SharedPtr;

    void _AddRef() noexcept
    {
        if (m_count)
            m_count->fetch_add(1, std::memory_order_relaxed);
    }

    T* m_object = nullptr;
    Count* m_count = nullptr;
};

} // namespace Tamsel
