#include "platform/registry/FileRegistryStore.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/KeptCopy.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"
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
// cut within its number (which still reads).
std::optional<std::string> FindDamage(std::string_view text, const std::vector<std::string>& problems)
{
    if (!problems.empty()) {
        std::string damage = problems.front();
        if (const std::size_t more = problems.size() - 1; more > 0)
            damage += ", and " + std::to_string(more) + (more == 1 ? " more line" : " more lines") +
                      " that cannot be read";
        return damage;
    }
    if (IsCutWithinANumber(text))
        return "cut short";
    return std::nullopt;
}

std::size_t HashOf(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

// A path for a log line: the home folder's name may hold any bytes.
std::string Printable(const std::filesystem::path& path)
{
    return Tamsel::PrintableBytes(path.string());
}

} // namespace

FileRegistryStore::FileRegistryStore(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path FileRegistryStore::DefaultFile()
{
    const char* home = std::getenv("QUILLFERN_HOME");
    std::filesystem::path folder = home && *home ? std::filesystem::path(home) : std::filesystem::path();
    return folder / "registry.ini";
}

std::optional<FileRegistryStore::SLoaded> FileRegistryStore::_Load()
{
    const auto unreadable = [this](const std::string& report) {
        if (_ChangedSinceLastRead(HashOf(report)))
            _Report(HashOf(report), report);
        return std::nullopt;
    };
    SLoaded loaded;
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_file, ec);
    if (ec == std::errc::no_such_file_or_directory) {
        _ChangedSinceLastRead(HashOf({}));
        return loaded;
    }
    if (ec == std::errc::is_a_directory)
        return unreadable(Printable(m_file) + " is a folder, not a file: the registry can be neither read nor written.");
    if (ec)
        return unreadable("Cannot read " + Printable(m_file) + ": " + ec.message());
    if (size > kMaxFileBytes) {
        loaded.damage = std::to_string(size) + " bytes is too large for a registry file";
        loaded.nothingRead = true;
        loaded.content = HashOf(*loaded.damage);
        loaded.changedSinceLastRead = _ChangedSinceLastRead(loaded.content);
        return loaded;
    }
    std::ifstream in(m_file, std::ios::binary);
    std::ostringstream text;
    // Streaming an empty file counts as a failed extraction, so only a non-empty file is streamed.
    if (!in.is_open() || (size != 0 && !(text << in.rdbuf())))
        return unreadable("Cannot read " + Printable(m_file));
    std::vector<std::string> problems;
    loaded.tree = ParseRegistryText(text.view(), problems);
    loaded.content = HashOf(text.view());
    loaded.changedSinceLastRead = _ChangedSinceLastRead(loaded.content);
    if (loaded.changedSinceLastRead)
        for (const std::string& problem : problems)
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Skipped in " << Printable(m_file) << ", " << problem);
    loaded.damage = FindDamage(text.view(), problems);
    return loaded;
}

bool FileRegistryStore::_KeepDamaged(const SLoaded& loaded)
{
    const Tamsel::SKeptCopy kept = Tamsel::KeepCopyBeside(m_file, ".damaged");
    const std::string outcome =
        !kept.Kept() ? "it cannot be kept as " + Printable(kept.path) + " (" + kept.error +
                           "), so it is left as it is and no change is saved."
                     : "it is kept as " + Printable(kept.path) + " and a new one holds " +
                           (loaded.nothingRead ? "only this change." : "what could be read.");
    _ReportDamage(loaded, outcome);
    return kept.Kept();
}

void FileRegistryStore::_ReportDamage(const SLoaded& loaded, const std::string& outcome)
{
    _Report(loaded.content, Printable(m_file) + " is damaged (" + loaded.damage.value_or("") + "): " + outcome);
}

void FileRegistryStore::_Report(std::size_t finding, const std::string& report)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, report);
    m_reports.Add(finding, report);
}

std::optional<std::string> FileRegistryStore::TakeDamageReport()
{
    return m_reports.Take();
}

void FileRegistryStore::SetDamageNotice(std::function<void()> notice)
{
    m_reports.SetNotice(std::move(notice));
}

bool FileRegistryStore::_ChangedSinceLastRead(std::size_t read) const
{
    std::lock_guard lock(m_lastReadMutex);
    const bool changed = m_lastRead != read;
    m_lastRead = read;
    return changed;
}

bool FileRegistryStore::Read(const std::function<void(const RegistryTree&)>& read)
{
    const std::optional<SLoaded> loaded = _Load();
    if (!loaded)
        return false;
    if (loaded->damage && loaded->changedSinceLastRead)
        _ReportDamage(*loaded, loaded->nothingRead ? "none of its values are used."
                                                   : "the values that could be read are used.");
    read(loaded->tree);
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
                     "Cannot lock " << Printable(lockFile) << ": " << std::strerror(processLock.Error()));
        return false;
    }
    std::optional<SLoaded> loaded = _Load();
    if (!loaded || !change(loaded->tree) || (loaded->damage && !_KeepDamaged(*loaded)))
        return false;
    std::string error;
    if (!Tamsel::WriteFileAtomically(m_file, FormatRegistryText(loaded->tree), error)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Registry not saved: " << error);
        return false;
    }
    return true;
}

} // namespace Platform
