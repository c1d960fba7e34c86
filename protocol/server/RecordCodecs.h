#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"
#include "protocol/server/ServerRecords.h"

#include <string_view>

// The byte forms of the server's records and of the settings records inside them. ToPacket
// appends a value; FromPacket reads one from the read position (lists are appended to, maps take
// each entry under its key). A value that does not fit in what is left of the packet throws the
// packet's RangeException; what was read before stays in the value.
namespace ProtocolGameServer {

#define QUILLFERN_SERVER_CODEC(Type)                                                               \
    Tamsel::Packet& ToPacket(Tamsel::Packet& packet, const Type& value);                           \
    Tamsel::Packet& FromPacket(Tamsel::Packet& packet, Type& value);
#include "protocol/server/RecordCodecTypes.inc"
#undef QUILLFERN_SERVER_CODEC

// A record as Base64 text, as Login, Register, RequestDropScheme and ResponseDropScheme carry it:
// the record in a packet of its own, that packet in its nested form, encoded.
template <class Record>
Tamsel::String ToBase64Text(const Record& record)
{
    Tamsel::Packet packet(1024, true);
    ToPacket(packet, record);
    return packet.ToBase64();
}

// Decoding stops at the first character outside the Base64 alphabet; an image that ends early
// throws RangeException, like a short record.
template <class Record>
void FromBase64Text(std::string_view text, Record& record)
{
    Tamsel::Packet packet(1024, true);
    packet.FromBase64(text);
    FromPacket(packet, record);
}

} // namespace ProtocolGameServer
