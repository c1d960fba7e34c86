// Building a package from a folder and writing a package's entries back out.
#include "engine/codec/CompactTime.h"
#include "engine/core/Exception.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataStreamOS.h"
#include "engine/io/FileManager.h"
#include "engine/io/Path.h"
#include "engine/io/PkgFile.h"
#include "engine/io/PkgLayout.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"

#include <limits>

namespace Tamsel {

using namespace PkgLayout;

namespace {

constexpr std::size_t kEntryCopyBlock = 64 * 1024;

struct PackEntry {
    String sourceName;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};
using PackMap = Map<String, PackEntry, StringNoCaseLess>;

bool IsExcluded(const String& name, const String& sourceDir, const StringVector& excludedDirs,
                const StringVector& excludedPatterns)
{
    for (const auto& directory : excludedDirs)
        if (name.compare(0, sourceDir.size() + directory.size(), sourceDir + directory) == 0)
            return true;
    const String fileName = name.substr(name.rfind('/') + 1);
    for (const auto& pattern : excludedPatterns)
        if (StringUtil::WildcardMatch(pattern, fileName, false))
            return true;
    return false;
}

// The entries to pack, by entry path; empty when nothing is left.
PackMap CollectEntries(const String& sourceDir, const String& outputPath, const StringVector& excludedDirs,
                       const StringVector& excludedPatterns)
{
    PackMap entries;
    StringVector names;
    if (!FileManager::GetInstance().GetOSFileSystem().ListFiles("*.*", names, sourceDir, true))
        return entries;
    // An old package inside the folder must not be read while it is being rewritten.
    const String output = Path(outputPath, false).ToString();
    for (const auto& name : names) {
        if (name.compare(0, sourceDir.size(), sourceDir) != 0 || Path(name, false).ToString() == output)
            continue;
        if (!IsExcluded(name, sourceDir, excludedDirs, excludedPatterns))
            entries.emplace(name.substr(sourceDir.size()), PackEntry{name});
    }
    return entries;
}

void AssignOffsets(PackMap& entries, const String& outputPath)
{
    std::uint64_t next = kRecordSize * entries.size() + kCountOffset101 + 4 + kGapAfterTable;
    for (auto& [entryPath, entry] : entries) {
        DataInStreamOS input;
        if (!input.Open(entry.sourceName))
            throw DataFormatException("[PkgFile::Pack] File can not open : " + PrintableBytes(entry.sourceName));
        entry.size = static_cast<std::uint32_t>(input.GetSize());
        if (next + entry.size > std::numeric_limits<std::uint32_t>::max())
            throw DataFormatException("[PkgFile::Pack] Package too large : " + PrintableBytes(outputPath));
        entry.offset = static_cast<std::uint32_t>(next);
        next += entry.size;
    }
}

Vector<unsigned char> BuildHeaderAndTable(const PackMap& entries)
{
    const std::size_t tableStart = kCountOffset101 + 4;
    Vector<unsigned char> bytes(tableStart + kRecordSize * entries.size() + kGapAfterTable, 0);
    const SPkgFileHeader header;
    std::memcpy(bytes.data() + kMagicOffset, header.magic, kTextFieldSize);
    std::memcpy(bytes.data() + kVersionOffset, header.version, kTextFieldSize);
    WriteU32(bytes.data() + kHeaderSize, static_cast<std::uint32_t>(CompactTime::Now().GetValue()));
    WriteU32(bytes.data() + kCountOffset101, static_cast<std::uint32_t>(entries.size()));
    unsigned char* record = bytes.data() + tableStart;
    for (const auto& [entryPath, entry] : entries) {
        std::memcpy(record, entryPath.data(), std::min(entryPath.size(), kPathSize - 1));
        WriteU32(record + kSizeOffset, entry.size);
        WriteU32(record + kDataOffset, entry.offset);
        record += kRecordSize;
    }
    return bytes;
}

void WriteOrThrow(FileReplacement& output, std::string_view bytes)
{
    std::string error;
    if (!output.Write(bytes, error))
        throw WriteFileException("[PkgFile::Pack] Write failed : " + error);
}

void CopyWhole(FileReplacement& output, const PackEntry& entry)
{
    const std::string changed = "[PkgFile::Pack] File changed while packing : " + PrintableBytes(entry.sourceName);
    DataInStreamOS input;
    if (!input.Open(entry.sourceName))
        throw DataFormatException("File can not open : " + PrintableBytes(entry.sourceName));
    if (static_cast<std::uint32_t>(input.GetSize()) != entry.size)
        throw DataFormatException(changed);
    Vector<char> block(kEntryCopyBlock);
    std::uint32_t left = entry.size;
    while (left > 0) {
        const auto wanted = static_cast<std::int32_t>(std::min<std::uint32_t>(left, kEntryCopyBlock));
        if (input.Read(block.data(), wanted) != wanted)
            throw DataFormatException(changed);
        WriteOrThrow(output, std::string_view(block.data(), static_cast<std::size_t>(wanted)));
        left -= static_cast<std::uint32_t>(wanted);
    }
}

} // namespace

bool PkgFile::Pack(const String& sourceDir, const String& outputPath, const StringVector& excludedDirs,
                   const StringVector& excludedPatterns)
{
    String source = Path::NormalizeSeparators(sourceDir, '/');
    if (source.empty() || source.back() != '/')
        source += "/";
    PackMap entries = CollectEntries(source, outputPath, excludedDirs, excludedPatterns);
    if (entries.empty())
        return false;
    AssignOffsets(entries, outputPath);

    // The previous package stays as it was until the new one is whole.
    FileReplacement output(outputPath.c_str());
    std::string error;
    if (!output.Open(error)) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "File open failed: " << PrintableBytes(outputPath) << " (" << error << ")");
        return false;
    }
    const Vector<unsigned char> head = BuildHeaderAndTable(entries);
    WriteOrThrow(output, std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
    for (const auto& [entryPath, entry] : entries)
        CopyWhole(output, entry);
    if (!output.Commit(error))
        throw WriteFileException("[PkgFile::Pack] Write failed : " + error);
    return true;
}

bool PkgFile::_ExtractEntry(SFATItem& entry, const String& target)
{
    DataOutStreamOS output;
    if (!output.Open(target))
        return false;
    Vector<char> block(kEntryCopyBlock);
    while (!IsEntryEof(&entry)) {
        const std::uint32_t read = ReadEntry(&entry, block.data(), kEntryCopyBlock);
        if (read == 0 || output.Write(block.data(), static_cast<std::int32_t>(read)) != 1)
            return false;
    }
    return output.CloseChecked();
}

int PkgFile::Extract(const String& destinationDir)
{
    if (!m_file) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "Need load a package file first.");
        return 2;
    }
    OSFileSystem& files = FileManager::GetInstance().GetOSFileSystem();
    const Path destination(destinationDir, true);
    std::size_t failed = 0;
    for (auto& [entryPath, item] : m_entries) {
        if (!IsSafeEntryPath(entryPath)) {
            TLOG_DEFAULT(LOG_LEVEL_ERROR, "Refused to extract an entry outside the folder: " << PrintableBytes(entryPath));
            ++failed;
            continue;
        }
        files.CreateDirectory(destination.GetAppended(entryPath, true, false), true);
        if (!_ExtractEntry(*FindEntry(entryPath), destinationDir + entryPath))
            ++failed;
    }
    if (failed == 0)
        return 0;
    return failed == m_entries.size() ? 2 : 1;
}

} // namespace Tamsel
