#pragma once

#include "tests/engine/Eventually.h"
#include "tests/engine/ScratchFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

// Puts the hook's sockets into a scratch folder for the test's life.
class ScopedHookRuntime {
public:
    ScopedHookRuntime()
    {
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR"))
            m_previous = previous;
        ::setenv("XDG_RUNTIME_DIR", m_folder.Dir().c_str(), 1);
    }
    ~ScopedHookRuntime()
    {
        if (m_previous)
            ::setenv("XDG_RUNTIME_DIR", m_previous->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    ScopedHookRuntime(const ScopedHookRuntime&) = delete;
    ScopedHookRuntime& operator=(const ScopedHookRuntime&) = delete;

private:
    ScratchFolder m_folder;
    std::optional<std::string> m_previous;
};

// A server name no other test process uses at the same time (the shared memory is system-wide).
inline std::string UniqueHookName(const std::string& stem)
{
    return stem + std::to_string(::getpid());
}
