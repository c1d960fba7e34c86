#include "network/select/ReactorDelayTasks.h"

#include "network/NetworkLog.h"
#include "network/reactor/ReactorWorker.h"
#include "network/select/NetworkReactorImp.h"
#include "network/select/ReactorServiceHandlerBase.h"

#include <functional>
#include <utility>

namespace Network {

namespace {

// The worker of the select engine that runs the task, or null (after no line of its own).
Reactor_Worker* EngineWorker(Reactor_Thread_Unit* unit)
{
    auto* worker = dynamic_cast<Reactor_Worker*>(unit);
    return worker && worker->GetOwner() ? worker : nullptr;
}

// The caller of a connect handed to a worker was told it started: a connect that cannot start
// here is its failure, reported as one.
std::int32_t StartConnect(Reactor_Thread_Unit* unit, ServiceInfo* service,
                          const std::function<std::int32_t(Network_Reactor_Imp&, Reactor*)>& start)
{
    Reactor_Worker* worker = EngineWorker(unit);
    if (!worker)
        return -1;
    Network_Reactor_Imp& engine = *worker->GetOwner();
    const std::int32_t result = start(engine, worker->GetReactor());
    if (result == -1)
        engine.ReportConnectFailed(service);
    return result;
}

} // namespace

Reactor_DelayTask_LinkEventAssign::Reactor_DelayTask_LinkEventAssign(Reactor_Thread_Unit* unit, SocketHandle socket,
                                                                     const InetAddr& peer, ServiceInfo* service)
    : Reactor_DelayTaskBase(unit), _socket(socket), _peer(peer), _service(service)
{
}

Reactor_DelayTask_LinkEventAssign::~Reactor_DelayTask_LinkEventAssign()
{
    if (_socket != INVALID_SOCKET_HANDLE)
        SockUtil::CloseSocket(_socket);
}

std::int32_t Reactor_DelayTask_LinkEventAssign::HandleDelayTask()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    Reactor_Worker* worker = EngineWorker(_unit);
    if (!worker || !_service)
        return -1;
    const SocketHandle socket = std::exchange(_socket, INVALID_SOCKET_HANDLE);
    return worker->GetOwner()->OpenAcceptedLink(worker->GetReactor(), socket, _peer, _service,
                                                "failed to register RegisterReadWriteEvents");
}

Reactor_DelayTask_LinkEventMigrate::Reactor_DelayTask_LinkEventMigrate(Reactor_Thread_Unit* unit,
                                                                       const LinkEventHandlerPtr& link)
    : Reactor_DelayTaskBase(unit), _link(link)
{
}

std::int32_t Reactor_DelayTask_LinkEventMigrate::HandleDelayTask()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    const NetworkSessionPtr counted = _link ? _link->GetSession() : NetworkSessionPtr();
    auto* session = dynamic_cast<Reactor_Service_Handler_Base*>(counted.get());
    if (!session || !_unit)
        return -1;
    if (session->HandleMigrateJoin(_unit->GetName()) == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "eTCP_LinkEventHandler_Migrate, join failed. Close the EventHandler.");
        session->HandleClose();
        return -1;
    }
    _link->OnMigrated();
    return 0;
}

void Reactor_DelayTask_LinkEventMigrate::HandleExit()
{
    const NetworkSessionPtr counted = _link ? _link->GetSession() : NetworkSessionPtr();
    if (auto* session = dynamic_cast<Reactor_Service_Handler_Base*>(counted.get()))
        session->HandleExit();
}

Reactor_DelayTask_HandOver::Reactor_DelayTask_HandOver(Reactor_Thread_Unit* unit, Reactor_DelayTaskBase* task)
    : Reactor_DelayTaskBase(unit), _task(task)
{
}

Reactor_DelayTask_HandOver::~Reactor_DelayTask_HandOver()
{
    delete _task;
}

std::int32_t Reactor_DelayTask_HandOver::HandleDelayTask()
{
    Reactor_DelayTaskBase* task = std::exchange(_task, nullptr);
    return task && task->GetUnit() ? task->GetUnit()->Add_DelayTask(task) : -1;
}

void Reactor_DelayTask_HandOver::HandleExit()
{
    if (_task)
        _task->HandleExit();
}

Reactor_DelayTask_TCPConnect::Reactor_DelayTask_TCPConnect(Reactor_Thread_Unit* unit,
                                                           std::int32_t timeoutMilliseconds, ServiceInfo* service)
    : Reactor_DelayTaskBase(unit), _timeoutMilliseconds(timeoutMilliseconds), _service(service)
{
}

std::int32_t Reactor_DelayTask_TCPConnect::HandleDelayTask()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    return StartConnect(_unit, _service, [this](Network_Reactor_Imp& engine, Reactor* reactor) {
        return engine.TCP_Connect_Internal(_service, reactor, _timeoutMilliseconds);
    });
}

Reactor_DelayTask_UDPServerStart::Reactor_DelayTask_UDPServerStart(Reactor_Thread_Unit* unit, ServiceInfo* service)
    : Reactor_DelayTaskBase(unit), _service(service)
{
}

std::int32_t Reactor_DelayTask_UDPServerStart::HandleDelayTask()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    Reactor_Worker* worker = EngineWorker(_unit);
    return worker ? worker->GetOwner()->Add_UDP_Listener_Internal(worker->GetReactor(), _service) : -1;
}

Reactor_DelayTask_UDP_Connect::Reactor_DelayTask_UDP_Connect(Reactor_Thread_Unit* unit,
                                                             std::int32_t timeoutMilliseconds, ServiceInfo* service)
    : Reactor_DelayTaskBase(unit), _timeoutMilliseconds(timeoutMilliseconds), _service(service)
{
}

std::int32_t Reactor_DelayTask_UDP_Connect::HandleDelayTask()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    return StartConnect(_unit, _service, [this](Network_Reactor_Imp& engine, Reactor* reactor) {
        return engine.UDP_Connect_Internal(reactor, _service, _timeoutMilliseconds);
    });
}

} // namespace Network
