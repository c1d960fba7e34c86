#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Tamsel {

// Appends one record (a line, or several, ending in its line end) to a file that grows record by
// record, so that a full disk or any other failed write never leaves a piece of a record behind:
// the file's length is taken first and the file is cut back to it when the write fails. The record
// always starts a line of its own: when the file does not end in a line feed (a record cut off by
// an earlier program or a crash), the line is ended first with the record's own line end (CR LF
// when the record ends in one, LF otherwise). `fileStart` (a header) goes before the record when
// the file is new or empty. The file is created, its folder is not.
//
// Returns false and puts the step, the file and the system's reason into `error` on failure.
bool AppendWholeRecord(const std::filesystem::path& file, std::string_view fileStart, std::string_view record,
                       std::string& error);

// Writes a new file (a screenshot) whole or not at all: when a write fails, what was written of it
// is removed. An existing file of the name is replaced.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

} // namespace Tamsel
