#pragma once

#include "network/ILinkEventHandler.h"
#include "network/InetAddr.h"
#include "network/posix/SockUtil.h"
#include "network/reactor/ReactorThreadUnit.h"

#include <cstdint>

namespace Network {

class Reactor_Worker;
class ServiceInfo;

// The select engine's work for a named worker, queued from another thread and run on the
// worker's own. Each answers -1 when its unit is not a worker of that engine.

// An accepted connection of a service that the worker serves: the worker opens the session.
class Reactor_DelayTask_LinkEventAssign : public Reactor_DelayTaskBase {
public:
    Reactor_DelayTask_LinkEventAssign(Reactor_Thread_Unit* unit, SocketHandle socket, const InetAddr& peer,
                                      ServiceInfo* service);
    // A socket that no session took is closed.
    ~Reactor_DelayTask_LinkEventAssign() override;

    std::int32_t HandleDelayTask() override;
    void HandleExit() override {}

private:
    SocketHandle _socket;
    InetAddr _peer;
    ServiceInfo* _service;
};

// A link that has left its reactor joins the task's worker.
class Reactor_DelayTask_LinkEventMigrate : public Reactor_DelayTaskBase {
public:
    Reactor_DelayTask_LinkEventMigrate(Reactor_Thread_Unit* unit, const LinkEventHandlerPtr& link);

    std::int32_t HandleDelayTask() override;
    // The link belongs to no reactor any more: it ends here.
    void HandleExit() override;

private:
    LinkEventHandlerPtr _link;
};

// Passes a task for another unit on from this unit's thread, so that it starts only after the turn
// this unit is in now. A task discarded here gets its exit.
class Reactor_DelayTask_HandOver : public Reactor_DelayTaskBase {
public:
    Reactor_DelayTask_HandOver(Reactor_Thread_Unit* unit, Reactor_DelayTaskBase* task);
    ~Reactor_DelayTask_HandOver() override;

    std::int32_t HandleDelayTask() override;
    void HandleExit() override;

private:
    Reactor_DelayTaskBase* _task;
};

class Reactor_DelayTask_TCPConnect : public Reactor_DelayTaskBase {
public:
    Reactor_DelayTask_TCPConnect(Reactor_Thread_Unit* unit, std::int32_t timeoutMilliseconds, ServiceInfo* service);

    std::int32_t HandleDelayTask() override;
    void HandleExit() override {}

private:
    std::int32_t _timeoutMilliseconds;
    ServiceInfo* _service;
};

class Reactor_DelayTask_UDPServerStart : public Reactor_DelayTaskBase {
public:
    Reactor_DelayTask_UDPServerStart(Reactor_Thread_Unit* unit, ServiceInfo* service);

    std::int32_t HandleDelayTask() override;
    void HandleExit() override {}

private:
    ServiceInfo* _service;
};

class Reactor_DelayTask_UDP_Connect : public Reactor_DelayTaskBase {
public:
    Reactor_DelayTask_UDP_Connect(Reactor_Thread_Unit* unit, std::int32_t timeoutMilliseconds, ServiceInfo* service);

    std::int32_t HandleDelayTask() override;
    void HandleExit() override {}

private:
    std::int32_t _timeoutMilliseconds;
    ServiceInfo* _service;
};

} // namespace Network
