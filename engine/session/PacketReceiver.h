#pragma once

#include "engine/core/LockedContainers.h"
#include "engine/core/ThreadMutex.h"
#include "engine/packet/Packet.h"
#include "engine/session/DelayTaskUpdatable.h"

#include <cstdint>

namespace Tamsel {

// Hands the packets that network threads receive to the one thread that updates the receiver, in
// order of arrival and at most 128 per update.
//
// Network threads append to the back queue under the mutex, one append at a time. The updating
// thread alone drains the front queue, without the mutex, and takes the mutex only to swap the
// queues once the front one is empty; so receiving never waits for a handler, and a handler may
// send, shut its link down or queue packets.
class PacketReceiver : public DelayTaskUpdatable {
public:
    static constexpr std::int32_t kMaxPerUpdate = 128;

    PacketReceiver();

    // Any thread. With skipHeader the read position first moves past the 6-byte frame header, so
    // that the handler starts at the message id; a packet too short for that is dropped.
    void OnRecvPacket(PacketPtr& packet, bool skipHeader);

    // The updating thread: the delayed tasks, then up to 128 packets. Always true. A handler that
    // throws ends the update; its packet is dropped and the rest wait for the next update.
    bool OnUpdate(std::int32_t elapsedMs) override;

    // The packets received and not handled yet; the updating thread.
    std::size_t GetWaitingCount();

protected:
    // One received packet, on the updating thread.
    virtual bool HandleInComingMsg(PacketPtr& packet) = 0;

private:
    using PacketQueue = LockedQueue<PacketPtr, NullMutex>;

    // Hands packets from the front queue until it is empty or the count reaches the limit.
    void _HandleFront(std::int32_t& handled);

    PacketQueue m_queueOne;
    PacketQueue m_queueTwo;
    PacketQueue* m_front;
    PacketQueue* m_back;
    ThreadMutex m_mutex;
};

} // namespace Tamsel
