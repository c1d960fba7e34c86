#include "engine/io/FileManager.h"

#include "engine/io/Path.h"

#include <climits>
#include <unistd.h>

namespace Tamsel {

FileManager& FileManager::GetInstance()
{
    static FileManager manager;
    return manager;
}

FileManager::FileManager()
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof(buffer)))
        m_currentDir = Path::NormalizeSeparators(buffer, '/');
    if (m_currentDir.empty() || m_currentDir.back() != '/')
        m_currentDir += "/";
    m_dataRoot = m_currentDir;
    m_exeDir = m_currentDir;

    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length > 0) {
        m_exePath = Path::NormalizeSeparators(String(buffer, static_cast<std::size_t>(length)), '/');
        m_exeDir = m_exePath.substr(0, m_exePath.rfind('/') + 1);
    }
}

void FileManager::SetFileSystem(IFileSystem* fileSystem)
{
    m_activeFileSystem.store(fileSystem, std::memory_order_release);
}

IFileSystem& FileManager::GetFileSystem()
{
    IFileSystem* active = m_activeFileSystem.load(std::memory_order_acquire);
    return active ? *active : m_osFileSystem;
}

String FileManager::GetDataRoot() const
{
    std::lock_guard lock(m_dataRootMutex);
    return m_dataRoot;
}

void FileManager::SetDataRoot(const String& dataRoot)
{
    std::lock_guard lock(m_dataRootMutex);
    m_dataRoot = dataRoot;
}

} // namespace Tamsel
