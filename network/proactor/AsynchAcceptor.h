#pragma once

#include "engine/core/Object.h"
#include "network/CurrentThread.h"
#include "network/InetAddr.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/proactor/AsynchAccept.h"
#include "network/proactor/AsynchServiceHandler.h"
#include "network/proactor/PeerAdmission.h"
#include "network/proactor/Proactor.h"

#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <new>

namespace Network {

// A listening stream socket of one service that turns accepted connections into sessions of
// type HANDLER. It keeps a fixed number of accepts posted: every completed accept, whether its
// peer was admitted or refused, is replaced at once, so bursts of connections need no thread to
// wait for. A peer is admitted when the service's client list allows its address and the service
// is below its connection limit, checked in that order.
//
// open binds the accept operation to self, so the acceptor keeps itself alive until cancel; every
// posted accept holds it too. Completions are handled one at a time under the acceptor's mutex,
// and a new session is opened before the mutex is released.
template <class HANDLER>
class Asynch_Acceptor : public Asynch_Handler, public Tamsel::Object {
public:
    static constexpr const char* kLimitRefusal = "Reach the maxConnections limit, disconnect it ";

    Asynch_Acceptor() = default;
    // Closes a listening socket that is still open.
    ~Asynch_Acceptor() override { _CloseListenSocket(); }

    void handle_accept(const Asynch_Accept_Result& result) override;
    // The base handle field; the listening socket lives in its own field.
    void handle(SocketHandle socket) override { Asynch_Handler::handle(socket); }
    SocketHandle handle() const override { return listen_handle(); }
    // For good: the listening socket is closed, its posted accepts complete as aborted and are
    // only logged. 0.
    std::int32_t cancel() override;

    // Listens on the address with the backlog and posts acceptCount accepts (-1: as many as the
    // backlog), each waiting for initialReadSize first bytes; act is the service. reuse asks for
    // SO_REUSEADDR, so that a restarted server binds its port while old connections linger.
    // repost sets whether accepts are replaced. 0, or -1 with the socket closed.
    virtual std::int32_t open(const AsynchHandlerPtr& self, const InetAddr& address, std::uint32_t initialReadSize,
                              std::int32_t backlog, ServiceInfo* act, std::int32_t reuse, std::int32_t repost,
                              std::int32_t acceptCount);
    // Posts one accept. 0, or -1 (also once cancelled).
    virtual std::int32_t accept(std::uint32_t initialReadSize, AsynchAct act);
    // 0 admits the peer, -1 refuses it: its address must be on the service's client list.
    virtual std::int32_t validate_connection(const Asynch_Accept_Result& result, const InetAddr& remote,
                                             const InetAddr& local);
    // A new session, or null with errno ENOMEM.
    virtual HANDLER* make_handler();

    SocketHandle listen_handle() const { return _listenSocket.load(std::memory_order_acquire); }
    std::int32_t should_repost_accept() const { return _repost.load(std::memory_order_acquire); }
    void set_repost_accept(std::int32_t repost) { _repost.store(repost, std::memory_order_release); }
    std::int32_t repost_accept() const { return should_repost_accept(); }
    void set_initial_read_size(std::uint32_t size) { _initialReadSize.store(size, std::memory_order_release); }
    std::uint32_t initial_read_size() const { return _initialReadSize.load(std::memory_order_acquire); }

private:
    // A new session for the accepted socket, or null when the peer is refused.
    HANDLER* _Admit(const Asynch_Accept_Result& result, const InetAddr& remote, const InetAddr& local);
    std::int32_t _FailOpen(const char* text);
    void _CloseListenSocket();
    void _CloseSocket(SocketHandle socket);

    std::atomic<SocketHandle> _listenSocket{INVALID_SOCKET_HANDLE};
    Asynch_Accept _accept;
    std::atomic<std::int32_t> _repost{1};
    std::atomic<std::uint32_t> _initialReadSize{0};
    int _addressFamily = AF_INET;
};

template <class HANDLER>
std::int32_t Asynch_Acceptor<HANDLER>::open(const AsynchHandlerPtr& self, const InetAddr& address,
                                            std::uint32_t initialReadSize, std::int32_t backlog, ServiceInfo* act,
                                            std::int32_t reuse, std::int32_t repost, std::int32_t acceptCount)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Acceptor " << this << ", thread " << CurrentThread());
    set_initial_read_size(initialReadSize);
    set_repost_accept(repost);
    _addressFamily = AF_INET;
    const SocketHandle socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Acceptor<T>::open::socket");
        return -1;
    }
    _listenSocket.store(socket, std::memory_order_release);
    if (_accept.open(self, socket) == -1)
        return _FailOpen("Asynch_Acceptor<T>::open::Asynch_Accept::open");
    const int one = 1;
    if (reuse != 0)
        SockUtil::SetSockOpt(socket, SO_REUSEADDR, &one, sizeof(one));
    if (::bind(socket, address.GetAddr(), InetAddr::GetAddrSize()) != 0)
        return _FailOpen(address.IsAny() ? "Asynch_Acceptor<T>::open::bind_port" : "Asynch_Acceptor<T>::open::bind");
    if (::listen(socket, backlog) != 0)
        return _FailOpen("Asynch_Acceptor<T>::open::listen");
    const std::int32_t count = acceptCount == -1 ? backlog : acceptCount;
    for (std::int32_t i = 0; i < count; ++i) {
        if (accept(initialReadSize, reinterpret_cast<AsynchAct>(act)) == -1)
            return _FailOpen("Asynch_Acceptor<T>::open::Asynch_Acceptor::accept");
    }
    return 0;
}

