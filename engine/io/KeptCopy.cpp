#include "engine/io/KeptCopy.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/CheckedWrite.h"

#include <array>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tamsel {

namespace {

std::filesystem::path FreeNameBeside(const std::filesystem::path& file, std::string_view suffix)
{
    for (int number = 1;; ++number) {
        std::filesystem::path kept = file;
        kept += std::string(suffix);
        if (number > 1)
            kept += "." + std::to_string(number);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(kept, ignored)))
            return kept;
    }
}

// Streams every byte of the open file into the copy and commits it; false with the reason.
bool CopyBytes(int source, const std::filesystem::path& file, FileReplacement& copy, std::string& error)
{
    if (!copy.Open(error))
        return false;
    std::array<char, 64 * 1024> block;
    for (;;) {
        const ssize_t got = ::read(source, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = FileFailure("cannot read", file, errno);
            return false;
        }
        if (got == 0)
            return copy.Commit(error);
        if (!copy.Write(std::string_view(block.data(), static_cast<std::size_t>(got)), error))
            return false;
    }
}

} // namespace

SKeptCopy KeepCopyBeside(const std::filesystem::path& file, std::string_view suffix)
{
    SKeptCopy kept{FreeNameBeside(file, suffix), {}};
    const int source = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (source < 0 || ::fstat(source, &status) != 0) {
        kept.error = FileFailure("cannot read", file, errno);
        if (source >= 0)
            ::close(source);
        return kept;
    }
    // A copy that came meanwhile under the name stays, and this one fails.
    FileReplacement copy(kept.path, FileReplacement::SNewFileOnly{status.st_mode & 0777});
    CopyBytes(source, file, copy, kept.error);
    ::close(source);
    return kept;
}

} // namespace Tamsel
