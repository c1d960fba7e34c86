#pragma once

// What the fuzz targets share: the one-time set-up of the process and an in-memory file for the
// readers that take a path.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzz {

// Once per process: logs "Default", "Logic" and "Network" at Debug without appenders, so every
// log line is built (its message expression runs) and then dropped, and the C locale for the
// character type is "C.UTF-8".
void InitializeProcess();

// A file that lives in memory only (memfd). Its path can be opened by any reader, as often as
// needed; Assign replaces its contents.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    void Assign(const std::uint8_t* bytes, std::size_t size);
    const std::string& Path() const { return m_path; }

private:
    int m_fd;
    std::string m_path;
};

// Stops the process the way a sanitizer report does, for a property a target checks itself.
[[noreturn]] void Fail(const char* what);

} // namespace Fuzz
