#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Tamsel {

// Replaces a file's whole content so that a reader, or the disk after a crash, sees either the old
// content or the new one and never a mixture: the bytes go to a temporary file beside the target,
// which is flushed to disk and then renamed over it. A failed write, flush or close leaves the old
// file untouched and removes the temporary file. The target's permissions are kept; a symbolic
// link is followed and the file it names is replaced.
//
// A target that exists and is not a regular file (a device such as /dev/null) cannot be replaced;
// it is written in place, and every write is still checked.
//
// Returns false and puts the step and the system's reason into `error` on failure.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string& error);

} // namespace Tamsel
