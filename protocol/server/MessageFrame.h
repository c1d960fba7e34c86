#pragma once

#include "engine/packet/Packet.h"
#include "protocol/FrameHeader.h"
#include "protocol/server/ProtocolGameServer.h"
#include "protocol/server/WireCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

namespace ProtocolGameServer {

// A frame of the message with its fields in their wire form, its message-id member set; the
// length field counts the id and the fields. Every message of both directions is built this way.
template <class... Fields>
Tamsel::PacketPtr BuildMessage(EMessageId id, const Fields&... fields)
{
    Tamsel::PacketPtr packet(new Tamsel::Packet(1024, true));
    packet->SetMessageId(id);
    *packet << std::uint32_t{0} << std::uint16_t{Network::ePacketNormal} << static_cast<std::uint32_t>(id);
    (Wire::Write(*packet, fields), ...);
    const std::uint32_t length = packet->GetSize() - static_cast<std::uint32_t>(Network::FrameHeader::Size);
    packet->WriteAt(&length, sizeof(length), 0);
    return packet;
}

// The fields of a message are the parameters of the receiver's slot for it: reading a message is
// reading a tuple of those types in order, then calling the slot with it. A message shorter than
// its fields throws the packet's RangeException before the slot is called.
template <class Slot>
struct SlotFields;
template <class Receiver, class... Args>
struct SlotFields<void (Receiver::*)(Args...)> {
    using ReceiverType = Receiver;
    using Tuple = std::tuple<std::remove_cvref_t<Args>...>;
};

template <auto Slot>
void ReadAndCall(Tamsel::Packet& packet, typename SlotFields<decltype(Slot)>::ReceiverType& receiver)
{
    typename SlotFields<decltype(Slot)>::Tuple fields;
    std::apply([&packet](auto&... field) { (Wire::Read(packet, field), ...); }, fields);
    std::apply([&receiver](const auto&... field) { (receiver.*Slot)(field...); }, fields);
}

// One entry of a direction's message table: the id and the reader that calls its slot.
template <class Receiver>
struct SMessageReader {
    EMessageId id;
    void (*read)(Tamsel::Packet&, Receiver&);
};

// Reads the message id at the read position (just after the frame header) into the packet's
// message-id member and, when the table knows it, the fields into its slot: true. For any other
// id: false, nothing called, read position back just after the frame header.
template <class Receiver, std::size_t N>
bool DispatchByTable(Tamsel::Packet& packet, Receiver& receiver, const std::array<SMessageReader<Receiver>, N>& table)
{
    std::uint32_t id = 0;
    packet >> id;
    packet.SetMessageId(id);
    for (const SMessageReader<Receiver>& message : table) {
        if (message.id == id) {
            message.read(packet, receiver);
            return true;
        }
    }
    packet.Reset(false);
    packet.Skip(static_cast<std::uint32_t>(Network::FrameHeader::Size));
    return false;
}

} // namespace ProtocolGameServer
