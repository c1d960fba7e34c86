#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/ThreadMutex.h"
#include "network/ILinkEventHandler.h"
#include "network/InetAddr.h"
#include "network/posix/SockUtil.h"
#include "network/reactor/ReactorThreadUnit.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace Network {

class Reactor_UDP_Server_Manager;
class Reactor_Worker;
class ServiceInfo;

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

    // The work that the delay tasks carry to a worker: connects and UDP listeners open on the given
    // reactor. This engine does not open them yet: each answers -1 with an Error line.
    std::int32_t TCP_Connect_Internal(ServiceInfo* service, Reactor* reactor, std::int32_t timeoutMilliseconds);
    std::int32_t Add_UDP_Listener_Internal(Reactor* reactor, ServiceInfo* service);
    std::int32_t UDP_Connect_Internal(Reactor* reactor, ServiceInfo* service, std::int32_t timeoutMilliseconds);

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
    // The thread rule of the global reactor's own registrations: its thread, or before it has run.
    bool _OnGlobalThread(const char* operation);
    std::int32_t _RemoveGlobalHandler(const char* operation, IEventHandler* handler);
    std::int32_t _AddWorker(const Tamsel::String& name);

    std::atomic<bool> _stopping{false};
    ILinkEventHandlerManager* _manager = nullptr;
    std::unique_ptr<Reactor_Global_Unit> _globalUnit;
    Tamsel::ThreadMutex _servicesLock;
    std::map<Tamsel::String, std::unique_ptr<ServiceInfo>> _services;
    // Filled by Initialize only; iterated in name order.
    Tamsel::ThreadMutex _workersLock;
    std::map<Tamsel::String, std::unique_ptr<Reactor_Worker>> _workers;
    Tamsel::ThreadMutex _udpServerManagersLock;
    std::map<Tamsel::String, std::unique_ptr<Reactor_UDP_Server_Manager>> _udpServerManagers;
};

} // namespace Network
