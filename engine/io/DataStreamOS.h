#pragma once

#include "engine/core/Object.h"
#include "engine/io/IDataInStream.h"
#include "engine/io/IDataOutStream.h"

#include <cstdio>

namespace Tamsel {

// Input from a file of the operating system. Files of 2 GiB or more, and directories, do not open.
class DataInStreamOS : public IDataInStream, public Object {
public:
    DataInStreamOS() = default;
    ~DataInStreamOS() override;
    DataInStreamOS(const DataInStreamOS&) = delete;
    DataInStreamOS& operator=(const DataInStreamOS&) = delete;

    bool Open(const String& path);

    std::int32_t Read(void* buffer, std::int32_t length) override;
    // The size taken when the file was opened.
    std::int32_t GetSize() override { return m_size; }
    std::int32_t Tell() override;
    // True only after a read has run into the end.
    bool IsEof() override;
    bool Seek(std::int32_t offset, int origin) override;
    void Close() override;

    using IDataInStream::operator>>;
    // A length that cannot be read gives the empty string.
    IDataInStream& operator>>(String& value) override;
    IDataInStream& operator>>(WString& value) override;

private:
    std::FILE* m_file = nullptr;
    std::int32_t m_size = 0;
};

// Output to a file of the operating system, created or truncated by Open.
class DataOutStreamOS : public IDataOutStream, public Object {
public:
    DataOutStreamOS() = default;
    ~DataOutStreamOS() override;
    DataOutStreamOS(const DataOutStreamOS&) = delete;
    DataOutStreamOS& operator=(const DataOutStreamOS&) = delete;

    bool Open(const String& path);

    std::int32_t Write(const void* data, std::int32_t length) override;
    std::int32_t Tell() override;
    bool Seek(std::int32_t offset, int origin) override;
    void Close() override;
    // False when a write failed or the file could not be closed cleanly (for instance a full disk).
    bool CloseChecked();

private:
    std::FILE* m_file = nullptr;
    std::int32_t m_size = 0;
    bool m_failed = false;
};

} // namespace Tamsel
