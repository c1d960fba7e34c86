#include "engine/io/OSFileSystem.h"

#include "engine/core/Exception.h"
#include "engine/io/DataStreamOS.h"
#include "engine/io/Path.h"
#include "engine/io/RenameWithoutReplacing.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel {

namespace {

constexpr std::size_t kFileCopyBlock = 10240;

String JoinName(const String& directory, const String& name)
{
    if (directory.empty() || directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

struct DirectoryEntries {
    StringVector files;
    StringVector directories;    // real directories
    StringVector directoryLinks; // links to directories: never listed nor entered
};

// Reads a directory's entries, sorted by name, without changing the current directory.
bool ReadDirectory(const String& directory, DirectoryEntries& entries)
{
    DIR* handle = ::opendir(directory.c_str());
    if (!handle)
        return false;
    while (const dirent* entry = ::readdir(handle)) {
        const String name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status;
        if (::fstatat(::dirfd(handle), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            entries.directories.push_back(name);
            continue;
        }
        // A link counts as what it points to.
        if (S_ISLNK(status.st_mode) && ::fstatat(::dirfd(handle), entry->d_name, &status, 0) == 0 &&
            S_ISDIR(status.st_mode))
            entries.directoryLinks.push_back(name);
        else
            entries.files.push_back(name);
    }
    ::closedir(handle);
    std::sort(entries.files.begin(), entries.files.end());
    std::sort(entries.directories.begin(), entries.directories.end());
    return true;
}

bool StatusOf(const String& name, struct stat& status) { return ::stat(name.c_str(), &status) == 0; }

bool MakeOwnerWritable(const String& name)
{
    struct stat status;
    return StatusOf(name, status) && ::chmod(name.c_str(), status.st_mode | S_IWUSR) == 0;
}

} // namespace

void OSFileSystem::SetRootPath(const String& rootPath)
{
    std::lock_guard lock(m_rootMutex);
    m_rootPath = rootPath;
}

String OSFileSystem::GetRootPath() const
{
    std::lock_guard lock(m_rootMutex);
    return m_rootPath;
}

String OSFileSystem::_Rooted(const String& name) const
{
    if (Path::IsAbsolute(name))
        return name;
    return GetRootPath() + name;
}

bool OSFileSystem::IsDirectory(const String& name)
{
    struct stat status;
    if (!StatusOf(name, status))
        throw FileExistsException("Not exist!");
    return S_ISDIR(status.st_mode);
}

bool OSFileSystem::Exists(const String& name)
{
    struct stat status;
    return StatusOf(name, status);
}

FileInfo OSFileSystem::GetFileInfo(const String& name)
{
    FileInfo info;
    {
        const DataInStreamPtr stream = OpenRead(name);
        if (!stream)
            return info;
        info.size = static_cast<std::uint32_t>(stream->GetSize());
        info.altSize = info.size;
    }
    const String fullName = _Rooted(name);
    const std::size_t slash = fullName.rfind('/');
    info.directory = slash == String::npos ? String() : fullName.substr(0, slash + 1);
    info.SetFileName(slash == String::npos ? fullName : fullName.substr(slash + 1));
    return info;
}

DataInStreamPtr OSFileSystem::OpenRead(const String& name)
{
    auto* stream = new DataInStreamOS();
    if (!stream->Open(_Rooted(name))) {
        delete stream;
        return DataInStreamPtr();
    }
    return DataInStreamPtr(stream);
}

DataOutStreamPtr OSFileSystem::OpenWrite(const String& name)
{
    auto* stream = new DataOutStreamOS();
    if (!stream->Open(_Rooted(name))) {
        delete stream;
        return DataOutStreamPtr();
    }
    return DataOutStreamPtr(stream);
}

bool OSFileSystem::MatchesPattern(const String& pattern, const String& fileName)
{
    if (StringUtil::WildcardMatch(pattern, fileName, true))
        return true;
    return fileName.find('.') == String::npos && StringUtil::WildcardMatch(pattern, fileName + ".", true);
}

bool OSFileSystem::_ListDirectory(const String& pattern, StringVector& list, const String& directory,
                                  bool recursive)
{
    DirectoryEntries entries;
    if (!ReadDirectory(directory, entries))
        return false;
    for (const auto& file : entries.files)
        if (MatchesPattern(pattern, file))
            list.push_back(JoinName(directory, file));
    if (recursive)
        for (const auto& subdirectory : entries.directories)
            _ListDirectory(pattern, list, JoinName(directory, subdirectory), true);
    return true;
}

bool OSFileSystem::ListFiles(const String& pattern, StringVector& list, const String& directory, bool recursive)
{
    if (!_ListDirectory(pattern, list, directory, recursive))
        return false;
    for (auto& name : list)
        name = Path::NormalizeSeparators(name, '/');
    return !list.empty();
}

bool OSFileSystem::Delete(const String& name, bool force)
{
    struct stat status;
    if (::lstat(name.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    // Permission bits rather than access(): the owner's write bit marks a file read-only, whoever runs.
    if (!S_ISLNK(status.st_mode) && (status.st_mode & S_IWUSR) == 0) {
        if (!force || !MakeOwnerWritable(name))
            return false;
    }
    return ::unlink(name.c_str()) == 0;
}

bool OSFileSystem::Rename(const String& oldName, const String& newName, bool force)
{
    if (!Exists(oldName) || Exists(newName))
        return false;
    const std::filesystem::path from(oldName.c_str());
    const std::filesystem::path to(newName.c_str());
    if (RenameWithoutReplacing(from, to))
        return true;
    return force && MakeOwnerWritable(oldName) && RenameWithoutReplacing(from, to);
}

bool OSFileSystem::Copy(const String& source, const String& destination)
{
    return _CopyFile(_Rooted(source), _Rooted(destination));
}

// Both names are full names already: every step works on the same two files.
bool OSFileSystem::_CopyFile(const String& source, const String& destination)
{
    if (!Exists(source) || Exists(destination))
        return false;
    DataInStreamOS input;
    if (!input.Open(source))
        return false;
    DataOutStreamOS output;
    if (!output.Open(destination))
        return false;

    char block[kFileCopyBlock];
    bool copied = true;
    for (;;) {
        const std::int32_t read = input.Read(block, kFileCopyBlock);
        if (read <= 0)
            break;
        if (output.Write(block, read) != 1) {
            copied = false;
            break;
        }
    }
    copied = copied && input.Tell() == input.GetSize();
    input.Close();
    if (!output.CloseChecked() || !copied) {
        ::unlink(destination.c_str());
        return false;
    }
    return true;
}

bool OSFileSystem::Move(const String& source, const String& destination, bool force)
{
    const String from = _Rooted(source);
    return _CopyFile(from, _Rooted(destination)) && Delete(from, force);
}

bool OSFileSystem::CreateDirectory(const String& name, bool recursive)
{
    if (!recursive)
        return ::mkdir(name.c_str(), 0777) == 0;
    StringVector components;
    Path::SplitComponents(components, name, true);
    String current = !name.empty() && (name[0] == '/' || name[0] == '\\') ? "/" : "";
    bool created = false;
    for (const auto& component : components) {
        current += component;
        created = ::mkdir(current.c_str(), 0777) == 0;
        current += "/";
    }
    return created;
}

bool OSFileSystem::RemoveDirectory(const String& name, bool recursive)
{
    if (recursive) {
        DirectoryEntries entries;
        if (!ReadDirectory(name, entries))
            return false;
        for (const auto& subdirectory : entries.directories)
            if (!RemoveDirectory(JoinName(name, subdirectory), true))
                return false;
        entries.files.insert(entries.files.end(), entries.directoryLinks.begin(), entries.directoryLinks.end());
        for (const auto& file : entries.files)
            if (!Delete(JoinName(name, file), true))
                return false;
    }
    return ::rmdir(name.c_str()) == 0;
}

} // namespace Tamsel
