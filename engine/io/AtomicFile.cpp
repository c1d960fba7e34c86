#include "engine/io/AtomicFile.h"

#include "engine/io/CheckedWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel {
namespace {

bool WriteInPlace(const std::filesystem::path& target, std::string_view bytes, std::string& error)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = FileFailure("cannot open", target, errno);
        return false;
    }
    int err = 0;
    const bool written = WriteAllBytes(fd, bytes, err);
    if (!CloseChecked(fd, err) || !written) {
        error = FileFailure("cannot write", target, err);
        return false;
    }
    return true;
}

// Opens a fresh temporary file beside the target. O_EXCL with a random name instead of mkstemp,
// so that the file is created with the process's umask like any other new file.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary, int& err)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary += ".tmp" + std::to_string(random() % 1000000000u);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            err = errno;
            return fd;
        }
    }
    err = EEXIST;
    return -1;
}

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename is already visible to every reader
        ::close(fd);
    }
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& requested, std::string_view bytes,
                         std::string& error)
{
    std::error_code ec;
    std::filesystem::path target = requested;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(requested, ec))) {
        target = std::filesystem::weakly_canonical(requested, ec);
        // A link to a file that has no name (an open descriptor's entry under /proc) leads to
        // nothing that a new file could be renamed over: it is written in place.
        struct stat linked {};
        if (ec && ::stat(requested.c_str(), &linked) == 0)
            return WriteInPlace(requested, bytes, error);
        if (ec) {
            error = FileFailure("cannot resolve", requested, ec.value());
            return false;
        }
    }

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return WriteInPlace(target, bytes, error);

    std::filesystem::path temporary;
    int err = 0;
    const int fd = CreateTemporary(target, temporary, err);
    if (fd < 0) {
        error = FileFailure("cannot create", temporary, err);
        return false;
    }

    bool ok = WriteAllBytes(fd, bytes, err);
    const auto fail = [&](int reason) {
        err = reason;
        ok = false;
    };
    if (ok && exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        fail(errno);
    if (ok && ::fsync(fd) != 0)
        fail(errno);
    if (!CloseChecked(fd, err))
        ok = false;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0)
        fail(errno);

    if (!ok) {
        error = FileFailure("cannot write", target, err);
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

} // namespace Tamsel
