#pragma once

#include "network/ILinkEventHandler.h"
#include "protocol/FrameHeader.h"

#include <asio.hpp>

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

// What the loopback echo benchmarks have in common: the engines' echo side, the loopback listener
// and the Asio end of a framed link (6-byte header, AES-CBC payloads under a session key on TCPS).
namespace EchoSupport {

constexpr std::size_t kHeader = Network::FrameHeader::Size;

using Frame = std::vector<std::uint8_t>;

std::uint64_t NowNanoseconds();

// A socket listening on 127.0.0.1 at a port the system picks; address is where it listens.
int ListenOnLoopback(sockaddr_in& address);

// Opens an accepted socket as a session of a completion-port engine's service, the way the
// engine's acceptor opens the sockets it accepts.
void OpenAcceptedLink(Network::ServiceInfo* service, int socket);

// A link handler that only takes frames: every other event is ignored.
class QuietHandler : public Network::ILinkEventHandler {
public:
    void OnReadyToServe(std::int32_t) override {}
    void OnMigrated() override {}
    void OnClose(std::uint8_t) override {}
    bool OnRecvMsgPacketNoHeader(Tamsel::PacketPtr) override { return true; }
    bool OnRecvMsgTCPRaw(Tamsel::PacketPtr) override { return true; }
    bool OnRecvHttpRequest(const Network::SHttpRequest&) override { return true; }
    bool OnRecvHttpResponse(const Network::SHttpResponse&) override { return true; }
    bool OnHeartBeatTimeOut(std::int32_t) override { return true; }
    bool OnWrongPacketFormat(std::uint32_t) override { return true; }
    std::int32_t OnOutMsgHighWaterMark(std::uint32_t) override { return 0; }
};

// Sends back a copy of every frame, as a plain frame (the session encrypts it again on TCPS).
class EchoHandler : public QuietHandler {
public:
    bool OnRecvMsgPacket(Tamsel::PacketPtr packet) override;
};

// A manager that only hands out handlers: timers, signals and the rest are ignored.
class QuietManager : public Network::ILinkEventHandlerManager {
public:
    bool OnTimer(Network::IEventHandler*) override { return true; }
    void OnSignal(Network::IEventHandler*, std::int32_t) override {}
    void OnLogicUpdate(const Tamsel::String&) override {}
    void OnConnectFailed(Network::ServiceInfo*) override {}
    void OnExit() override {}
};

// One Asio end of a link: reads frames and writes them one at a time, in order, on its strand.
class AsioFrameLink : public std::enable_shared_from_this<AsioFrameLink> {
public:
    // key: the session key of an encrypted link, or null for a plain one.
    AsioFrameLink(asio::io_context& io, const std::uint8_t* key);
    virtual ~AsioFrameLink() = default;

    void Read();
    // Sends a plain frame from any thread (encrypted here when the link has a key).
    void Send(Frame frame);

    asio::ip::tcp::socket socket;

protected:
    // A whole frame arrived, decrypted; called on the strand.
    virtual void _OnFrame(Frame& frame) = 0;
    // Queues a frame as it is; only on the strand.
    void _Write(Frame frame);

private:
    void _ReadBody();
    void _WriteFront();

    asio::strand<asio::io_context::executor_type> _strand;
    const std::uint8_t* _key;
    std::uint8_t _header[kHeader] = {};
    Frame _body;
    std::deque<Frame> _queue;
};

// Runs an io_context on a few threads; stops it and joins them when destroyed.
class AsioThreads {
public:
    explicit AsioThreads(asio::io_context& io) : _io(io) {}
    AsioThreads(const AsioThreads&) = delete;
    AsioThreads& operator=(const AsioThreads&) = delete;
    ~AsioThreads();

    void Start(int count);

private:
    asio::io_context& _io;
    std::vector<std::thread> _threads;
};

} // namespace EchoSupport
