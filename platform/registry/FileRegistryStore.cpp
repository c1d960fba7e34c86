#include "platform/registry/FileRegistryStore.h"

#include "engine/io/AtomicFile.h"
#include "engine/log/Logging.h"
#include "platform/registry/RegistryText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform {
namespace {

// Far above anything the program writes; a bigger file is not a registry we made.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

// An exclusive flock held for the scope; the lock file itself stays empty.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file)
        : m_fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                break;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    int Error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

// Why a file that was read is not one this store wrote: lines that cannot be read, or a last line
// without its end (the store ends every line, and a value cut within its digits still reads).
std::optional<std::string> FindDamage(std::string_view text, const std::vector<std::string>& problems)
{
    if (!problems.empty()) {
        std::string damage = problems.front();
        if (const std::size_t more = problems.size() - 1; more > 0)
            damage += ", and " + std::to_string(more) + (more == 1 ? " more line" : " more lines") +
                      " that cannot be read";
        return damage;
    }
    if (!text.empty() && !text.ends_with('\n'))
        return "cut short";
    return std::nullopt;
}

} // namespace

FileRegistryStore::FileRegistryStore(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path FileRegistryStore::DefaultFile()
{
    const char* home = std::getenv("QUILLFERN_HOME");
    std::filesystem::path folder = home && *home ? std::filesystem::path(home) : std::filesystem::path();
    return folder / "registry.ini";
}

bool FileRegistryStore::_Load(RegistryTree& tree, std::optional<std::string>* damage) const
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_file, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) {
            tree = RegistryTree();
            return true;
        }
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Cannot read " << m_file.string() << ": " << ec.message());
        return false;
    }
    if (size > kMaxFileBytes) {
        const std::string tooLarge = std::to_string(size) + " bytes is too large for a registry file";
        if (damage) {
            *damage = tooLarge;
            tree = RegistryTree();
            return true;
        }
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Cannot read " << m_file.string() << ": " << tooLarge);
        return false;
    }
    std::ifstream in(m_file, std::ios::binary);
    std::ostringstream text;
    // Streaming an empty file counts as a failed extraction, so only a non-empty file is streamed.
    if (!in.is_open() || (size != 0 && !(text << in.rdbuf()))) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Cannot read " << m_file.string());
        return false;
    }
    std::vector<std::string> problems;
    tree = ParseRegistryText(text.view(), problems);
    if (_ChangedSinceLastRead(text.view()))
        for (const std::string& problem : problems)
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Skipped in " << m_file.string() << ", " << problem);
    if (damage)
        *damage = FindDamage(text.view(), problems);
    return true;
}

bool FileRegistryStore::_KeepDamaged(const std::string& damage)
{
    std::filesystem::path kept = m_file;
    kept += ".damaged";
    std::error_code ec;
    std::filesystem::copy_file(m_file, kept, std::filesystem::copy_options::overwrite_existing, ec);
    const std::string outcome =
        ec ? "it cannot be kept as " + kept.string() + " (" + ec.message() +
                 "), so it is left as it is and no change is saved."
           : "it is kept as " + kept.string() + " and a new one holds what could be read.";
    const std::string report = m_file.string() + " is damaged (" + damage + "): " + outcome;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, report);
    m_damageReport = report;
    return !ec;
}

std::optional<std::string> FileRegistryStore::TakeDamageReport()
{
    std::lock_guard lock(m_writeMutex);
    return std::exchange(m_damageReport, std::nullopt);
}

bool FileRegistryStore::_ChangedSinceLastRead(std::string_view text) const
{
    const std::size_t hash = std::hash<std::string_view>{}(text);
    std::lock_guard lock(m_lastReadMutex);
    const bool changed = !m_lastReadHash || *m_lastReadHash != hash;
    m_lastReadHash = hash;
    return changed;
}

bool FileRegistryStore::Read(const std::function<void(const RegistryTree&)>& read)
{
    RegistryTree tree;
    if (!_Load(tree))
        return false;
    read(tree);
    return true;
}

bool FileRegistryStore::Modify(const std::function<bool(RegistryTree&)>& change)
{
    std::lock_guard threadLock(m_writeMutex);
    std::filesystem::path lockFile = m_file;
    lockFile += ".lock";
    FileLock processLock(lockFile);
    if (processLock.Error() != 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR,
                     "Cannot lock " << lockFile.string() << ": " << std::strerror(processLock.Error()));
        return false;
    }
    RegistryTree tree;
    std::optional<std::string> damage;
    if (!_Load(tree, &damage) || !change(tree) || (damage && !_KeepDamaged(*damage)))
        return false;
    std::string error;
    if (!Tamsel::WriteFileAtomically(m_file, FormatRegistryText(tree), error)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Registry not saved: " << error);
        return false;
    }
    return true;
}

} // namespace Platform
