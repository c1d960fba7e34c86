#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// A typed binary input. Values are read as their little-endian images of fixed width, in pairs
// with IDataOutStream's writes: a file written field by field reads back with the same types.
// Strings are a 32-bit length followed by the bytes (or 16-bit units), without terminator.
class IDataInStream {
public:
    virtual ~IDataInStream() = default;

    // Copies up to `length` bytes; returns how many were read.
    virtual std::int32_t Read(void* buffer, std::int32_t length) = 0;
    virtual std::int32_t GetSize() = 0;
    virtual std::int32_t Tell() = 0;
    virtual bool IsEof() = 0;
    // Origin 0 from the start, 1 from the current position, 2 from the end.
    virtual bool Seek(std::int32_t offset, int origin) = 0;
    virtual void Close() = 0;

    // A length beyond what is left in the stream throws DataFormatException before anything is
    // allocated.
    virtual IDataInStream& operator>>(String& value) = 0;
    virtual IDataInStream& operator>>(WString& value) = 0;

    // A value that cannot be read whole is left as it was.
    virtual IDataInStream& operator>>(bool& value);
    virtual IDataInStream& operator>>(double& value);
    virtual IDataInStream& operator>>(float& value);
    virtual IDataInStream& operator>>(std::int32_t& value);
    virtual IDataInStream& operator>>(std::int16_t& value);
    virtual IDataInStream& operator>>(char& value);
    virtual IDataInStream& operator>>(std::uint32_t& value);
    virtual IDataInStream& operator>>(std::uint16_t& value);
    virtual IDataInStream& operator>>(std::uint8_t& value);

protected:
    // Reads a length-prefixed string. `missingLength` stands for a length that could not be read;
    // a negative length, or one beyond the rest of the stream, throws DataFormatException with
    // `message`.
    template <class Str>
    void _ReadString(Str& value, const char* message, std::int32_t missingLength);

private:
    template <class T>
    IDataInStream& _ReadScalar(T& value);
};

} // namespace Tamsel
