#include "EchoSupport.h"

#include "network/INetworkSession.h"
#include "network/ServiceInfo.h"
#include "network/proactor/NetworkProactor.h"
#include "network/select/NetworkReactor.h"
#include "network/select/NetworkReactorImp.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

// Loopback echo of framed messages (6-byte header) through three servers in the same run: the
// select engine ([ours]), standalone Asio and the completion-port engine (each the [peer] of a
// pair of its own: "Select..." against Asio, "SelectVsCompletionPort..." against the engine). One driver thread plays every client with plain non-blocking sockets, so the servers
// alone differ. Latency: one frame in flight per link, p50 and p99 of the round trips. Throughput:
// a window of frames in flight per link. Idle: the CPU time a server uses while 64 links say
// nothing; "SelectIdleVsLogicTickFloor" holds it against Asio with bare threads that wake as
// often as the engine's logic ticks do.
namespace {

using namespace Network;
using namespace EchoSupport;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr int kServerThreads = 2;
constexpr std::uint32_t kThroughputWindow = 16;

// ---- the driver ----------------------------------------------------------------------------------

// The client ends of the links, driven from the benchmark's thread.
class Driver {
public:
    Driver(std::vector<int> sockets, std::uint32_t frameSize) : _frameSize(frameSize)
    {
        for (int socket : sockets)
            _links.push_back(SLink{socket, {}, 0, {}, 0, 0});
    }
    ~Driver()
    {
        for (const SLink& link : _links)
            ::close(link.socket);
    }

    // Every link sends perLink frames with at most window of them in flight; the round trips
    // (in nanoseconds) are appended.
    void Run(std::uint32_t perLink, std::uint32_t window, std::vector<std::uint64_t>& trips)
    {
        std::size_t unfinished = _links.size();
        for (SLink& link : _links) {
            link.toSend = perLink;
            link.toReceive = perLink;
            for (std::uint32_t i = 0; i < window && link.toSend > 0; ++i)
                _Queue(link);
        }
        std::vector<pollfd> polls(_links.size());
        while (unfinished > 0) {
            for (std::size_t i = 0; i < _links.size(); ++i)
                polls[i] = pollfd{_links[i].socket,
                                  static_cast<short>(POLLIN | (_links[i].out.size() > _links[i].outSent ? POLLOUT : 0)), 0};
            if (::poll(polls.data(), polls.size(), 5000) <= 0)
                return;
            for (std::size_t i = 0; i < _links.size(); ++i) {
                SLink& link = _links[i];
                if (polls[i].revents & POLLOUT)
                    _Write(link);
                if ((polls[i].revents & POLLIN) && _Read(link, trips) && link.toReceive == 0)
                    --unfinished;
            }
        }
    }

private:
    struct SLink {
        int socket;
        Bytes out;
        std::size_t outSent = 0;
        Bytes in;
        std::uint32_t toSend = 0;
        std::uint32_t toReceive = 0;
    };

    void _Queue(SLink& link)
    {
        const std::size_t at = link.out.size();
        link.out.resize(at + _frameSize);
        FrameHeader{static_cast<std::uint32_t>(_frameSize - kHeader), ePacketNormal}.Write(link.out.data() + at);
        const std::uint64_t now = NowNanoseconds();
        std::memcpy(link.out.data() + at + kHeader, &now, sizeof(now));
        --link.toSend;
        _Write(link);
    }

    static void _Write(SLink& link)
    {
        while (link.outSent < link.out.size()) {
            const ssize_t n = ::send(link.socket, link.out.data() + link.outSent, link.out.size() - link.outSent,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0)
                break;
            link.outSent += static_cast<std::size_t>(n);
        }
        if (link.outSent == link.out.size()) {
            link.out.clear();
            link.outSent = 0;
        }
    }

    // True when at least one frame came back.
    bool _Read(SLink& link, std::vector<std::uint64_t>& trips)
    {
        std::uint8_t chunk[65536];
        const ssize_t n = ::recv(link.socket, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n <= 0)
            return false;
        link.in.insert(link.in.end(), chunk, chunk + n);
        std::size_t used = 0;
        bool any = false;
        while (link.in.size() - used >= _frameSize) {
            std::uint64_t sent = 0;
            std::memcpy(&sent, link.in.data() + used + kHeader, sizeof(sent));
            trips.push_back(NowNanoseconds() - sent);
            used += _frameSize;
            --link.toReceive;
            any = true;
            if (link.toSend > 0)
                _Queue(link);
        }
        link.in.erase(link.in.begin(), link.in.begin() + static_cast<std::ptrdiff_t>(used));
        return any;
    }

