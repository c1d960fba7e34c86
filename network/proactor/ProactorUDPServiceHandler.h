#pragma once

#include "network/InetAddr.h"
#include "network/proactor/AsynchDgram.h"
#include "network/proactor/ProactorServiceHandlerBase.h"

#include <cstdint>

namespace Network {

// What the two datagram sessions of the completion-port engine share: each packet the
// application sends leaves at once as one datagram to the peer, so several sends of one session
// may be in flight; the out queue only holds packets that arrive while others wait in it, and they
// all leave with the next send.
class Proactor_UDP_Service_Handler : public Proactor_Service_Handler_Base {
public:
    // Also keeps the peer's address, where every datagram goes.
    void addresses(const InetAddr& remote, const InetAddr& local) override;

    // Sends the packet (and every packet linked after it) as datagrams. False when the session
    // is shutting down, when the high-water answer dropped the queue, or when a send cannot be
    // posted (the session then shuts down).
    bool _init_write(Tamsel::PacketPtr packet) override;
    // Sends what waits in the out queue.
    void _init_write() override;

protected:
    const InetAddr& _Peer() const { return _peer; }

    Asynch_Write_Dgram _send;

private:
    // Asks the link handler at the high-water mark; false when its answer dropped the queue.
    bool _AskHighWaterMark(std::uint32_t queued);
    // Sends every queued packet; false when one could not be posted.
    bool _SendQueued();
    bool _SendDatagram(const Tamsel::PacketPtr& packet);

    InetAddr _peer;
};

} // namespace Network
