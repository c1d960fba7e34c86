#pragma once

#include "engine/system/Thread.h"

#include <cstdint>

namespace Network {

// The calling thread's id, as the engines write it into their log lines and compare it with the
// thread that owns a reactor. A reactor asks at every pass: the system is asked once per thread.
inline std::uint32_t CurrentThread()
{
    thread_local const std::uint32_t id = Tamsel::Thread::GetCurrentThreadId();
    return id;
}

} // namespace Network
