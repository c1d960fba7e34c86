#include "engine/io/RenameWithoutReplacing.h"

#include <cerrno>
#include <cstdio> // renameat2
#include <fcntl.h>
#include <unistd.h>

namespace Tamsel {

bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    if (::unlink(from.c_str()) == 0)
        return true;
    // A file under both names is no rename: the new name goes again, so that the caller's file
    // stays where it was and the caller's clean-up of it still holds.
    const int err = errno;
    ::unlink(to.c_str());
    errno = err;
    return false;
}

} // namespace Tamsel
