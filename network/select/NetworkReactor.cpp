#include "network/select/NetworkReactor.h"

#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/posix/SockUtil.h"
#include "network/reactor/AddressText.h"
#include "network/select/NetworkReactorImp.h"

namespace Network {

namespace {

// Timers without a period and connects without a time-out.
constexpr std::int32_t kDefaultTimerMilliseconds = 1000;

} // namespace

Network_Reactor::Network_Reactor() : _pImp(std::make_unique<Network_Reactor_Imp>())
{
    // Writes to a peer that has gone must come back as errors, not end the process.
    SockUtil::IgnoreSigPipe();
}

Network_Reactor::~Network_Reactor()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
}

std::int32_t Network_Reactor::Initialize(ILinkEventHandlerManager*, std::int32_t, std::int32_t)
{
    return -1;
}

std::int32_t Network_Reactor::Initialize(ILinkEventHandlerManager* manager,
                                         const Tamsel::Vector<Tamsel::String>& workerNames)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    return _pImp->Initialize(manager, workerNames);
}

std::int32_t Network_Reactor::AddServiceInfo(const ServiceInfoBase& description)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, description.Name);
    return _pImp->AddServiceInfo(std::make_unique<ServiceInfo>(description));
}

ServiceInfo* Network_Reactor::GetServiceInfo(const Tamsel::String& name)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, name);
    return _pImp->GetServiceInfo(name);
}

std::int32_t Network_Reactor::Start()
{
    return _pImp->Start();
}

std::int32_t Network_Reactor::RunBlocked()
{
    return _pImp->RunBlocked();
}

std::int32_t Network_Reactor::RunOnce(std::int32_t milliseconds)
{
    return _pImp->RunOnce(milliseconds);
}

void Network_Reactor::SendStop()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Closing services, please wait...");
    _pImp->SendStop();
}

void Network_Reactor::Wait()
{
    _pImp->Wait();
}

IEventHandler* Network_Reactor::RegisterSignal(std::int32_t signalNumber)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, signalNumber);
    return _pImp->RegisterSignal(signalNumber);
}

std::int32_t Network_Reactor::UnRegisterSignal(IEventHandler* handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, AddressText(handle));
    return _pImp->UnRegisterSignal(handle);
}

IEventHandler* Network_Reactor::RegisterTimer(std::int32_t intervalMilliseconds, bool repeat)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, intervalMilliseconds << " , repeat " << (repeat ? 1 : 0));
    return _pImp->RegisterTimer(intervalMilliseconds > 0 ? intervalMilliseconds : kDefaultTimerMilliseconds, repeat);
}

std::int32_t Network_Reactor::UnRegisterTimer(IEventHandler* handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, AddressText(handle));
    return _pImp->UnRegisterTimer(handle);
}

std::int32_t Network_Reactor::Add_TCP_Acceptor(const Tamsel::String& serviceName, std::int32_t backlog)
{
    ServiceInfo* service = _pImp->Services().FindToOpen(serviceName, EServiceFamily::eStream);
    return service ? _pImp->Add_TCP_Acceptor(service, backlog) : -1;
}

std::int32_t Network_Reactor::TCP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds)
{
    if (!_pImp->Services().FindToOpen(serviceName, EServiceFamily::eStream))
        return -1;
    return _pImp->TCP_Connect(serviceName, timeoutMilliseconds > 0 ? timeoutMilliseconds : kDefaultTimerMilliseconds);
}

std::int32_t Network_Reactor::Add_UDP_Listener(const Tamsel::String& serviceName, std::int32_t)
{
    ServiceInfo* service = _pImp->Services().FindToOpen(serviceName, EServiceFamily::eDatagram);
    return service ? _pImp->Add_UDP_Listener(service) : -1;
}

std::int32_t Network_Reactor::UDP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds)
{
    if (!_pImp->Services().FindToOpen(serviceName, EServiceFamily::eDatagram))
        return -1;
    return _pImp->UDP_Connect(serviceName, timeoutMilliseconds > 0 ? timeoutMilliseconds : kDefaultTimerMilliseconds);
}

std::int32_t Network_Reactor::MigrateLinkEvent(LinkEventHandlerPtr& link, const Tamsel::String& workerName)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, AddressText(link.get()) << " , toWorker: " << workerName);
    return _pImp->MigrateLinkEvent(link, workerName);
}

} // namespace Network
