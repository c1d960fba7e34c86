#include "engine/io/IDataInStream.h"

#include "engine/core/Exception.h"

#include <cstring>

namespace Tamsel {

template <class T>
IDataInStream& IDataInStream::_ReadScalar(T& value)
{
    unsigned char bytes[sizeof(T)];
    if (Read(bytes, sizeof(T)) == static_cast<std::int32_t>(sizeof(T)))
        std::memcpy(&value, bytes, sizeof(T));
    return *this;
}

IDataInStream& IDataInStream::operator>>(bool& value)
{
    // Any byte other than 0 is true: copying a byte such as 2 into a bool makes a value the
    // language does not allow, and a data file may hold one.
    std::uint8_t byte = 0;
    if (Read(&byte, 1) == 1)
        value = byte != 0;
    return *this;
}
IDataInStream& IDataInStream::operator>>(double& value) { return _ReadScalar(value); }
IDataInStream& IDataInStream::operator>>(float& value) { return _ReadScalar(value); }
IDataInStream& IDataInStream::operator>>(std::int32_t& value) { return _ReadScalar(value); }
IDataInStream& IDataInStream::operator>>(std::int16_t& value) { return _ReadScalar(value); }
IDataInStream& IDataInStream::operator>>(char& value) { return _ReadScalar(value); }
IDataInStream& IDataInStream::operator>>(std::uint32_t& value) { return _ReadScalar(value); }
IDataInStream& IDataInStream::operator>>(std::uint16_t& value) { return _ReadScalar(value); }
IDataInStream& IDataInStream::operator>>(std::uint8_t& value) { return _ReadScalar(value); }

template <class Str>
void IDataInStream::_ReadString(Str& value, const char* message, std::int32_t missingLength)
{
    using Unit = typename Str::value_type;
    std::int32_t length = missingLength;
    _ReadScalar(length);
    if (length < 0)
        throw DataFormatException(message);
    const std::int64_t bytes = static_cast<std::int64_t>(length) * static_cast<std::int64_t>(sizeof(Unit));
    const std::int64_t left = static_cast<std::int64_t>(GetSize()) - Tell();
    if (bytes > left)
        throw DataFormatException(message);
    Str text(static_cast<std::size_t>(length), Unit{});
    if (Read(text.data(), static_cast<std::int32_t>(bytes)) != bytes)
        throw DataFormatException(message);
    value.swap(text);
}

template void IDataInStream::_ReadString(String&, const char*, std::int32_t);
template void IDataInStream::_ReadString(WString&, const char*, std::int32_t);

} // namespace Tamsel
