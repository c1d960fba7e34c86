#pragma once

// Helpers for the tests of the select engine over loopback: a manager that records the links it
// is told of, an engine with named workers, connections whose accepted end goes to the engine
// and whose other end the test drives with plain blocking sockets.

#include "ProactorTestSupport.h"
#include "SessionTestSupport.h"

#include "network/INetwork.h"
#include "network/ServiceInfo.h"
#include "network/posix/Reactor_Select.h"
#include "network/select/NetworkReactor.h"
#include "network/select/NetworkReactorImp.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace SelectTest {

using namespace Network;
using Network::Testing::Bytes;

using ProactorTest::kHangGuard;
using ProactorTest::RunOnUnit;
using ProactorTest::WaitUntil;

// Records every link, timer expiry and logic tick. Link handlers are RecordingHandlers unless a
// factory is given.
class SelectManager : public ILinkEventHandlerManager {
public:
    struct SLink {
        INetworkSession* session = nullptr;
        LinkEventHandlerPtr handler;
    };

    LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo* service, INetworkSession* session) override;
    bool OnTimer(IEventHandler* timer) override;
    void OnSignal(IEventHandler*, std::int32_t) override {}
    void OnLogicUpdate(const Tamsel::String& workerName) override;
    void OnConnectFailed(ServiceInfo*) override { ++m_connectFailures; }
    void OnExit() override {}

    bool WaitForLinks(std::size_t count);
    std::vector<SLink> Links();
    Network::Testing::RecordingHandler& Recorder(std::size_t index);
    int TimerExpiries() const { return m_timerExpiries.load(); }
    int ConnectFailures() const { return m_connectFailures.load(); }
    std::set<std::string> TickedWorkers();

    std::atomic<bool> refuse{false};
    std::atomic<bool> timerAnswer{true};
    std::function<LinkEventHandlerPtr()> makeHandler;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SLink> m_links;
    std::set<std::string> m_tickedWorkers;
    std::atomic<int> m_timerExpiries{0};
    std::atomic<int> m_connectFailures{0};
};

// The client end of a loopback connection, blocking with time-outs; closed with the object.
class ClientSocket {
public:
    explicit ClientSocket(int socket = -1) : m_socket(socket) {}
    ~ClientSocket();
    ClientSocket(ClientSocket&& other) noexcept;
    ClientSocket& operator=(ClientSocket&& other) noexcept;
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    int Get() const { return m_socket; }
    bool SendAll(const Bytes& bytes) const;
    // One whole frame (header and payload), or empty when the link closed or nothing came in time;
    // only the header when its length is beyond any frame a session sends.
    Bytes ReceiveFrame() const;
    // True when the peer closed the link (end of stream or reset) within the guard.
    bool SeesClosed() const;

private:
    int m_socket;
};

// A connected pair over 127.0.0.1: the client end for the test, the accepted end (and its peer
// address) for the engine.
struct SLoopback {
    ClientSocket client;
    int accepted = -1;
    InetAddr peer;
};
SLoopback ConnectLoopback();

// An initialised engine with the named workers; its workers run, its global reactor runs in the
// test's RunOnce calls. Stopped, joined and deleted at the end.
class SelectEngine {
public:
    SelectEngine(SelectManager& manager, const std::vector<std::string>& workers);
    ~SelectEngine();

    // A server service on 127.0.0.1 for the worker ("Global" or an unknown name: the global reactor).
    ServiceInfo* AddService(const char* name, ProtocolType protocol, const char* worker);
    // A client service that reaches 127.0.0.1 on the port.
    ServiceInfo* AddClient(const char* name, ProtocolType protocol, const char* worker, std::uint16_t port);
    // Hands an accepted connection of the service to the engine and waits for its link handler,
    // running the global reactor meanwhile. The client end. With small buffers both kernels hold
    // little, so that a sender soon finds the link full.
    ClientSocket OpenLink(ServiceInfo* service, bool smallBuffers = false);
    // Runs the global reactor until the condition holds; false when the guard ran out first.
    bool PumpUntil(const std::function<bool()>& condition);
    // Reads whole frames from the client end while the global reactor runs, until there are that
    // many, the link closes or the guard runs out.
    std::vector<Bytes> ReceiveFrames(const ClientSocket& client, std::size_t count);
    void Stop();

    SelectManager& manager;
    std::unique_ptr<Network_Reactor> engine;

private:
    bool m_stopped = false;
};

// The capacity of the select backends made while it lives (the process-wide setting).
class ScopedBackendCapacity {
public:
    explicit ScopedBackendCapacity(std::int32_t entries) : m_previous(GetSelectBackendCapacity())
    {
        SetSelectBackendCapacity(entries);
    }
    ~ScopedBackendCapacity() { SetSelectBackendCapacity(m_previous); }
    ScopedBackendCapacity(const ScopedBackendCapacity&) = delete;
    ScopedBackendCapacity& operator=(const ScopedBackendCapacity&) = delete;

private:
    std::int32_t m_previous;
};

// Whether every session of the service has gone, read under the service's lock (its limit is
// set to one link for that).
bool AllLinksGone(ServiceInfo& service);

// A frame of kind 0 whose payload starts with the 4-byte little-endian tag and is filled with bytes
// derived from it, so that any corruption shows.
Bytes TaggedFrame(std::uint32_t tag, std::uint32_t payloadSize);
// The tag of such a frame, or -1 when its payload does not match its tag.
std::int64_t TagOf(const Bytes& frame);

} // namespace SelectTest
