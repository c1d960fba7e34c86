#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/system/Semaphore.h"

#include <cstdint>

namespace Tamsel {

// A named block of memory shared between processes (POSIX shared memory, mode 0600). The first
// four bytes count the attached users in all processes, under a named guard semaphore; the user
// data follows. Every attached user also holds a shared lock on the block, which the system drops
// when its process dies, so a block left behind by crashed users is recognised and recovered by
// the next process that creates it.
class SharedMemory {
public:
    SharedMemory();
    // Counts this user out; the last user removes the block.
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Creates the block, or opens the one that exists, and counts this object as a user.
    // 0, or -1 when the name or size is unusable, the block cannot be had, or an existing block is
    // smaller than the size asked for.
    std::int32_t Create(const String& name, std::int32_t size);
    // Maps the whole block for reading and writing: 0, or -1 when not attached or refused.
    std::int32_t Map();
    void Unmap();
    // The user data while attached and mapped, else null. Another process can shrink the block
    // under a mapping, and touching a page past its end then ends this process: data whose writer
    // is not trusted is taken with Read instead.
    void* GetData() const;
    // Copies up to `bytes` of the user data from `offset` on into the buffer, without a mapping: a
    // block that is shorter than it should be gives fewer bytes. The number copied; -1 when not
    // attached or the read fails.
    std::int64_t Read(std::int64_t offset, void* buffer, std::int64_t bytes) const;
    // "NoName" and 0 when not attached.
    String GetName() const;
    std::int32_t GetSize() const;
    // True when this object created the block (or recovered a stale one).
    bool IsCreated() const { return m_created; }
    // Detaches without counting this user out. False when not attached.
    bool Destroy();

    // The name of the semaphore that guards the use count of the block of that name; every
    // process attaching to the block uses it.
    static String GuardNameOf(const String& name);

private:
    struct OS_SharedMemory_Priv;

    enum class EAttach { eAttached, eStartOver, eFailed };
    // Counts this object in as a user of the opened block, with the guard held.
    EAttach _Attach(int fd, const String& name, std::int32_t size, const String& systemName);
    bool _TakeGuard(int fd);
    void _ReleaseGuard(bool taken);
    void _Close();

    OS_SharedMemory_Priv* m_priv = nullptr;
    bool m_created = false;
    Semaphore m_guard;
};

} // namespace Tamsel
