#pragma once

#include "network/posix/SockUtil.h"
#include "network/select/ReactorServiceHandlerBase.h"

namespace Network {

class Reactor_AcceptHandler_Dgram;
class Reactor_UDP_Server_Manager;

// One peer of a UDP listener. It has no socket of its own and is never registered with a reactor:
// the listener reads its datagrams and, on its writable events, sends what the session queued
// through its own socket. It runs on the listener's reactor thread and belongs to the manager's
// table; it never migrates.
class Reactor_UDP_Service_Handler_Server : public Reactor_Service_Handler_Base {
public:
    explicit Reactor_UDP_Service_Handler_Server(Network_Reactor_Imp* networkImp);

    // After act and addresses, on the listener's thread: enters the manager's table, gets its link
    // handler, takes the first datagram and answers "Welcome". Always 0.
    std::int32_t Open(Reactor_UDP_Server_Manager* manager, Tamsel::PacketPtr firstDatagram);
    // One datagram is one message for the link handler; without a handler it is dropped. The
    // handler's answer.
    bool Handle_Recv(Tamsel::PacketPtr datagram);
    // Sends the next queued datagram to the peer through the listener's socket. False when nothing
    // waits; true when one went (or was refused for good and dropped) or the socket is full for now
    // (it stays first in line).
    bool Handle_SendTo(SocketHandle socket);
    // The listener whose socket reaches the peer: it writes what the session queues. Before Open.
    void SetListener(Reactor_AcceptHandler_Dgram* listener) { _listener = listener; }
    // Whether the peer is reached through that socket (any, for a session without a listener).
    bool SendsThrough(SocketHandle socket) const;

    void HandleRead(std::int32_t) override {}
    void HandleWrite(std::int32_t) override {}
    void HandleExit() override;
    void HandleClose() override;

protected:
    // Out of the manager's table, then the end of the link.
    void _CloseOnOwnThread() override;
    // The listener writes for all its peers: it is asked for write events.
    void _ArmWrite() override;
    // A peer nobody serves keeps its entry; its datagrams are dropped.
    void _OnLinkRefused() override {}

private:
    Reactor_UDP_Server_Manager* _udpServerManager = nullptr;
    Reactor_AcceptHandler_Dgram* _listener = nullptr;
};

} // namespace Network
