#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/ThreadMutex.h"
#include "network/ILinkEventHandler.h"
#include "network/InetAddr.h"
#include "network/SRawAddr.h"
#include "network/ServiceTable.h"
#include "network/posix/SockUtil.h"
#include "network/reactor/ReactorThreadUnit.h"
#include "network/select/Connector.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Network {

class Reactor_AcceptHandler_Dgram;
class Reactor_AcceptHandler_Stream;
class Reactor_UDP_Server_Manager;
class Reactor_Worker;
class ServiceInfo;
class Stream_Acceptor;

// The global reactor with its task queue and wake-up pair, but no thread of its own: the
// application's thread drives it through RunOnce or RunBlocked.
class Reactor_Global_Unit : public Reactor_Thread_Unit {
public:
    Reactor_Global_Unit();
    std::int32_t Initialize() override;
};

// Everything behind the select engine: the global reactor and its logic tick, the named workers,
// the service records and the UDP peer tables. Locks: the services table's before the workers
// table's, never the other way round.
class Network_Reactor_Imp : public Tamsel::Object {
public:
    static constexpr const char* kGlobalName = "Global";

    Network_Reactor_Imp();
    // Workers first (their links close), then the global reactor, the UDP tables and the services,
    // which outlive every session that refers to them.
    ~Network_Reactor_Imp() override;
    Network_Reactor_Imp(const Network_Reactor_Imp&) = delete;
    Network_Reactor_Imp& operator=(const Network_Reactor_Imp&) = delete;

    std::int32_t Initialize(ILinkEventHandlerManager* manager, const Tamsel::Vector<Tamsel::String>& workerNames);
    // Takes the record; -1 (the record dropped) when the name is taken or its key cannot be made.
    std::int32_t AddServiceInfo(std::unique_ptr<ServiceInfo> service);
    ServiceInfo* GetServiceInfo(const Tamsel::String& name);
    ServiceTable& Services() { return _services; }
    std::int32_t Start();
    std::int32_t RunBlocked();
    std::int32_t RunOnce(std::int32_t milliseconds);
    void SendStop();
    void Wait();

    // On the global reactor's thread, or before it has run (else null or -1 with an Error line).
    IEventHandler* RegisterSignal(std::int32_t signalNumber);
    std::int32_t UnRegisterSignal(IEventHandler* handler);
    IEventHandler* RegisterTimer(std::int32_t periodMilliseconds, bool repeat);
    std::int32_t UnRegisterTimer(IEventHandler* handler);

    // An accepted stream connection of a server service becomes a session: handed to the service's
    // worker as a delay task, or opened at once on the global reactor, whose thread the caller
    // must then be on. 0 when handed over or opened; -1 (socket closed) otherwise.
    std::int32_t AssignAcceptedLink(SocketHandle socket, const InetAddr& peer, ServiceInfo* service);
    // Opens an accepted connection as a session on the given reactor, on that reactor's thread:
    // its service, its addresses (the peer, then the service's own host and port), registration
    // and the link handler. -1 after an Error line (the second text names the failed events step)
    // when it cannot be registered; the socket is closed then.
    std::int32_t OpenAcceptedLink(Reactor* reactor, SocketHandle socket, const InetAddr& peer, ServiceInfo* service,
                                  const char* eventsFailure);

