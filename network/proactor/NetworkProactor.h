#pragma once

#include "engine/core/Object.h"
#include "network/INetwork.h"
#include "network/ServiceTable.h"

#include <atomic>
#include <memory>

namespace Network {

class Proactor;

// The state behind the completion-port engine: its services, its started and stopping marks and
// the process's proactor, which it creates in Initialize and deletes when it goes.
class Network_Proactor_Imp : public Tamsel::Object {
public:
    Network_Proactor_Imp();
    // The proactor first (its sessions still count themselves in their services), then the
    // services.
    ~Network_Proactor_Imp() override;
    Network_Proactor_Imp(const Network_Proactor_Imp&) = delete;
    Network_Proactor_Imp& operator=(const Network_Proactor_Imp&) = delete;

    std::int32_t Initialize(ILinkEventHandlerManager* manager, std::int32_t numberOfThreads, std::int32_t concurrency);
    ServiceTable& Services() { return _services; }
    std::int32_t Start();
    std::int32_t RunBlocked();
    std::int32_t RunOnce(std::int32_t milliseconds);
    void SendStop();
    void Wait();
    // The proactor for a listener or connect: null once the network is stopping (Debug line) or
    // before it was initialized (Error line).
    Proactor* GetProactorToOpen(const char* operation) const;

    // Null before a successful Initialize, after an Error line naming the operation.
    Proactor* GetProactor(const char* operation) const;
    bool IsStopping() const { return _stopping.load(std::memory_order_acquire); }

private:
    bool _MarkStarted();

    std::atomic<bool> _stopping{false};
    std::atomic<bool> _started{false};
    ServiceTable _services;
    std::unique_ptr<Proactor> _proactor;
};

// The completion-port engine (type 1): a thin front that checks arguments, logs and forwards to
// its Network_Proactor_Imp and the process's proactor. One engine exists at a time.
class Network_Proactor : public Tamsel::Object, public INetwork {
public:
    Network_Proactor();
    ~Network_Proactor() override;
    Network_Proactor(const Network_Proactor&) = delete;
    Network_Proactor& operator=(const Network_Proactor&) = delete;

    std::int32_t GetEngineType() override { return 1; }
    using INetwork::Initialize;
    std::int32_t Initialize(ILinkEventHandlerManager* manager, std::int32_t numberOfThreads,
                            std::int32_t concurrency) override;
    std::int32_t AddServiceInfo(const ServiceInfoBase& description) override;
    ServiceInfo* GetServiceInfo(const Tamsel::String& name) override;
    std::int32_t Start() override;
    std::int32_t RunBlocked() override;
    std::int32_t RunOnce(std::int32_t milliseconds) override;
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

private:
    std::unique_ptr<Network_Proactor_Imp> _pImp;
};

} // namespace Network
