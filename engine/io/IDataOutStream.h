#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// A typed binary output; see IDataInStream for the layout.
class IDataOutStream {
public:
    virtual ~IDataOutStream() = default;

    // 1 when all `length` bytes were written, 0 otherwise.
    virtual std::int32_t Write(const void* data, std::int32_t length) = 0;
    virtual std::int32_t Tell() = 0;
    virtual bool Seek(std::int32_t offset, int origin) = 0;
    virtual void Close() = 0;

    // Strings longer than a 32-bit length can describe throw InvalidArgumentException.
    virtual IDataOutStream& operator<<(const String& value);
    virtual IDataOutStream& operator<<(const WString& value);
    virtual IDataOutStream& operator<<(bool value);
    virtual IDataOutStream& operator<<(double value);
    virtual IDataOutStream& operator<<(float value);
    virtual IDataOutStream& operator<<(std::int32_t value);
    virtual IDataOutStream& operator<<(std::int16_t value);
    virtual IDataOutStream& operator<<(char value);
    virtual IDataOutStream& operator<<(std::uint32_t value);
    virtual IDataOutStream& operator<<(std::uint16_t value);
    virtual IDataOutStream& operator<<(std::uint8_t value);

private:
    template <class T>
    IDataOutStream& _WriteScalar(T value);
    template <class Str>
    IDataOutStream& _WriteString(const Str& value);
};

} // namespace Tamsel