    std::size_t _frameSize;
    std::vector<SLink> _links;
};

// Connected pairs over 127.0.0.1: the client ends for the driver, the accepted ends for a server.
struct SPairs {
    std::vector<int> clients;
    std::vector<int> accepted;
};

SPairs ConnectPairs(int count)
{
    SPairs pairs;
    sockaddr_in address{};
    const int listener = ListenOnLoopback(address);
    const int one = 1;
    for (int i = 0; i < count; ++i) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        const int server = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        pairs.clients.push_back(client);
        pairs.accepted.push_back(server);
    }
    ::close(listener);
    return pairs;
}

// ---- the select engine ---------------------------------------------------------------------------

class EchoManager : public QuietManager {
public:
    LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo*, INetworkSession* session) override
    {
        session->SetOutMsgHighWaterMark(1u << 30);
        ++links;
        return LinkEventHandlerPtr(new EchoHandler());
    }

    std::atomic<int> links{0};
};

void WaitForLinks(const std::atomic<int>& links, int count)
{
    while (links.load() < count)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The accepted ends served by the select engine's workers, the links dealt out in turn.
class SelectServer {
public:
    explicit SelectServer(const std::vector<int>& accepted)
    {
        Tamsel::Vector<Tamsel::String> workers;
        for (int i = 0; i < kServerThreads; ++i)
            workers.push_back(("W" + std::to_string(i)).c_str());
        _engine.Initialize(&_manager, workers);
        for (const Tamsel::String& worker : workers)
            _engine.AddServiceInfo(ServiceInfoBase(worker, SRawAddr("127.0.0.1", 0), true, eProtocolTCP, 2, worker, "", 0, -1));
        _engine.Start();
        for (std::size_t i = 0; i < accepted.size(); ++i) {
            sockaddr_in peer{};
            socklen_t length = sizeof(peer);
            ::getpeername(accepted[i], reinterpret_cast<sockaddr*>(&peer), &length);
            InetAddr remote;
            remote = peer;
            _engine.GetImp().AssignAcceptedLink(accepted[i], remote, _engine.GetServiceInfo(workers[i % workers.size()]));
        }
        WaitForLinks(_manager.links, static_cast<int>(accepted.size()));
    }
    ~SelectServer()
    {
        _engine.SendStop();
        _engine.Wait();
    }

private:
    EchoManager _manager;
    Network_Reactor _engine;
};

// ---- the completion-port engine ------------------------------------------------------------------

// The accepted ends opened as the completion-port engine's acceptor opens them, on as many
// threads as the select engine has workers.
class ProactorServer {
public:
    explicit ProactorServer(const std::vector<int>& accepted)
    {
        _engine.Initialize(&_manager, kServerThreads, 0);
        _engine.AddServiceInfo(ServiceInfoBase("echo", SRawAddr("127.0.0.1", 0), true, eProtocolTCP, 2, "", "", 0, -1));
        _engine.Start();
        ServiceInfo* service = _engine.GetServiceInfo("echo");
        for (int socket : accepted)
            OpenAcceptedLink(service, socket);
        WaitForLinks(_manager.links, static_cast<int>(accepted.size()));
    }
    ~ProactorServer()
    {
        _engine.SendStop();
        _engine.Wait();
    }

private:
    EchoManager _manager;
    Network_Proactor _engine;
};

// ---- Asio ----------------------------------------------------------------------------------------

// Writes a copy of each frame back while it reads the next; one strand per link.
class AsioEchoLink : public AsioFrameLink {
public:
    AsioEchoLink(asio::io_context& io, int socket) : AsioFrameLink(io, nullptr)
    {
        this->socket.assign(asio::ip::tcp::v4(), socket);
    }

protected:
    void _OnFrame(Frame& frame) override { _Write(frame); }
};

class AsioServer {
public:
    explicit AsioServer(const std::vector<int>& accepted)
    {
        for (int socket : accepted)
            std::make_shared<AsioEchoLink>(_io, socket)->Read();
        _threads.Start(kServerThreads);
    }

private:
    asio::io_context _io;
    AsioThreads _threads{_io};
};

// Asio's server, plus one bare thread for each reactor of the select engine (its workers and its
// global reactor) that does nothing but wake every 30 ms: the least that the engine's logic tick
// costs a silent server, whatever the engine does in it.
class AsioWithLogicTicks {
public:
    explicit AsioWithLogicTicks(const std::vector<int>& accepted) : _server(accepted)
    {
        for (int i = 0; i < kServerThreads + 1; ++i)
            _ticks.emplace_back([](const std::stop_token& stop) {
                while (!stop.stop_requested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
            });
    }

private:
    AsioServer _server;
    std::vector<std::jthread> _ticks;
};

// ---- the runs ------------------------------------------------------------------------------------

struct SCase {
    std::uint32_t frameSize;
    int links;
};

std::uint32_t FramesPerLink(const SCase& row, bool latency)
{
    const std::uint32_t perLink = row.frameSize <= 1024 ? 4000 : 400;
    return latency ? perLink / 4 : perLink;
}

double Quantile(std::vector<std::uint64_t>& trips, double q)
{
    if (trips.empty())
        return 0;
    std::sort(trips.begin(), trips.end());
    return static_cast<double>(trips[std::min(trips.size() - 1, static_cast<std::size_t>(q * static_cast<double>(trips.size())))]);
}

// Latency runs report the p50 round trip as their time, so that the printed ratio compares
// medians; throughput runs report the time of their batch.
template <class Server>
void Echo(benchmark::State& state, SCase row, bool latency)
{
    SPairs pairs = ConnectPairs(row.links);
    Server server(pairs.accepted);
    Driver driver(pairs.clients, row.frameSize);
    const std::uint32_t perLink = FramesPerLink(row, latency);
    const std::uint32_t window = latency ? 1 : kThroughputWindow;
    std::vector<std::uint64_t> trips;
    std::vector<std::uint64_t> all;
    driver.Run(perLink, window, trips);
    for (auto _ : state) {
        trips.clear();
        const Clock::time_point start = Clock::now();
        driver.Run(perLink, window, trips);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        all.insert(all.end(), trips.begin(), trips.end());
        state.SetIterationTime(latency ? Quantile(trips, 0.5) * 1e-9 : seconds);
    }
    const auto frames = static_cast<std::int64_t>(state.iterations()) * perLink * row.links;
    if (!latency) {
        state.SetItemsProcessed(frames);
        state.SetBytesProcessed(frames * row.frameSize);
    }
    state.counters["p50_us"] = Quantile(all, 0.50) / 1000;
    state.counters["p99_us"] = Quantile(all, 0.99) / 1000;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The CPU time the whole process uses in one second while 64 links of the server stay silent
// (this thread sleeps meanwhile); reported as the iteration's time.
template <class Server>
void Idle(benchmark::State& state)
{
    SPairs pairs = ConnectPairs(64);
    Server server(pairs.accepted);
    Driver driver(pairs.clients, 64);
    std::vector<std::uint64_t> trips;
    // Every link has written once, then nothing moves.
    driver.Run(1, 1, trips);
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double used = ProcessCpuSeconds() - before;
        state.SetIterationTime(std::max(used, 1e-6));
        state.counters["cpu_ms_per_s"] = used * 1000;
    }
}

std::string CaseName(const char* what, const SCase& row)
{
    const std::string size = row.frameSize < 1024 ? std::to_string(row.frameSize) + "B"
                                                   : std::to_string(row.frameSize / 1024) + "KiB";
    return std::string(what) + "/" + size + "/" + std::to_string(row.links) + "link";
}

template <class Server>
void Register(const std::string& name, bool latency, SCase row)
{
    benchmark::RegisterBenchmark(name.c_str(), [row, latency](benchmark::State& state) { Echo<Server>(state, row, latency); })
        ->UseManualTime()
        ->Iterations(latency ? 20 : 5)
        ->Unit(benchmark::kMicrosecond);
}

const bool g_registered = [] {
    for (const bool latency : {true, false}) {
        for (const std::uint32_t frameSize : {64u, 16384u}) {
            for (const int links : {1, 16}) {
                const SCase row{frameSize, links};
                const std::string name = CaseName(latency ? "SelectEchoLatency" : "SelectEchoThroughput", row);
                Register<SelectServer>(name + "[ours]", latency, row);
                Register<AsioServer>(name + "[peer]", latency, row);
                const std::string against = CaseName(latency ? "SelectVsCompletionPortLatency" : "SelectVsCompletionPortThroughput", row);
                Register<SelectServer>(against + "[ours]", latency, row);
                Register<ProactorServer>(against + "[peer]", latency, row);
            }
        }
    }
    for (const auto& [name, idle] : {std::pair{"SelectIdle64Links[ours]", &Idle<SelectServer>},
                                     std::pair{"SelectIdle64Links[peer]", &Idle<AsioServer>},
                                     std::pair{"SelectIdleVsLogicTickFloor64Links[ours]", &Idle<SelectServer>},
                                     std::pair{"SelectIdleVsLogicTickFloor64Links[peer]", &Idle<AsioWithLogicTicks>},
                                     std::pair{"SelectVsCompletionPortIdle64Links[ours]", &Idle<SelectServer>},
                                     std::pair{"SelectVsCompletionPortIdle64Links[peer]", &Idle<ProactorServer>}})
        benchmark::RegisterBenchmark(name, idle)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
