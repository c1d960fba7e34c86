#include "engine/io/FileReplacement.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Tamsel {

namespace {

constexpr int kNameAttempts = 16;

// Reserves a fresh name beside the target: "<target>.tmp<pid>-<n>", created exclusively.
String CreateTemporaryBeside(const String& target)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof(suffix), ".tmp%ld-%u", static_cast<long>(::getpid()), counter++);
        const String name = target + suffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    return String();
}

bool SyncToDisk(const String& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

FileReplacement::FileReplacement(const String& target) : m_target(target)
{
}

FileReplacement::~FileReplacement()
{
    m_stream.Close();
    if (!m_committed && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

bool FileReplacement::Open()
{
    m_temporary = CreateTemporaryBeside(m_target);
    return !m_temporary.empty() && m_stream.Open(m_temporary);
}

bool FileReplacement::Commit()
{
    if (m_temporary.empty() || !m_stream.CloseChecked() || !SyncToDisk(m_temporary))
        return false;
    m_committed = ::rename(m_temporary.c_str(), m_target.c_str()) == 0;
    return m_committed;
}

} // namespace Tamsel
