#pragma once

#include "engine/core/Object.h"
#include "engine/io/OSFileSystem.h"

#include <atomic>
#include <mutex>

namespace Tamsel {

// The process-wide access point to files: the current directory and the executable's path as
// they were when the manager was built, the data root, and the active file system (the package
// file system while a package is mounted, otherwise the operating system's).
class FileManager : public Object {
public:
    // Built on first use, destroyed at process exit.
    static FileManager& GetInstance();

    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // Not owned; null makes the OS file system active again.
    void SetFileSystem(IFileSystem* fileSystem);
    IFileSystem& GetFileSystem();
    OSFileSystem& GetOSFileSystem() { return m_osFileSystem; }

    // With "/" separators and a trailing "/".
    const String& GetCurrentDir() const { return m_currentDir; }
    const String& GetExePath() const { return m_exePath; }
    // Up to and including the last "/" of the executable path.
    const String& GetExeDir() const { return m_exeDir; }
    String GetDataRoot() const;
    void SetDataRoot(const String& dataRoot);

private:
    FileManager();

    std::atomic<IFileSystem*> m_activeFileSystem{nullptr};
    OSFileSystem m_osFileSystem;
    String m_currentDir;
    String m_exePath;
    String m_exeDir;
    mutable std::mutex m_dataRootMutex;
    String m_dataRoot;
};

} // namespace Tamsel
