#include "tests/engine/RenameFlagsRefused.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>

namespace {

std::atomic<bool> g_refusing{false};
std::atomic<int> g_refused{0};

} // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    if (flags != 0 && g_refusing) {
        ++g_refused;
        errno = EINVAL;
        return -1;
    }
    using Rename = int(int, const char*, int, const char*, unsigned int);
    static auto* const next = reinterpret_cast<Rename*>(::dlsym(RTLD_NEXT, "renameat2"));
    return next(fromFolder, from, toFolder, to, flags);
}

RenameFlagsRefused::RenameFlagsRefused()
{
    g_refused = 0;
    g_refusing = true;
}

RenameFlagsRefused::~RenameFlagsRefused()
{
    g_refusing = false;
}

int RenameFlagsRefused::Refused() const
{
    return g_refused;
}
