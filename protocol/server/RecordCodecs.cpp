#include "protocol/server/RecordCodecs.h"

#include "protocol/server/WireCodec.h"

namespace ProtocolGameServer {

#define QUILLFERN_SERVER_CODEC(Type)                                                               \
    Tamsel::Packet& ToPacket(Tamsel::Packet& packet, const Type& value)                            \
    {                                                                                              \
        Wire::Write(packet, value);                                                                \
        return packet;                                                                             \
    }                                                                                              \
    Tamsel::Packet& FromPacket(Tamsel::Packet& packet, Type& value)                                \
    {                                                                                              \
        Wire::Read(packet, value);                                                                 \
        return packet;                                                                             \
    }
#include "protocol/server/RecordCodecTypes.inc"
#undef QUILLFERN_SERVER_CODEC

} // namespace ProtocolGameServer
