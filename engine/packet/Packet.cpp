#include "engine/packet/Packet.h"

#include "engine/codec/HexDumpWriter.h"
#include "engine/codec/StringCodec.h"
#include "engine/core/AllocPolicy.h"
#include "engine/core/Exception.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace Tamsel {

namespace {

constexpr std::uint32_t kDefaultCapacity = 1024;
constexpr std::uint32_t kInitialGranularity = 32;
constexpr std::uint32_t kGrowthStep = 256;
constexpr std::uint64_t kLargestCapacity = std::numeric_limits<std::uint32_t>::max();
constexpr const char* kReadPastEnd = "Read exceeds the size of the buffer!";
constexpr const char* kWritePastEnd = "Write exceeds the size of the buffer!";

void LogWriteFailure(std::string_view cause)
{
    LogToDefault(LOG_LEVEL_ERROR, __FILE__, __LINE__, "Tamsel::Packet::writeInto", cause);
}

} // namespace

Packet::Packet(std::uint32_t capacity, bool allocChangeable)
{
    _Init(capacity);
    m_allocChangeable = allocChangeable;
}

Packet::Packet(std::uint32_t capacity, Unfilled)
{
    _Init(capacity, false);
    m_allocChangeable = false;
}

Packet::Packet(const Packet& other) : Object(other)
{
    _Init(kDefaultCapacity);
    writeInto(other.GetReadPtr(), other.GetUnreadSize());
}

Packet::Packet(const PacketPtr& owner, std::uint8_t* bytes, std::uint32_t size)
    : m_capacity(bytes ? size : 0), m_buffer(bytes), m_size(bytes ? size : 0), m_owner(owner), m_borrowed(true),
      m_allocChangeable(false)
{
}

Packet::~Packet()
{
    _Release();
}

Packet& Packet::operator=(const Packet& other)
{
    if (this == &other)
        return *this;
    Clear();
    _Init(kDefaultCapacity);
    writeInto(other.GetReadPtr(), other.GetUnreadSize());
    return *this;
}

void Packet::_Init(std::uint32_t capacity, bool zeroFill)
{
    if (capacity == 0) {
        m_buffer = nullptr;
        m_capacity = 0;
        m_allocated = 0;
    } else {
        const std::uint64_t rounded =
            (static_cast<std::uint64_t>(capacity) + kInitialGranularity - 1) / kInitialGranularity * kInitialGranularity;
        m_capacity = static_cast<std::uint32_t>(std::min(rounded, kLargestCapacity));
        m_buffer = static_cast<std::uint8_t*>(GeneralAllocPolicy::Allocate(m_capacity));
        if (zeroFill)
            std::memset(m_buffer, 0, m_capacity);
        m_allocated = m_capacity;
    }
    m_readOffset = 0;
    m_allocChangeable = true;
    m_size = 0;
    m_messageId = 0;
}

void Packet::_Release()
{
    if (!m_borrowed && m_buffer)
        GeneralAllocPolicy::Free(m_buffer);
    m_owner.Release();
    m_borrowed = false;
    m_buffer = nullptr;
    m_next.Release();
}

void Packet::Clear()
{
    _Release();
    m_capacity = 0;
    m_allocated = 0;
    m_size = 0;
    m_readOffset = 0;
    m_allocChangeable = true;
    m_messageId = 0;
}

bool Packet::SetReadPtr(const std::uint8_t* position)
{
    if (!m_buffer || position < m_buffer || position > m_buffer + m_size)
        return false;
    m_readOffset = static_cast<std::uint32_t>(position - m_buffer);
    return true;
}

bool Packet::SetSize(std::uint32_t size)
{
    if (size > m_capacity)
        return false;
    m_size = size;
    m_readOffset = std::min(m_readOffset, m_size);
    return true;
}

void Packet::_RequireUnread(std::uint64_t count) const
{
    if (count > GetUnreadSize())
        throw RangeException(kReadPastEnd);
}

std::uint8_t* Packet::Skip(std::uint32_t count)
{
    _RequireUnread(count);
    m_readOffset += count;
    return GetReadPtr();
}

std::uint8_t* Packet::CommitWrite(std::uint32_t count)
{
    if (static_cast<std::uint64_t>(m_size) + count > m_capacity)
        throw RangeException(kWritePastEnd);
    m_size += count;
    return GetWritePtr();
}

void Packet::Reset(bool clearData)
{
    m_readOffset = 0;
    if (clearData)
        m_size = 0;
}

