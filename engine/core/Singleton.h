#pragma once

#include <atomic>
#include <cassert>

namespace Tamsel {

// Registers the one process-wide instance of a class for the span of its life. A newer instance
// replaces the registration; an instance only clears the registration that is its own.
template <class T>
class Singleton {
public:
    Singleton() { ms_Singleton.store(static_cast<T*>(this), std::memory_order_release); }
    ~Singleton()
    {
        T* self = static_cast<T*>(this);
        ms_Singleton.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& getSingleton()
    {
        T* instance = getSingletonPtr();
        assert(instance);
        return *instance;
    }
    static T* getSingletonPtr() { return ms_Singleton.load(std::memory_order_acquire); }

private:
    static inline std::atomic<T*> ms_Singleton{nullptr};
};

} // namespace Tamsel
