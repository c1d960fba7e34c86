// The proactor's listeners and outgoing connections, and their cancellation.

#include "engine/system/Thread.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/proactor/AsynchAcceptor.h"
#include "network/proactor/AsynchConnector.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorTCPServiceHandler.h"

namespace Network {

using TCP_Acceptor = Asynch_Acceptor<Proactor_TCP_Service_Handler>;
using TCP_Connector = Asynch_Connector<Proactor_TCP_Service_Handler>;

std::int32_t Proactor::Add_TCP_Acceptor(ServiceInfo* service, std::int32_t backlog)
{
    const InetAddr address(service->Address.Host, service->Address.Port);
    const AsynchHandlerPtr acceptor(new TCP_Acceptor());
    bool kept = false;
    if (address.IsValid()
        && static_cast<TCP_Acceptor*>(acceptor.get())->open(acceptor, address, 0, backlog, service, 1, 1, -1) == 0) {
        std::lock_guard lock(_openersMutex);
        // One opened while CancelIo ran would never be cancelled.
        if (!_openersCancelled) {
            tcp_acceptors_.push_back(acceptor);
            kept = true;
        }
    }
    if (!kept) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Proactor::Add_TCP_Acceptor: Failed to open " << service->Address.Host
                                                                                      << " with port : "
                                                                                      << service->Address.Port);
        acceptor->cancel();
        return -1;
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Waiting for TCP connections, on [" << service->Address.Host << ":"
                                                                       << service->Address.Port << "]");
    return 0;
}

std::int32_t Proactor::TCP_Connect(ServiceInfo* service, std::int32_t timeoutMilliseconds)
{
    const InetAddr remote(service->Address.Host, service->Address.Port);
    AsynchHandlerPtr connector;
    {
        std::lock_guard lock(_openersMutex);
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
    std::vector<AsynchHandlerPtr> acceptors;
    AsynchHandlerPtr connector;
    {
        std::lock_guard lock(_openersMutex);
        _openersCancelled = true;
        acceptors = tcp_acceptors_;
        connector = tcp_connector_;
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tCancel TCP Acceptors(" << acceptors.size() << ")...");
    for (const AsynchHandlerPtr& acceptor : acceptors)
        acceptor->cancel();
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tCancel TCP Connector...");
    if (connector)
        connector->cancel();
}

std::vector<AsynchHandlerPtr> Proactor::GetTcpAcceptors()
{
    std::lock_guard lock(_openersMutex);
    return tcp_acceptors_;
}

} // namespace Network
