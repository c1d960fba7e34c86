#include "engine/io/RenameWithoutReplacing.h"

#include <cerrno>
#include <cstdio> // renameat2
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel {
namespace {

bool Exists(const std::filesystem::path& name)
{
    struct stat entry {};
    return ::lstat(name.c_str(), &entry) == 0 || errno != ENOENT;
}

// The system's no-replace rename refused for the flag alone: the file system does not know it.
bool FlagRefused(int err)
{
    return err == EINVAL || err == ENOSYS;
}

// Hard links refused by the file system itself (FUSE file systems, CIFS without Unix extensions, a
// virtual machine's shared folder), not for these two names.
bool LinksRefused(int err)
{
    return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}

// The file is under both names: the old one goes. Over NFS a removal whose reply was lost is sent
// again and then finds no file: the old name gone is the rename done, whatever the removal said.
bool RemoveOldName(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::unlink(from.c_str()) == 0)
        return true;
    const int err = errno;
    if (!Exists(from))
        return true;
    // A file under both names is no rename: the new name goes again, so that the caller's file
    // stays where it was and the caller's clean-up of it still holds.
    ::unlink(to.c_str());
    errno = err;
    return false;
}

// Without links, the new name is first made as an empty file, which fails on a name that is taken
// as a link would; a plain rename then puts the file over that empty one, which is its own.
bool RenameOverReservedName(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const int reserved = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (reserved < 0)
        return false;
    ::close(reserved);
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    const int err = errno;
    ::unlink(to.c_str());
    errno = err;
    return false;
}

} // namespace

bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (!FlagRefused(errno))
        return false;
    if (::link(from.c_str(), to.c_str()) == 0)
        return RemoveOldName(from, to);
    if (!LinksRefused(errno))
        return false;
    return RenameOverReservedName(from, to);
}

} // namespace Tamsel
