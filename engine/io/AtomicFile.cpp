#include "engine/io/AtomicFile.h"

#include "engine/io/CheckedWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel {
namespace {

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

FileReplacement::FileReplacement(std::filesystem::path target)
    : m_requested(std::move(target)), m_target(m_requested)
{
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

bool FileReplacement::Fail(std::string_view step, const std::filesystem::path& file, int err, std::string& error)
{
    m_error = FileFailure(step, file, err);
    error = m_error;
    return false;
}

bool FileReplacement::Usable(std::string& error)
{
    if (m_error.empty() && m_fd < 0)
        return Fail("cannot write", m_target, EBADF, error);
    if (!m_error.empty())
        error = m_error;
    return m_error.empty();
}

bool FileReplacement::Open(std::string& error)
{
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(m_requested, ec))) {
        m_target = std::filesystem::weakly_canonical(m_requested, ec);
        // A link to a file that has no name (an open descriptor's entry under /proc) leads to
        // nothing that a new file could be renamed over: it is written in place.
        struct stat linked {};
        if (ec && ::stat(m_requested.c_str(), &linked) == 0) {
            m_target = m_requested;
            m_inPlace = true;
        } else if (ec) {
            return Fail("cannot resolve", m_requested, ec.value(), error);
        }
    }

    struct stat existing {};
    if (!m_inPlace && ::stat(m_target.c_str(), &existing) == 0) {
        m_inPlace = !S_ISREG(existing.st_mode);
        m_keepMode = true;
        m_mode = existing.st_mode & 07777;
    }

    int err = 0;
    if (m_inPlace) {
        m_fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return m_fd >= 0 || Fail("cannot open", m_target, errno, error);
    }
    m_fd = CreateTemporary(m_target, m_temporary, err);
    if (m_fd < 0) {
        const std::filesystem::path tried = m_temporary;
        m_temporary.clear();
        return Fail("cannot create", tried, err, error);
    }
    return true;
}

bool FileReplacement::Write(std::string_view bytes, std::string& error)
{
    if (!Usable(error))
        return false;
    int err = 0;
    return WriteAllBytes(m_fd, bytes, err) || Fail("cannot write", m_target, err, error);
}

bool FileReplacement::Commit(std::string& error)
{
    if (!Usable(error))
        return false;
    int err = 0;
    bool ok = true;
    if (!m_inPlace && m_keepMode && ::fchmod(m_fd, m_mode) != 0) {
        err = errno;
        ok = false;
    }
    if (ok && !m_inPlace && ::fsync(m_fd) != 0) {
        err = errno;
        ok = false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (!CloseChecked(fd, err))
        ok = false;
    if (ok && !m_inPlace && ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok)
        return Fail("cannot write", m_target, err, error);
    if (!m_inPlace) {
        m_temporary.clear();
        SyncFolder(m_target.parent_path());
    }
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string& error)
{
    FileReplacement file(target);
    return file.Open(error) && file.Write(bytes, error) && file.Commit(error);
}

} // namespace Tamsel