void Packet::Compact()
{
    if (!m_buffer)
        return;
    const std::uint32_t unread = GetUnreadSize();
    std::memmove(m_buffer, GetReadPtr(), unread);
    m_readOffset = 0;
    m_size = unread;
}

bool Packet::_MayHold(std::uint64_t count) const
{
    if (count <= GetFreeSpace() || m_allocChangeable)
        return true;
    LogWriteFailure("Failed! The Packet is NOT AllocChangeable!");
    return false;
}

bool Packet::writeInto(const void* bytes, std::size_t count)
{
    if (!_MayHold(count) || !bytes)
        return false;
    return _WriteParts({{bytes, count}});
}

// The parts may be this packet's own bytes: a buffer replaced by growing is freed only after
// they are copied.
bool Packet::_WriteParts(std::initializer_list<SBytes> parts)
{
    std::uint64_t total = 0;
    for (const SBytes& part : parts)
        total += part.count;
    std::uint8_t* replaced = nullptr;
    if (!_MayHold(total) || !_Reserve(static_cast<std::uint64_t>(m_size) + total, replaced))
        return false;
    for (const SBytes& part : parts) {
        if (part.count > 0)
            std::memcpy(m_buffer + m_size, part.bytes, part.count);
        m_size += static_cast<std::uint32_t>(part.count);
    }
    if (replaced)
        GeneralAllocPolicy::Free(replaced);
    return true;
}

bool Packet::_Reserve(std::uint64_t needed, std::uint8_t*& replaced)
{
    if (needed <= m_capacity)
        return true;
    if (!m_allocChangeable)
        throw LogicException("The buffer is NOT _bAllocChangeable!");
    if (needed > kLargestCapacity) {
        LogWriteFailure("Failed! The Packet can not hold more than 4294967295 bytes!");
        return false;
    }
    const std::uint64_t steps = (needed - m_capacity + kGrowthStep - 1) / kGrowthStep;
    const auto capacity = static_cast<std::uint32_t>(std::min(m_capacity + steps * kGrowthStep, kLargestCapacity));
    if (capacity <= m_allocated) {
        m_capacity = capacity;
        return true;
    }
    // Allocating ahead (doubling) keeps a long series of appends linear; the capacity that callers
    // see still follows the 256-byte steps.
    const std::size_t allocate = std::max<std::size_t>(capacity, std::min<std::uint64_t>(m_allocated * 2, kLargestCapacity));
    std::uint8_t* buffer = nullptr;
    try {
        buffer = static_cast<std::uint8_t*>(GeneralAllocPolicy::Allocate(allocate));
    } catch (const std::bad_alloc&) {
        LogWriteFailure("Failed! Out of memory while growing the Packet!");
        return false;
    }
    if (m_size > 0)
        std::memcpy(buffer, m_buffer, m_size);
    replaced = m_buffer;
    m_buffer = buffer;
    m_allocated = allocate;
    m_capacity = capacity;
    return true;
}

bool Packet::Read(void* destination, std::size_t count, bool advance)
{
    if (!destination)
        return false;
    _RequireUnread(count);
    if (count > 0)
        std::memcpy(destination, GetReadPtr(), count);
    if (advance)
        m_readOffset += static_cast<std::uint32_t>(count);
    return true;
}

std::uint32_t Packet::WriteAt(const void* bytes, std::uint32_t count, std::uint32_t offset)
{
    if (!bytes || static_cast<std::uint64_t>(offset) + count > m_size)
        return 0;
    if (count > 0)
        std::memcpy(m_buffer + offset, bytes, count);
    return offset + count;
}

bool Packet::ReadAt(void* destination, std::uint32_t count, std::uint32_t offset) const
{
    if (!destination || static_cast<std::uint64_t>(offset) + count > m_size)
        return false;
    if (count > 0)
        std::memcpy(destination, m_buffer + offset, count);
    return true;
}

bool Packet::Append(const Packet& other)
{
    return writeInto(other.GetReadPtr(), other.GetUnreadSize());
}

bool Packet::MoveTo(Packet& destination, std::uint32_t count, bool compact)
{
    const std::uint32_t unread = GetUnreadSize();
    const std::uint32_t moved = std::min(count, unread);
    if (destination.writeInto(GetReadPtr(), moved))
        m_readOffset += moved;
    if (compact)
        Compact();
    return count < unread;
}

// The count at an offset from the read position, without moving it (the caller checked the room).
std::uint32_t Packet::_PeekCount(std::uint32_t offset) const
{
    std::uint32_t count = 0;
    std::memcpy(&count, GetReadPtr() + offset, sizeof(count));
    return count;
}

