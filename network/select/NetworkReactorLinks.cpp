// Network_Reactor_Imp's listeners, connects and link migration.

#include "network/select/NetworkReactorImp.h"

#include "network/CurrentThread.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/reactor/AddressText.h"
#include "network/reactor/Reactor.h"
#include "network/reactor/ReactorWorker.h"
#include "network/select/ReactorAcceptHandler.h"
#include "network/select/ReactorConnectHandler.h"
#include "network/select/ReactorDelayTasks.h"
#include "network/select/ReactorServiceHandlerBase.h"
#include "network/select/ReactorUDPServerManager.h"
#include "network/select/StreamAcceptor.h"

#include <netinet/in.h>
#include <sys/socket.h>

namespace Network {

namespace {


timeval TimeValueOf(std::int32_t milliseconds)
{
    return timeval{static_cast<time_t>(milliseconds / 1000), static_cast<suseconds_t>(milliseconds % 1000) * 1000};
}

} // namespace

// ---- routing -----------------------------------------------------------------------------------

std::int32_t Network_Reactor_Imp::_Route(const char* operation, const char* unexpectedText, ServiceInfo* service,
                                         const std::function<std::int32_t(Reactor*)>& runOn,
                                         const std::function<Reactor_DelayTaskBase*(Reactor_Worker*)>& makeTask)
{
    if (IsStopping()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Network_Reactor_Imp::" << operation << ": Network is stopping.");
        return -1;
    }
    switch (GetGlobalReactor()->CheckCallingThread()) {
    case 0:
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, operation << " is called from global reactor's main thread. Current thread: "
                                                  << CurrentThread());
        break;
    case 2:
        NETLOG(Tamsel::LOG_LEVEL_DEBUG,
               operation << " is called from Other local worker thread. Current thread: " << CurrentThread());
        break;
    default:
        NETLOG(Tamsel::LOG_LEVEL_ERROR, unexpectedText << CurrentThread());
        return -1;
    }
    if (!service)
        return -1;
    Reactor_Worker* worker = GetWorker(service->WorkerName);
    if (!worker)
        return runOn(GetGlobalReactor());
    if (worker->GetReactor()->IsOwnerThread(static_cast<std::int32_t>(CurrentThread())))
        return runOn(worker->GetReactor());
    return worker->Add_DelayTask(makeTask(worker));
}

bool Network_Reactor_Imp::_OnThreadOf(Reactor& reactor, const char* operation)
{
    if (reactor.CheckCallingThread() != 2)
        return true;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, operation << ", calling thread mismatch. thread: " << CurrentThread());
    return false;
}

// ---- TCP ---------------------------------------------------------------------------------------

std::int32_t Network_Reactor_Imp::Add_TCP_Acceptor(ServiceInfo* service, std::int32_t backlog)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, service->Name);
    if (IsStopping()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Network_Reactor_Imp::Add_TCP_Acceptor: Network is stopping.");
        return -1;
    }
    Reactor& reactor = *GetGlobalReactor();
    if (reactor.CheckCallingThread() != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR,
               "Add_TCP_Acceptor should be called from global reactor's main thread. Current thread: "
                   << CurrentThread());
        return -1;
    }
    const InetAddr bindAddress(service->Address.Host, service->Address.Port);
    auto acceptor = std::make_unique<Stream_Acceptor>(backlog);
    auto* handler = new Reactor_AcceptHandler_Stream();
    if (acceptor->Open(service->Address, bindAddress) != INVALID_SOCKET_HANDLE)
        handler->SetHandle(acceptor->GetSocket());
    // Refused too when the acceptor could not open: the handler then has no socket.
    if (reactor.RegisterHandler(handler) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "RegisterHandler failed.");
        delete handler;
        return -1;
    }
    if (handler->Open(this, acceptor.get(), service) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Open Acceptor handler failed.");
        reactor.RemoveHandler(handler, true);
        return -1;
    }
    // A port of 0 was given one by the system: the record shows it from now on.
    service->Address.Port = acceptor->GetAddress().Port;
    NETLOG(Tamsel::LOG_LEVEL_INFO,
           "Waiting TCP connections, on [" << service->Address.Host << ":" << service->Address.Port << "]");
    _acceptors.push_back(SStreamAccepetInfo{std::move(acceptor), handler});
    return 0;
}

