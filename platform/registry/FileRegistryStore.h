#pragma once

#include "platform/registry/RegistryStore.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The registry kept in a text file (RegistryText.h), shared by every process that names the same
// file: the assistant and the stand-in emulator both use $QUILLFERN_HOME/registry.ini.
//
// Nothing is cached: every read parses the file as it is now, so a value that another process
// wrote is seen at once. Every change reads the file, applies the change and replaces the file as
// a whole (temporary file, then rename), while holding an exclusive lock on "<file>.lock", so two
// processes that write at the same time both keep their change and a reader never sees half a file.
//
// A file that is not one this store writes (lines that cannot be read, an end cut off, a size no
// registry reaches) is copied to "<file>.damaged" before a change replaces it; the new file starts
// from what could be read. The report of it waits for the program (TakeDamageReport), which may
// find it before its log exists.
class FileRegistryStore final : public RegistryStore {
public:
    explicit FileRegistryStore(std::filesystem::path file);

    // $QUILLFERN_HOME/registry.ini; when QUILLFERN_HOME is unset or empty, "registry.ini" in the
    // current folder, which is the program's home folder once start-up has changed into it.
    static std::filesystem::path DefaultFile();

    const std::filesystem::path& File() const { return m_file; }
    std::optional<std::string> TakeDamageReport() override;

protected:
    bool Read(const std::function<void(const RegistryTree&)>& read) override;
    bool Modify(const std::function<bool(RegistryTree&)>& change) override;

private:
    // False when the file cannot be read. With `damage`, a damaged file is read as far as it can
    // be and `damage` says why it is damaged; without, a file too large to be a registry fails.
    bool _Load(RegistryTree& tree, std::optional<std::string>* damage = nullptr) const;
    // Copies the damaged file aside and keeps the report; false when it cannot be copied.
    bool _KeepDamaged(const std::string& damage);
    // Whether the content differs from the previous read: damaged lines are reported once per
    // change of the file rather than on every read.
    bool _ChangedSinceLastRead(std::string_view text) const;

    std::filesystem::path m_file;
    std::mutex m_writeMutex; // flock is per open file, so threads of one process queue here first
    std::optional<std::string> m_damageReport; // under m_writeMutex
    mutable std::mutex m_lastReadMutex;
    mutable std::optional<std::size_t> m_lastReadHash;
};

} // namespace Platform
