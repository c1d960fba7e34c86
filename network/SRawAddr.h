#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Network {

// A host (dotted IPv4 text or a name) and a port in host byte order. Ordered by port first and
// host text second, so it can key the engines' tables of peers and handlers.
struct SRawAddr : public Tamsel::Object {
    SRawAddr() = default;
    SRawAddr(const Tamsel::String& host, std::uint16_t port) : Host(host), Port(port) {}

    Tamsel::String Host;
    std::uint16_t Port = 0;

    bool operator==(const SRawAddr& other) const { return Port == other.Port && Host == other.Host; }
    bool operator<(const SRawAddr& other) const
    {
        if (Port != other.Port)
            return Port < other.Port;
        return Host < other.Host;
    }
};

} // namespace Network
