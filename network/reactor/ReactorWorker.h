#pragma once

#include "network/ILinkEventHandler.h"
#include "network/reactor/ReactorThreadUnit.h"
#include "network/reactor/ReactorTimerHandlers.h"

namespace Network {

// A named worker of the select engine: a thread unit with its own 30 ms logic tick, reported to
// the engine's link-event handler manager.
class Reactor_Worker : public Reactor_Thread_Unit {
public:
    Reactor_Worker(const Tamsel::String& name, ILinkEventHandlerManager* manager);

    std::int32_t Initialize() override;

    ILinkEventHandlerManager* GetManager() const { return _manager; }
    Tamsel::String GetWorkerName() const { return GetName(); }

private:
    ILinkEventHandlerManager* _manager;
    // Owned by the reactor once registered (it deletes itself on exit).
    Reactor_Timer_Handler_Worker_Logic_Update* _logicUpdateTimer = nullptr;
};

} // namespace Network
