#pragma once

#include "network/posix/SockUtil.h"
#include "network/select/ReactorServiceHandlerBase.h"

namespace Network {

class ServiceInfo;

// A stream connect of a client service that becomes the link's session once it completes: on the
// first writable event (or at once, when the connect ended inside the call) it checks the socket's
// pending error, then opens the link. A refused connect, none by the time-out, or one whose link
// cannot be served tells the manager OnConnectFailed once (not while the engine stops) and
// closes; no link handler exists then. The service counts the link only from the moment it is
// connected.
class Reactor_TCP_Connect_Handler : public Reactor_Service_Handler_Base {
public:
    Reactor_TCP_Connect_Handler(Network_Reactor_Imp* networkImp, ServiceInfo* service);

    void HandleConnect(std::int32_t handle) override;
    void HandleWrite(std::int32_t handle) override;
    // The connect time-out; ignored once connected (a client link sends no pings).
    void HandleTimer() override;

    bool IsConnected() const { return _connected; }

private:
    // Reports the failed connect once and closes the handler.
    void _FailConnect();

    ServiceInfo* _target;
    bool _connected = false;
    bool _failed = false;
};

// A datagram "connect": a socket connected to the server, a probe sent, and the first datagram
// back completes it and is delivered as the link's first message. No answer by the time-out
// tells the manager OnConnectFailed (not while the engine stops) and closes. The service counts it from its construction, as
// its probes are sent as the service's messages.
class Reactor_UDP_Connect_Handler : public Reactor_Service_Handler_Base {
public:
    Reactor_UDP_Connect_Handler(Network_Reactor_Imp* networkImp, ServiceInfo* service);

    // The socket connected to the address, and the first probe queued. 0, or -1 with nothing left
    // open.
    std::int32_t Open(const SRawAddr& address);
    // After the registration: read events, the time-out, and write events for the queued probe.
    // 0, or -1 when the reactor refuses them.
    std::int32_t StartWatching(const timeval& timeout);

    void HandleRead(std::int32_t handle) override;
    void HandleTimer() override;

    bool IsConnected() const { return _connected; }

protected:
    // The server may not listen yet, or a reply may have been lost: the datagram is kept and sent
    // again with the next writable event; the time-out decides.
    void _OnWriteError(std::int32_t) override {}

private:
    bool _connected = false;
    bool _timedOut = false;
};

} // namespace Network
