#pragma once

#include <memory>
#include <string>

namespace Platform {

// Keeps a second copy of a program from starting: an exclusive lock on a file named after the
// program in the user's runtime folder ($XDG_RUNTIME_DIR, or a private folder under /tmp). The lock
// lasts while the object lives and ends with the process at the latest, so an instance that
// crashed never blocks the next start.
class SingleInstanceLock {
public:
    // What holds the lock that another start found taken.
    enum class Holder { eRunning, eEnding };

    // The lock, or none: `error` is left empty when another instance holds it (`holder`, when given,
    // tells whether that one is ending), and says why when the lock file could not be made or locked.
    static std::unique_ptr<SingleInstanceLock> Acquire(const std::string& name, std::string& error,
                                                       Holder* holder = nullptr);

    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    const std::string& Path() const { return m_path; }
    // Tells a start from now on that this instance is ending: it holds the lock only until then.
    void MarkEnding();

private:
    SingleInstanceLock(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd;
    std::string m_path;
};

} // namespace Platform
