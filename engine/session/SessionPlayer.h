#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/core/SharedPtr.h"
#include "engine/core/ThreadMutex.h"
#include "engine/packet/Packet.h"
#include "engine/session/PacketReceiver.h"
#include "network/ILinkEventHandler.h"
#include "network/SRawAddr.h"

#include <atomic>
#include <memory>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Network {
class ServiceInfo;
}

namespace Tamsel {

// One received message as recorded: when it arrived (100-nanosecond units since 1582-10-15 UTC)
// and a copy of its bytes, read position where the handler would start.
struct SMsgRecordItem : public Object {
    std::int64_t time = 0;
    Packet packet{1024, true};
};

// The application's side of one network link. As the link's event handler it takes what the
// engine reports on its threads; as a packet receiver it hands the received messages to the
// thread that updates it (HandleInComingMsg, left to the derived class). Any thread may send.
// Once shut down, by ShutDown or by the link closing, it stays so: sends are dropped and the next
// update answers false, after which its group lets it go.
//
// Locks: the player's mutex guards the shut-down flag and every call through the session, so
// sends reach the session one at a time and none after the shut-down. The counted link events
// (heartbeat time-out, wrong packet, send-queue high water) may arrive while the session holds
// its own locks in the middle of a send; they therefore take no lock at all and judge by the
// service's limits, which the player copies when the link becomes ready.
//
// Recording: a service with RecordMsg set makes the player keep a copy of every received message,
// which SaveMsgRecords writes to a ".smr" file. Those copies hold whatever the peer sent, in the
// clear (a login reply carries the account's password digest), and they are never dropped while
// the player lives; so keep RecordMsg off outside of debugging on a test server.
class SessionPlayer : public PacketReceiver, public Network::ILinkEventHandler {
public:
    SessionPlayer();
    ~SessionPlayer() override;

    // ILinkEventHandler
    void OnReadyToServe(std::int32_t msgEncoding) override;
    void OnMigrated() override {}
    void OnClose(std::uint8_t reason) override;
    bool OnRecvMsgPacket(PacketPtr packet) override;
    bool OnRecvMsgPacketNoHeader(PacketPtr packet) override;
    // Raw stream bytes are recorded and taken, not handed to HandleInComingMsg.
    bool OnRecvMsgTCPRaw(PacketPtr packet) override;
    bool OnRecvHttpRequest(const Network::SHttpRequest& request) override;
    bool OnRecvHttpResponse(const Network::SHttpResponse& response) override;
    bool OnHeartBeatTimeOut(std::int32_t missedPongs) override;
    bool OnWrongPacketFormat(std::uint32_t wrongPackets) override;
    std::int32_t OnOutMsgHighWaterMark(std::uint32_t queuedPackets) override;

    // The packet holds a whole frame. True when the session took it; false when the player has
    // shut down, has no session or the session refused it (that last case is logged with the
    // message id).
    bool SendPacket(PacketPtr& packet);
    // Sends a view of the packet's bytes, so that one packet can go to many players.
    bool SendPacketBroadcast(PacketPtr& packet);
    void ShutDown(std::uint8_t reason, bool notify);
    bool IsShutdown();

    // None once shut down or without a session.
    Network::ServiceInfo* GetServiceInfo();
    Network::SRawAddr GetRemoteAddress();

    // The receiver's update, then false once shut down.
    bool OnUpdate(std::int32_t elapsedMs) override;

    // Writes "<folder>/<firstTag>_<secondTag>_<key>.smr" when the service records messages, whole
    // or not at all. False, with the cause logged, when the file could not be written.
    bool SaveMsgRecords(const String& folder, const String& firstTag, const String& secondTag);

    std::int64_t GetID() const { return m_id; }
    const String& GetKey() const { return m_key; }
    std::int32_t GetGroupType() const { return m_groupType; }
    std::int32_t GetNum() const { return m_num; }

protected:
    // Set by the derived class before the player is shared: the group type that broadcasts match
    // and the number by which a group picks its least or most loaded player.
    std::int32_t m_groupType = 0;
    std::int32_t m_num = 0;

private:
    // The service's limits for the counted events, as the link had them when it became ready.
    struct SLinkLimits {
        std::int32_t heartBeatTimeout = -1;
        std::int32_t wrongPacket = 5;
        std::int32_t msgHighWaterMark = 128;
        String serviceName;
    };

    void _CopyLimits(const Network::ServiceInfo& service);
    const SLinkLimits& _Limits() const;
    // Logs the count and answers whether it is above a positive limit (which ends the link).
    bool _ExceedsLimit(std::int64_t count, std::int32_t limit);
    void _Record(const PacketPtr& packet, std::uint32_t skip);
    Network::SRawAddr _RemoteAddress();

    std::atomic<std::int32_t> m_peerEncoding;
    ThreadMutex m_mutex;
    bool m_shutdown = false;
    std::atomic<bool> m_isServer{false};
    std::atomic<bool> m_recordMsg{false};
    std::mutex m_recordsMutex;
    std::vector<std::unique_ptr<SMsgRecordItem>> m_records;
    std::once_flag m_limitsOnce;
    std::atomic<bool> m_limitsReady{false};
    SLinkLimits m_limits;
    const std::int64_t m_id;
    const String m_key;
};

using SessionPlayerPtr = SharedPtr<SessionPlayer>;

} // namespace Tamsel
