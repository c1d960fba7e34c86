#include "network/proactor/AsynchStream.h"

#include "network/NetworkLog.h"
#include "network/posix/CompletionPort.h"

#include <algorithm>
#include <cerrno>

namespace Network {

Asynch_Read_Stream_Result::Asynch_Read_Stream_Result(const AsynchHandlerPtr& handler,
                                                     const Tamsel::PacketPtr& messageBlock, AsynchAct act,
                                                     std::uint32_t bytesToRead, SocketHandle handle)
    : Asynch_Result(handler, messageBlock, act), _bytesToRead(bytesToRead), _socket(handle)
{
}

Asynch_Read_Stream_Result::~Asynch_Read_Stream_Result()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Asynch_Read_Stream_Result::~Asynch_Read_Stream_Result " << this);
}

void Asynch_Read_Stream_Result::complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey,
                                         EIoError error)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, this);
    _StoreOutcome(bytesTransferred, success, completionKey, error);
    if (_messageBlock)
        _messageBlock->CommitWrite(bytesTransferred);
    if (_handler)
        _handler->handle_read_stream(*this);
}

Asynch_Write_Stream_Result::Asynch_Write_Stream_Result(const AsynchHandlerPtr& handler,
                                                       const Tamsel::PacketPtr& messageBlock, AsynchAct act,
                                                       std::uint32_t bytesToWrite, SocketHandle handle)
    : Asynch_Result(handler, messageBlock, act), _bytesToWrite(bytesToWrite), _socket(handle)
{
}

void Asynch_Write_Stream_Result::complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey,
                                          EIoError error)
{
    _StoreOutcome(bytesTransferred, success, completionKey, error);
    if (_messageBlock)
        _messageBlock->Skip(bytesTransferred);
    if (_handler)
        _handler->handle_write_stream(*this);
}

std::int32_t Asynch_Read_Stream::read(const Tamsel::PacketPtr& messageBlock, std::uint32_t bytesToRead)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    AsynchHandlerPtr handler;
    SocketHandle socket;
    if (!_Target(handler, socket) || !messageBlock)
        return -1;
    bytesToRead = std::min(bytesToRead, messageBlock->GetFreeSpace());
    if (bytesToRead == 0) {
        errno = ENOSPC;
        return -1;
    }
    auto* result = NewResult<Asynch_Read_Stream_Result>(handler, messageBlock, 0u, bytesToRead, socket);
    return result ? shared_read(result) : -1;
}

std::int32_t Asynch_Read_Stream::shared_read(Asynch_Read_Stream_Result* result)
{
    result->set_error(EIoError::eSuccess);
    std::uint8_t* place = result->message_block()->GetWritePtr();
    const std::int32_t started = _StartThroughPort(result, [&](CompletionPort& port) {
        return port.StartRead(result->handle(), *result, place, result->bytes_to_read());
    });
    if (started == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "::ReadFile, errno: " << errno);
        return -1;
    }
    return 0;
}

std::int32_t Asynch_Write_Stream::write(const Tamsel::PacketPtr& messageBlock, std::uint32_t bytesToWrite)
{
    AsynchHandlerPtr handler;
    SocketHandle socket;
    if (!_Target(handler, socket) || !messageBlock)
        return -1;
    bytesToWrite = std::min(bytesToWrite, messageBlock->GetUnreadSize());
    if (bytesToWrite == 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Asynch_Write_Stream::write: Attempt to write 0 bytes.");
        return -1;
    }
    auto* result = NewResult<Asynch_Write_Stream_Result>(handler, messageBlock, 0u, bytesToWrite, socket);
    return result ? shared_write(result) : -1;
}

std::int32_t Asynch_Write_Stream::shared_write(Asynch_Write_Stream_Result* result)
{
    if (result->bytes_to_write() == 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "bytes_to_write == 0");
        delete result;
        return -1;
    }
    result->set_error(EIoError::eSuccess);
    const std::uint8_t* data = result->message_block()->GetReadPtr();
    const std::int32_t started = _StartThroughPort(result, [&](CompletionPort& port) {
        return port.StartWrite(result->handle(), *result, data, result->bytes_to_write());
    });
    if (started == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "::WSASend, errno: " << errno);
        return -1;
    }
    return 0;
}

} // namespace Network
