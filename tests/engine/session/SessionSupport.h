#pragma once

// A network session for session-layer tests: it records what is sent and shut down, answers with
// a chosen send result and can run a callback inside its send, where an engine holds its locks.
// And a session player that keeps the messages it is handed.

#include "engine/packet/Packet.h"
#include "engine/session/SessionPlayer.h"
#include "network/INetworkSession.h"
#include "network/ServiceInfo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tamsel::Testing {

inline std::unique_ptr<Network::ServiceInfo> MakeService(const char* name = "GameServer")
{
    Network::ServiceInfoBase description;
    description.Name = name;
    description.MsgEncoding = 2;
    return std::make_unique<Network::ServiceInfo>(description);
}

// A frame: u32 payload length, u16 kind 0, then the payload bytes.
inline PacketPtr FrameOf(std::uint32_t payloadSize, std::uint8_t fill = 0, std::uint32_t messageId = 0)
{
    PacketPtr packet(new Packet(1024, true));
    *packet << payloadSize << std::uint16_t{0};
    for (std::uint32_t i = 0; i < payloadSize; ++i)
        *packet << fill;
    packet->SetMessageId(messageId);
    return packet;
}

class FakeSession : public Network::INetworkSession {
public:
    explicit FakeSession(Network::ServiceInfo* service) : m_service(service) {}

    Network::ProtocolType GetProtocolType() const override { return Network::eProtocolTCP; }
    std::int32_t GetMsgEncoding() const override { return 2; }
    Network::ServiceInfo* GetServiceInfo() const override { return m_service; }
    String GetWorkerName() const override { return "Global"; }
    bool IsMigrating() const override { return false; }
    bool SendMsgBinaryNoHeader(PacketPtr) override { return false; }
    bool SendMsgBinaryNoHeader(const void*, std::uint32_t) override { return false; }
    bool SendMsgBinaryRawTCP(const void*, std::uint32_t) override { return false; }
    bool SendMsgPacket(PacketPtr packet) override
    {
        std::lock_guard lock(writeLock);
        if (insideSend)
            insideSend();
        sent.push_back(packet);
        return acceptSends;
    }
    bool SendMsgPacketForBroadcast(PacketPtr packet) override { return SendMsgPacket(packet); }
    bool SendMsgString(const String&) override { return false; }
    bool SendHttpRequest(const Network::SHttpRequest&) override { return false; }
    bool SendHttpResponse(const Network::SHttpResponse&) override { return false; }
    void ShutDown(std::uint8_t reason, bool notify) override
    {
        shutDowns.push_back(reason);
        if (notify && handler)
            handler->OnClose(reason);
    }
    Network::SRawAddr GetRemoteAddress() const override { return Network::SRawAddr("10.1.2.3", 8115); }
    Network::SRawAddr GetLocalAddress() const override { return Network::SRawAddr("10.1.2.4", 40000); }
    Network::OutMsgQueue& GetOutMsgQueue() override { return m_outQueue; }
    void SetOutMsgHighWaterMark(std::uint32_t) override {}

    // The engine's write lock: held for the whole of a send.
    std::recursive_mutex writeLock;
    std::function<void()> insideSend;
    bool acceptSends = true;
    std::vector<PacketPtr> sent;
    std::vector<std::uint8_t> shutDowns;
    Network::ILinkEventHandler* handler = nullptr;

private:
    Network::ServiceInfo* m_service;
    Network::OutMsgQueue m_outQueue;
};

// A player that keeps the unread bytes of every message it is handed, as text.
class RecordingPlayer : public SessionPlayer {
public:
    using SessionPlayer::m_groupType;
    using SessionPlayer::m_num;

    std::vector<std::string> handled;
    std::function<void()> onHandle;

protected:
    bool HandleInComingMsg(PacketPtr& packet) override
    {
        handled.emplace_back(reinterpret_cast<const char*>(packet->GetReadPtr()), packet->GetUnreadSize());
        if (onHandle)
            onHandle();
        return true;
    }
};

// A player linked to a fake session of its own, made ready as an engine does.
struct LinkedPlayer {
    std::unique_ptr<Network::ServiceInfo> service;
    FakeSession session;
    SharedPtr<RecordingPlayer> player;

    explicit LinkedPlayer(std::unique_ptr<Network::ServiceInfo> s = MakeService(), bool ready = true)
        : service(std::move(s)), session(service.get()), player(new RecordingPlayer)
    {
        // The fixture owns the session: the player's reference counts nothing.
        player->SetSession(Network::NetworkSessionPtr(&session, [](Network::INetworkSession*) {}));
        session.handler = player.get();
        if (ready)
            player->OnReadyToServe(2);
    }
    SessionPlayerPtr Shared() const { return SessionPlayerPtr(player); }
};

} // namespace Tamsel::Testing
