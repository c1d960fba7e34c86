#pragma once

#include "platform/registry/DamageReports.h"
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
// registry reaches) is told as soon as a read finds it: the values that could be read are used. A
// change copies it aside first, each damaged file under a name of its own ("<file>.damaged", then
// "<file>.damaged.2" ...), and the new file starts from what could be read. A file that cannot be
// read at all (a folder in its place) is told too, once for as long as it stays so. Each report is
// logged when made and waits for the program (TakeDamageReport), which may find it before its
// log exists or its window can show it.
class FileRegistryStore final : public RegistryStore {
public:
    explicit FileRegistryStore(std::filesystem::path file);

    // $QUILLFERN_HOME/registry.ini; when QUILLFERN_HOME is unset or empty, "registry.ini" in the
    // current folder, which is the program's home folder once start-up has changed into it.
    static std::filesystem::path DefaultFile();

    const std::filesystem::path& File() const { return m_file; }
    std::optional<std::string> TakeDamageReport() override;
    void SetDamageNotice(std::function<void()> notice) override;

protected:
    bool Read(const std::function<void(const RegistryTree&)>& read) override;
    bool Modify(const std::function<bool(RegistryTree&)>& change) override;

private:
    // The file as a read found it.
    struct SLoaded {
        RegistryTree tree;
        std::optional<std::string> damage; // why it is not a file this store wrote
        bool nothingRead = false;          // too large: none of its values were read
        std::size_t content = 0;           // tells one content of the file from another
        bool changedSinceLastRead = false;
    };

    // None when the file cannot be read, which is reported once for as long as it stays so.
    std::optional<SLoaded> _Load();
    // Copies the damaged file aside and reports it; false when it cannot be copied.
    bool _KeepDamaged(const SLoaded& loaded);
    // "<file> is damaged (<why>): <outcome>", for the file's content.
    void _ReportDamage(const SLoaded& loaded, const std::string& outcome);
    // Logs the report and keeps it for the program.
    void _Report(std::size_t finding, const std::string& report);
    // Whether what was read (the content, or why nothing could be) differs from the previous read:
    // damage is reported once per change of the file rather than on every read.
    bool _ChangedSinceLastRead(std::size_t read) const;

    std::filesystem::path m_file;
    std::mutex m_writeMutex; // flock is per open file, so threads of one process queue here first
    DamageReports m_reports;
    mutable std::mutex m_lastReadMutex;
    mutable std::optional<std::size_t> m_lastRead;
};

} // namespace Platform
