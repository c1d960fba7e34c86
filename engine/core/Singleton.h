#pragma once

#include <atomic>
#include <cassert>

namespace Tamsel {

// Registers the one process-wide instance of a class for the span of its life. A newer instance
// replaces the registration; an instance only clears the registration that is its own.
template <class T>
class Singleton {
public:
    // The base is registered: the derived object does not exist yet while this runs (and no longer
    // while the destructor runs), so it is reached only when asked for.
    Singleton() { ms_Singleton.store(this, std::memory_order_release); }
    ~Singleton()
    {
        Singleton* self = this;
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
    static T* getSingletonPtr() { return static_cast<T*>(ms_Singleton.load(std::memory_order_acquire)); }

private:
    static inline std::atomic<Singleton*> ms_Singleton{nullptr};
};

} // namespace Tamsel
