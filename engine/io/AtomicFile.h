#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace Tamsel {

// Replaces a file's whole content so that a reader, or the disk after a crash, sees either the old
// content or the new one and never a mixture: the bytes go to a temporary file beside the target,
// which is flushed to disk and then renamed over it. A failed write, flush or close leaves the old
// file untouched and removes the temporary file. The target's permissions are kept, and the
// temporary file has them before it holds a byte; a file its user may not write is refused, as
// opening it for writing would refuse it. A symbolic link is followed and the file it names is
// replaced, or made when it does not exist yet.
//
// The temporary file is "<target>.tmp<number>". One that a killed writer left behind is removed
// by the next replacement of the same file; one that a running writer holds is left to it.
//
// A target that exists and is not a regular file (a device such as /dev/null), or a link to a file
// that has no name, cannot be replaced; it is written in place, and every write is still checked.
//
// Each step returns false and puts the step and the system's reason into `error` on failure; after
// a failure the later steps fail too with its reason, so a writer may check only the last one.
class FileReplacement {
public:
    // A file made where none is, with the permissions `mode`, in the same steps: nothing that has
    // the target's name, at Open or when the temporary file is renamed, is replaced or followed
    // (the step fails with "File exists").
    struct SNewFileOnly {
        mode_t mode;
    };

    explicit FileReplacement(std::filesystem::path target);
    FileReplacement(std::filesystem::path target, SNewFileOnly newFile);
    // Removes the temporary file unless Commit succeeded.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Open(std::string& error);
    bool Write(std::string_view bytes, std::string& error);
    bool Commit(std::string& error);

private:
    bool Fail(std::string_view step, const std::filesystem::path& file, int err, std::string& error);
    // False, with the first failure's reason, once a step has failed or before Open succeeded.
    bool Usable(std::string& error);
    // The file a link names, also one that does not exist yet; false when that cannot be known.
    bool FindTarget(std::string& error);
    // The target, and how it is replaced when it exists: its mode, whether in place, whether its
    // user may write it.
    bool FindReplaced(std::string& error);

    std::filesystem::path m_requested;
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    int m_lockFd = -1; // holds the temporary file's lock from Open until it is renamed or removed
    bool m_inPlace = false;
    bool m_newFileOnly = false;
    // The replaced file's mode, or the one asked for; none for a new file, which is made as any
    // other new file.
    std::optional<mode_t> m_mode;
    std::string m_error;
};

// The whole of `bytes` as the file's new content, through a FileReplacement.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string& error);

} // namespace Tamsel
