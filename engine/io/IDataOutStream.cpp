#include "engine/io/IDataOutStream.h"

#include "engine/core/Exception.h"

#include <limits>

namespace Tamsel {

template <class T>
IDataOutStream& IDataOutStream::_WriteScalar(T value)
{
    Write(&value, sizeof(T));
    return *this;
}

template <class Str>
IDataOutStream& IDataOutStream::_WriteString(const Str& value)
{
    using Unit = typename Str::value_type;
    constexpr std::size_t kMaxUnits = std::numeric_limits<std::int32_t>::max() / sizeof(Unit);
    if (value.size() > kMaxUnits)
        throw InvalidArgumentException("String too long for a data file");
    _WriteScalar(static_cast<std::int32_t>(value.size()));
    Write(value.data(), static_cast<std::int32_t>(value.size() * sizeof(Unit)));
    return *this;
}

IDataOutStream& IDataOutStream::operator<<(const String& value) { return _WriteString(value); }
IDataOutStream& IDataOutStream::operator<<(const WString& value) { return _WriteString(value); }
IDataOutStream& IDataOutStream::operator<<(bool value) { return _WriteScalar(value); }
IDataOutStream& IDataOutStream::operator<<(double value) { return _WriteScalar(value); }
IDataOutStream& IDataOutStream::operator<<(float value) { return _WriteScalar(value); }
IDataOutStream& IDataOutStream::operator<<(std::int32_t value) { return _WriteScalar(value); }
IDataOutStream& IDataOutStream::operator<<(std::int16_t value) { return _WriteScalar(value); }
IDataOutStream& IDataOutStream::operator<<(char value) { return _WriteScalar(value); }
IDataOutStream& IDataOutStream::operator<<(std::uint32_t value) { return _WriteScalar(value); }
IDataOutStream& IDataOutStream::operator<<(std::uint16_t value) { return _WriteScalar(value); }
IDataOutStream& IDataOutStream::operator<<(std::uint8_t value) { return _WriteScalar(value); }

} // namespace Tamsel
