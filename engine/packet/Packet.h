#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/SharedPtr.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>

namespace Tamsel {

class Packet;
using PacketPtr = SharedPtr<Packet>;

// The byte buffer every message is built and read in. Values are appended at the write end and
// taken back from the read position in the same order, with no padding and no type tags:
//   integers and floating-point values   little-endian, in their own width (1, 2, 4 or 8 bytes)
//   bool                                  1 byte, 1 or 0
//   narrow string                         uint32 byte count, the bytes
//   wide string (UTF-16)                  uint32 byte count (2 per unit), the units little-endian
//   nested packet                         uint32 written size n; when n > 0 the n bytes and the
//                                         packet's read offset as uint32
// Reading past the written data throws RangeException and leaves the packet unchanged. A packet
// has no lock: one thread at a time uses it.
class Packet : public Object {
public:
    static_assert(std::endian::native == std::endian::little, "the packet layout is written as in memory");

    // The capacity is rounded up to a multiple of 32 and zero-filled; 0 gives no buffer.
    explicit Packet(std::uint32_t capacity = 1024, bool allocChangeable = true);
    // A packet of fixed capacity whose bytes are always written before they are read (a receive
    // buffer): they are not zero-filled first.
    struct Unfilled {};
    Packet(std::uint32_t capacity, Unfilled);
    // A growable packet (capacity 1024 or more) with a copy of the other's unread bytes.
    Packet(const Packet& other);
    // A packet over bytes that the owner keeps alive (or that the caller keeps alive, without an
    // owner): it never grows and never frees them.
    Packet(const PacketPtr& owner, std::uint8_t* bytes, std::uint32_t size);
    ~Packet() override;
    // Clears this packet and copies the other's unread bytes into a fresh 1024-byte buffer.
    Packet& operator=(const Packet& other);

    std::uint8_t* GetBuffer() { return m_buffer; }
    const std::uint8_t* GetBuffer() const { return m_buffer; }
    std::uint8_t* GetReadPtr() { return m_buffer + m_readOffset; }
    const std::uint8_t* GetReadPtr() const { return m_buffer + m_readOffset; }
    // False, with nothing moved, for a position outside the buffer start to the written end.
    bool SetReadPtr(const std::uint8_t* position);
    std::uint8_t* GetWritePtr() { return m_buffer + m_size; }
    const std::uint8_t* GetWritePtr() const { return m_buffer + m_size; }

    std::uint32_t GetSize() const { return m_size; }
    // False, with nothing changed, beyond the capacity. The read position never passes the end.
    bool SetSize(std::uint32_t size);
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetFreeSpace() const { return m_capacity - m_size; }
    std::uint32_t GetUnreadSize() const { return m_size - m_readOffset; }
    std::uint32_t GetReadOffset() const { return m_readOffset; }

    // Moves the read position forward; RangeException beyond the written data.
    std::uint8_t* Skip(std::uint32_t count);
    // Accounts for bytes written directly at GetWritePtr(); RangeException beyond the capacity.
    std::uint8_t* CommitWrite(std::uint32_t count);
    // Back to reading from the start; with clearData the written bytes are dropped too.
    void Reset(bool clearData);
    // Releases everything: no buffer, growable, message id 0.
    void Clear();
    // Moves the unread bytes to the start of the buffer.
    void Compact();

    // Appends bytes, growing when allowed; false (with an Error log line for a packet that may not
    // grow) when they do not fit. The bytes may be this packet's own.
    bool writeInto(const void* bytes, std::size_t count);
    // Copies bytes from the read position; false for a missing destination, RangeException when
    // fewer are unread.
    bool Read(void* destination, std::size_t count, bool advance = true);
    // Overwrites written bytes at an offset; offset + count, or 0 when out of range.
    std::uint32_t WriteAt(const void* bytes, std::uint32_t count, std::uint32_t offset);
    // Copies written bytes from an offset without moving the read position.
    bool ReadAt(void* destination, std::uint32_t count, std::uint32_t offset) const;
    bool Append(const Packet& other);
    // Moves up to count unread bytes into the destination; true when bytes remain unread here.
    bool MoveTo(Packet& destination, std::uint32_t count, bool compact);

