#pragma once

#include "engine/packet/Packet.h"

#include <cstdint>

namespace Network {

// The receive buffer of a stream link. New bytes always go after the unread rest, never over
// bytes already handed out: the frames a session delivers are views into this buffer and may
// outlive the read. When too little room is left, a fresh buffer takes over the unread rest and
// the old one lives on as long as a view holds it. A rest that outgrows the usual capacity (one
// large message) gets a buffer twice its size, so its bytes move only a few times in all.
class StreamReceiveBuffer {
public:
    // capacity: ReadBufferSize by default; a fresh buffer is taken when less than minFree is left.
    StreamReceiveBuffer(std::uint32_t capacity, std::uint32_t minFree);

    // Where the next read may write, and how many bytes it may write there.
    std::uint8_t* PrepareWrite(std::uint32_t& freeBytes);
    // Accounts for n bytes written at the place PrepareWrite gave.
    void CommitWrite(std::uint32_t n);
    // The unread bytes, for the session's parser; it advances the read position.
    const Tamsel::PacketPtr& GetData() const { return m_data; }

private:
    std::uint32_t m_capacity;
    std::uint32_t m_minFree;
    Tamsel::PacketPtr m_data;
};

} // namespace Network
