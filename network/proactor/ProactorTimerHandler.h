#pragma once

#include "network/proactor/AsynchHandler.h"
#include "network/reactor/EventHandler.h"

#include <sys/time.h>

#include <cstdint>

namespace Network {

class Proactor_Worker;

// Whole seconds and the microseconds below one million. 64-bit: a period of any 32-bit count of
// milliseconds fits.
timeval MakeTimeval(std::int64_t microseconds);

// The timer callback of the engine's sessions.
class IProactor_Timer_CallBack {
public:
    virtual ~IProactor_Timer_CallBack() = default;
    // The timer fired; true tells a one-shot timer that its work is done.
    virtual bool OnTimer(IEventHandler* timer) = 0;
};

// A timer of the worker unit that calls back the object it serves, and keeps that object (its
// owner) alive while it may still fire. A one-shot whose callback answers true leaves the reactor
// and lets its owner go; one whose callback answers false fires again every period. The handle
// stays valid for the owner's removal either way.
class Reactor_Timer_Handler_WithCallBack : public IEventHandler {
public:
    Reactor_Timer_Handler_WithCallBack(Proactor_Worker* worker, const AsynchHandlerPtr& owner,
                                       IProactor_Timer_CallBack* callback, bool repeat, std::int32_t periodMilliseconds);

    const timeval& GetInterval() const { return _interval; }
    bool IsRepeating() const { return _repeat; }
    const AsynchHandlerPtr& GetOwner() const { return _owner; }
    // The timer will not fire any more: its owner may go.
    void ReleaseOwner();

    void HandleTimer() override;
    // Removed from the reactor: deletes itself, or after firing as a one-shot only lets its owner
    // go and waits for the owner's removal.
    void HandleClose() override;
    void HandleExit() override;
    void HandleSignal() override {}
    void HandleRead(std::int32_t) override {}
    void HandleWrite(std::int32_t) override {}

private:
    Proactor_Worker* _worker;
    AsynchHandlerPtr _owner;
    IProactor_Timer_CallBack* _callback;
    bool _repeat;
    timeval _interval;
};

} // namespace Network
