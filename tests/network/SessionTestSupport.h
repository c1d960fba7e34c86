#pragma once

// A test transport for sessions: a session whose writes are captured in memory or go to one end
// of a loopback socket pair, fed by a small read loop, plus a recording link-event handler.

#include "network/ILinkEventHandler.h"
#include "network/NetworkSessionBase.h"
#include "network/ServiceInfo.h"
#include "network/StreamReceiveBuffer.h"
#include "network/posix/SockUtil.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Network::Testing {

using Bytes = std::vector<std::uint8_t>;

Bytes UnreadBytes(const Tamsel::Packet& packet);
Tamsel::PacketPtr PacketOf(const Bytes& bytes);
// A whole frame: header (payload length, kind) and the payload.
Bytes Frame(std::uint16_t kind, const Bytes& payload);
// A frame of kind 0 whose payload is n bytes counting up from seed.
Tamsel::PacketPtr NormalFrame(std::uint32_t payloadSize, std::uint8_t seed = 0);

class RecordingHandler : public ILinkEventHandler {
public:
    void OnReadyToServe(std::int32_t msgEncoding) override;
    void OnMigrated() override {}
    void OnClose(std::uint8_t reason) override;
    bool OnRecvMsgPacket(Tamsel::PacketPtr packet) override;
    bool OnRecvMsgPacketNoHeader(Tamsel::PacketPtr packet) override;
    bool OnRecvMsgTCPRaw(Tamsel::PacketPtr packet) override;
    // HTTP messages are recorded as their first-line fields and body: "GET /a|body", "404|body".
    bool OnRecvHttpRequest(const SHttpRequest& request) override;
    bool OnRecvHttpResponse(const SHttpResponse& response) override;
    bool OnHeartBeatTimeOut(std::int32_t missedPongs) override;
    bool OnWrongPacketFormat(std::uint32_t wrongPackets) override;
    std::int32_t OnOutMsgHighWaterMark(std::uint32_t) override { return 0; }

    std::vector<Bytes> Received() const;
    std::vector<std::string> HttpMessages() const;
    std::vector<std::uint32_t> WrongCounts() const;
    std::vector<std::uint8_t> Closes() const;
    int ReadyCount() const { return m_ready; }

    std::atomic<bool> acceptMessages{true};
    std::atomic<bool> keepAfterWrongPacket{true};
    std::atomic<bool> keepAfterHeartBeatTimeOut{true};

private:
    mutable std::mutex m_mutex;
    std::vector<Bytes> m_received;
    std::vector<std::string> m_httpMessages;
    std::vector<std::uint32_t> m_wrongCounts;
    std::vector<std::uint8_t> m_closes;
    std::atomic<int> m_ready{0};
};

class RecordingManager : public ILinkEventHandlerManager {
public:
    LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo* service, INetworkSession* session) override;
    bool OnTimer(IEventHandler*) override { return true; }
    void OnSignal(IEventHandler*, std::int32_t) override {}
    void OnLogicUpdate(const Tamsel::String&) override {}
    void OnConnectFailed(ServiceInfo*) override {}
    void OnExit() override {}

    // The handler of the last link, or null.
    RecordingHandler* Last() const { return m_last.get(); }
    bool refuse = false;

private:
    Tamsel::SharedPtr<RecordingHandler> m_last;
};

// A service of the given protocol, with its encryption object made as an engine would.
std::unique_ptr<ServiceInfo> MakeService(ProtocolType protocol, bool isServer, const char* name = "Test");

// A session over the test transport. Without a socket its writes are captured in memory; with
// one they are sent to it (blocking) and Pump() feeds what arrives to the parser.
class TestSession : public NetworkSessionBase {
public:
    TestSession(ServiceInfo* service, RecordingManager& manager, SocketHandle socket = INVALID_SOCKET_HANDLE);
    ~TestSession() override;

    // Opens the link as an engine does: the handler at once, or on a TCPS server the public key.
    void Open();

    bool _init_write(Tamsel::PacketPtr packet) override;
    void _CreateLinkEventHandler() override;
    void _OnRecvPong() override { ++pongsSeen; }
    void ShutDown(std::uint8_t reason, bool notify) override;

    // Feeds bytes as reads of at most the buffer's room; a broken stream shuts the session down
    // with reason 6, as an engine does.
    bool Feed(const Bytes& bytes);
    // Reads what the socket has (without blocking) and feeds it; false once the link is down.
    bool Pump();

    // Captured writes: every written block, and all bytes in order.
    std::vector<Bytes> Writes() const;
    Bytes Written() const;
    void ClearWrites();

    RecordingHandler* Handler() const;
    // The block the receive buffer reads into now.
    const Tamsel::Packet* ReceiveBlock() const { return m_receive.GetData().get(); }

    std::atomic<int> refuseWritesAfter{-1};
    std::atomic<int> pongsSeen{0};
    std::vector<std::pair<std::uint8_t, bool>> shutDowns;

private:
    RecordingManager& m_manager;
    SocketHandle m_socket;
    StreamReceiveBuffer m_receive;
    mutable std::mutex m_writeMutex;
    std::vector<Bytes> m_writes;
    int m_writeCount = 0;
};

// Pumps both sessions until the condition holds or thirty seconds of real time pass.
bool PumpUntil(TestSession& a, TestSession& b, const std::function<bool()>& condition);

} // namespace Network::Testing
