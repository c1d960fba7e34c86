#include "FuzzSupport.h"

#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"
#include "engine/log/SkeletonLog.h"

#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace Fuzz {

void InitializeProcess()
{
    static const bool done = [] {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        // Lives until the process ends: the targets log from their first input to their last.
        auto* manager = new Tamsel::LogManager(new Tamsel::SkeletonLog("Default", Tamsel::LOG_LEVEL_DEBUG), false);
        manager->CreateLog("Logic", Tamsel::LOG_LEVEL_DEBUG);
        manager->CreateLog("Network", Tamsel::LOG_LEVEL_DEBUG);
        return true;
    }();
    (void)done;
}

MemoryFile::MemoryFile() : m_fd(::memfd_create("fuzz-input", MFD_CLOEXEC))
{
    if (m_fd < 0)
        Fail("memfd_create failed");
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

MemoryFile::~MemoryFile()
{
    ::close(m_fd);
}

void MemoryFile::Assign(const std::uint8_t* bytes, std::size_t size)
{
    if (::ftruncate(m_fd, 0) != 0)
        Fail("ftruncate failed");
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::pwrite(m_fd, bytes + written, size - written, static_cast<off_t>(written));
        if (n <= 0)
            Fail("pwrite failed");
        written += static_cast<std::size_t>(n);
    }
}

void Fail(const char* what)
{
    std::fprintf(stderr, "FUZZ PROPERTY FAILED: %s\n", what);
    std::abort();
}

} // namespace Fuzz
