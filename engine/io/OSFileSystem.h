#pragma once

#include "engine/core/Object.h"
#include "engine/io/IFileSystem.h"

#include <mutex>

namespace Tamsel {

// The operating system's files. OpenRead, OpenWrite, GetFileInfo, Copy and Move put the root path
// in front of relative names (absolute names are used as they are); every other operation takes
// names as given, relative to the process's current directory. Names match patterns the way Windows does:
// letter case is ignored and "*.*" also matches names without a dot.
class OSFileSystem : public IFileSystem, public Object {
public:
    OSFileSystem() = default;

    // The root path is shared by every thread; callers that need other folders pass absolute or
    // current-directory names rather than changing it.
    void SetRootPath(const String& rootPath);
    String GetRootPath() const;

    // Throws FileExistsException "Not exist!" for a missing name.
    bool IsDirectory(const String& name) override;
    bool Exists(const String& name) override;
    FileInfo GetFileInfo(const String& name) override;
    DataInStreamPtr OpenRead(const String& name) override;
    DataOutStreamPtr OpenWrite(const String& name) override;
    bool ListFiles(const String& pattern, StringVector& list, const String& directory, bool recursive) override;
    // A file without write permission for its owner is removed only with force.
    bool Delete(const String& name, bool force) override;
    // Never replaces an existing file.
    bool Rename(const String& oldName, const String& newName, bool force) override;
    // Never replaces an existing file; a failed copy leaves no partial destination. Every step
    // (the existence tests, the copy and the move's delete) works on the names with the root.
    bool Copy(const String& source, const String& destination) override;
    bool Move(const String& source, const String& destination, bool force) override;
    // Recursive: true only when the last folder was newly created.
    bool CreateDirectory(const String& name, bool recursive) override;
    bool RemoveDirectory(const String& name, bool recursive) override;

    // Whether a pattern matches a file name by the Windows rules above.
    static bool MatchesPattern(const String& pattern, const String& fileName);

private:
    String _Rooted(const String& name) const;
    bool _CopyFile(const String& source, const String& destination);
    // False when the directory cannot be read.
    bool _ListDirectory(const String& pattern, StringVector& list, const String& directory, bool recursive);

    mutable std::mutex m_rootMutex;
    String m_rootPath;
};

} // namespace Tamsel
