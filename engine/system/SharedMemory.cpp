#include "engine/system/SharedMemory.h"

#include "engine/core/Object.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel {

namespace {

constexpr std::size_t kCountBytes = sizeof(std::int32_t);
// The guard is held for a few microseconds at a time; a guard that stays taken this long was left
// behind by a process that died holding it.
constexpr std::int32_t kGuardWaitMs = 5000;
// Each new attempt follows a block that its last user removed meanwhile.
constexpr int kAttachAttempts = 100;

// Whether the descriptor still is the object that the name refers to: the last user of a block
// removes its name, and a process that opened the block just before must start over with the
// block that the name holds now.
bool StillNamed(int fd, const String& systemName)
{
    int current = ::shm_open(systemName.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (current < 0)
        return false;
    struct stat mine {}, named {};
    bool same = ::fstat(fd, &mine) == 0 && ::fstat(current, &named) == 0 && mine.st_dev == named.st_dev &&
                mine.st_ino == named.st_ino;
    ::close(current);
    return same;
}

bool NoOtherUsers(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// The bytes at the offset of the descriptor, as many as it holds there; -1 when reading fails.
std::int64_t ReadAt(int fd, std::int64_t offset, void* buffer, std::int64_t bytes)
{
    std::int64_t done = 0;
    while (done < bytes) {
        const ssize_t read = ::pread(fd, static_cast<char*>(buffer) + done, static_cast<std::size_t>(bytes - done),
                                     static_cast<off_t>(offset + done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        done += read;
    }
    return done;
}

// Moves the use count by delta, through the descriptor rather than a mapping: a block that another
// process cut short must not end this one. With the guard held.
void AddToUseCount(int fd, std::int32_t delta, bool fresh)
{
    std::int32_t count = 0;
    if (!fresh && ReadAt(fd, 0, &count, sizeof(count)) != static_cast<std::int64_t>(sizeof(count)))
        count = 0;
    count += delta;
    while (::pwrite(fd, &count, sizeof(count), 0) < 0 && errno == EINTR) {
    }
}

} // namespace

struct SharedMemory::OS_SharedMemory_Priv : public Object {
    int fd = -1;
    void* view = nullptr;
    std::int32_t size = 0;
    String name;
};

SharedMemory::SharedMemory() = default;

String SharedMemory::GuardNameOf(const String& name)
{
    return name + ".guard";
}

SharedMemory::~SharedMemory()
{
    if (m_priv) {
        bool guarded = _TakeGuard(m_priv->fd);
        AddToUseCount(m_priv->fd, -1, false);
        _Close();
        _ReleaseGuard(guarded);
    }
    m_guard.Close();
}

bool SharedMemory::_TakeGuard(int fd)
{
    if (!m_guard.IsValid())
        return false;
    if (m_guard.TryWait(kGuardWaitMs))
        return true;
    // Nobody alive uses the block: whoever holds the guard is gone, and it is ours to give back.
    return NoOtherUsers(fd);
}

void SharedMemory::_ReleaseGuard(bool taken)
{
    if (taken)
        m_guard.Release();
}

std::int32_t SharedMemory::Create(const String& name, std::int32_t size)
{
    String systemName = SystemObjectName(name);
    if (m_priv || systemName.empty() || SystemObjectName(GuardNameOf(name)).empty() || size < 0 || size > INT32_MAX - static_cast<std::int32_t>(kCountBytes))
        return -1;

    for (int attempt = 0; attempt < kAttachAttempts; ++attempt) {
        int fd = ::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        bool existed = false;
        m_guard.Create(GuardNameOf(name), 1, 1, existed);
        const bool guarded = _TakeGuard(fd);
        const EAttach attach = m_guard.IsValid() && !guarded ? EAttach::eFailed : _Attach(fd, name, size, systemName);
        _ReleaseGuard(guarded);
        if (attach == EAttach::eAttached)
            return 0;
        m_guard.Close();
        ::close(fd);
        if (attach == EAttach::eFailed)
            return -1;
    }
    return -1;
}

SharedMemory::EAttach SharedMemory::_Attach(int fd, const String& name, std::int32_t size, const String& systemName)
{
    if (!StillNamed(fd, systemName))
        return EAttach::eStartOver;
    // No live user holds the block: it is new, or what crashed users left. Either way this
    // process creates it afresh, whatever count and data it holds.
    const bool created = NoOtherUsers(fd);
    const off_t total = static_cast<off_t>(size) + static_cast<off_t>(kCountBytes);
    struct stat info {};
    const bool usable = created ? (::ftruncate(fd, 0) == 0 && ::ftruncate(fd, total) == 0)
                                : (::fstat(fd, &info) == 0 && info.st_size >= total);
    if (!usable || ::flock(fd, LOCK_SH) != 0)
        return EAttach::eFailed;
    // The last user of a block holds it exclusively while it removes the names, so the lock above
    // may have waited for a detach that has removed the block since: a block that the name no
    // longer holds is left to its remaining mappings.
    if (!StillNamed(fd, systemName))
        return EAttach::eStartOver;

    auto* priv = new OS_SharedMemory_Priv;
    priv->fd = fd;
    priv->size = size;
    priv->name = name;
    m_priv = priv;
    m_created = created;
    AddToUseCount(fd, 1, created);
    return EAttach::eAttached;
}

std::int32_t SharedMemory::Map()
{
    if (!m_priv)
        return -1;
    if (m_priv->view)
        return 0;
    void* view = ::mmap(nullptr, static_cast<std::size_t>(m_priv->size) + kCountBytes, PROT_READ | PROT_WRITE,
                        MAP_SHARED, m_priv->fd, 0);
    if (view == MAP_FAILED)
        return -1;
    m_priv->view = view;
    return 0;
}

void SharedMemory::Unmap()
{
    if (!m_priv || !m_priv->view)
        return;
    ::munmap(m_priv->view, static_cast<std::size_t>(m_priv->size) + kCountBytes);
    m_priv->view = nullptr;
}

void* SharedMemory::GetData() const
{
    if (!m_priv || !m_priv->view)
        return nullptr;
    return static_cast<char*>(m_priv->view) + kCountBytes;
}

std::int64_t SharedMemory::Read(std::int64_t offset, void* buffer, std::int64_t bytes) const
{
    if (!m_priv || offset < 0 || bytes < 0)
        return -1;
    return ReadAt(m_priv->fd, offset + static_cast<std::int64_t>(kCountBytes), buffer, bytes);
}

String SharedMemory::GetName() const
{
    return m_priv ? m_priv->name : String("NoName");
}

std::int32_t SharedMemory::GetSize() const
{
    return m_priv ? m_priv->size : 0;
}

bool SharedMemory::Destroy()
{
    if (!m_priv)
        return false;
    bool guarded = _TakeGuard(m_priv->fd);
    _Close();
    _ReleaseGuard(guarded);
    return true;
}

void SharedMemory::_Close()
{
    // The last user removes the names, as the system removes a mapping when its last handle closes.
    if (NoOtherUsers(m_priv->fd)) {
        Semaphore::Remove(GuardNameOf(m_priv->name));
        ::shm_unlink(SystemObjectName(m_priv->name).c_str());
    }
    Unmap();
    ::close(m_priv->fd);
    delete m_priv;
    m_priv = nullptr;
}

} // namespace Tamsel