    // A TCP listener on the global reactor, from its thread (or before it has run). 0 or -1.
    std::int32_t Add_TCP_Acceptor(ServiceInfo* service, std::int32_t backlog);
    // From any thread: run at once for a service on "Global" (from the global reactor's thread
    // only) or when the caller is the service's worker, else handed to the worker as a delay task
    // (0: a connect then ends in a link or one OnConnectFailed; a listener's outcome shows in the
    // log). TCP_Connect answers 1 when the connect completed inside the call.
    std::int32_t TCP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds);
    std::int32_t Add_UDP_Listener(ServiceInfo* service);
    std::int32_t UDP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds);

    // A connect that was reported started has failed: the manager hears OnConnectFailed once,
    // unless the engine is stopping (a stop ends pending connects without a word).
    void ReportConnectFailed(ServiceInfo* service);
    // The same work on the given reactor, on its thread (or before it has run). Whatever fails
    // leaves no socket open and no handler registered.
    std::int32_t TCP_Connect_Internal(ServiceInfo* service, Reactor* reactor, std::int32_t timeoutMilliseconds);
    std::int32_t Add_UDP_Listener_Internal(Reactor* reactor, ServiceInfo* service);
    std::int32_t UDP_Connect_Internal(Reactor* reactor, ServiceInfo* service, std::int32_t timeoutMilliseconds);

    // On the thread that serves the link: it leaves its reactor and joins the named worker's on
    // that worker's thread, where the link handler hears OnMigrated. 0 when under way, -1 when
    // refused (the link stays where it was).
    std::int32_t MigrateLinkEvent(const LinkEventHandlerPtr& link, const Tamsel::String& workerName);

    // Null for "Global" and for names without a worker.
    Reactor_Worker* GetWorker(const Tamsel::String& name);
    // The unit that serves a worker name: the worker, or the global unit for "Global".
    Reactor_Thread_Unit* GetUnit(const Tamsel::String& workerName);
    // The unit whose reactor it is, or null.
    Reactor_Thread_Unit* UnitOf(const Reactor* reactor);
    Reactor* GetGlobalReactor() { return _globalUnit->GetReactor(); }
    ILinkEventHandlerManager* GetManager() const { return _manager; }
    Reactor_UDP_Server_Manager* GetUDPServerManager(const Tamsel::String& workerName);
    bool IsStopping() const { return _stopping.load(std::memory_order_acquire); }

private:
    struct SStreamAccepetInfo {
        std::unique_ptr<Stream_Acceptor> acceptor;
        // Owned by the global reactor.
        Reactor_AcceptHandler_Stream* handler;
    };

    // The routing that TCP_Connect, Add_UDP_Listener and UDP_Connect share: refused while
    // stopping or before Initialize, run here for "Global" or on the worker's own thread, else
    // the task (made only then) goes to the worker.
    std::int32_t _Route(const char* operation, const char* unexpectedText, ServiceInfo* service,
                        const std::function<std::int32_t(Reactor*)>& runOn,
                        const std::function<Reactor_DelayTaskBase*(Reactor_Worker*)>& makeTask);
    // The common first step of the work on a reactor: its own thread, or before it has run.
    bool _OnThreadOf(Reactor& reactor, const char* operation);
    // The thread rule of the global reactor's own registrations: its thread, or before it has run.
    bool _OnGlobalThread(const char* operation);
    std::int32_t _RemoveGlobalHandler(const char* operation, IEventHandler* handler);
    std::int32_t _AddWorker(const Tamsel::String& name);

    std::atomic<bool> _stopping{false};
    ILinkEventHandlerManager* _manager = nullptr;
    std::unique_ptr<Reactor_Global_Unit> _globalUnit;
    ServiceTable _services;
    // Filled by Initialize only; iterated in name order.
    Tamsel::ThreadMutex _workersLock;
    std::map<Tamsel::String, std::unique_ptr<Reactor_Worker>> _workers;
    Tamsel::ThreadMutex _udpServerManagersLock;
    std::map<Tamsel::String, std::unique_ptr<Reactor_UDP_Server_Manager>> _udpServerManagers;
    // Appended to on the global reactor's thread; released after it has ended.
    std::vector<SStreamAccepetInfo> _acceptors;
    Tamsel::ThreadMutex _udpListenersLock;
    // Owned by their reactors; an entry reserves its address while its listener opens.
    std::map<SRawAddr, Reactor_AcceptHandler_Dgram*> _udpListeners;
    Connector _connector;
};

} // namespace Network
