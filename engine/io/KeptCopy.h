#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Tamsel {

// A copy of a file kept beside it before it is written over, and how the copying went.
struct SKeptCopy {
    std::filesystem::path path;
    // The step that failed, the file and the system's reason (FileFailure); empty once kept.
    std::string error;

    bool Kept() const { return error.empty(); }
};

// Copies the file beside itself under the first of its name with `suffix`, then with the suffix
// and ".2", ".3", ... that nothing has yet: a copy never takes the place of one kept before it.
// The copy has the file's permissions and is whole and on disk when this returns, so the file may
// be replaced next: it is written as a FileReplacement writes (a temporary file, synced, renamed
// into place, the folder synced). A copy that fails leaves nothing under either name.
SKeptCopy KeepCopyBeside(const std::filesystem::path& file, std::string_view suffix);

} // namespace Tamsel