// A count that the 32-bit prefix cannot hold is refused before anything is written.
bool Packet::_WriteCounted(std::uint64_t count, const void* bytes)
{
    if (count > kLargestCapacity) {
        LogWriteFailure("Failed! The Packet can not hold more than 4294967295 bytes!");
        return false;
    }
    const auto prefix = static_cast<std::uint32_t>(count);
    return _WriteParts({{&prefix, sizeof(prefix)}, {bytes, count}});
}

Packet& Packet::operator<<(std::string_view text)
{
    _WriteCounted(text.size(), text.data());
    return *this;
}

Packet& Packet::operator>>(String& text)
{
    _RequireUnread(sizeof(std::uint32_t));
    const std::uint32_t count = _PeekCount(0);
    _RequireUnread(sizeof(std::uint32_t) + static_cast<std::uint64_t>(count));
    text.assign(reinterpret_cast<const char*>(GetReadPtr() + sizeof(std::uint32_t)), count);
    m_readOffset += sizeof(std::uint32_t) + count;
    return *this;
}

Packet& Packet::operator<<(std::u16string_view text)
{
    _WriteCounted(static_cast<std::uint64_t>(text.size()) * 2, text.data());
    return *this;
}

Packet& Packet::operator>>(WString& text)
{
    _RequireUnread(sizeof(std::uint32_t));
    const std::uint32_t bytes = _PeekCount(0);
    _RequireUnread(sizeof(std::uint32_t) + static_cast<std::uint64_t>(bytes));
    text.resize(bytes / 2);
    if (bytes >= 2)
        std::memcpy(text.data(), GetReadPtr() + sizeof(std::uint32_t), bytes / 2 * 2);
    m_readOffset += sizeof(std::uint32_t) + bytes;
    return *this;
}

Packet& Packet::operator<<(const Packet& nested)
{
    const std::uint32_t size = nested.GetSize();
    const std::uint32_t readOffset = nested.GetReadOffset();
    if (size == 0)
        _WriteParts({{&size, sizeof(size)}});
    else
        _WriteParts({{&size, sizeof(size)}, {nested.GetBuffer(), size}, {&readOffset, sizeof(readOffset)}});
    return *this;
}

// Everything is checked against the unread bytes before the nested packet is touched, so a
// hostile size cannot make it allocate.
Packet& Packet::operator>>(Packet& nested)
{
    _RequireUnread(sizeof(std::uint32_t));
    const std::uint32_t size = _PeekCount(0);
    if (size > 0) {
        _RequireUnread(2 * sizeof(std::uint32_t) + static_cast<std::uint64_t>(size));
        if (_PeekCount(sizeof(std::uint32_t) + size) > size)
            throw RangeException(kReadPastEnd);
    }
    nested.Clear();
    nested._Init(size);
    m_readOffset += sizeof(std::uint32_t);
    if (size == 0)
        return *this;
    Read(nested.m_buffer, size);
    nested.m_size = size;
    std::uint32_t readOffset = 0;
    *this >> readOffset;
    nested.Skip(readOffset);
    return *this;
}

void Packet::_LoadNested(const String& bytes)
{
    Clear();
    Packet carrier(static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), kLargestCapacity)), true);
    carrier.writeInto(bytes.data(), bytes.size());
    carrier >> *this;
}

String Packet::ToBase64() const
{
    Packet carrier(kDefaultCapacity, true);
    carrier << *this;
    return Base64Encode(carrier.GetBuffer(), carrier.GetSize());
}

void Packet::FromBase64(std::string_view text)
{
    _LoadNested(Base64Decode(text));
}

String Packet::ToHex() const
{
    Packet carrier(kDefaultCapacity, true);
    carrier << *this;
    return HexEncode(carrier.GetBuffer(), carrier.GetSize());
}

void Packet::FromHex(std::string_view text)
{
    _LoadNested(HexDecode(text));
}

String Packet::DumpHex(bool wholeCapacity) const
{
    const std::uint32_t count = wholeCapacity ? m_capacity : m_size;
    const std::uint32_t readAt = m_readOffset;
    const std::uint32_t writeEnd = m_size;
    auto marker = [readAt, writeEnd](std::size_t i) {
        if (i == readAt && i == writeEnd)
            return '|';
        if (i == readAt)
            return '>';
        if (i == writeEnd)
            return '<';
        return ' ';
    };
    return WriteHexDump(m_buffer, count, marker, count == writeEnd ? '<' : 0);
}

} // namespace Tamsel
