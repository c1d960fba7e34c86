#pragma once

#include "engine/core/Object.h"
#include "network/CurrentThread.h"
#include "network/InetAddr.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/proactor/AsynchConnect.h"
#include "network/proactor/AsynchServiceHandler.h"
#include "network/proactor/Proactor.h"

#include <sys/socket.h>

#include <cerrno>
#include <new>

namespace Network {

// The non-blocking socket of an outgoing connection (a stream socket unless another type is
// given), SO_REUSEADDR when asked, bound to the local address. INVALID_SOCKET_HANDLE, after an
// Error line, when it cannot be made.
SocketHandle MakeConnectSocket(const InetAddr& local, bool reuse, int type = SOCK_STREAM);
// A client link notices a peer that went silent within a minute (keep-alive probes and a bound
// on unacknowledged data) instead of when TCP gives up, a quarter of an hour later.
void LimitSilentPeerTime(SocketHandle socket);
// The two ends of a connected socket, as the socket itself reports them.
void ConnectedAddresses(SocketHandle socket, InetAddr& remote, InetAddr& local);

// Turns outgoing connects into sessions of type HANDLER. One connector serves every connect of
// the proactor: each connect makes a new socket and hands it to the connect operation, any number
// may be pending, and their completions are handled one at a time under the connector's mutex.
// Each connect ends in exactly one of: a session opened on the connected socket, or one
// OnConnectFailed of the proactor's manager (none once the connector is cancelled, and none when
// connect itself answers -1).
template <class HANDLER>
class Asynch_Connector : public Asynch_Handler, public Tamsel::Object {
public:
    Asynch_Connector() = default;
    ~Asynch_Connector() override = default;

    void handle_connect(const Asynch_Connect_Result& result) override;
    // For good: later connects answer -1 and later completions are ignored. Pending connects are
    // given up.
    std::int32_t cancel() override;

    // Starts a connection to remote from local for the service (act); reuse asks for SO_REUSEADDR.
    // self is the counted reference that holds this connector. 0 started, -1 not.
    virtual std::int32_t connect(AsynchHandlerPtr self, const InetAddr& remote, const InetAddr& local,
                                 ServiceInfo* act, std::int32_t reuse, std::int32_t timeoutMilliseconds);
    // -1 refuses a connected socket. Accepts every one here.
    virtual std::int32_t validate_connection(const Asynch_Connect_Result& result, const InetAddr& remote,
                                             const InetAddr& local)
    {
        (void)result;
        (void)remote;
        (void)local;
        return 0;
    }
    // A new session, or null with errno ENOMEM.
    virtual HANDLER* make_handler();

    void set_forward_addresses(bool forward) { _forwardAddresses = forward; }
    bool forward_addresses() const { return _forwardAddresses; }
    void set_check_connection(bool check) { _checkConnection = check; }
    bool check_connection() const { return _checkConnection; }

    Asynch_Connect& connect_operation() { return _connect; }

private:
    // A new session for the connected socket, or null when it is refused.
    HANDLER* _AdmitConnected(const Asynch_Connect_Result& result, SocketHandle socket);
    void _Fail(const Asynch_Connect_Result& result, bool socketStillPending);

    Asynch_Connect _connect;
    bool _forwardAddresses = true;
    bool _checkConnection = true;
};

template <class HANDLER>
std::int32_t Asynch_Connector<HANDLER>::connect(AsynchHandlerPtr self, const InetAddr& remote, const InetAddr& local,
                                                ServiceInfo* act, std::int32_t reuse, std::int32_t timeoutMilliseconds)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Connector " << this << ", thread " << CurrentThread());
    Tamsel::ScopedLock lock(_mutex);
    if (cancelled())
        return -1;
    // Every link of the connector knows its two ends.
    _forwardAddresses = true;
    _checkConnection = true;
    const SocketHandle socket = MakeConnectSocket(local, reuse != 0);
    if (socket == INVALID_SOCKET_HANDLE)
        return -1;
    if (_connect.open(self, socket) == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "open failed");
        SockUtil::CloseSocket(socket);
        return -1;
    }
    // From here on the socket belongs to the connect operation.
    if (_connect.connect(remote, timeoutMilliseconds, reinterpret_cast<AsynchAct>(act)) == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "asynch_connect_ connect failed");
        return -1;
    }
    return 0;
}

template <class HANDLER>
void Asynch_Connector<HANDLER>::handle_connect(const Asynch_Connect_Result& result)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, &result << ", Connector " << this << ", thread "
                                            << CurrentThread());
    Tamsel::ScopedLock lock(_mutex);
    if (cancelled())
        return;
    const SocketHandle socket = result.connect_handle();
    if (!result.success() || socket == INVALID_SOCKET_HANDLE || result.error() != EIoError::eSuccess) {
        _Fail(result, true);
        return;
    }
    // The entry decides: a watcher that timed out meanwhile has closed the socket already.
    if (!_connect.NotifyConnected(socket, result.attempt())) {
        _Fail(result, false);
        return;
    }
    // The socket is this completion's from here on.
    HANDLER* handler = _AdmitConnected(result, socket);
    if (!handler) {
        _proactor->close_socket(socket);
        _Fail(result, false);
        return;
    }
    const AsynchHandlerPtr session(handler);
    LimitSilentPeerTime(socket);
    InetAddr remote;
    InetAddr local;
    if (_forwardAddresses)
        ConnectedAddresses(socket, remote, local);
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "TCP connect success, to: [" << remote.GetHostAddr() << ":" << remote.GetPort()
                                                                 << "], handler " << handler);
    OpenServiceHandler(session, reinterpret_cast<ServiceInfo*>(result.act()), socket, remote, local,
                       Tamsel::PacketPtr());
}

template <class HANDLER>
HANDLER* Asynch_Connector<HANDLER>::_AdmitConnected(const Asynch_Connect_Result& result, SocketHandle socket)
{
    if (_proactor->GetCompletionPort().SetBlocking(socket) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Set blocking mode failed");
        return nullptr;
    }
    if (_checkConnection) {
        InetAddr remote;
        InetAddr local;
        ConnectedAddresses(socket, remote, local);
        if (validate_connection(result, remote, local) == -1)
            return nullptr;
    }
    HANDLER* handler = make_handler();
    if (!handler)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Making of new handler failed");
    return handler;
}

template <class HANDLER>
void Asynch_Connector<HANDLER>::_Fail(const Asynch_Connect_Result& result, bool socketStillPending)
{
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "Connect failure!");
    // A refused connect gives its socket back at once; one the watcher took is closed there.
    const SocketHandle socket = result.connect_handle();
    if (socketStillPending && socket != INVALID_SOCKET_HANDLE && _connect.NotifyRemove(socket, result.attempt()) == 1)
        _proactor->close_socket(socket);
    if (_proactor->link_manager_)
        _proactor->link_manager_->OnConnectFailed(reinterpret_cast<ServiceInfo*>(result.act()));
}

template <class HANDLER>
std::int32_t Asynch_Connector<HANDLER>::cancel()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Connector " << this << ", thread " << CurrentThread());
    Tamsel::ScopedLock lock(_mutex);
    _SetCancelled();
    return _connect.cancel();
}

template <class HANDLER>
HANDLER* Asynch_Connector<HANDLER>::make_handler()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Connector " << this << ", thread " << CurrentThread());
    return NewServiceHandler<HANDLER>();
}

} // namespace Network
