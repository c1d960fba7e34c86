#pragma once

#include "engine/core/Object.h"
#include "network/InetAddr.h"
#include "network/NetworkLog.h"
#include "network/PacketLimits.h"
#include "network/SRawAddr.h"
#include "network/ServiceInfo.h"
#include "network/proactor/AsynchDgram.h"
#include "network/proactor/AsynchServiceHandler.h"
#include "network/proactor/PeerAdmission.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorUDPServer.h"

#include <sys/socket.h>

#include <cerrno>
#include <new>

namespace Network {

// The datagram socket of one listening UDP service (in the base handle field), shared by the
// sessions of all its peers. It keeps a fixed number of receives posted, each into a fresh
// packet that is handed on without a copy: a datagram from a known peer goes to that peer's
// session; one from a new source becomes a session of type HANDLER when the service is below its
// connection limit and its client list admits the address, checked in that order.
//
// Datagrams are handled one at a time under the listener's mutex. cancel shuts every peer's
// session down (reason 12) before it closes the socket.
template <class HANDLER>
class Asynch_Dgram_Listener : public Asynch_Handler, public Tamsel::Object {
public:
    static constexpr const char* kLimitRefusal = "Reach the maxConnections limit ";

    Asynch_Dgram_Listener();
    // A listener that was never cancelled still ends its peers' sessions and closes its socket.
    ~Asynch_Dgram_Listener() override;

    void handle_read_dgram(const Asynch_Read_Dgram_Result& result) override;
    // For good. 0.
    std::int32_t cancel() override;

    // Binds a datagram socket to the local address and posts receiveCount receives (a negative
    // count: one) of receiveSize bytes (0: MaxPacketSize as it is now); act is the service. reuse
    // asks for SO_REUSEADDR. 0, or -1 with the socket closed, also when a receive cannot be posted.
    virtual std::int32_t open(AsynchHandlerPtr self, const InetAddr& local, std::uint32_t receiveSize,
                              std::int32_t receiveCount, ServiceInfo* act, std::int32_t reuse);
    // A new session, or null with errno ENOMEM.
    virtual HANDLER* make_handler();

    void set_receive_size(std::uint32_t size) { _receiveSize = size; }
    std::uint32_t receive_size() const { return _receiveSize; }
    const UDPServerManagerPtr& server_manager() const { return _manager; }

private:
    std::int32_t _FailOpen(const char* text);
    std::int32_t _PostReceive(AsynchAct act);
    void _OnDatagram(const Asynch_Read_Dgram_Result& result);
    void _OpenPeer(const Asynch_Read_Dgram_Result& result, const InetAddr& remote);
    // Ends the peers' sessions first, then the socket that they send on.
    void _Close();

    Asynch_Read_Dgram _read;
    std::uint32_t _receiveSize = 0;
    int _addressFamily = AF_INET;
    UDPServerManagerPtr _manager;
};

template <class HANDLER>
Asynch_Dgram_Listener<HANDLER>::Asynch_Dgram_Listener()
{
    try {
        _manager = UDPServerManagerPtr(new Proactor_UDP_Server_Manager());
    } catch (const std::bad_alloc&) {
        // open refuses to run without its peer table.
    }
}

template <class HANDLER>
Asynch_Dgram_Listener<HANDLER>::~Asynch_Dgram_Listener()
{
    _Close();
}

template <class HANDLER>
std::int32_t Asynch_Dgram_Listener<HANDLER>::open(AsynchHandlerPtr self, const InetAddr& local,
                                                  std::uint32_t receiveSize, std::int32_t receiveCount,
                                                  ServiceInfo* act, std::int32_t reuse)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _receiveSize = receiveSize != 0 ? receiveSize : MaxPacketSize;
    _addressFamily = AF_INET;
    if (!_manager) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Dgram_Listener<T>::open::Proactor_UDP_Server_Manager");
        return -1;
    }
    const SocketHandle socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Dgram_Listener<T>::open::socket");
        return -1;
    }
    handle(socket);
    const int one = 1;
    if (reuse != 0 && SockUtil::SetSockOpt(socket, SO_REUSEADDR, &one, sizeof(one)) != 0)
        return _FailOpen("Asynch_Dgram_Listener<T>::open::SetSockOpt");
    if (::bind(socket, local.GetAddr(), InetAddr::GetAddrSize()) != 0)
        return _FailOpen("Asynch_Dgram_Listener<T>::open::bind");
    if (_read.open(self, socket) == -1)
        return _FailOpen("Asynch_Dgram_Listener<T>::open::Asynch_Read_Dgram::open");
    const std::int32_t count = receiveCount < 0 ? 1 : receiveCount;
    for (std::int32_t i = 0; i < count; ++i) {
        // A listener with fewer receives than asked for would serve less than the caller planned.
        if (_PostReceive(reinterpret_cast<AsynchAct>(act)) == -1)
            return _FailOpen("Asynch_Dgram_Listener<T>::open, receive not posted");
    }
    return 0;
}

