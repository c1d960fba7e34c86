// The proactor's outgoing connections and their cancellation.

#include "engine/system/Thread.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/proactor/AsynchConnector.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorTCPServiceHandler.h"

namespace Network {

using TCP_Connector = Asynch_Connector<Proactor_TCP_Service_Handler>;

std::int32_t Proactor::TCP_Connect(ServiceInfo* service, std::int32_t timeoutMilliseconds)
{
    const InetAddr remote(service->Address.Host, service->Address.Port);
    AsynchHandlerPtr connector;
    {
        std::lock_guard lock(_connectorMutex);
        if (!tcp_connector_)
            tcp_connector_ = AsynchHandlerPtr(new TCP_Connector());
        connector = tcp_connector_;
    }
    if (!remote.IsValid()
        || static_cast<TCP_Connector*>(connector.get())
                   ->connect(connector, remote, InetAddr::AnyAddr, service, 1, timeoutMilliseconds)
               == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Proactor::TCP_Connect: connect failed: " << service->Address.Host
                                                                                 << " with port : "
                                                                                 << service->Address.Port);
        return -1;
    }
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Try to connect a TCP address, on [" << service->Address.Host << ":"
                                                                         << service->Address.Port << "]");
    return 0;
}

void Proactor::CancelIo()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "thread " << Tamsel::Thread::GetCurrentThreadId());
    AsynchHandlerPtr connector;
    {
        std::lock_guard lock(_connectorMutex);
        connector = tcp_connector_;
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tCancel TCP Connector...");
    if (connector)
        connector->cancel();
}

} // namespace Network
