#include "network/ServiceInfo.h"

#include "network/NetworkCryption.h"
#include "network/NetworkLog.h"

namespace Network {

ServiceInfoBase::ServiceInfoBase(const Tamsel::String& name, const SRawAddr& address, bool isServer,
                                 ProtocolType protocol, std::int32_t msgEncoding, const Tamsel::String& workerName,
                                 const Tamsel::String& validClientIPs, std::int32_t maxConnections,
                                 std::int32_t maxConnectTimes)
    : Name(name), Address(address), IsServer(isServer), Protocol(protocol), MsgEncoding(msgEncoding),
      WorkerName(workerName), ValidClientIPs(validClientIPs), MaxConnections(maxConnections),
      MaxConnectTimes(maxConnectTimes)
{
}

ServiceInfo::ServiceInfo(const ServiceInfoBase& description) : ServiceInfoBase(description)
{
    CurConnections = 0;
    TotalConnections = 0;
    RecvMsgCount.Reset();
    SentMsgCount.Reset();
    SentBytes.Reset();
    RecvBytes.Reset();
    ConnectTimes.Reset();
    if (!ValidClientIPs.empty() && !m_ipValidator.FromString(ValidClientIPs))
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "_ipValidator.FromString failed " << ValidClientIPs);
}

ServiceInfo::~ServiceInfo() = default;

bool ServiceInfo::CreateCryption()
{
    if (Protocol != eProtocolTCPS)
        return true;
    m_cryption = std::make_unique<NetworkCryption>();
    return m_cryption->InitializeRSA(IsServer);
}

bool ServiceInfo::IsConnectionsExceeded()
{
    Tamsel::ScopedLock lock(m_lock);
    return MaxConnections != 0 && CurConnections >= MaxConnections;
}

void ServiceInfo::AddConnection()
{
    Tamsel::ScopedLock lock(m_lock);
    ++CurConnections;
    ++TotalConnections;
}

void ServiceInfo::RemoveConnection()
{
    Tamsel::ScopedLock lock(m_lock);
    --CurConnections;
}

} // namespace Network