template <class HANDLER>
std::int32_t Asynch_Dgram_Listener<HANDLER>::_FailOpen(const char* text)
{
    NETLOG(Tamsel::LOG_LEVEL_ERROR, text << ", errno " << errno);
    // Receives already posted may be completing on the workers.
    Tamsel::ScopedLock lock(_mutex);
    _Close();
    return -1;
}

template <class HANDLER>
std::int32_t Asynch_Dgram_Listener<HANDLER>::_PostReceive(AsynchAct act)
{
    Tamsel::PacketPtr buffer;
    try {
        buffer = Tamsel::PacketPtr(new Tamsel::Packet(_receiveSize, true));
    } catch (const std::bad_alloc&) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Dgram_Listener<>::open, Tamsel::PacketPtr");
        return -1;
    }
    std::uint32_t room = _receiveSize;
    if (_read.recvfrom(buffer, room, 0, _addressFamily, act) != -1)
        return 0;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Dgram_Listener<>::open, recvfrom failed");
    return -1;
}

template <class HANDLER>
void Asynch_Dgram_Listener<HANDLER>::handle_read_dgram(const Asynch_Read_Dgram_Result& result)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, &result);
    Tamsel::ScopedLock lock(_mutex);
    if (cancelled())
        return;
    // A failed receive or a refused datagram is dropped; the socket stays open.
    if (result.success() && result.handle() != INVALID_SOCKET_HANDLE && _manager)
        _OnDatagram(result);
    if (handle() != INVALID_SOCKET_HANDLE && result.error() != EIoError::eAborted)
        _PostReceive(result.act());
}

template <class HANDLER>
void Asynch_Dgram_Listener<HANDLER>::_OnDatagram(const Asynch_Read_Dgram_Result& result)
{
    InetAddr remote;
    result.remote_address(remote);
    const SRawAddr key(remote.GetHostAddr(), remote.GetPort());
    const Tamsel::PacketPtr& datagram = result.message_block();
    const std::uint32_t length = datagram ? datagram->GetUnreadSize() : 0;
    // Payloads are the peer's data: only their lengths at Info.
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "new connection , content: "
                                        << (datagram ? Tamsel::String(reinterpret_cast<const char*>(
                                                                          datagram->GetReadPtr()),
                                                                      length)
                                                     : Tamsel::String()));
    if (_manager->Deliver_EndPoint(key, datagram)) {
        NETLOG(Tamsel::LOG_LEVEL_INFO, "Existed UDP connection, from: [" << key.Host << ":" << key.Port
                                                                         << "], length: " << length);
        return;
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Accept new UDP connection, from: [" << key.Host << ":" << key.Port
                                                                        << "], length: " << length);
    auto* service = reinterpret_cast<ServiceInfo*>(result.act());
    if (!HasRoomForPeer(service, kLimitRefusal) || !IsPeerAddressAdmitted(service, key.Host))
        return;
    _OpenPeer(result, remote);
}

template <class HANDLER>
void Asynch_Dgram_Listener<HANDLER>::_OpenPeer(const Asynch_Read_Dgram_Result& result, const InetAddr& remote)
{
    HANDLER* handler = make_handler();
    if (!handler)
        return;
    const AsynchHandlerPtr session(handler);
    InetAddr local;
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    if (::getsockname(handle(), reinterpret_cast<sockaddr*>(&bound), &length) == 0)
        local = bound;
    handler->Set_ServerManager(_manager);
    OpenServiceHandler(session, reinterpret_cast<ServiceInfo*>(result.act()), handle(), remote, local,
                       result.message_block());
}

template <class HANDLER>
HANDLER* Asynch_Dgram_Listener<HANDLER>::make_handler()
{
    return NewServiceHandler<HANDLER>();
}

template <class HANDLER>
std::int32_t Asynch_Dgram_Listener<HANDLER>::cancel()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    Tamsel::ScopedLock lock(_mutex);
    _SetCancelled();
    _read.cancel();
    _Close();
    return 0;
}

template <class HANDLER>
void Asynch_Dgram_Listener<HANDLER>::_Close()
{
    if (const UDPServerManagerPtr manager = std::exchange(_manager, UDPServerManagerPtr()))
        manager->ShutDownAll();
    const SocketHandle socket = handle();
    if (socket == INVALID_SOCKET_HANDLE)
        return;
    handle(INVALID_SOCKET_HANDLE);
    CloseEngineSocket(_proactor, socket);
}

} // namespace Network
