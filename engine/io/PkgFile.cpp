#include "engine/io/PkgFile.h"

#include "engine/core/Exception.h"
#include "engine/io/PkgLayout.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"

#include <cstdlib>
#include <sys/stat.h>

namespace Tamsel {

using namespace PkgLayout;

namespace {

unsigned char FoldAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// A text field up to its zero byte, or the whole field when it has none.
String TextField(const unsigned char* bytes, std::size_t size)
{
    std::size_t length = 0;
    while (length < size && bytes[length] != 0)
        ++length;
    return String(reinterpret_cast<const char*>(bytes), length);
}

bool ReadExactly(std::FILE* file, void* buffer, std::size_t size)
{
    return std::fread(buffer, 1, size, file) == size;
}

} // namespace

bool StringNoCaseLess::operator()(const String& left, const String& right) const
{
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char a = FoldAscii(left[i]);
        const unsigned char b = FoldAscii(right[i]);
        if (a != b)
            return a < b;
    }
    return left.size() < right.size();
}

PkgFile::~PkgFile() { Close(); }

void PkgFile::Close()
{
    m_entries.clear();
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    ++m_generation;
}

bool PkgFile::Load(const String& path)
{
    Close();
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "File open failed: " << PrintableBytes(path));
        return false;
    }
    try {
        _ReadTable(path);
    } catch (...) {
        Close();
        throw;
    }
    return true;
}

void PkgFile::_ReadTable(const String& path)
{
    // The path and what the file holds are made outside the program.
    const std::string shownPath = PrintableBytes(path);
    const std::string truncated = "[PkgFile::Load] Truncated file : " + shownPath;
    struct stat status;
    if (::fstat(fileno(m_file), &status) != 0)
        throw DataFormatException("[PkgFile::Load] Wrong file format : " + shownPath);
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);

    unsigned char header[kHeaderSize];
    if (!ReadExactly(m_file, header, kHeaderSize) || std::memcmp(header + kMagicOffset, "UPkg", 5) != 0)
        throw DataFormatException("[PkgFile::Load] Wrong file format : " + shownPath);

    const String version = TextField(header + kVersionOffset, kTextFieldSize);
    if (version != "1.00" && version != "1.01")
        throw DataFormatException("[PkgFile::Load] Unsupported version, File : " + shownPath +
                                  " , Version : " + PrintableBytes(version));
    m_version = std::strtof(version.c_str(), nullptr);
    m_packTime = 0;
    std::uint64_t tableStart = kCountOffset100 + 4;
    if (version == "1.01") {
        unsigned char packTime[4];
        if (!ReadExactly(m_file, packTime, 4) || std::fseek(m_file, kReserved101, SEEK_CUR) != 0)
            throw DataFormatException(truncated);
        m_packTime = static_cast<std::int32_t>(ReadU32(packTime));
        tableStart = kCountOffset101 + 4;
    }

    unsigned char countBytes[4];
    if (std::fseek(m_file, static_cast<long>(tableStart - 4), SEEK_SET) != 0 || !ReadExactly(m_file, countBytes, 4))
        throw DataFormatException(truncated);
    const auto count = static_cast<std::int32_t>(ReadU32(countBytes));
    if (count < 1)
        throw DataFormatException("[PkgFile::Load] No content in file : " + shownPath);
    // The whole table must lie in the file before any of it is read.
    if (tableStart + static_cast<std::uint64_t>(count) * kRecordSize > fileSize)
        throw DataFormatException(truncated);

    Vector<unsigned char> table(static_cast<std::size_t>(count) * kRecordSize);
    if (!ReadExactly(m_file, table.data(), table.size()))
        throw DataFormatException(truncated);
    for (std::int32_t i = 0; i < count; ++i) {
        const unsigned char* record = table.data() + static_cast<std::size_t>(i) * kRecordSize;
        const String entryPath = TextField(record, kPathSize - 1);
        SFATItem item;
        item.size = ReadU32(record + kSizeOffset);
        item.reserved = ReadU32(record + kReservedOffset);
        item.offset = ReadU32(record + kDataOffset);
        if (entryPath.empty() || static_cast<std::uint64_t>(item.offset) + item.size > fileSize)
            throw DataFormatException("[PkgFile::Load] Bad entry in file : " + shownPath +
                                      " , Entry : " + PrintableBytes(entryPath));
        const std::size_t slash = entryPath.rfind('/');
        item.directory = slash == String::npos ? String() : entryPath.substr(0, slash + 1);
        item.fileName = slash == String::npos ? entryPath : entryPath.substr(slash + 1);
        m_entries.emplace(entryPath, std::move(item)); // the first of two equal paths stays
    }
}

SFATItem* PkgFile::FindEntry(const String& fullPath)
{
    const auto found = m_entries.find(fullPath);
    if (found == m_entries.end())
        return nullptr;
    found->second.position = 0;
    return &found->second;
}

std::uint32_t PkgFile::ReadEntry(SFATItem* entry, void* buffer, std::uint32_t length)
{
    if (!m_file || !entry || entry->position >= entry->size)
        return 0;
    length = std::min(length, entry->size - entry->position);
    const off_t start = static_cast<off_t>(entry->offset) + entry->position;
    if (::fseeko(m_file, start, SEEK_SET) != 0)
        return 0;
    const auto read = static_cast<std::uint32_t>(std::fread(buffer, 1, length, m_file));
    entry->position += read;
    return read;
}

bool PkgFile::SeekEntry(SFATItem* entry, std::int32_t offset, int origin)
{
    if (!entry)
        return false;
    std::int64_t target = 0;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<std::int64_t>(entry->position) + offset;
        break;
    case 2:
        if (offset >= static_cast<std::int64_t>(entry->size))
            return false;
        target = static_cast<std::int64_t>(entry->size) - offset;
        break;
    default:
        return false;
    }
    if (target < 0 || target >= static_cast<std::int64_t>(entry->size))
        return false;
    entry->position = static_cast<std::uint32_t>(target);
    return true;
}

bool PkgFile::IsSafeEntryPath(const String& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\')
        return false;
    const StringVector pieces = StringUtil::Split(path, "/\\", false);
    if (pieces.empty() || pieces.front().find(':') != String::npos)
        return false;
    for (const auto& piece : pieces)
        if (piece == "..")
            return false;
    return true;
}

} // namespace Tamsel
