#pragma once

#include "engine/core/LockedContainers.h"
#include "engine/packet/Packet.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>

// The messages between the robot's logic thread and the main window never leave the process: a
// packet holds the 32-bit message id (also kept as the packet's message id) and then the fields,
// with no frame header. Each side owns one queue of them, filled from any thread and emptied only
// by its owner.
using UIPacketQueue = Tamsel::LockedQueue<Tamsel::PacketPtr>;

// A new growable message packet of capacity 1024 holding the message id.
Tamsel::PacketPtr BeginUIMessage(std::uint32_t messageId);

// A message packet with the fields written in order (strings given as std::string_view).
template <class... Fields>
Tamsel::PacketPtr BuildUIMessage(std::uint32_t messageId, const Fields&... fields)
{
    Tamsel::PacketPtr packet = BeginUIMessage(messageId);
    (*packet << ... << fields);
    return packet;
}

// Reads a message's fields in the order and types of the receiver's slot, then calls the slot.
template <class Receiver, class... Params>
void DeliverUIMessage(Tamsel::Packet& packet, Receiver& receiver, void (Receiver::*slot)(Params...))
{
    std::tuple<std::remove_cvref_t<Params>...> fields;
    std::apply([&packet](auto&... field) { (packet >> ... >> field); }, fields);
    std::apply([&](auto&... field) { (receiver.*slot)(field...); }, fields);
}

// Reads the id at the read position, stores it as the packet's message id and hands it to the
// handler, which reads the fields and calls the receiver; it returns false for an id it does not
// know, and the read position then goes back to the start. A packet that is cut short, or whose
// receiver throws, is logged and dropped (false) without disturbing the packets after it.
bool DispatchUIPacket(Tamsel::Packet& packet, const std::function<bool(std::uint32_t)>& handler);

// Appends the unread bytes of a packet that a higher layer encoded (records of the server
// protocol carried through unchanged).
void AppendEncoded(Tamsel::Packet& message, const Tamsel::Packet& encoded);
