#include "network/proactor/NetworkProactor.h"

#include "network/CurrentThread.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/posix/SockUtil.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorWorker.h"

namespace Network {

namespace {

constexpr std::int32_t kDefaultMilliseconds = 1000;


std::int32_t OrDefault(std::int32_t milliseconds)
{
    return milliseconds > 0 ? milliseconds : kDefaultMilliseconds;
}

} // namespace

// ---- implementation ----------------------------------------------------------------------------

Network_Proactor_Imp::Network_Proactor_Imp() = default;

Network_Proactor_Imp::~Network_Proactor_Imp()
{
    _proactor.reset();
    _services.Clear();
}

std::int32_t Network_Proactor_Imp::Initialize(ILinkEventHandlerManager* manager, std::int32_t numberOfThreads,
                                              std::int32_t concurrency)
{
    if (_proactor) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Proactor already initialized.");
        return -1;
    }
    auto proactor = std::make_unique<Proactor>(numberOfThreads, manager, static_cast<std::uint32_t>(concurrency));
    if (Proactor::getSingletonPtr() != proactor.get()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "create Proactor failed.");
        return -1;
    }
    if (proactor->Initialize() == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "initialize Proactor failed.");
        return -1;
    }
    _proactor = std::move(proactor);
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Proactor I/O method: IOCP");
    return 0;
}

Proactor* Network_Proactor_Imp::GetProactor(const char* operation) const
{
    if (!_proactor)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, operation << ": the network is not initialized.");
    return _proactor.get();
}

bool Network_Proactor_Imp::_MarkStarted()
{
    if (!_started.exchange(true, std::memory_order_acq_rel))
        return true;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "Already started!");
    return false;
}

std::int32_t Network_Proactor_Imp::Start()
{
    Proactor* proactor = GetProactor("Start");
    if (!proactor || !_MarkStarted())
        return -1;
    return proactor->Start();
}

std::int32_t Network_Proactor_Imp::RunBlocked()
{
    Proactor* proactor = GetProactor("RunBlocked");
    if (!proactor || !_MarkStarted())
        return -1;
    return proactor->RunBlocked();
}

std::int32_t Network_Proactor_Imp::RunOnce(std::int32_t milliseconds)
{
    Proactor* proactor = GetProactor("RunOnce");
    if (!proactor)
        return -1;
    _started.store(true, std::memory_order_release);
    return proactor->run_events_loop(milliseconds);
}

void Network_Proactor_Imp::SendStop()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "thread " << CurrentThread());
    if (!_started.load(std::memory_order_acquire) || _stopping.load(std::memory_order_acquire)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Network is not started or is stopping, thread " << CurrentThread());
        return;
    }
    _stopping.store(true, std::memory_order_release);
    _proactor->CancelIo();
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tCall the Proactor's Stop...");
    _proactor->SendStop();
}

void Network_Proactor_Imp::Wait()
{
    if (Proactor* proactor = GetProactor("Wait"))
        proactor->Wait();
}

Proactor* Network_Proactor_Imp::GetProactorToOpen(const char* operation) const
{
    if (IsStopping()) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Network is stopping.");
        return nullptr;
    }
    return GetProactor(operation);
}

// ---- front -------------------------------------------------------------------------------------

Network_Proactor::Network_Proactor() : _pImp(std::make_unique<Network_Proactor_Imp>())
{
    // Writes to a peer that has gone must come back as errors, not end the process.
    SockUtil::IgnoreSigPipe();
}

Network_Proactor::~Network_Proactor() = default;

std::int32_t Network_Proactor::Initialize(ILinkEventHandlerManager* manager, std::int32_t numberOfThreads,
                                          std::int32_t concurrency)
{
    return _pImp->Initialize(manager, numberOfThreads, concurrency);
}

std::int32_t Network_Proactor::AddServiceInfo(const ServiceInfoBase& description)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, description.Name);
    return _pImp->Services().Add(std::make_unique<ServiceInfo>(description));
}

ServiceInfo* Network_Proactor::GetServiceInfo(const Tamsel::String& name)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, name);
    return _pImp->Services().Find(name);
}

std::int32_t Network_Proactor::Start()
{
    return _pImp->Start();
}

std::int32_t Network_Proactor::RunBlocked()
{
    return _pImp->RunBlocked();
}

std::int32_t Network_Proactor::RunOnce(std::int32_t milliseconds)
{
    return _pImp->RunOnce(milliseconds);
}

void Network_Proactor::SendStop()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Network_Proactor::Stop::Closing services, please wait... from thread "
                                       << CurrentThread());
    _pImp->SendStop();
}

void Network_Proactor::Wait()
{
    _pImp->Wait();
}

IEventHandler* Network_Proactor::RegisterSignal(std::int32_t signalNumber)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, signalNumber);
    Proactor* proactor = _pImp->GetProactor("RegisterSignal");
    return proactor ? proactor->pseudo_task_->RegisterSignal(signalNumber) : nullptr;
}

std::int32_t Network_Proactor::UnRegisterSignal(IEventHandler* handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, handle);
    Proactor* proactor = _pImp->GetProactor("UnRegisterSignal");
    return proactor ? proactor->pseudo_task_->UnRegisterSignal(handle) : -1;
}

IEventHandler* Network_Proactor::RegisterTimer(std::int32_t intervalMilliseconds, bool repeat)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, intervalMilliseconds << " , repeat " << repeat);
    Proactor* proactor = _pImp->GetProactor("RegisterTimer");
    return proactor ? proactor->pseudo_task_->RegisterTimer(OrDefault(intervalMilliseconds), repeat) : nullptr;
}

std::int32_t Network_Proactor::UnRegisterTimer(IEventHandler* handle)
{
    Proactor* proactor = _pImp->GetProactor("UnRegisterTimer");
    return proactor ? proactor->pseudo_task_->UnRegisterTimer(handle) : -1;
}

std::int32_t Network_Proactor::Add_TCP_Acceptor(const Tamsel::String& serviceName, std::int32_t backlog)
{
    ServiceInfo* service = _pImp->Services().FindToOpen(serviceName, EServiceFamily::eStream);
    Proactor* proactor = service ? _pImp->GetProactorToOpen("Add_TCP_Acceptor") : nullptr;
    return proactor ? proactor->Add_TCP_Acceptor(service, backlog) : -1;
}

std::int32_t Network_Proactor::TCP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds)
{
    ServiceInfo* service = _pImp->Services().FindToOpen(serviceName, EServiceFamily::eStream);
    Proactor* proactor = service ? _pImp->GetProactorToOpen("TCP_Connect") : nullptr;
    return proactor ? proactor->TCP_Connect(service, OrDefault(timeoutMilliseconds)) : -1;
}

std::int32_t Network_Proactor::Add_UDP_Listener(const Tamsel::String& serviceName, std::int32_t receiveCount)
{
    ServiceInfo* service = _pImp->Services().FindToOpen(serviceName, EServiceFamily::eDatagram);
    Proactor* proactor = service ? _pImp->GetProactorToOpen("Add_UDP_Listener") : nullptr;
    return proactor ? proactor->Add_UDP_Listener(service, receiveCount) : -1;
}

std::int32_t Network_Proactor::UDP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds)
{
    ServiceInfo* service = _pImp->Services().FindToOpen(serviceName, EServiceFamily::eDatagram);
    Proactor* proactor = service ? _pImp->GetProactorToOpen("UDP_Connect") : nullptr;
    return proactor ? proactor->UDP_Connect(service, OrDefault(timeoutMilliseconds)) : -1;
}

} // namespace Network