    template <class T>
        requires std::is_arithmetic_v<T>
    Packet& operator<<(T value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            const std::uint8_t byte = value ? 1 : 0;
            _WriteScalar(&byte, 1);
        } else {
            _WriteScalar(&value, sizeof(T));
        }
        return *this;
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    Packet& operator>>(T& value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            std::uint8_t byte = 0;
            _ReadScalar(&byte, 1);
            value = byte != 0;
        } else {
            _ReadScalar(&value, sizeof(T));
        }
        return *this;
    }
    // Strings and nested packets are written whole or not at all: one that does not fit leaves
    // the packet as it was, with writeInto's log line.
    Packet& operator<<(std::string_view text);
    Packet& operator>>(String& text);
    Packet& operator<<(std::u16string_view text);
    Packet& operator>>(WString& text);
    // Writes the other packet's written bytes and read offset; its read position is not moved.
    Packet& operator<<(const Packet& nested);
    // Replaces the nested packet with the one stored here, read position included.
    Packet& operator>>(Packet& nested);

    void SetNext(const PacketPtr& next) { m_next = next; }
    PacketPtr GetNext() const { return m_next; }
    void ClearNext() { m_next.Release(); }

    std::uint32_t GetMessageId() const { return m_messageId; }
    void SetMessageId(std::uint32_t id) { m_messageId = id; }
    bool IsAllocChangeable() const { return m_allocChangeable; }

    // The packet in its nested form, as Base64 or upper-case hex text, and back (this packet is
    // cleared first; malformed text gives an empty packet or RangeException).
    String ToBase64() const;
    void FromBase64(std::string_view text);
    String ToHex() const;
    void FromHex(std::string_view text);
    // A hex dump of the written bytes (or the whole capacity), marking the read position with ">",
    // the write end with "<" and both at one byte with "|".
    String DumpHex(bool wholeCapacity) const;

private:
    // Scalars take the inline path when they fit; writeInto and Read handle growth and errors.
    void _WriteScalar(const void* bytes, std::uint32_t count)
    {
        if (count <= GetFreeSpace()) {
            std::memcpy(m_buffer + m_size, bytes, count);
            m_size += count;
        } else {
            writeInto(bytes, count);
        }
    }
    void _ReadScalar(void* destination, std::uint32_t count)
    {
        if (count <= GetUnreadSize()) {
            std::memcpy(destination, m_buffer + m_readOffset, count);
            m_readOffset += count;
        } else {
            Read(destination, count);
        }
    }

    void _Init(std::uint32_t capacity, bool zeroFill = true);
    struct SBytes {
        const void* bytes;
        std::uint64_t count;
    };
    // False, with writeInto's log line, when a packet that may not grow has no room for the count.
    bool _MayHold(std::uint64_t count) const;
    // Writes the parts as one record: all of them, or nothing when they do not fit.
    bool _WriteParts(std::initializer_list<SBytes> parts);
    // A string's count prefix and bytes.
    bool _WriteCounted(std::uint64_t count, const void* bytes);
    void _Release();
    // Grows to hold the needed bytes; a buffer that growing replaces is handed back to be freed.
    bool _Reserve(std::uint64_t needed, std::uint8_t*& replaced);
    std::uint32_t _PeekCount(std::uint32_t offset) const;
    void _RequireUnread(std::uint64_t count) const;
    void _LoadNested(const String& bytes);

    std::uint32_t m_capacity = 0;
    std::uint8_t* m_buffer = nullptr;
    // Bytes actually allocated: at least the capacity. Large packets get room ahead so that
    // appending stays linear while the capacity keeps growing in 256-byte steps.
    std::size_t m_allocated = 0;
    std::uint32_t m_size = 0;
    std::uint32_t m_readOffset = 0;
    PacketPtr m_next;
    PacketPtr m_owner;
    // The buffer belongs to someone else (the owner, or the caller when there is no owner).
    bool m_borrowed = false;
    bool m_allocChangeable = true;
    std::uint32_t m_messageId = 0;
};

} // namespace Tamsel
