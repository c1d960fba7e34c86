#pragma once

#include "engine/packet/Packet.h"

#include <cstdint>

namespace Network {

// The receive buffer of a stream link. New bytes never go over bytes already handed out: the
// frames a session delivers are views into this buffer and may outlive the read. When too little
// room is left and nothing but the buffer holds it, the unread rest moves back to its start and
// the buffer is used again; while a view still holds it, a fresh buffer takes over the unread rest
// and the old one lives on as long as a view holds it. A rest that outgrows the usual capacity
// (one large message) gets a buffer twice its size, so its bytes move only a few times in all; one
// whose whole size is known (an HTTP message whose head has been read) gets a buffer that holds
// it whole, so its bytes move once at most.
class StreamReceiveBuffer {
public:
    // capacity: ReadBufferSize by default; room is made when less than minFree is left.
    StreamReceiveBuffer(std::uint32_t capacity, std::uint32_t minFree);

    // Where the next read may write, and how many bytes it may write there. engineReferences: the
    // references to the buffer's block that the engine itself still holds besides this buffer (a
    // completed read whose result is alive while its bytes are parsed); any further reference is a
    // delivered view, whose bytes stay where they are.
    std::uint8_t* PrepareWrite(std::uint32_t& freeBytes, std::int32_t engineReferences = 0);
    // Accounts for n bytes written at the place PrepareWrite gave.
    void CommitWrite(std::uint32_t n);
    // The bytes that the message starting at the read position takes in all, when the parser
    // knows it; 0 when it does not.
    void ExpectMessage(std::uint64_t bytes) { m_expected = bytes; }
    // The unread bytes, for the session's parser; it advances the read position.
    const Tamsel::PacketPtr& GetData() const { return m_data; }

private:
    // Whether the block may take its unread rest back to its start and still leave minFree.
    bool _MayReuse(std::int32_t engineReferences) const;

    std::uint32_t m_capacity;
    std::uint32_t m_minFree;
    Tamsel::PacketPtr m_data;
    // The capacity of a block of the usual size (rounded as packets round it): a larger one, made
    // for one large message, is not kept.
    std::uint32_t m_usualCapacity;
    std::uint64_t m_expected = 0;
};

} // namespace Network
