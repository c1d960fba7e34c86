#pragma once

#include "engine/core/Object.h"
#include "network/InetAddr.h"
#include "network/SRawAddr.h"
#include "network/posix/SockUtil.h"

#include <cstdint>

namespace Network {

// The listening socket of one TCP service. Its accept handler serves the same socket on the
// global reactor; whichever of the two lets go of it first closes it, once.
class Stream_Acceptor : public Tamsel::Object {
public:
    explicit Stream_Acceptor(std::int32_t backlog) : _backlog(backlog) {}
    // Closes the socket unless the handler has taken it.
    ~Stream_Acceptor() override;
    Stream_Acceptor(const Stream_Acceptor&) = delete;
    Stream_Acceptor& operator=(const Stream_Acceptor&) = delete;

    // A non-blocking listening socket bound to the address (port 0: one the system picks, which
    // the address then holds). The socket, or -1 with nothing left open.
    SocketHandle Open(const SRawAddr& address, const InetAddr& bindAddress);
    // One pending connection, non-blocking and closed on exec, with its peer when asked; -1 when
    // none is pending or it failed.
    SocketHandle Accept(InetAddr* peer);

    SocketHandle GetSocket() const { return _socket; }
    // The caller closes the socket from now on.
    SocketHandle TakeSocket();
    const SRawAddr& GetAddress() const { return _address; }

private:
    SocketHandle _socket = INVALID_SOCKET_HANDLE;
    std::int32_t _backlog;
    SRawAddr _address;
};

} // namespace Network
