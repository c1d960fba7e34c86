#pragma once

#include "engine/core/LockedContainers.h"
#include "engine/core/Object.h"
#include "network/SRawAddr.h"
#include "network/proactor/ProactorUDPServiceHandler.h"

#include <cstdint>
#include <memory>

namespace Network {

class Proactor_UDP_Service_Handler_Server;

// The peers of one UDP listener: each source address that has a session, with that session. The
// listener and every one of its sessions hold it; a session takes itself out when it shuts down,
// and the listener shuts down all that are left when it is cancelled (a table that still holds
// sessions is held by them, so it is empty by the time it is destroyed).
class Proactor_UDP_Server_Manager : public Tamsel::Object {
public:
    using PeerTable = Tamsel::LockedMap<SRawAddr, AsynchHandlerPtr>;

    Proactor_UDP_Server_Manager() = default;
    ~Proactor_UDP_Server_Manager() override;
    Proactor_UDP_Server_Manager(const Proactor_UDP_Server_Manager&) = delete;
    Proactor_UDP_Server_Manager& operator=(const Proactor_UDP_Server_Manager&) = delete;

    // Enters a server session under its peer's address, replacing an entry of that address. 0.
    std::int32_t Add_EndPoint(const AsynchHandlerPtr& session);
    // Takes the address's entry out; false when there was none.
    bool Remove_EndPoint(const SRawAddr& address);
    // Takes the address's entry out when it is that session, and hands back the reference.
    AsynchHandlerPtr Take_EndPoint(const SRawAddr& address, const Asynch_Handler* session);
    // A copy of the address's entry when it is that session, else empty.
    AsynchHandlerPtr Find_EndPoint(const SRawAddr& address, const Asynch_Handler* session);
    bool Has_EndPoint(const SRawAddr& address);
    // Gives the datagram to the session of the address, outside the table's lock (its link
    // handler may take locks of its own while other threads that hold them shut sessions down).
    // False when the address has no session.
    bool Deliver_EndPoint(const SRawAddr& address, const Tamsel::PacketPtr& datagram);
    // Shuts every session down with reason 12; the table is empty afterwards.
    void ShutDownAll();
    std::size_t Size();

private:
    PeerTable _peers;
};

using UDPServerManagerPtr = std::shared_ptr<Proactor_UDP_Server_Manager>;

// One peer of a UDP listener. It shares the listener's socket, is fed every datagram of its peer
// by the listener, answers the first with "Welcome!" and sends with overlapped send-to
// operations. It never closes the socket: the listener does, after every session of it has shut
// down, so no send of a session can reach a number the system has handed to another socket.
class Proactor_UDP_Service_Handler_Server : public Proactor_UDP_Service_Handler {
public:
    static constexpr const char* kWelcome = "Welcome!";

    Proactor_UDP_Service_Handler_Server();
    ~Proactor_UDP_Service_Handler_Server() override;

    void Set_ServerManager(const UDPServerManagerPtr& manager);
    // Enters the session in its peer table, creates its link handler, delivers the first datagram
    // and greets the peer.
    void open(const AsynchHandlerPtr& self, SocketHandle socket, const Tamsel::PacketPtr& firstData) override;
    // One datagram of the peer, handed whole to the link handler, whose answer does not close the
    // session.
    void Handle_Recv(const Tamsel::PacketPtr& datagram);

    void handle_write_dgram(const Asynch_Write_Dgram_Result& result) override;
    // The listener reads for it.
    void _init_read() override {}
    void ShutDown(std::uint8_t reason, bool notify) override;

protected:
    // Its peer table holds it, not handlers_ (the socket is the listener's).
    AsynchHandlerPtr _CounterRef() override;

private:
    UDPServerManagerPtr _manager;
};

} // namespace Network
