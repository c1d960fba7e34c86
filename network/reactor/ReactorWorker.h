#pragma once

#include "network/ILinkEventHandler.h"
#include "network/reactor/ReactorThreadUnit.h"
#include "network/reactor/ReactorTimerHandlers.h"

namespace Network {

class Network_Reactor_Imp;
class Reactor_UDP_Server_Manager;

// A named worker: a thread unit with its own 30 ms logic tick, reported to the link-event handler
// manager. The select engine's workers know their engine, which serves the links they carry;
// other users of the unit give the manager alone.
class Reactor_Worker : public Reactor_Thread_Unit {
public:
    Reactor_Worker(const Tamsel::String& name, ILinkEventHandlerManager* manager);
    Reactor_Worker(const Tamsel::String& name, Network_Reactor_Imp* owner);

    std::int32_t Initialize() override;

    ILinkEventHandlerManager* GetManager() const { return _manager; }
    Network_Reactor_Imp* GetOwner() const { return _owner; }
    Tamsel::String GetWorkerName() const { return GetName(); }
    // The select engine's table of UDP peers for this worker's name, or null.
    Reactor_UDP_Server_Manager* GetUDPServerManager() const;

private:
    Network_Reactor_Imp* _owner = nullptr;
    ILinkEventHandlerManager* _manager;
    // Owned by the reactor once registered (it deletes itself on exit).
    Reactor_Timer_Handler_Worker_Logic_Update* _logicUpdateTimer = nullptr;
};

} // namespace Network
