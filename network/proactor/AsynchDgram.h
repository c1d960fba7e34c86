#pragma once

#include "network/InetAddr.h"
#include "network/proactor/AsynchOperation.h"
#include "network/proactor/AsynchResult.h"

namespace Network {

// A datagram received into the packet's free space. The whole datagram's size comes back even
// when it did not fit: the packet then holds its first bytes and an Error line says it was cut.
class Asynch_Read_Dgram_Result : public Asynch_Result {
public:
    Asynch_Read_Dgram_Result(const AsynchHandlerPtr& handler, const Tamsel::PacketPtr& messageBlock,
                             AsynchAct act, std::uint32_t bytesToRead, std::uint32_t flags, SocketHandle handle);

    void complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey, EIoError error) override;

    std::uint32_t bytes_to_read() const { return _bytesToRead; }
    std::uint32_t flags() const { return _flags; }
    SocketHandle handle() const { return _socket; }
    int address_length() const { return static_cast<int>(InetAddr::GetAddrSize()); }
    // The sender.
    const sockaddr_in* remote_address() const { return &GetPeerAddress(); }
    void remote_address(InetAddr& address) const;

private:
    std::uint32_t _bytesToRead;
    std::uint32_t _flags;
    SocketHandle _socket;
};

// A datagram sent from the packet's unread bytes; on completion the packet skips what was sent
// (never more than it holds) and bytes_transferred() tells that count.
class Asynch_Write_Dgram_Result : public Asynch_Result {
public:
    Asynch_Write_Dgram_Result(const AsynchHandlerPtr& handler, const Tamsel::PacketPtr& messageBlock,
                              AsynchAct act, std::uint32_t bytesToWrite, std::uint32_t flags, SocketHandle handle);

    void complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey, EIoError error) override;

    std::uint32_t bytes_to_write() const { return _bytesToWrite; }
    std::uint32_t flags() const { return _flags; }
    SocketHandle handle() const { return _socket; }

private:
    std::uint32_t _bytesToWrite;
    std::uint32_t _flags;
    SocketHandle _socket;
};

class Asynch_Read_Dgram : public Asynch_Operation {
public:
    // Receives one datagram into the packet's free space (whose size goes to bytesReceived; the
    // datagram's own size comes with the completion). Completions of a cancelled operation tell
    // nobody. 1 done at once, 0 pending, -1.
    virtual std::int32_t recvfrom(const Tamsel::PacketPtr& messageBlock, std::uint32_t& bytesReceived,
                                  std::uint32_t flags, int protocolFamily, AsynchAct act);
};

class Asynch_Write_Dgram : public Asynch_Operation {
public:
    // Sends the packet's unread bytes (none: an empty datagram) to the address. bytesSent is left
    // as it is; the count comes with the completion. 1 done at once, 0 pending, -1.
    virtual std::int32_t sendto(const Tamsel::PacketPtr& messageBlock, std::uint32_t& bytesSent,
                                std::uint32_t flags, const InetAddr& remoteAddress, AsynchAct act);
};

} // namespace Network
