#pragma once

#include "network/reactor/ReactorThreadUnit.h"

#include <cstdint>

namespace Network {

class Proactor_Worker;
class ProactorHandleTable;

// One registration or removal for the worker unit's reactor, carried out on the unit's thread.
// A task made on that thread runs at once; from any other thread it is queued and runs after
// every request queued before it.
class Proactor_DelayTask : public Reactor_DelayTaskBase {
public:
    Proactor_DelayTask(Reactor_Thread_Unit* unit, IEventHandler* handler, bool registering);

    std::int32_t HandleDelayTask() override;
    // A registration still queued when the unit goes away destroys its handler.
    void HandleExit() override;

protected:
    // The task's name for its Debug line.
    virtual const char* _Name() const = 0;
    // The handler is registered: arm its events. On failure, log and return -1.
    virtual std::int32_t _RegisterEvents(Reactor& reactor) = 0;
    // Registering through RegisterHandler failed: log why.
    virtual void _LogRegisterFailure() const = 0;
    // The handler never reached the reactor or left it again.
    virtual void _OnRetired() {}
    // Handles of the worker's own handlers are kept in its table; watchers of connects are not.
    virtual bool _IsTracked() const { return true; }

    IEventHandler* _handler;
    bool _register;

private:
    std::int32_t _Register(Proactor_Worker& worker);
    std::int32_t _Remove(Proactor_Worker& worker);
    std::int32_t _RemoveTracked(Reactor& reactor, ProactorHandleTable& handles);
};

// RegisterSignal and UnRegisterSignal.
class Reactor_DelayTask_Signal : public Proactor_DelayTask {
public:
    using Proactor_DelayTask::Proactor_DelayTask;

protected:
    const char* _Name() const override { return "Reactor_DelayTask_Signal"; }
    std::int32_t _RegisterEvents(Reactor& reactor) override;
    void _LogRegisterFailure() const override;
};

// RegisterTimer and UnRegisterTimer (period 0 for a removal).
class Reactor_DelayTask_Timer : public Proactor_DelayTask {
public:
    Reactor_DelayTask_Timer(Reactor_Thread_Unit* unit, IEventHandler* handler, bool registering,
                            std::int32_t periodMilliseconds);

protected:
    const char* _Name() const override { return "Reactor_DelayTask_Timer"; }
    std::int32_t _RegisterEvents(Reactor& reactor) override;
    void _LogRegisterFailure() const override;

    std::int32_t _period;
};

// RegisterTimerWithCallBack: always a registration.
class Reactor_DelayTask_Timer_WithCallBack : public Reactor_DelayTask_Timer {
public:
    Reactor_DelayTask_Timer_WithCallBack(Reactor_Thread_Unit* unit, IEventHandler* handler,
                                         std::int32_t periodMilliseconds);

protected:
    const char* _Name() const override { return "Reactor_DelayTask_Timer_WithCallBack"; }
    void _OnRetired() override;
};

// register_io_handler and remove_io_handler: a connect's watcher with its time-out (negative: no
// timer) and its events (read 1, write 2, timer 4). The watcher's life is its own.
class Reactor_DelayTask_Asyn_Connect_Handler : public Proactor_DelayTask {
public:
    Reactor_DelayTask_Asyn_Connect_Handler(Reactor_Thread_Unit* unit, IEventHandler* handler, bool registering,
                                           std::int32_t timeoutMilliseconds, std::uint16_t events);

protected:
    const char* _Name() const override { return "Reactor_DelayTask_Asyn_Connect_Handler"; }
    std::int32_t _RegisterEvents(Reactor& reactor) override;
    void _LogRegisterFailure() const override;
    bool _IsTracked() const override { return false; }

private:
    std::int32_t _timeout;
    std::uint16_t _events;
};

} // namespace Network
