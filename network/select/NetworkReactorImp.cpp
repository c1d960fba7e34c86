#include "network/select/NetworkReactorImp.h"

#include "network/CurrentThread.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/reactor/AddressText.h"
#include "network/reactor/Reactor.h"
#include "network/reactor/ReactorTimerHandlers.h"
#include "network/reactor/ReactorWorker.h"
#include "network/select/ReactorAcceptHandler.h"
#include "network/select/ReactorDelayTasks.h"
#include "network/select/ReactorTCPServiceHandlerServer.h"
#include "network/select/ReactorUDPServerManager.h"
#include "network/select/StreamAcceptor.h"

#include <cerrno>

namespace Network {

Reactor_Global_Unit::Reactor_Global_Unit() : Reactor_Thread_Unit(Network_Reactor_Imp::kGlobalName) {}

std::int32_t Reactor_Global_Unit::Initialize()
{
    return _InitializeReactor();
}

Network_Reactor_Imp::Network_Reactor_Imp() : _globalUnit(std::make_unique<Reactor_Global_Unit>()) {}

Network_Reactor_Imp::~Network_Reactor_Imp()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    for (auto& [name, worker] : _workers) {
        // The owner should have stopped and joined it; a worker still running is ended here, as a
        // reactor must not be destroyed under its own thread.
        if (worker->GetReactor()->IsRunning()) {
            NETLOG(Tamsel::LOG_LEVEL_WARNING, "worker still running at destruction: " << name);
            worker->Stop();
            worker->Wait();
        }
        worker.reset();
    }
    if (Reactor::GetSignalReactor() == GetGlobalReactor())
        Reactor::SetSignalReactor(nullptr);
    // Tasks still queued for the global reactor get their exit, then every handler on it: the
    // listeners close their sockets, which their acceptors then no longer hold.
    _globalUnit.reset();
    _acceptors.clear();
    {
        Tamsel::ScopedLock lock(_udpListenersLock);
        _udpListeners.clear();
    }
    {
        Tamsel::ScopedLock lock(_udpServerManagersLock);
        _udpServerManagers.clear();
    }
    _services.Clear();
}

std::int32_t Network_Reactor_Imp::Initialize(ILinkEventHandlerManager* manager,
                                             const Tamsel::Vector<Tamsel::String>& workerNames)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _manager = manager;
    if (_globalUnit->Initialize() != 0)
        return -1;
    Reactor::SetSignalReactor(GetGlobalReactor());
    constexpr const char* kTickFailure = "failed to register GlobalLogicUpdate timer: ";
    if (!RegisterArmedTimer(*GetGlobalReactor(), new Reactor_Timer_Handler_Global_Logic_Update(manager), kTickFailure,
                            kTickFailure))
        return -1;
    for (const Tamsel::String& name : workerNames)
        _AddWorker(name);
    return 0;
}

std::int32_t Network_Reactor_Imp::_AddWorker(const Tamsel::String& name)
{
    if (name == kGlobalName) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Invalid worker names. Global Reactor name is reserved!");
        return -1;
    }
    Tamsel::ScopedLock lock(_workersLock);
    if (_workers.count(name) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Duplicated worker names: " << name);
        return -1;
    }
    auto worker = std::make_unique<Reactor_Worker>(name, this);
    if (worker->Initialize() != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "initialize worker failed: " << name);
        return -1;
    }
    _workers.emplace(name, std::move(worker));
    return 0;
}

std::int32_t Network_Reactor_Imp::AddServiceInfo(std::unique_ptr<ServiceInfo> service)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, service->Name);
    return _services.Add(std::move(service), [this](ServiceInfo& added) {
        if (GetWorker(added.WorkerName))
            return;
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "worker " << added.WorkerName << " does NOT exist. Change to global "
                                                    << kGlobalName << " .");
        added.WorkerName = kGlobalName;
    });
}

ServiceInfo* Network_Reactor_Imp::GetServiceInfo(const Tamsel::String& name)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, name);
    return _services.Find(name);
}

std::int32_t Network_Reactor_Imp::Start()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    for (auto& entry : _workers)
        entry.second->Start();
    return 0;
}

std::int32_t Network_Reactor_Imp::RunBlocked()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    Start();
    return GetGlobalReactor()->Run(-1);
}

std::int32_t Network_Reactor_Imp::RunOnce(std::int32_t milliseconds)
{
    return GetGlobalReactor()->RunOnce(milliseconds);
}

void Network_Reactor_Imp::SendStop()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _stopping.store(true, std::memory_order_release);
    {
        Tamsel::ScopedLock lock(_workersLock);
        for (auto& entry : _workers)
            entry.second->Stop();
    }
    GetGlobalReactor()->Exit();
}

void Network_Reactor_Imp::Wait()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    for (auto& entry : _workers)
        entry.second->Wait();
}

bool Network_Reactor_Imp::_OnGlobalThread(const char* operation)
{
    // 1 answers for a reactor that is no longer the signal reactor: still its own thread.
    if (GetGlobalReactor()->CheckCallingThread() != 2)
        return true;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, operation << " must be called from global reactor's thread. current thread: "
                                              << CurrentThread());
    return false;
}

