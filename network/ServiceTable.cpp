#include "network/ServiceTable.h"

#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/http/HttpService.h"

namespace Network {

bool IsOfFamily(ProtocolType protocol, EServiceFamily family)
{
    switch (protocol) {
    case eProtocolTCP:
    case eProtocolTCPS:
    case eProtocolTCPRaw:
    case eProtocolHTTP:
    case eProtocolHTTPS:
        return family == EServiceFamily::eStream;
    case eProtocolUDP:
    case eProtocolRUDP:
        return family == EServiceFamily::eDatagram;
    default:
        return false;
    }
}

std::int32_t ServiceTable::Add(std::unique_ptr<ServiceInfo> service, const std::function<void(ServiceInfo&)>& adjust)
{
    Tamsel::ScopedLock lock(_lock);
    if (_services.count(service->Name) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "EndPoint already exist." << service->Name);
        return -1;
    }
    if (adjust)
        adjust(*service);
    // An encrypted service without its key could never finish a key exchange.
    if (!service->CreateCryption()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "session-key material could not be made for " << service->Name);
        return -1;
    }
    const Tamsel::String name = service->Name;
    _services.emplace(name, std::move(service));
    return 0;
}

ServiceInfo* ServiceTable::Find(const Tamsel::String& name)
{
    Tamsel::ScopedLock lock(_lock);
    const auto found = _services.find(name);
    if (found != _services.end())
        return found->second.get();
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "NOT exist " << name);
    return nullptr;
}

ServiceInfo* ServiceTable::FindToOpen(const Tamsel::String& name, EServiceFamily family)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, name);
    ServiceInfo* service = Find(name);
    if (!service) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "service info not defined. " << name);
        return nullptr;
    }
    if (!IsOfFamily(service->Protocol, family)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "wrong protocol type.");
        return nullptr;
    }
    return IsServiceProtocolSupported(service->Protocol, name) ? service : nullptr;
}

void ServiceTable::Clear()
{
    Tamsel::ScopedLock lock(_lock);
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tRemove serviceInfos(" << _services.size() << ")...");
    _services.clear();
}

} // namespace Network