std::int32_t Network_Reactor_Imp::TCP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, serviceName);
    ServiceInfo* service = IsStopping() ? nullptr : GetServiceInfo(serviceName);
    return _Route(
        "TCP_Connect", "This should not happen. Current thread: ", service,
        [&](Reactor* reactor) { return TCP_Connect_Internal(service, reactor, timeoutMilliseconds); },
        [&](Reactor_Worker* worker) { return new Reactor_DelayTask_TCPConnect(worker, timeoutMilliseconds, service); });
}

void Network_Reactor_Imp::ReportConnectFailed(ServiceInfo* service)
{
    if (IsStopping()) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "the engine stops, no report: " << (service ? service->Name : ""));
        return;
    }
    if (_manager)
        _manager->OnConnectFailed(service);
}

std::int32_t Network_Reactor_Imp::TCP_Connect_Internal(ServiceInfo* service, Reactor* reactor,
                                                       std::int32_t timeoutMilliseconds)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!service || !reactor || !_OnThreadOf(*reactor, "TCP_Connect_Internal"))
        return -1;
    const SocketHandle socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to create socket or set nonblocking.");
        return -1;
    }
    auto* handler = new Reactor_TCP_Connect_Handler(this, service);
    handler->SetHandle(socket);
    if (reactor->RegisterHandler(handler) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Register client handler failed.");
        // Its last reference: the socket is closed with it.
        handler->Release();
        return -1;
    }
    const timeval timeout = TimeValueOf(timeoutMilliseconds);
    switch (_connector.Connect(socket, *reactor, InetAddr(service->Address.Host, service->Address.Port), &timeout)) {
    case 0:
        NETLOG(Tamsel::LOG_LEVEL_INFO, "connect success immediately.");
        return 1;
    case 1:
        return 0;
    default:
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "connect to server failed.");
        reactor->RemoveHandler(handler, true);
        return -1;
    }
}

// ---- UDP ---------------------------------------------------------------------------------------

std::int32_t Network_Reactor_Imp::Add_UDP_Listener(ServiceInfo* service)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, service ? service->Name : "");
    return _Route(
        "Add_UDP_Listener", "Add_UDP_Listener, This should not happen. Current thread: ", service,
        [&](Reactor* reactor) { return Add_UDP_Listener_Internal(reactor, service); },
        [&](Reactor_Worker* worker) { return new Reactor_DelayTask_UDPServerStart(worker, service); });
}

std::int32_t Network_Reactor_Imp::Add_UDP_Listener_Internal(Reactor* reactor, ServiceInfo* service)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!service || !reactor || !_OnThreadOf(*reactor, "Add_UDP_Listener_Internal"))
        return -1;
    const SRawAddr configured = service->Address;
    {
        Tamsel::ScopedLock lock(_udpListenersLock);
        if (!_udpListeners.emplace(configured, nullptr).second) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Listener already exist.");
            return -1;
        }
    }
    auto giveUp = [&](const char* text) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, text);
        Tamsel::ScopedLock lock(_udpListenersLock);
        _udpListeners.erase(configured);
        return -1;
    };
    auto* handler = new Reactor_AcceptHandler_Dgram();
    if (handler->Open(this, service) != 0) {
        delete handler;
        return giveUp("Open UDP Accept handler failed.");
    }
    if (reactor->RegisterHandler(handler) != 0) {
        delete handler;
        return giveUp("RegisterHandler failed.");
    }
    // Write events only while a peer has something queued.
    if (reactor->RegisterEvents(handler, EV_READ) != 0) {
        reactor->RemoveHandler(handler, true);
        return giveUp("RegisterEvent failed.");
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO,
           "Waiting UDP connections, on [" << service->Address.Host << ":" << service->Address.Port << "]");
    {
        Tamsel::ScopedLock lock(_udpServerManagersLock);
        auto& manager = _udpServerManagers[service->WorkerName];
        if (!manager)
            manager = std::make_unique<Reactor_UDP_Server_Manager>();
    }
    Tamsel::ScopedLock lock(_udpListenersLock);
    _udpListeners.erase(configured);
    _udpListeners[service->Address] = handler;
    return 0;
}

