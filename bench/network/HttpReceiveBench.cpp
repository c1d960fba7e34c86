#include "network/ILinkEventHandler.h"
#include "network/NetworkSessionBase.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/StreamReceiveBuffer.h"
#include "network/http/HttpMessage.h"

#include <benchmark/benchmark.h>
#include <http_parser.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// One HTTP response with a 16 MiB body arriving in 64 KiB reads: a session's receive path (its
// receive buffer and message parser, up to the handler getting the body) against the
// http-parser library feeding a body string, the usual way to take such a message apart.
namespace {

using namespace Network;

constexpr std::size_t kBodyBytes = 16u << 20;
constexpr std::size_t kReadBytes = 64u << 10;

std::string LargeResponse()
{
    std::string body(kBodyBytes, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

class CountingHandler : public ILinkEventHandler {
public:
    explicit CountingHandler(std::int64_t& bodyBytes) : m_bodyBytes(bodyBytes) {}
    void OnReadyToServe(std::int32_t) override {}
    void OnMigrated() override {}
    void OnClose(std::uint8_t) override {}
    bool OnRecvMsgPacket(Tamsel::PacketPtr) override { return true; }
    bool OnRecvMsgPacketNoHeader(Tamsel::PacketPtr) override { return true; }
    bool OnRecvMsgTCPRaw(Tamsel::PacketPtr) override { return true; }
    bool OnRecvHttpRequest(const SHttpRequest&) override { return true; }
    bool OnRecvHttpResponse(const SHttpResponse& response) override
    {
        m_bodyBytes += response.Body->GetUnreadSize();
        return true;
    }
    bool OnHeartBeatTimeOut(std::int32_t) override { return true; }
    bool OnWrongPacketFormat(std::uint32_t) override { return true; }
    std::int32_t OnOutMsgHighWaterMark(std::uint32_t) override { return 0; }

private:
    std::int64_t& m_bodyBytes;
};

class CountingManager : public ILinkEventHandlerManager {
public:
    LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo*, INetworkSession*) override
    {
        return LinkEventHandlerPtr(new CountingHandler(bodyBytes));
    }
    bool OnTimer(IEventHandler*) override { return true; }
    void OnSignal(IEventHandler*, std::int32_t) override {}
    void OnLogicUpdate(const Tamsel::String&) override {}
    void OnConnectFailed(ServiceInfo*) override {}
    void OnExit() override {}

    std::int64_t bodyBytes = 0;
};

// A session with no transport: what it would write is dropped, reads are fed by the benchmark.
class ReceivingSession : public NetworkSessionBase {
public:
    ReceivingSession(ServiceInfo* service, ILinkEventHandlerManager& manager)
        : NetworkSessionBase(service), m_manager(manager)
    {
    }
    bool _init_write(Tamsel::PacketPtr) override { return true; }
    void _CreateLinkEventHandler() override
    {
        // The benchmark owns the session: the handler's reference counts nothing.
        _AttachLinkEventHandler(&m_manager, NetworkSessionPtr(this, [](INetworkSession*) {}));
    }
    void _OnRecvPong() override {}
    void ShutDown(std::uint8_t reason, bool) override { _BeginShutDown(reason); }

private:
    ILinkEventHandlerManager& m_manager;
};

void HttpReceiveOurs(benchmark::State& state)
{
    const std::string wire = LargeResponse();
    ServiceInfo service(ServiceInfoBase("Bench", SRawAddr("127.0.0.1", 8080), false, eProtocolHTTP, 2, "", "", 0, -1));
    CountingManager manager;
    for (auto _ : state) {
        ReceivingSession session(&service, manager);
        session._CreateLinkEventHandler();
        StreamReceiveBuffer buffer(ReadBufferSize, MaxPacketSize / 2);
        for (std::size_t at = 0; at < wire.size();) {
            std::uint32_t room = 0;
            std::uint8_t* place = buffer.PrepareWrite(room);
            const std::size_t n = std::min({std::size_t{room}, kReadBytes, wire.size() - at});
            std::memcpy(place, wire.data() + at, n);
            buffer.CommitWrite(static_cast<std::uint32_t>(n));
            at += n;
            if (!session._ParseReceivedStream(buffer))
                state.SkipWithError("the session refused the message");
        }
    }
    if (manager.bodyBytes != static_cast<std::int64_t>(state.iterations() * kBodyBytes))
        state.SkipWithError("a body went missing");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}

struct PeerMessage {
    std::string body;
    std::int64_t bodyBytes = 0;
};

void HttpReceivePeer(benchmark::State& state)
{
    const std::string wire = LargeResponse();
    http_parser_settings settings;
    http_parser_settings_init(&settings);
    settings.on_body = [](http_parser* parser, const char* at, std::size_t length) {
        static_cast<PeerMessage*>(parser->data)->body.append(at, length);
        return 0;
    };
    settings.on_message_complete = [](http_parser* parser) {
        auto* message = static_cast<PeerMessage*>(parser->data);
        message->bodyBytes += static_cast<std::int64_t>(message->body.size());
        std::string().swap(message->body);
        return 0;
    };
    PeerMessage message;
    std::vector<char> readBuffer(kReadBytes);
    for (auto _ : state) {
        http_parser parser;
        http_parser_init(&parser, HTTP_RESPONSE);
        parser.data = &message;
        for (std::size_t at = 0; at < wire.size();) {
            const std::size_t n = std::min(kReadBytes, wire.size() - at);
            std::memcpy(readBuffer.data(), wire.data() + at, n);
            at += n;
            if (http_parser_execute(&parser, &settings, readBuffer.data(), n) != n)
                state.SkipWithError("http-parser refused the message");
        }
    }
    if (message.bodyBytes != static_cast<std::int64_t>(state.iterations() * kBodyBytes))
        state.SkipWithError("a body went missing");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}

} // namespace

BENCHMARK(HttpReceiveOurs)->Name("HttpReceive16MiBIn64KiBReads[ours]")->Unit(benchmark::kMillisecond);
BENCHMARK(HttpReceivePeer)->Name("HttpReceive16MiBIn64KiBReads[peer]")->Unit(benchmark::kMillisecond);