IEventHandler* Network_Reactor_Imp::RegisterSignal(std::int32_t signalNumber)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, signalNumber);
    if (!_OnGlobalThread("RegisterSignal"))
        return nullptr;
    auto* handler = new Reactor_Signal_Handler(_manager, signalNumber);
    Reactor& reactor = *GetGlobalReactor();
    if (reactor.RegisterHandler(handler) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register signal handler, errno: " << errno);
        delete handler;
        return nullptr;
    }
    if (reactor.RegisterEvents(handler, EV_SIGNAL) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register signal event, errno: " << errno);
        reactor.RemoveHandler(handler, true);
        return nullptr;
    }
    return handler;
}

std::int32_t Network_Reactor_Imp::UnRegisterSignal(IEventHandler* handler)
{
    return _RemoveGlobalHandler("UnRegisterSignal", handler);
}

IEventHandler* Network_Reactor_Imp::RegisterTimer(std::int32_t periodMilliseconds, bool repeat)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, periodMilliseconds << " , repeat " << (repeat ? 1 : 0));
    if (!_OnGlobalThread("RegisterTimer"))
        return nullptr;
    // The period is carried in 64 bits (seconds and microseconds), so every positive period keeps
    // its length: a 32-bit count of microseconds would wrap after about 35 minutes.
    auto* timer = new Reactor_Timer_Handler(_manager, repeat, static_cast<std::uint32_t>(periodMilliseconds));
    if (!RegisterArmedTimer(*GetGlobalReactor(), timer, "failed to register handler, Handler: ",
                            "failed to register timer event, Handler: "))
        return nullptr;
    return timer;
}

std::int32_t Network_Reactor_Imp::UnRegisterTimer(IEventHandler* handler)
{
    return _RemoveGlobalHandler("UnRegisterTimer", handler);
}

std::int32_t Network_Reactor_Imp::_RemoveGlobalHandler(const char* operation, IEventHandler* handler)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, operation << " " << AddressText(handler));
    if (!_OnGlobalThread(operation) || !handler)
        return -1;
    // Its close step deletes the handler.
    return GetGlobalReactor()->RemoveHandler(handler, true);
}

std::int32_t Network_Reactor_Imp::AssignAcceptedLink(SocketHandle socket, const InetAddr& peer, ServiceInfo* service)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!service) {
        SockUtil::CloseSocket(socket);
        return -1;
    }
    if (Reactor_Worker* worker = GetWorker(service->WorkerName))
        return worker->Add_DelayTask(new Reactor_DelayTask_LinkEventAssign(worker, socket, peer, service));
    if (GetGlobalReactor()->CheckCallingThread() == 2) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "a link on " << kGlobalName
                                                     << " must be opened on global reactor's thread. current thread: "
                                                     << CurrentThread());
        SockUtil::CloseSocket(socket);
        return -1;
    }
    return OpenAcceptedLink(GetGlobalReactor(), socket, peer, service, "failed to ReadWriteEvents");
}

std::int32_t Network_Reactor_Imp::OpenAcceptedLink(Reactor* reactor, SocketHandle socket, const InetAddr& peer,
                                                   ServiceInfo* service, const char* eventsFailure)
{
    auto* session = new Reactor_TCP_Service_Handler_Server(socket, this);
    session->act(service);
    session->addresses(peer, InetAddr(service->Address.Host, service->Address.Port));
    if (reactor == GetGlobalReactor())
        session->SetSessionWorkerName(kGlobalName);
    if (reactor->RegisterHandler(session) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to RegisterHandler");
        session->Release();
        return -1;
    }
    if (session->RegisterReadWriteEvents() != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, eventsFailure);
        reactor->RemoveHandler(session, true);
        return -1;
    }
    return 0;
}

Reactor_Worker* Network_Reactor_Imp::GetWorker(const Tamsel::String& name)
{
    Tamsel::ScopedLock lock(_workersLock);
    const auto found = _workers.find(name);
    return found != _workers.end() ? found->second.get() : nullptr;
}

Reactor_Thread_Unit* Network_Reactor_Imp::GetUnit(const Tamsel::String& workerName)
{
    if (workerName == kGlobalName)
        return _globalUnit.get();
    return GetWorker(workerName);
}

Reactor_Thread_Unit* Network_Reactor_Imp::UnitOf(const Reactor* reactor)
{
    if (reactor == GetGlobalReactor())
        return _globalUnit.get();
    Tamsel::ScopedLock lock(_workersLock);
    for (auto& entry : _workers)
        if (entry.second->GetReactor() == reactor)
            return entry.second.get();
    return nullptr;
}

Reactor_UDP_Server_Manager* Network_Reactor_Imp::GetUDPServerManager(const Tamsel::String& workerName)
{
    Tamsel::ScopedLock lock(_udpServerManagersLock);
    const auto found = _udpServerManagers.find(workerName);
    return found != _udpServerManagers.end() ? found->second.get() : nullptr;
}

} // namespace Network