std::int32_t Network_Reactor_Imp::UDP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, serviceName);
    ServiceInfo* service = IsStopping() ? nullptr : GetServiceInfo(serviceName);
    return _Route(
        "UDP_Connect", "UDP_Connect, This should not happen. Current thread: ", service,
        [&](Reactor* reactor) { return UDP_Connect_Internal(reactor, service, timeoutMilliseconds); },
        [&](Reactor_Worker* worker) { return new Reactor_DelayTask_UDP_Connect(worker, timeoutMilliseconds, service); });
}

std::int32_t Network_Reactor_Imp::UDP_Connect_Internal(Reactor* reactor, ServiceInfo* service,
                                                       std::int32_t timeoutMilliseconds)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!service || !reactor || !_OnThreadOf(*reactor, "UDP_Connect_Internal"))
        return -1;
    auto* handler = new Reactor_UDP_Connect_Handler(this, service);
    if (handler->Open(service->Address) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "UDP_Connect_Internal, open failed.");
        handler->Release();
        return -1;
    }
    if (reactor->RegisterHandler(handler) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "UDP_Connect_Internal, RegisterHandler failed.");
        handler->Release();
        return -1;
    }
    if (handler->StartWatching(TimeValueOf(timeoutMilliseconds)) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "UDP_Connect_Internal, RegisterEvent failed.");
        reactor->RemoveHandler(handler, true);
        return -1;
    }
    const char probe[2] = {'h', '\0'};
    handler->SendMsgBinaryNoHeader(probe, sizeof(probe));
    return 0;
}

// ---- migration ---------------------------------------------------------------------------------

std::int32_t Network_Reactor_Imp::MigrateLinkEvent(const LinkEventHandlerPtr& link, const Tamsel::String& workerName)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (workerName.empty() || workerName == kGlobalName) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Migrate to Global is not permit.");
        return -1;
    }
    const NetworkSessionPtr counted = link ? link->GetSession() : NetworkSessionPtr();
    auto* session = dynamic_cast<Reactor_Service_Handler_Base*>(counted.get());
    if (!session) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "LinkEventHandler is not initialized yet.");
        return -1;
    }
    if (!session->CanMigrate()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "this Handler can not be migrated.");
        return -1;
    }
    if (session->IsMigrating()) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "LinkEventHandler is already in migrating state.");
        return -1;
    }
    const Tamsel::String from = session->GetWorkerName();
    if (from == workerName) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "already in this worker: " << workerName);
        return -1;
    }
    Reactor_Worker* target = GetWorker(workerName);
    if (!target) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "To worker is NOT invalid. " << workerName);
        return -1;
    }
    Reactor_Thread_Unit* source = GetUnit(from);
    const std::uint32_t threadId =
        GetWorker(from) ? static_cast<std::uint32_t>(GetWorker(from)->GetThreadId()) : CurrentThread();
    if (!source || session->HandleMigrateLeave(threadId) == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR,
               "leave failed, handler " << AddressText(link.get()) << ", thread " << CurrentThread());
        return -1;
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Migration starts from thread: " << CurrentThread() << ", for LinkHandler: "
                                                                    << AddressText(link.get()));
    // Handed on through the link's own unit: the join cannot start before the turn that serves the
    // link here, which may still deliver frames it has read, is over.
    return source->Add_DelayTask(
        new Reactor_DelayTask_HandOver(source, new Reactor_DelayTask_LinkEventMigrate(target, link)));
}

} // namespace Network
