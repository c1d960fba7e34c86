#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Tamsel {

// The checked steps of writing a file through a descriptor, for the writers that keep a file whole.

// "<step> <file>: <the system's reason>", for a log line or a box: the file's name is escaped
// (PrintableBytes), since whoever made it chose its characters.
std::string FileFailure(std::string_view step, const std::filesystem::path& file, int err);
// Writes every byte, across short writes and interruptions; false with the reason in `err`.
bool WriteAllBytes(int fd, std::string_view bytes, int& err);
// Closes the descriptor; false with the reason in `err` when the close reports a deferred write
// error (some file systems report a failed write only there).
bool CloseChecked(int fd, int& err);

} // namespace Tamsel
