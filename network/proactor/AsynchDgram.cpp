#include "network/proactor/AsynchDgram.h"

#include "network/NetworkLog.h"
#include "network/posix/CompletionPort.h"

#include <algorithm>

namespace Network {

Asynch_Read_Dgram_Result::Asynch_Read_Dgram_Result(const AsynchHandlerPtr& handler,
                                                   const Tamsel::PacketPtr& messageBlock, AsynchAct act,
                                                   std::uint32_t bytesToRead, std::uint32_t flags, SocketHandle handle)
    : Asynch_Result(handler, messageBlock, act), _bytesToRead(bytesToRead), _flags(flags), _socket(handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, this);
}

void Asynch_Read_Dgram_Result::complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey,
                                        EIoError error)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, this);
    _StoreOutcome(bytesTransferred, success, completionKey, error);
    if (_messageBlock && bytesTransferred != 0) {
        // Only a datagram larger than the room was cut; one that fills it exactly arrived whole.
        std::uint32_t kept = bytesTransferred;
        if (bytesTransferred > _messageBlock->GetFreeSpace()) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "not enough message_block space, truncate it.");
            kept = _messageBlock->GetFreeSpace();
        }
        _messageBlock->CommitWrite(kept);
    }
    if (_handler)
        _handler->handle_read_dgram(*this);
}

void Asynch_Read_Dgram_Result::remote_address(InetAddr& address) const
{
    sockaddr_in copy{};
    const sockaddr_in& sender = GetPeerAddress();
    copy.sin_family = sender.sin_family;
    copy.sin_port = sender.sin_port;
    copy.sin_addr = sender.sin_addr;
    address = copy;
}

Asynch_Write_Dgram_Result::Asynch_Write_Dgram_Result(const AsynchHandlerPtr& handler,
                                                     const Tamsel::PacketPtr& messageBlock, AsynchAct act,
                                                     std::uint32_t bytesToWrite, std::uint32_t flags,
                                                     SocketHandle handle)
    : Asynch_Result(handler, messageBlock, act), _bytesToWrite(bytesToWrite), _flags(flags), _socket(handle)
{
}

void Asynch_Write_Dgram_Result::complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey,
                                         EIoError error)
{
    if (_messageBlock && bytesTransferred != 0) {
        bytesTransferred = std::min(bytesTransferred, _messageBlock->GetUnreadSize());
        _messageBlock->Skip(bytesTransferred);
    }
    _StoreOutcome(bytesTransferred, success, completionKey, error);
    if (_handler)
        _handler->handle_write_dgram(*this);
}

std::int32_t Asynch_Read_Dgram::recvfrom(const Tamsel::PacketPtr& messageBlock, std::uint32_t& bytesReceived,
                                         std::uint32_t flags, int, AsynchAct act)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    bytesReceived = 0;
    if (!messageBlock || messageBlock->GetFreeSpace() == 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Read_Dgram::recv: Attempt to read 0 bytes");
        return -1;
    }
    bytesReceived = messageBlock->GetFreeSpace();
    // Without a handler (cancelled) the call still starts; its completion tells nobody.
    AsynchHandlerPtr handler;
    SocketHandle socket;
    _Target(handler, socket);
    auto* result = NewResult<Asynch_Read_Dgram_Result>(handler, messageBlock, act, bytesReceived, flags, socket);
    if (!result)
        return -1;
    const std::int32_t started = _StartThroughPort(result, [&](CompletionPort& port) {
        return port.StartReceiveFrom(socket, *result, messageBlock->GetWritePtr(), bytesReceived);
    });
    if (started == -1)
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "WSARecvFrom, error " << errno);
    return started;
}

std::int32_t Asynch_Write_Dgram::sendto(const Tamsel::PacketPtr& messageBlock, std::uint32_t&, std::uint32_t flags,
                                        const InetAddr& remoteAddress, AsynchAct act)
{
    if (!messageBlock)
        return -1;
    const std::uint32_t size = messageBlock->GetUnreadSize();
    AsynchHandlerPtr handler;
    SocketHandle socket;
    _Target(handler, socket);
    auto* result = NewResult<Asynch_Write_Dgram_Result>(handler, messageBlock, act, size, flags, socket);
    if (!result)
        return -1;
    const std::int32_t started = _StartThroughPort(result, [&](CompletionPort& port) {
        return port.StartSendTo(socket, *result, messageBlock->GetReadPtr(), size, remoteAddress.GetRaw());
    });
    if (started == -1)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "::WSASendTo, errno: " << errno);
    return started;
}

} // namespace Network
