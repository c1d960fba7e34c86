#include "engine/io/DataStreamOS.h"

#include <limits>
#include <sys/stat.h>

namespace Tamsel {

namespace {

constexpr const char* kBadDataString = "Data file format is wrong!";

// Opens a regular file and reads its size; null (and nothing left open) on failure.
std::FILE* OpenRegularFile(const String& path, const char* mode, std::int32_t& size)
{
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (!file)
        return nullptr;
    struct stat status;
    if (::fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > std::numeric_limits<std::int32_t>::max()) {
        std::fclose(file);
        return nullptr;
    }
    size = static_cast<std::int32_t>(status.st_size);
    return file;
}

int ToWhence(int origin)
{
    switch (origin) {
    case 0:
        return SEEK_SET;
    case 1:
        return SEEK_CUR;
    case 2:
        return SEEK_END;
    default:
        return -1;
    }
}

bool SeekFile(std::FILE* file, std::int32_t offset, int origin)
{
    const int whence = ToWhence(origin);
    return file && whence >= 0 && std::fseek(file, offset, whence) == 0;
}

std::int32_t TellFile(std::FILE* file)
{
    if (!file)
        return -1;
    const long position = std::ftell(file);
    return position > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(position);
}

} // namespace

DataInStreamOS::~DataInStreamOS() { Close(); }

bool DataInStreamOS::Open(const String& path)
{
    Close();
    m_file = OpenRegularFile(path, "rb", m_size);
    return m_file != nullptr;
}

std::int32_t DataInStreamOS::Read(void* buffer, std::int32_t length)
{
    if (!m_file || length <= 0)
        return 0;
    return static_cast<std::int32_t>(std::fread(buffer, 1, static_cast<std::size_t>(length), m_file));
}

std::int32_t DataInStreamOS::Tell() { return TellFile(m_file); }

bool DataInStreamOS::IsEof() { return !m_file || std::feof(m_file) != 0; }

bool DataInStreamOS::Seek(std::int32_t offset, int origin) { return SeekFile(m_file, offset, origin); }

void DataInStreamOS::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_size = 0;
}

IDataInStream& DataInStreamOS::operator>>(String& value)
{
    _ReadString(value, kBadDataString, 0);
    return *this;
}

IDataInStream& DataInStreamOS::operator>>(WString& value)
{
    _ReadString(value, kBadDataString, 0);
    return *this;
}

DataOutStreamOS::~DataOutStreamOS() { Close(); }

bool DataOutStreamOS::Open(const String& path)
{
    Close();
    m_file = OpenRegularFile(path, "wb", m_size);
    m_failed = false;
    return m_file != nullptr;
}

std::int32_t DataOutStreamOS::Write(const void* data, std::int32_t length)
{
    if (!m_file || length < 0) {
        m_failed = true;
        return 0;
    }
    if (length == 0)
        return 1;
    if (std::fwrite(data, static_cast<std::size_t>(length), 1, m_file) != 1) {
        m_failed = true;
        return 0;
    }
    return 1;
}

std::int32_t DataOutStreamOS::Tell() { return TellFile(m_file); }

bool DataOutStreamOS::Seek(std::int32_t offset, int origin) { return SeekFile(m_file, offset, origin); }

void DataOutStreamOS::Close() { CloseChecked(); }

bool DataOutStreamOS::CloseChecked()
{
    bool clean = !m_failed;
    if (m_file && std::fclose(m_file) != 0)
        clean = false;
    m_file = nullptr;
    m_size = 0;
    m_failed = false;
    return clean;
}

} // namespace Tamsel
