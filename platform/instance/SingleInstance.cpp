#include "platform/instance/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// Under /tmp anyone could have made the folder first: it must be this user's and private.
bool MakePrivateFolder(const std::string& folder, std::string& error)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid() ||
        (status.st_mode & 0077) != 0) {
        error = folder + " is not a private folder of this user";
        return false;
    }
    return true;
}

std::string LockFolder(std::string& error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return runtime;
    const std::string folder = "/tmp/quillfern-" + std::to_string(::getuid());
    return MakePrivateFolder(folder, error) ? folder : std::string();
}

// The lock file says so while its holder ends; what a holder that ended or crashed left there is
// cleared by the next one.
constexpr char kEnding[] = "ending\n";

bool SaysEnding(int fd)
{
    char text[sizeof kEnding] = {};
    return ::pread(fd, text, sizeof kEnding - 1, 0) == static_cast<ssize_t>(sizeof kEnding - 1) &&
           std::strcmp(text, kEnding) == 0;
}

} // namespace

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::Acquire(const std::string& name, std::string& error,
                                                                Holder* holder)
{
    error.clear();
    const std::string folder = LockFolder(error);
    if (folder.empty())
        return nullptr;
    std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            error = "cannot lock " + path + ": " + std::strerror(errno);
        else if (holder)
            *holder = SaysEnding(fd) ? Holder::eEnding : Holder::eRunning;
        ::close(fd);
        return nullptr;
    }
    // Best effort, as the mark: left as it is, the file would only tell a start that this instance
    // is ending.
    [[maybe_unused]] const int cleared = ::ftruncate(fd, 0);
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd, std::move(path)));
}

SingleInstanceLock::~SingleInstanceLock()
{
    ::close(m_fd);
}

void SingleInstanceLock::MarkEnding()
{
    // Best effort: a start that cannot read it only says that an instance runs.
    [[maybe_unused]] const ssize_t written = ::pwrite(m_fd, kEnding, sizeof kEnding - 1, 0);
}

} // namespace Platform
