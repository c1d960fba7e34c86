#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/text/StringUtil.h"

#include <cstdint>
#include <cstdio>

namespace Tamsel {

// Orders strings byte by byte with ASCII letters folded to lower case.
struct StringNoCaseLess {
    bool operator()(const String& left, const String& right) const;
};

// The first 20 bytes of a package.
struct SPkgFileHeader : public Object {
    std::uint32_t reserved = 0;
    char magic[8] = {'U', 'P', 'k', 'g', 0, 0, 0, 0};
    char version[8] = {'1', '.', '0', '1', 0, 0, 0, 0};
};

// One entry of a package as held in memory.
struct SFATItem : public Object {
    String fileName;  // the path after its last "/"
    String directory; // the path up to and including its last "/", or empty
    std::uint32_t size = 0;
    std::uint32_t reserved = 0;
    std::uint32_t offset = 0;   // of the entry's first byte from the start of the file
    std::uint32_t position = 0; // the read position within the entry, shared by all its readers
};

// A "UPkg" package: one read-only file holding many data files under relative paths, looked up
// without regard to letter case. One package is read by one thread at a time.
class PkgFile : public Object {
public:
    using EntryMap = Map<String, SFATItem, StringNoCaseLess>;

    PkgFile() = default;
    ~PkgFile() override;
    PkgFile(const PkgFile&) = delete;
    PkgFile& operator=(const PkgFile&) = delete;

    // False (with a log line) when the file cannot be opened; DataFormatException when it is not
    // a well-formed package. Keeps the file open for the entries' reads.
    bool Load(const String& path);
    void Close();
    bool IsLoaded() const { return m_file != nullptr; }

    // The entry of that path, letter case ignored, with its position reset; null when missing.
    SFATItem* FindEntry(const String& fullPath);
    // Reads at the entry's position and returns the bytes actually read.
    std::uint32_t ReadEntry(SFATItem* entry, void* buffer, std::uint32_t length);
    std::uint32_t GetEntrySize(const SFATItem* entry) const { return entry ? entry->size : 0; }
    std::uint32_t TellEntry(const SFATItem* entry) const { return entry ? entry->position : 0; }
    bool IsEntryEof(const SFATItem* entry) const { return !entry || entry->position >= entry->size; }
    // The new position must lie below the entry's size. Origin 2 counts `offset` back from the end.
    bool SeekEntry(SFATItem* entry, std::int32_t offset, int origin);

    std::int32_t GetPackTime() const { return m_packTime; }
    float GetVersion() const { return m_version; }
    const EntryMap& GetEntries() const { return m_entries; }
    // Changes whenever the package is closed, so readers can tell that their entry is gone.
    std::uint32_t GetGeneration() const { return m_generation; }

    // Builds a version "1.01" package of every file below `sourceDir` (given with "/" separators and
    // a trailing "/") except those under an excluded folder or whose name matches an excluded
    // pattern. False (nothing written) when no file is left or the output cannot be created;
    // DataFormatException when a source file cannot be read, WriteFileException when the package
    // cannot be written. The package is written beside the output and put in its place only when
    // whole: after a failure a previous package at the output path is as it was.
    static bool Pack(const String& sourceDir, const String& outputPath, const StringVector& excludedDirs,
                     const StringVector& excludedPatterns);
    // Writes every entry below `destinationDir` (ending with "/"): 0 when all were written, 1 when
    // some failed, 2 when all failed or nothing is loaded. Entries whose path would leave the
    // folder are refused.
    int Extract(const String& destinationDir);

    // A relative path without "..", a leading separator or a drive.
    static bool IsSafeEntryPath(const String& path);

private:
    void _ReadTable(const String& path);
    bool _ExtractEntry(SFATItem& entry, const String& target);

    std::FILE* m_file = nullptr;
    float m_version = 1.01f;
    std::int32_t m_packTime = 0;
    EntryMap m_entries;
    std::uint32_t m_generation = 0;
};

} // namespace Tamsel
