#include "engine/io/AtomicFile.h"

#include "engine/io/CheckedWrite.h"
#include "engine/io/RenameWithoutReplacing.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel {
namespace {

constexpr std::string_view kTemporaryInfix = ".tmp";
constexpr std::uint64_t kTemporaryNumbers = 1000000000;
// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinksFollowed = 40;

// The name a link that leads nowhere yet gives, followed link by link to the name that does not
// exist: the file made there is the one the link names.
std::filesystem::path NameTheLinkGives(std::filesystem::path name, int& err)
{
    for (int followed = 0; followed < kMaxLinksFollowed; ++followed) {
        struct stat entry {};
        if (::lstat(name.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return name;
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(name, ec);
        if (ec) {
            err = ec.value();
            return {};
        }
        name = name.parent_path() / next; // an absolute link replaces the whole name
    }
    err = ELOOP;
    return {};
}

// Renaming over a file needs only its folder's permission: a file its user may not write is
// refused by the check that opening it for writing makes.
bool MayWrite(const std::filesystem::path& file, int& err)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    ::close(fd);
    return true;
}

// "<target's name>.tmp<number below kTemporaryNumbers, as std::to_string writes it>", and nothing
// that merely looks like it.
bool IsTemporaryOf(std::string_view name, std::string_view targetName)
{
    if (!name.starts_with(targetName) || !name.substr(targetName.size()).starts_with(kTemporaryInfix))
        return false;
    const std::string_view digits = name.substr(targetName.size() + kTemporaryInfix.size());
    std::uint64_t number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return ec == std::errc() && end == digits.data() + digits.size() && number < kTemporaryNumbers &&
           std::to_string(number) == digits;
}

// A writer holds the lock on its temporary file until the rename, and a killed writer's lock goes
// with it: a temporary of the target that can be locked is one nobody will ever finish.
void RemoveStaleTemporaries(const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::string targetName = target.filename().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        if (!IsTemporaryOf(entry->path().filename().string(), targetName))
            continue;
        const int fd = ::open(entry->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(entry->path().c_str());
        ::close(fd);
    }
}

void LockWhole(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Opens a fresh temporary file beside the target, locked (RemoveStaleTemporaries). O_EXCL with a
// random name instead of mkstemp, so that a new file gets the process's umask like any other new
// file; a replaced file's mode is given before any byte is written, so that the content of a
// private file is never open to others.
int CreateTemporary(const std::filesystem::path& target, std::optional<mode_t> mode,
                    std::filesystem::path& temporary, int& err)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = target;
        temporary += std::string(kTemporaryInfix) + std::to_string(random() % kTemporaryNumbers);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? *mode & 0777 : 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            err = errno;
            return -1;
        }
        if (mode && ::fchmod(fd, *mode) != 0) {
            err = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return -1;
        }
        LockWhole(fd);
        // Another writer may have found it before it was locked and removed it as stale.
        struct stat created {};
        if (::fstat(fd, &created) == 0 && created.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    err = EEXIST;
    return -1;
}

bool RenameIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target, bool newFileOnly)
{
    if (newFileOnly)
        return RenameWithoutReplacing(temporary, target);
    return ::rename(temporary.c_str(), target.c_str()) == 0;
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

FileReplacement::FileReplacement(std::filesystem::path target, SNewFileOnly newFile)
    : m_requested(std::move(target)), m_target(m_requested), m_newFileOnly(true), m_mode(newFile.mode)
{
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    if (m_lockFd >= 0)
        ::close(m_lockFd);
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
    if (m_newFileOnly) {
        struct stat existing {};
        if (::lstat(m_target.c_str(), &existing) == 0)
            return Fail("cannot create", m_target, EEXIST, error);
    } else if (!FindReplaced(error)) {
        return false;
    }
    if (m_inPlace) {
        m_fd = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return m_fd >= 0 || Fail("cannot open", m_target, errno, error);
    }
    int err = 0;
    RemoveStaleTemporaries(m_target);
    m_fd = CreateTemporary(m_target, m_mode, m_temporary, err);
    if (m_fd < 0) {
        const std::filesystem::path tried = m_temporary;
        m_temporary.clear();
        return Fail("cannot create", tried, err, error);
    }
    // The lock lives as long as one descriptor of the file does: it stays past the checked close
    // until the rename.
    m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    return true;
}

bool FileReplacement::FindReplaced(std::string& error)
{
    if (!FindTarget(error))
        return false;
    struct stat existing {};
    if (!m_inPlace && ::stat(m_target.c_str(), &existing) == 0) {
        m_inPlace = !S_ISREG(existing.st_mode);
        m_mode = existing.st_mode & 07777;
        int err = 0;
        if (!m_inPlace && !MayWrite(m_target, err))
            return Fail("cannot open", m_target, err, error);
    }
    return true;
}

bool FileReplacement::FindTarget(std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(m_requested, ec)))
        return true;
    struct stat linked {};
    if (::stat(m_requested.c_str(), &linked) != 0) {
        int err = errno;
        if (err == ENOENT)
            m_target = NameTheLinkGives(m_requested, err);
        else
            m_target.clear();
        return !m_target.empty() || Fail("cannot resolve", m_requested, err, error);
    }
    m_target = std::filesystem::canonical(m_requested, ec);
    // A link to a file that has no name (an open descriptor's entry under /proc) leads to nothing
    // that a new file could be renamed over: it is written in place.
    if (ec) {
        m_target = m_requested;
        m_inPlace = true;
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
    if (!m_inPlace && ::fsync(m_fd) != 0) {
        err = errno;
        ok = false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (!CloseChecked(fd, err))
        ok = false;
    if (ok && !m_inPlace && !RenameIntoPlace(m_temporary, m_target, m_newFileOnly)) {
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
