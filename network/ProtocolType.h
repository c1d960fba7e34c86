#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Network {

// The transport of a service.
enum ProtocolType : std::int32_t {
    eProtocolTCP = 0,    // framed messages over TCP
    eProtocolTCPS = 1,   // framed messages with a session key and encrypted payloads
    eProtocolTCPRaw = 2, // raw bytes over TCP
    eProtocolHTTP = 3,
    eProtocolHTTPS = 4,  // same codec as HTTP; there is no TLS layer
    eProtocolUDP = 5,
    eProtocolRUDP = 6,   // handled like UDP
    eProtocolUnknown = 7,
};

// "TCP", "TCPS", ... or "Unknown" for a value outside the table.
const char* ProtocolTypeToString(std::int32_t protocol);
// Exact, case-sensitive match of a name; eProtocolUnknown when nothing matches.
ProtocolType ProtocolTypeFromString(const Tamsel::String& name);

} // namespace Network
