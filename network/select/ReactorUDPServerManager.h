#pragma once

#include "engine/core/LockedContainers.h"
#include "engine/core/Object.h"
#include "engine/packet/Packet.h"
#include "network/SRawAddr.h"
#include "network/posix/SockUtil.h"

#include <cstdint>

namespace Network {

class Reactor_UDP_Service_Handler_Server;

// The UDP peers of one worker's listeners, by peer address (port first, then host). The sessions
// in the table belong to it: its destructor ends them. Its work runs on the listeners' reactor
// thread; the table's lock also lets a session be shut down from elsewhere.
class Reactor_UDP_Server_Manager : public Tamsel::Object {
public:
    Reactor_UDP_Server_Manager() = default;
    // Every peer hears OnClose with 10 and goes.
    ~Reactor_UDP_Server_Manager() override;
    Reactor_UDP_Server_Manager(const Reactor_UDP_Server_Manager&) = delete;
    Reactor_UDP_Server_Manager& operator=(const Reactor_UDP_Server_Manager&) = delete;

    bool Exist_EndPoint(const SRawAddr& address);
    // Hands the datagram to the peer's session, under the table's lock; nothing for an unknown peer.
    void Handle_RecvFrom(const SRawAddr& address, const Tamsel::PacketPtr& datagram);
    // Enters the session under its remote address (replacing an entry there). 0.
    std::int32_t Add_EndPoint(Reactor_UDP_Service_Handler_Server* session);
    // True when the session's entry was there.
    bool Remove_EndPoint(Reactor_UDP_Service_Handler_Server* session);
    // At most one datagram through the socket: from the first of its peers, in address order, that
    // has one queued. False when none of them has anything queued.
    bool Handle_SendTo(SocketHandle socket);

private:
    Tamsel::LockedMap<SRawAddr, Reactor_UDP_Service_Handler_Server*> _endPoints;
};

} // namespace Network