template <class HANDLER>
std::int32_t Asynch_Acceptor<HANDLER>::_FailOpen(const char* text)
{
    NETLOG(Tamsel::LOG_LEVEL_ERROR, text << ", errno " << errno);
    // Accepts already posted complete as aborted and are not replaced.
    _CloseListenSocket();
    return -1;
}

template <class HANDLER>
std::int32_t Asynch_Acceptor<HANDLER>::accept(std::uint32_t initialReadSize, AsynchAct act)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Acceptor " << this << ", thread " << CurrentThread());
    Tamsel::ScopedLock lock(_mutex);
    if (cancelled())
        return -1;
    Tamsel::PacketPtr buffer;
    try {
        buffer = Tamsel::PacketPtr(
            new Tamsel::Packet(initialReadSize + 2 * Asynch_Accept_Result::kAddressAreaBytes, true));
    } catch (const std::bad_alloc&) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Acceptor<>::accept, Tamsel::PacketPtr");
        return -1;
    }
    return _accept.accept(buffer, initialReadSize, act, _addressFamily) == -1 ? -1 : 0;
}

template <class HANDLER>
void Asynch_Acceptor<HANDLER>::handle_accept(const Asynch_Accept_Result& result)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "result " << &result << ", Acceptor " << this << ", thread "
                                              << CurrentThread());
    Tamsel::ScopedLock lock(_mutex);
    const SocketHandle accepted = result.accept_handle();
    if (cancelled()) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Canceling, return, result " << &result << ", Acceptor " << this
                                                                    << ", thread "
                                                                    << CurrentThread());
        // A connection that was accepted just before the cancel would otherwise never be closed.
        _CloseSocket(accepted);
        return;
    }
    HANDLER* handler = nullptr;
    InetAddr remote;
    InetAddr local;
    if (result.success() && accepted != INVALID_SOCKET_HANDLE) {
        result.addresses(local, remote);
        handler = _Admit(result, remote, local);
    }
    if (handler) {
        const AsynchHandlerPtr session(handler);
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "new connection, Acceptor " << this << ", handler " << handler
                                                                    << ", thread "
                                                                    << CurrentThread());
        NETLOG(Tamsel::LOG_LEVEL_INFO, "from: [" << remote.GetHostAddr() << ":" << remote.GetPort() << "]");
        OpenServiceHandler(session, reinterpret_cast<ServiceInfo*>(result.act()), accepted, remote, local,
                           result.message_block());
    } else {
        _CloseSocket(accepted);
    }
    if (should_repost_accept() != 0 && listen_handle() != INVALID_SOCKET_HANDLE
        && result.error() != EIoError::eAborted)
        accept(initial_read_size(), result.act());
}

template <class HANDLER>
HANDLER* Asynch_Acceptor<HANDLER>::_Admit(const Asynch_Accept_Result& result, const InetAddr& remote,
                                          const InetAddr& local)
{
    if (validate_connection(result, remote, local) == -1)
        return nullptr;
    if (!HasRoomForPeer(reinterpret_cast<ServiceInfo*>(result.act()), kLimitRefusal))
        return nullptr;
    return make_handler();
}

template <class HANDLER>
std::int32_t Asynch_Acceptor<HANDLER>::validate_connection(const Asynch_Accept_Result& result, const InetAddr& remote,
                                                           const InetAddr&)
{
    return IsPeerAddressAdmitted(reinterpret_cast<ServiceInfo*>(result.act()), remote.GetHostAddr()) ? 0 : -1;
}

template <class HANDLER>
HANDLER* Asynch_Acceptor<HANDLER>::make_handler()
{
    return NewServiceHandler<HANDLER>();
}

template <class HANDLER>
std::int32_t Asynch_Acceptor<HANDLER>::cancel()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Acceptor " << this << ", thread " << CurrentThread());
    Tamsel::ScopedLock lock(_mutex);
    _SetCancelled();
    _accept.cancel();
    _CloseListenSocket();
    return 0;
}

template <class HANDLER>
void Asynch_Acceptor<HANDLER>::_CloseListenSocket()
{
    // Through the port: its pending accepts complete as aborted, and it forgets the number first.
    _CloseSocket(_listenSocket.exchange(INVALID_SOCKET_HANDLE, std::memory_order_acq_rel));
}

template <class HANDLER>
void Asynch_Acceptor<HANDLER>::_CloseSocket(SocketHandle socket)
{
    if (socket != INVALID_SOCKET_HANDLE)
        CloseEngineSocket(_proactor, socket);
}

} // namespace Network
