#include "tests/engine/RenameFlagsRefused.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_refusing{false};
std::atomic<RenameFlagsRefused::EAlso> g_also{RenameFlagsRefused::EAlso::Nothing};
std::atomic<int> g_refused{0};

template <typename Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

bool Also(RenameFlagsRefused::EAlso answer)
{
    return g_refusing && g_also == answer;
}

int LinkRefused()
{
    errno = EPERM;
    return -1;
}

} // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    if (flags != 0 && g_refusing) {
        ++g_refused;
        errno = EINVAL;
        return -1;
    }
    static auto* const next = Next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
    return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int link(const char* from, const char* to) noexcept
{
    if (Also(RenameFlagsRefused::EAlso::LinksRefused))
        return LinkRefused();
    static auto* const next = Next<int(const char*, const char*)>("link");
    return next(from, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    if (Also(RenameFlagsRefused::EAlso::LinksRefused))
        return LinkRefused();
    static auto* const next = Next<int(int, const char*, int, const char*, int)>("linkat");
    return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int unlink(const char* name) noexcept
{
    static auto* const next = Next<int(const char*)>("unlink");
    const int removed = next(name);
    if (removed != 0 || !Also(RenameFlagsRefused::EAlso::UnlinkRepliesLost))
        return removed;
    errno = ENOENT;
    return -1;
}

const char* RenameFlagsRefused::Name(EAlso also)
{
    switch (also) {
    case EAlso::Nothing: return "the flag refused";
    case EAlso::LinksRefused: return "the flag and links refused";
    case EAlso::UnlinkRepliesLost: return "the flag refused and an unlink's reply lost";
    }
    return "";
}

RenameFlagsRefused::RenameFlagsRefused(EAlso also)
{
    g_refused = 0;
    g_also = also;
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
