#pragma once

#include "engine/core/Object.h"
#include "network/CurrentThread.h"
#include "network/InetAddr.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/proactor/AsynchConnector.h"
#include "network/proactor/AsynchServiceHandler.h"
#include "network/proactor/Proactor.h"

#include <sys/socket.h>

#include <cerrno>
#include <new>

namespace Network {

// Makes datagram links of type HANDLER: each connect creates a socket of its own, connects it to
// the peer (which only fixes its default address) and opens a session on it at once, on the
// caller's thread. Whether the peer is there is learnt by the session: it reports a failed connect
// when it is not answered in time. The connector keeps nothing between calls.
template <class HANDLER>
class Asynch_Dgram_Connector : public Asynch_Handler, public Tamsel::Object {
public:
    Asynch_Dgram_Connector() = default;
    ~Asynch_Dgram_Connector() override = default;

    // Marks the connector cancelled; connects still work. 0.
    std::int32_t cancel() override;
    // A new session to remote from local for the service (act), whose peer has the time-out to
    // answer. reuse asks for SO_REUSEADDR. 0, or -1 when no session was opened.
    virtual std::int32_t connect(const InetAddr& remote, const InetAddr& local, ServiceInfo* act, std::int32_t reuse,
                                 std::int32_t connectTimeOut);
    // A new session, or null with errno ENOMEM.
    virtual HANDLER* make_handler();
};

template <class HANDLER>
std::int32_t Asynch_Dgram_Connector<HANDLER>::connect(const InetAddr& remote, const InetAddr& local, ServiceInfo* act,
                                                      std::int32_t reuse, std::int32_t connectTimeOut)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    const SocketHandle socket = MakeConnectSocket(local, reuse != 0, SOCK_DGRAM);
    if (socket == INVALID_SOCKET_HANDLE)
        return -1;
    // A refused connect leaves a socket without a peer: nothing would ever arrive on it.
    if (::connect(socket, remote.GetAddr(), InetAddr::GetAddrSize()) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Dgram_Connector::connect:connect, error " << errno);
        SockUtil::CloseSocket(socket);
        return -1;
    }
    HANDLER* handler = make_handler();
    if (!handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Dgram_Connector::handle_connect : Making of new handler failed");
        SockUtil::CloseSocket(socket);
        return -1;
    }
    const AsynchHandlerPtr session(handler);
    InetAddr connectedRemote;
    InetAddr connectedLocal;
    ConnectedAddresses(socket, connectedRemote, connectedLocal);
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "connect start " << socket);
    NETLOG(Tamsel::LOG_LEVEL_INFO, "UDP connect start, to: [" << remote.GetHostAddr() << ":" << remote.GetPort()
                                                              << "]");
    handler->set_connect_timeout(connectTimeOut);
    OpenServiceHandler(session, act, socket, connectedRemote, connectedLocal, Tamsel::PacketPtr());
    return 0;
}

template <class HANDLER>
HANDLER* Asynch_Dgram_Connector<HANDLER>::make_handler()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    return NewServiceHandler<HANDLER>();
}

template <class HANDLER>
std::int32_t Asynch_Dgram_Connector<HANDLER>::cancel()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "thread " << CurrentThread());
    Tamsel::ScopedLock lock(_mutex);
    _SetCancelled();
    return 0;
}

} // namespace Network
