#pragma once

#include "network/proactor/AsynchOperation.h"
#include "network/proactor/AsynchResult.h"

namespace Network {

// A stream read: the bytes land at the packet's write position and are committed on completion.
class Asynch_Read_Stream_Result : public Asynch_Result {
public:
    Asynch_Read_Stream_Result(const AsynchHandlerPtr& handler, const Tamsel::PacketPtr& messageBlock,
                              AsynchAct act, std::uint32_t bytesToRead, SocketHandle handle);
    ~Asynch_Read_Stream_Result() override;

    void complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey, EIoError error) override;

    std::uint32_t bytes_to_read() const { return _bytesToRead; }
    SocketHandle handle() const { return _socket; }

private:
    std::uint32_t _bytesToRead;
    SocketHandle _socket;
};

// A stream write from the packet's read position; on completion the packet skips what was sent,
// so after a partial send the rest stays unread for the owner to send again.
class Asynch_Write_Stream_Result : public Asynch_Result {
public:
    Asynch_Write_Stream_Result(const AsynchHandlerPtr& handler, const Tamsel::PacketPtr& messageBlock,
                               AsynchAct act, std::uint32_t bytesToWrite, SocketHandle handle);

    void complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey, EIoError error) override;

    std::uint32_t bytes_to_write() const { return _bytesToWrite; }
    SocketHandle handle() const { return _socket; }

private:
    std::uint32_t _bytesToWrite;
    SocketHandle _socket;
};

class Asynch_Read_Stream : public Asynch_Operation {
public:
    // Reads at most the packet's free space. 0 when started; -1 without a handler (errno
    // untouched), with ENOSPC when the packet is full, or when the call cannot start.
    std::int32_t read(const Tamsel::PacketPtr& messageBlock, std::uint32_t bytesToRead);
    // Starts the read the result describes; a result that does not start is deleted. 0 or -1.
    std::int32_t shared_read(Asynch_Read_Stream_Result* result);
};

class Asynch_Write_Stream : public Asynch_Operation {
public:
    // Writes at most the packet's unread bytes. 0 when started; -1 without a handler, with
    // nothing to write, or when the call cannot start.
    std::int32_t write(const Tamsel::PacketPtr& messageBlock, std::uint32_t bytesToWrite);
    // Starts the write the result describes; a result that does not start is deleted. 0 or -1.
    std::int32_t shared_write(Asynch_Write_Stream_Result* result);
};

} // namespace Network
