#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <cstdint>

#include <semaphore.h>

namespace Tamsel {

// A counting semaphore, unnamed (this process) or named (shared by every process that opens the
// name; POSIX named semaphores, mode 0600). A named semaphore outlives its users until Remove.
class Semaphore : public Object {
public:
    Semaphore() = default;
    ~Semaphore() override;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Creates the semaphore, or opens the existing one of that name (its counts then stay as they
    // are and alreadyExisted becomes true). True at once, alreadyExisted untouched, when a
    // semaphore is already held. Names hold no slash and are at most 200 bytes.
    bool Create(const String& name, std::int32_t initialCount, std::int32_t maximumCount, bool& alreadyExisted);
    // Waits without limit for one count: 0, or -1 when the wait failed.
    std::int32_t Wait();
    // Waits up to the time (engine clock milliseconds) for one count.
    bool TryWait(std::int32_t milliseconds);
    // Gives back one count; false when that would pass the maximum or nothing is held.
    bool Release();
    bool Close();

    bool IsValid() const { return m_handle != nullptr; }
    const String& GetName() const { return m_name; }
    // Removes a named semaphore's name; processes that hold it keep using it.
    static bool Remove(const String& name);

private:
    sem_t* m_handle = nullptr;
    bool m_named = false;
    std::int32_t m_maximum = 0;
    String m_name;
};

// The system name of a named kernel object ("/" and the name), or empty when the name cannot be one.
String SystemObjectName(const String& name);

} // namespace Tamsel
