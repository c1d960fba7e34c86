#include "EchoSupport.h"

#include "network/INetworkSession.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/SessionCipher.h"
#include "network/proactor/NetworkProactor.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Loopback echo of framed messages: each link keeps a window of frames in flight to an echo
// server and measures every round trip. Ours: both ends are sessions of the completion-port
// engine (the server ends opened on accepted sockets as an acceptor opens them). Peer: standalone
// Asio doing the same framing (6-byte header, and on TCPS AES-CBC payloads under a session key)
// with the same number of threads. The time ratio printed by the reporter is the inverse of the
// message-rate ratio; the latency percentiles and their ratios are printed at the end.
namespace {

using namespace Network;
using namespace EchoSupport;
using Clock = std::chrono::steady_clock;

constexpr int kThreads = 4;
constexpr std::uint32_t kWindow = 8;
constexpr std::uint8_t kPeerKey[kSessionKeyBytes] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};

struct SCase {
    // Payloads are whole cipher blocks, so that an encrypted frame is as long as a plain one.
    std::uint32_t payload;
    int links;
    bool encrypted;
};

// A frame whose payload starts with the time it was sent.
void StampFrame(std::uint8_t* frame, std::uint32_t payload, std::uint16_t kind)
{
    FrameHeader{payload, kind}.Write(frame);
    const std::uint64_t now = NowNanoseconds();
    std::memcpy(frame + kHeader, &now, sizeof(now));
}

std::uint64_t StampOf(const std::uint8_t* frame)
{
    std::uint64_t sent = 0;
    std::memcpy(&sent, frame + kHeader, sizeof(sent));
    return sent;
}

// How many frames a link may still send in a run: exactly the run's count, whichever thread
// sends (the starting one or the one that took an answer).
class SendWindow {
public:
    void Reset(std::uint32_t perLink)
    {
        _perLink.store(perLink);
        _sent.store(0);
    }
    bool Take() { return _sent.fetch_add(1) < _perLink.load(); }
    std::uint32_t PerLink() const { return _perLink.load(); }

private:
    std::atomic<std::uint32_t> _perLink{0};
    std::atomic<std::uint32_t> _sent{0};
};

// Round trips of one run, per link (each link records on one thread at a time).
class RoundTrips {
public:
    explicit RoundTrips(int links) : _links(static_cast<std::size_t>(links)) {}

    void Reset(std::uint32_t perLink)
    {
        for (auto& link : _links) {
            link.clear();
            link.reserve(perLink);
        }
        _done.store(0);
    }
    // True when this was the link's last one.
    bool Add(int link, std::uint64_t sentAt, std::uint32_t perLink)
    {
        auto& trips = _links[static_cast<std::size_t>(link)];
        trips.push_back(static_cast<std::uint32_t>((NowNanoseconds() - sentAt) / 1000));
        if (trips.size() != perLink)
            return false;
        std::lock_guard lock(_mutex);
        _done.fetch_add(1);
        _changed.notify_all();
        return true;
    }
    void WaitAll()
    {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _done.load() == static_cast<int>(_links.size()); });
    }
    // Microseconds at the quantile, over every link.
    std::vector<std::uint32_t> All() const
    {
        std::vector<std::uint32_t> all;
        for (const auto& link : _links)
            all.insert(all.end(), link.begin(), link.end());
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    std::vector<std::vector<std::uint32_t>> _links;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::atomic<int> _done{0};
};

double Quantile(const std::vector<std::uint32_t>& sorted, double q)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
}

// ---- summary -------------------------------------------------------------------------------------

struct SResult {
    double messagesPerSecond = 0;
    double p50 = 0;
    double p99 = 0;
    // The process's CPU time (user and system) per message, and its minor page faults per message.
    double cpuMicrosPerMessage = 0;
    double faultsPerMessage = 0;
};

// The process's CPU time in microseconds and its minor page faults so far.
struct SUsage {
    double cpuMicros = 0;
    double faults = 0;

