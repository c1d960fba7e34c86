#include "engine/io/WholeWrite.h"

#include "engine/io/CheckedWrite.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel {

namespace {

bool EndsInLineFeed(int fd, off_t length)
{
    char last = 0;
    return ::pread(fd, &last, 1, length - 1) == 1 && last == '\n';
}

} // namespace

bool AppendWholeRecord(const std::filesystem::path& file, std::string_view fileStart, std::string_view record,
                       std::string& error)
{
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = FileFailure("cannot open", file, errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = FileFailure("cannot read the length of", file, errno);
        ::close(fd);
        return false;
    }
    const off_t length = status.st_size;

    std::string bytes;
    if (length == 0)
        bytes = fileStart;
    else if (!EndsInLineFeed(fd, length))
        bytes = record.ends_with("\r\n") ? "\r\n" : "\n";
    bytes += record;

    int err = 0;
    if (!WriteAllBytes(fd, bytes, err)) {
        // Nothing of this record stays; what the file held before is kept as it was.
        while (::ftruncate(fd, length) != 0 && errno == EINTR) {
        }
        ::close(fd);
        error = FileFailure("cannot write", file, err);
        return false;
    }
    // Some file systems report a failed write only when the file is closed.
    if (!CloseChecked(fd, err)) {
        ::truncate(file.c_str(), length);
        error = FileFailure("cannot write", file, err);
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = FileFailure("cannot create", file, errno);
        return false;
    }
    int err = 0;
    const bool written = WriteAllBytes(fd, bytes, err);
    if (!CloseChecked(fd, err) || !written) {
        ::unlink(file.c_str());
        error = FileFailure("cannot write", file, err);
        return false;
    }
    return true;
}

} // namespace Tamsel
