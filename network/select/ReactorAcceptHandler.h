#pragma once

#include "engine/packet/Packet.h"
#include "network/InetAddr.h"
#include "network/posix/SockUtil.h"
#include "network/reactor/EventHandler.h"

#include <cstdint>

namespace Network {

class Network_Reactor_Imp;
class ServiceInfo;
class Stream_Acceptor;

// The global reactor's handler of a TCP listener: one connection per readable event, checked
// against the service's limit and address filter, then opened on the service's worker (or here
// when the service is on "Global"). Deletes itself when it is closed or its reactor ends, closing
// the listening socket.
class Reactor_AcceptHandler_Stream : public IEventHandler {
public:
    Reactor_AcceptHandler_Stream() : IEventHandler(eIOHandler) {}

    // After the registration: read interest. The registration's result.
    std::int32_t Open(Network_Reactor_Imp* networkImp, Stream_Acceptor* acceptor, ServiceInfo* service);

    void HandleExit() override;
    void HandleClose() override;
    void HandleSignal() override {}
    void HandleRead(std::int32_t handle) override;
    void HandleWrite(std::int32_t) override {}
    void HandleTimer() override {}

private:
    Stream_Acceptor* _acceptor = nullptr;
    Network_Reactor_Imp* _networkImp = nullptr;
    ServiceInfo* _service = nullptr;
};

// A bound UDP socket of a service and its reactor handler: one datagram per readable event, routed
// to its sender's session, or opening one for a new sender within the limit and filter. It sends
// its peers' queued datagrams, one per writable event, and asks for write events only while some
// peer has something queued. Deletes itself, closing the socket, when closed or its reactor ends.
class Reactor_AcceptHandler_Dgram : public IEventHandler {
public:
    Reactor_AcceptHandler_Dgram() : IEventHandler(eIOHandler) {}
    // Closes a socket that no reactor took over (a failed open or registration).
    ~Reactor_AcceptHandler_Dgram() override;

    // The socket, bound to the service's address (port 0: the port the system picks, which the
    // service's record then holds). 0, or -1 with nothing left open.
    std::int32_t Open(Network_Reactor_Imp* networkImp, ServiceInfo* service);
    // On the listener's thread: a peer has queued a datagram.
    void RequestWrite();

    void HandleExit() override;
    void HandleClose() override;
    void HandleSignal() override {}
    void HandleRead(std::int32_t handle) override;
    void HandleWrite(std::int32_t handle) override;
    void HandleTimer() override {}

private:
    void _Accept(const InetAddr& sender, const Tamsel::PacketPtr& datagram);

    Network_Reactor_Imp* _networkImp = nullptr;
    ServiceInfo* _service = nullptr;
    SocketHandle _socket = INVALID_SOCKET_HANDLE;
    bool _writeArmed = false;
};

} // namespace Network
