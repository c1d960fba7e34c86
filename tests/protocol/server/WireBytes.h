#pragma once

// An encoder for the tests, written from the protocol's byte layout and independent of the code
// under test: little-endian integers, strings as u32 length and bytes, frames with their header.

#include "engine/packet/Packet.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ProtocolGameServer::Testing {

class Bytes {
public:
    Bytes() = default;
    Bytes(std::initializer_list<std::uint8_t> bytes) : m_data(bytes) {}

    Bytes& u8(std::uint8_t value) { return _Put(value, 1); }
    Bytes& u16(std::uint16_t value) { return _Put(value, 2); }
    Bytes& u32(std::uint32_t value) { return _Put(value, 4); }
    Bytes& i32(std::int32_t value) { return _Put(static_cast<std::uint32_t>(value), 4); }
    Bytes& i64(std::int64_t value) { return _Put(static_cast<std::uint64_t>(value), 8); }
    Bytes& str(std::string_view text)
    {
        u32(static_cast<std::uint32_t>(text.size()));
        m_data.insert(m_data.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& add(const Bytes& other)
    {
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return *this;
    }

    const std::vector<std::uint8_t>& data() const { return m_data; }
    std::size_t size() const { return m_data.size(); }
    bool operator==(const Bytes&) const = default;

private:
    Bytes& _Put(std::uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }

    std::vector<std::uint8_t> m_data;
};

// A whole frame: u32 length of what follows the header, u16 kind 0, u32 id, the fields.
inline Bytes Frame(std::uint32_t id, const Bytes& fields)
{
    Bytes frame;
    frame.u32(static_cast<std::uint32_t>(4 + fields.size())).u16(0).u32(id).add(fields);
    return frame;
}

inline Bytes WrittenBytes(const Tamsel::Packet& packet)
{
    Bytes bytes;
    for (std::uint32_t i = 0; i < packet.GetSize(); ++i)
        bytes.u8(packet.GetBuffer()[i]);
    return bytes;
}

// A packet over a heap copy of exactly the first `length` bytes, so that the address sanitizer
// sees a read past them; read position at `readOffset`.
class ExactPacket {
public:
    ExactPacket(const Bytes& bytes, std::size_t length, std::uint32_t readOffset)
        : m_bytes(bytes.data().begin(), bytes.data().begin() + static_cast<std::ptrdiff_t>(length)),
          m_packet(Tamsel::PacketPtr(new Tamsel::Packet(0, false)), m_bytes.data(),
                   static_cast<std::uint32_t>(length))
    {
        m_packet.Skip(readOffset);
    }
    explicit ExactPacket(const Bytes& bytes, std::uint32_t readOffset = 0) : ExactPacket(bytes, bytes.size(), readOffset) {}

    Tamsel::Packet& operator*() { return m_packet; }
    Tamsel::Packet* operator->() { return &m_packet; }

private:
    std::vector<std::uint8_t> m_bytes;
    Tamsel::Packet m_packet;
};

} // namespace ProtocolGameServer::Testing
