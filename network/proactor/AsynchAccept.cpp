#include "network/proactor/AsynchAccept.h"

#include "network/CurrentThread.h"
#include "network/NetworkLog.h"
#include "network/posix/CompletionPort.h"
#include "network/proactor/Proactor.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace Network {

namespace {

void WriteAddressArea(std::uint8_t* area, const sockaddr_in& address)
{
    std::memset(area, 0, Asynch_Accept_Result::kAddressAreaBytes);
    std::memcpy(area, &address, sizeof(address));
}

} // namespace

Asynch_Accept_Result::Asynch_Accept_Result(const AsynchHandlerPtr& handler, const Tamsel::PacketPtr& messageBlock,
                                           AsynchAct act, std::uint32_t bytesToRead, SocketHandle listenHandle,
                                           SocketHandle acceptHandle)
    : Asynch_Result(handler, messageBlock, act), _bytesToRead(bytesToRead), _listenHandle(listenHandle),
      _acceptHandle(acceptHandle)
{
}

void Asynch_Accept_Result::complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey,
                                    EIoError error)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "result " << this << ", thread " << CurrentThread());
    _StoreOutcome(bytesTransferred, success, completionKey, error);
    _acceptHandle = GetAcceptedSocket();
    if (_messageBlock) {
        std::uint8_t* areas = _messageBlock->GetWritePtr() + _bytesToRead;
        _messageBlock->CommitWrite(bytesTransferred);
        if (success) {
            WriteAddressArea(areas, GetLocalAddress());
            WriteAddressArea(areas + kAddressAreaBytes, GetPeerAddress());
        }
    }
    if (!success && _acceptHandle != INVALID_SOCKET_HANDLE) {
        // Through the port: a socket that waited for its first bytes is associated with it.
        Proactor* proactor = Proactor::getSingletonPtr();
        if (proactor)
            proactor->close_socket(_acceptHandle);
        else
            SockUtil::CloseSocket(_acceptHandle);
        _acceptHandle = INVALID_SOCKET_HANDLE;
    }
    if (_handler)
        _handler->handle_accept(*this);
}

void Asynch_Accept_Result::addresses(InetAddr& local, InetAddr& remote) const
{
    local = GetLocalAddress();
    remote = GetPeerAddress();
}

std::int32_t Asynch_Accept::accept(const Tamsel::PacketPtr& messageBlock, std::uint32_t bytesToRead,
                                   AsynchAct act, int addressFamily)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Accept " << this << ", thread " << CurrentThread());
    const std::uint64_t needed = std::uint64_t{bytesToRead} + 2 * Asynch_Accept_Result::kAddressAreaBytes;
    if (!messageBlock || messageBlock->GetFreeSpace() < needed) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Accept::accept::Buffer too small");
        return -1;
    }
    const SocketHandle reserved = ::socket(addressFamily, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (reserved < 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Accept::accept::socket");
        return -1;
    }
    AsynchHandlerPtr handler;
    SocketHandle listener;
    _Target(handler, listener);
    auto* result = NewResult<Asynch_Accept_Result>(handler, messageBlock, act, bytesToRead, listener, reserved);
    if (!result) {
        SockUtil::CloseSocket(reserved);
        return -1;
    }
    const std::int32_t started = _StartThroughPort(result, [&](CompletionPort& port) {
        return port.StartAccept(listener, *result, reserved, messageBlock->GetWritePtr(), bytesToRead);
    });
    switch (started) {
    case 1:
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "\tImmediate success: Queued the OVERLAPPED result " << result);
        break;
    case 0:
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "\tPending complete: Queued the OVERLAPPED result " << result);
        break;
    default: {
        const int error = errno;
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "AcceptEx");
        SockUtil::CloseSocket(reserved);
        errno = error;
        break;
    }
    }
    return started;
}

std::int32_t Asynch_Accept::cancel()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Accept " << this << ", thread " << CurrentThread());
    _Reset(false);
    return 0;
}

} // namespace Network
