#pragma once

#include "engine/core/Object.h"
#include "network/InetAddr.h"
#include "network/posix/SockUtil.h"

#include <cstdint>
#include <sys/time.h>

namespace Network {

class Reactor;

// Starts non-blocking stream connects for the select engine. It keeps no state.
class Connector : public Tamsel::Object {
public:
    ~Connector() override = default;

    // Connects the socket, whose handler the reactor has registered, to the address. 0: connected
    // at once, and the handler's HandleConnect has run; 1: under way, with write interest (the
    // sign that it has ended, well or not) and the time-out, when one is given, armed on the
    // handler; -1: it failed, or could not be watched.
    std::int32_t Connect(SocketHandle socket, Reactor& reactor, const InetAddr& address, const timeval* timeout);
};

} // namespace Network