    static SUsage Now()
    {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const auto micros = [](const timeval& time) { return time.tv_sec * 1e6 + static_cast<double>(time.tv_usec); };
        return SUsage{micros(usage.ru_utime) + micros(usage.ru_stime), static_cast<double>(usage.ru_minflt)};
    }
};

// Printed once the whole run is over: each case's rate and latency, ours against the peer's.
class Summary {
public:
    void Record(const std::string& name, bool ours, const SResult& result)
    {
        std::lock_guard lock(_mutex);
        (ours ? _ours : _peer)[name] = result;
    }
    ~Summary()
    {
        if (_ours.empty())
            return;
        std::printf("\n%-28s %12s %12s %9s %9s %9s %9s %8s %8s %8s %9s %9s %9s %9s\n", "echo (ours / peer)",
                    "msg/s ours", "msg/s peer", "p50 us", "p50 peer", "p99 us", "p99 peer", "rate", "p50", "p99",
                    "cpu us", "cpu peer", "faults", "flt peer");
        for (const auto& [name, ours] : _ours) {
            const auto peer = _peer.find(name);
            if (peer == _peer.end())
                continue;
            const SResult& theirs = peer->second;
            std::printf("%-28s %12.0f %12.0f %9.0f %9.0f %9.0f %9.0f %8.3f %8.3f %8.3f %9.1f %9.1f %9.2f %9.2f\n",
                        name.c_str(), ours.messagesPerSecond, theirs.messagesPerSecond, ours.p50, theirs.p50, ours.p99,
                        theirs.p99, ours.messagesPerSecond / std::max(1.0, theirs.messagesPerSecond),
                        ours.p50 / std::max(1.0, theirs.p50), ours.p99 / std::max(1.0, theirs.p99),
                        ours.cpuMicrosPerMessage, theirs.cpuMicrosPerMessage, ours.faultsPerMessage,
                        theirs.faultsPerMessage);
        }
        std::printf("(rate: > 1 is more messages per second; p50, p99: < 1 is faster; cpu us and faults: the\n"
                    " process's CPU time and minor page faults per message, both ends together)\n");
        std::fflush(stdout);
    }

private:
    std::mutex _mutex;
    std::map<std::string, SResult> _ours;
    std::map<std::string, SResult> _peer;
};

Summary g_summary;

std::uint32_t MessagesPerLink(const SCase& row)
{
    return row.payload <= 1024 ? 2000 : 300;
}

// ---- ours ----------------------------------------------------------------------------------------

class ClientHandler : public QuietHandler {
public:
    ClientHandler(RoundTrips& trips, int link, std::uint32_t payload) : _trips(trips), _link(link), _payload(payload) {}

    void OnReadyToServe(std::int32_t) override { ready.store(true); }
    bool OnRecvMsgPacket(Tamsel::PacketPtr packet) override
    {
        if (!_trips.Add(_link, StampOf(packet->GetReadPtr()), _window.PerLink()))
            _Send();
        return true;
    }
    void Start(std::uint32_t perLink)
    {
        _window.Reset(perLink);
        for (std::uint32_t i = 0; i < kWindow; ++i)
            _Send();
    }

    std::atomic<bool> ready{false};

private:
    void _Send()
    {
        if (!_window.Take())
            return;
        Tamsel::PacketPtr frame(new Tamsel::Packet(static_cast<std::uint32_t>(kHeader) + _payload, Tamsel::Packet::Unfilled{}));
        StampFrame(frame->GetWritePtr(), _payload, ePacketNormal);
        frame->CommitWrite(static_cast<std::uint32_t>(kHeader) + _payload);
        GetSession()->SendMsgPacket(frame);
    }

    RoundTrips& _trips;
    int _link;
    std::uint32_t _payload;
    SendWindow _window;
};

class EchoManager : public QuietManager {
public:
    EchoManager(RoundTrips& trips, std::uint32_t payload) : _trips(trips), _payload(payload) {}

    LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo* service, INetworkSession*) override
    {
        if (service->IsServer)
            return LinkEventHandlerPtr(new EchoHandler);
        std::lock_guard lock(_mutex);
        auto* client = new ClientHandler(_trips, static_cast<int>(clients.size()), _payload);
        clients.push_back(Tamsel::SharedPtr<ClientHandler>(client));
        return clients.back();
    }
    void OnConnectFailed(ServiceInfo*) override { std::fprintf(stderr, "echo: connect failed\n"); }

    bool AllReady(std::size_t links)
    {
        std::lock_guard lock(_mutex);
        return clients.size() == links
               && std::all_of(clients.begin(), clients.end(), [](const auto& client) { return client->ready.load(); });
    }

    std::vector<Tamsel::SharedPtr<ClientHandler>> clients;

private:
    RoundTrips& _trips;
    std::uint32_t _payload;
    std::mutex _mutex;
};

class EngineEcho {
public:
    explicit EngineEcho(const SCase& row) : _row(row), _trips(row.links), _manager(_trips, row.payload)
    {
        sockaddr_in address{};
        _listener = ListenOnLoopback(address);
        const std::uint16_t port = ntohs(address.sin_port);
        _engine.Initialize(&_manager, kThreads, 0);
        const ProtocolType protocol = row.encrypted ? eProtocolTCPS : eProtocolTCP;
        _engine.AddServiceInfo(ServiceInfoBase("echo", SRawAddr("127.0.0.1", port), true, protocol, 2, "", "", 0, -1));
        _engine.AddServiceInfo(ServiceInfoBase("client", SRawAddr("127.0.0.1", port), false, protocol, 2, "", "", 0, -1));
        _engine.Start();
        ServiceInfo* server = _engine.GetServiceInfo("echo");
        _acceptor = std::thread([this, server] {
            for (int i = 0; i < _row.links; ++i) {
                const int accepted = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (accepted < 0)
                    return;
                OpenAcceptedLink(server, accepted);
            }
        });
        for (int i = 0; i < row.links; ++i)
            _engine.TCP_Connect("client", 10000);
        _acceptor.join();
        while (!_manager.AllReady(static_cast<std::size_t>(row.links)))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~EngineEcho()
    {
        _engine.SendStop();
        _engine.Wait();
        ::close(_listener);
    }

    void Run(std::uint32_t perLink)
    {
        _trips.Reset(perLink);
        for (const auto& client : _manager.clients)
            client->Start(perLink);
        _trips.WaitAll();
    }
    const RoundTrips& Trips() const { return _trips; }

private:
    SCase _row;
    RoundTrips _trips;
    EchoManager _manager;
    Network_Proactor _engine;
    int _listener = -1;
    std::thread _acceptor;
};

// ---- peer ----------------------------------------------------------------------------------------

// Keys the peer's encrypted links.
const std::uint8_t* PeerKey(bool encrypted)
{
    return encrypted ? kPeerKey : nullptr;
}

class AsioEchoLink : public AsioFrameLink {
public:
    AsioEchoLink(asio::io_context& io, bool encrypted) : AsioFrameLink(io, PeerKey(encrypted)) {}

protected:
    void _OnFrame(Frame& frame) override
    {
        FrameHeader::WriteKind(frame.data(), ePacketNormal);
        Send(frame);
    }
};

class AsioClientLink : public AsioFrameLink {
public:
    AsioClientLink(asio::io_context& io, bool encrypted, RoundTrips& trips, int link, std::uint32_t payload)
        : AsioFrameLink(io, PeerKey(encrypted)), _trips(trips), _link(link), _payload(payload)
    {
    }
    void Start(std::uint32_t perLink)
    {
        _window.Reset(perLink);
        for (std::uint32_t i = 0; i < kWindow; ++i)
            _Send();
    }

protected:
    void _OnFrame(Frame& frame) override
    {
        if (!_trips.Add(_link, StampOf(frame.data()), _window.PerLink()))
            _Send();
    }

private:
    void _Send()
    {
        if (!_window.Take())
            return;
        Frame frame(kHeader + _payload);
        StampFrame(frame.data(), _payload, ePacketNormal);
        Send(std::move(frame));
    }

