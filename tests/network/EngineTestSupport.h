#pragma once

// Helpers for the tests of the completion-port engine over loopback: a listener that plays the
// peer, a manager that records the links and failed connects it is told of, a running engine,
// and the server end of a connection made as an acceptor makes it.

#include "ProactorTestSupport.h"
#include "SessionTestSupport.h"

#include "network/INetwork.h"
#include "network/LinkCloseReason.h"
#include "network/ServiceInfo.h"
#include "network/proactor/NetworkProactor.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorTCPServiceHandler.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace EngineTest {

using namespace Network;
using Network::Testing::Bytes;
using ProactorTest::kHangGuard;

// A listening socket on 127.0.0.1. A thread takes every connection and keeps it for the test, or
// closes it at once; or connections only wait in the backlog.
class Listener {
public:
    enum class EAccept { eKeep, eClose, eNone };

    explicit Listener(int backlog = 128, EAccept accept = EAccept::eKeep);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::uint16_t Port() const { return m_port; }
    // The next accepted connection (blocking, with a guard against hangs); -1 when none came.
    int NextAccepted();
    std::size_t AcceptedCount();
    // Closes every accepted connection that the test did not take.
    void CloseAccepted();

private:
    int m_socket = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<int> m_waiting;
    std::size_t m_accepted = 0;
};

// Records the links the engine opens and the connects that fail. Link handlers are
// RecordingHandlers unless a factory is given.
class EngineManager : public ILinkEventHandlerManager {
public:
    struct SLink {
        INetworkSession* session = nullptr;
        LinkEventHandlerPtr handler;
    };

    LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo* service, INetworkSession* session) override;
    bool OnTimer(IEventHandler*) override { return true; }
    void OnSignal(IEventHandler*, std::int32_t) override {}
    void OnLogicUpdate(const Tamsel::String&) override {}
    void OnConnectFailed(ServiceInfo* service) override;
    void OnExit() override {}

    bool WaitForLinks(std::size_t count);
    bool WaitForOutcomes(std::size_t count);
    std::vector<SLink> Links();
    int Failures() const { return m_failures.load(); }
    // Links opened or refused, and failed connects.
    std::size_t Outcomes();
    // The n-th link's handler as a RecordingHandler.
    Network::Testing::RecordingHandler& Recorder(std::size_t index);

    std::atomic<bool> refuse{false};
    // Runs first for every new link, on the engine's thread.
    std::function<void(INetworkSession*)> onLink;
    std::function<LinkEventHandlerPtr()> makeHandler;

private:
    std::size_t _Outcomes() const;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SLink> m_links;
    std::size_t m_refused = 0;
    std::atomic<int> m_failures{0};
};

// A started engine with four worker threads; stopped at the end unless the test did.
class RunningEngine {
public:
    explicit RunningEngine(EngineManager& manager, std::int32_t threads = 4);
    ~RunningEngine();

    // Adds a service on 127.0.0.1 and returns the engine's record.
    ServiceInfo* AddService(const char* name, ProtocolType protocol, bool isServer, std::uint16_t port);
    void Stop();

    Network_Proactor engine;

private:
    bool m_stopped = false;
};

// A session on an accepted connection, opened as an acceptor opens it (a new one unless given).
// The reference returned keeps it alive while the test uses it.
AsynchHandlerPtr OpenAcceptedSession(ServiceInfo* service, int socket, Proactor_TCP_Service_Handler* session = nullptr);

// A counted reference to a live session of the engine, so that the test may still use it after the
// engine let it go.
AsynchHandlerPtr CountedRef(INetworkSession* session);

// The socket of a session the engine opened.
SocketHandle SocketOf(INetworkSession* session);

// Plain-socket peer side: every byte, or false when the link broke; one whole frame, or empty
// when the link closed (each with a guard against hangs).
bool SendAll(int socket, const Bytes& bytes);
Bytes ReceiveFrame(int socket);
// True when the peer's end reports the link closed (end of stream or reset) within the guard.
bool SeesClosed(int socket);

} // namespace EngineTest
