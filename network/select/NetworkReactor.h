#pragma once

#include "engine/core/Object.h"
#include "network/INetwork.h"

#include <memory>

namespace Network {

class Network_Reactor_Imp;

// The select engine (type 0): every link, timer and signal runs on select-style reactors, the
// global one driven by the application's thread (RunOnce or RunBlocked) and one per named worker
// on that worker's own thread. A thin front that logs each call, fills in defaults and checks
// service names before it forwards to its Network_Reactor_Imp.
//
// Build it with `new Network::Network_Reactor()` and Initialize (manager, worker names); the
// form with a thread count is the completion-port engine's and answers -1 here.
class Network_Reactor : public Tamsel::Object, public INetwork {
public:
    Network_Reactor();
    ~Network_Reactor() override;
    Network_Reactor(const Network_Reactor&) = delete;
    Network_Reactor& operator=(const Network_Reactor&) = delete;

    std::int32_t GetEngineType() override { return 0; }
    std::int32_t Initialize(ILinkEventHandlerManager* manager, std::int32_t numberOfThreads,
                            std::int32_t concurrency) override;
    std::int32_t Initialize(ILinkEventHandlerManager* manager,
                            const Tamsel::Vector<Tamsel::String>& workerNames) override;
    std::int32_t AddServiceInfo(const ServiceInfoBase& description) override;
    ServiceInfo* GetServiceInfo(const Tamsel::String& name) override;
    // Releases the workers' threads; the global reactor runs in RunOnce. Again: no harm.
    std::int32_t Start() override;
    std::int32_t RunBlocked() override;
    // One round of the global reactor on the calling thread: 0, or -1 when the wait failed, the
    // engine is stopping or the time is 0 or less.
    std::int32_t RunOnce(std::int32_t milliseconds) override;
    // Tells every reactor to quit; links stay open until the engine is deleted.
    void SendStop() override;
    void Wait() override;
    IEventHandler* RegisterSignal(std::int32_t signalNumber) override;
    std::int32_t UnRegisterSignal(IEventHandler* handle) override;
    IEventHandler* RegisterTimer(std::int32_t intervalMilliseconds, bool repeat) override;
    std::int32_t UnRegisterTimer(IEventHandler* handle) override;
    std::int32_t Add_TCP_Acceptor(const Tamsel::String& serviceName, std::int32_t backlog) override;
    std::int32_t TCP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds) override;
    std::int32_t Add_UDP_Listener(const Tamsel::String& serviceName, std::int32_t receiveCount) override;
    std::int32_t UDP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds) override;
    std::int32_t MigrateLinkEvent(LinkEventHandlerPtr& link, const Tamsel::String& workerName) override;

    Network_Reactor_Imp& GetImp() { return *_pImp; }

private:
    std::unique_ptr<Network_Reactor_Imp> _pImp;
};

} // namespace Network
