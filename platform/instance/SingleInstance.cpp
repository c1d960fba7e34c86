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

} // namespace

std::unique_ptr<SingleInstanceLock> SingleInstanceLock::Acquire(const std::string& name, std::string& error)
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
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SingleInstanceLock>(new SingleInstanceLock(fd, std::move(path)));
}

SingleInstanceLock::~SingleInstanceLock()
{
    ::close(m_fd);
}

} // namespace Platform