    RoundTrips& _trips;
    int _link;
    std::uint32_t _payload;
    SendWindow _window;
};

class AsioEcho {
public:
    explicit AsioEcho(const SCase& row) : _trips(row.links), _acceptor(_io, {asio::ip::address_v4::loopback(), 0})
    {
        const auto endpoint = _acceptor.local_endpoint();
        for (int i = 0; i < row.links; ++i) {
            auto client = std::make_shared<AsioClientLink>(_io, row.encrypted, _trips, i, row.payload);
            client->socket.connect(endpoint);
            auto server = std::make_shared<AsioEchoLink>(_io, row.encrypted);
            _acceptor.accept(server->socket);
            client->Read();
            server->Read();
            _clients.push_back(client);
            _servers.push_back(server);
        }
        _threads.Start(kThreads);
    }

    void Run(std::uint32_t perLink)
    {
        _trips.Reset(perLink);
        for (const auto& client : _clients)
            client->Start(perLink);
        _trips.WaitAll();
    }
    const RoundTrips& Trips() const { return _trips; }

private:
    RoundTrips _trips;
    asio::io_context _io;
    asio::executor_work_guard<asio::io_context::executor_type> _guard{_io.get_executor()};
    asio::ip::tcp::acceptor _acceptor;
    std::vector<std::shared_ptr<AsioClientLink>> _clients;
    std::vector<std::shared_ptr<AsioEchoLink>> _servers;
    AsioThreads _threads{_io};
};

// ---- the runs ------------------------------------------------------------------------------------

template <class Echo>
void RunEcho(benchmark::State& state, const SCase row, const std::string name, bool ours)
{
    Echo echo(row);
    const std::uint32_t perLink = MessagesPerLink(row);
    std::vector<std::uint32_t> trips;
    Clock::duration busy{};
    const SUsage before = SUsage::Now();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        echo.Run(perLink);
        busy += Clock::now() - start;
        state.PauseTiming();
        const auto run = echo.Trips().All();
        trips.insert(trips.end(), run.begin(), run.end());
        state.ResumeTiming();
    }
    const SUsage after = SUsage::Now();
    const auto messages = static_cast<std::int64_t>(state.iterations()) * perLink * row.links;
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(messages * static_cast<std::int64_t>(kHeader + row.payload));
    std::sort(trips.begin(), trips.end());
    state.counters["p50_us"] = Quantile(trips, 0.50);
    state.counters["p99_us"] = Quantile(trips, 0.99);
    SResult result;
    result.p50 = Quantile(trips, 0.50);
    result.p99 = Quantile(trips, 0.99);
    result.messagesPerSecond =
        static_cast<double>(messages) / std::max(1e-9, std::chrono::duration<double>(busy).count());
    result.cpuMicrosPerMessage = (after.cpuMicros - before.cpuMicros) / static_cast<double>(std::max<std::int64_t>(1, messages));
    result.faultsPerMessage = (after.faults - before.faults) / static_cast<double>(std::max<std::int64_t>(1, messages));
    state.counters["cpu_us_per_msg"] = result.cpuMicrosPerMessage;
    state.counters["faults_per_msg"] = result.faultsPerMessage;
    g_summary.Record(name, ours, result);
}

std::string CaseName(const SCase& row)
{
    const std::string size = row.payload < 1024 ? std::to_string(row.payload) + "B"
                                                : std::to_string((row.payload + 1023) / 1024) + "KiB";
    return std::string("Echo/") + (row.encrypted ? "TCPS/" : "TCP/") + size + "/" + std::to_string(row.links) + "link";
}

const bool g_registered = [] {
    for (const bool encrypted : {false, true}) {
        for (const std::uint32_t payload : {64u, 1024u, 16368u}) {
            for (const int links : {1, 8}) {
                const SCase row{payload, links, encrypted};
                const std::string name = CaseName(row);
                benchmark::RegisterBenchmark((name + "[ours]").c_str(), RunEcho<EngineEcho>, row, name, true)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark((name + "[peer]").c_str(), RunEcho<AsioEcho>, row, name, false)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

} // namespace
