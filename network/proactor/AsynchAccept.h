#pragma once

#include "network/InetAddr.h"
#include "network/proactor/AsynchOperation.h"
#include "network/proactor/AsynchResult.h"

namespace Network {

// One accepted connection. The connection's first bytes (when the accept asked for any) are
// committed to the packet; behind the room asked for, two 32-byte areas hold the local and the
// remote address, each an IPv4 socket address followed by zeros, not committed.
class Asynch_Accept_Result : public Asynch_Result {
public:
    static constexpr std::uint32_t kAddressAreaBytes = 32;

    Asynch_Accept_Result(const AsynchHandlerPtr& handler, const Tamsel::PacketPtr& messageBlock, AsynchAct act,
                         std::uint32_t bytesToRead, SocketHandle listenHandle, SocketHandle acceptHandle);

    // A failed accept closes its socket and reports -1 as accept_handle().
    void complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey, EIoError error) override;

    std::uint32_t bytes_to_read() const { return _bytesToRead; }
    SocketHandle listen_handle() const { return _listenHandle; }
    SocketHandle accept_handle() const { return _acceptHandle; }
    // The two ends of the accepted connection.
    void addresses(InetAddr& local, InetAddr& remote) const;

private:
    std::uint32_t _bytesToRead;
    SocketHandle _listenHandle;
    SocketHandle _acceptHandle;
};

class Asynch_Accept : public Asynch_Operation {
public:
    // Posts one accept on the listening socket. The packet needs room for the first bytes and the
    // two address areas. The descriptor of the connection is made here, so a process out of
    // descriptors fails now rather than in the completion. 1 done at once, 0 pending, -1.
    std::int32_t accept(const Tamsel::PacketPtr& messageBlock, std::uint32_t bytesToRead, AsynchAct act,
                        int addressFamily);
    // Drops the handler and forgets the listening socket. 0.
    std::int32_t cancel() override;
};

} // namespace Network
