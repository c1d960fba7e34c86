#pragma once

#include "network/posix/SockUtil.h"
#include "network/select/ReactorServiceHandlerBase.h"

namespace Network {

// One accepted TCP connection of the select engine.
class Reactor_TCP_Service_Handler_Server : public Reactor_Service_Handler_Base {
public:
    Reactor_TCP_Service_Handler_Server(SocketHandle socket, Network_Reactor_Imp* networkImp);

    // After act, addresses and the registration with a reactor, on that reactor's thread: read
    // events, the 50 ms session timer with the first ping due in a minute, then the link handler
    // (on an encrypted server the public key goes out instead and the handler follows the key
    // exchange). 0, or -1 when the events cannot be registered.
    std::int32_t RegisterReadWriteEvents();
};

} // namespace Network
