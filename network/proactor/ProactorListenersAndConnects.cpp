// The proactor's listeners and outgoing connections, and their cancellation.

#include "network/CurrentThread.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/proactor/AsynchAcceptor.h"
#include "network/proactor/AsynchConnector.h"
#include "network/proactor/AsynchDgramConnector.h"
#include "network/proactor/AsynchDgramListener.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorTCPServiceHandler.h"
#include "network/proactor/ProactorUDPClient.h"
#include "network/proactor/ProactorUDPServer.h"

namespace Network {

using TCP_Acceptor = Asynch_Acceptor<Proactor_TCP_Service_Handler>;
using TCP_Connector = Asynch_Connector<Proactor_TCP_Service_Handler>;
using UDP_Listener = Asynch_Dgram_Listener<Proactor_UDP_Service_Handler_Server>;
using UDP_Connector = Asynch_Dgram_Connector<Proactor_UDP_Service_Handler_Client>;

bool Proactor::_KeepListener(std::vector<AsynchHandlerPtr>& listeners, const AsynchHandlerPtr& opened)
{
    std::lock_guard lock(_openersMutex);
    // One opened while CancelIo ran would never be cancelled.
    if (_openersCancelled)
        return false;
    listeners.push_back(opened);
    return true;
}

std::int32_t Proactor::Add_TCP_Acceptor(ServiceInfo* service, std::int32_t backlog)
{
    const InetAddr address(service->Address.Host, service->Address.Port);
    const AsynchHandlerPtr acceptor(new TCP_Acceptor());
    if (!address.IsValid()
        || static_cast<TCP_Acceptor*>(acceptor.get())->open(acceptor, address, 0, backlog, service, 1, 1, -1) == -1
        || !_KeepListener(tcp_acceptors_, acceptor)) {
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

std::int32_t Proactor::Add_UDP_Listener(ServiceInfo* service, std::int32_t receiveCount)
{
    const InetAddr address(service->Address.Host, service->Address.Port);
    const AsynchHandlerPtr listener(new UDP_Listener());
    if (!address.IsValid()
        || static_cast<UDP_Listener*>(listener.get())->open(listener, address, 0, receiveCount, service, 1) == -1
        || !_KeepListener(udp_listeners_, listener)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Proactor::Add_UDP_Listener: Failed to open" << service->Address.Host
                                                                                    << " with port : "
                                                                                    << service->Address.Port);
        listener->cancel();
        return -1;
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Waiting for UDP connections, on [" << service->Address.Host << ":"
                                                                       << service->Address.Port << "]");
    return 0;
}

std::int32_t Proactor::UDP_Connect(ServiceInfo* service, std::int32_t timeoutMilliseconds)
{
    const InetAddr remote(service->Address.Host, service->Address.Port);
    AsynchHandlerPtr connector;
    {
        std::lock_guard lock(_openersMutex);
        if (!udp_connector_)
            udp_connector_ = AsynchHandlerPtr(new UDP_Connector());
        connector = udp_connector_;
    }
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Try to connect a UDP address, on [" << service->Address.Host << ":"
                                                                         << service->Address.Port << "]");
    if (!remote.IsValid()
        || static_cast<UDP_Connector*>(connector.get())
                   ->connect(remote, InetAddr::AnyAddr, service, 1, timeoutMilliseconds)
               == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Proactor::UDP_Connect: connector connect failed: "
                                            << service->Address.Host << " with port : " << service->Address.Port);
        return -1;
    }
    return 0;
}

void Proactor::CancelIo()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "thread " << CurrentThread());
    std::vector<AsynchHandlerPtr> acceptors;
    std::vector<AsynchHandlerPtr> listeners;
    AsynchHandlerPtr tcpConnector;
    AsynchHandlerPtr udpConnector;
    {
        std::lock_guard lock(_openersMutex);
        _openersCancelled = true;
        acceptors = tcp_acceptors_;
        listeners = udp_listeners_;
        tcpConnector = tcp_connector_;
        udpConnector = udp_connector_;
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tCancel TCP Acceptors(" << acceptors.size() << ")...");
    for (const AsynchHandlerPtr& acceptor : acceptors)
        acceptor->cancel();
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tCancel TCP Connector...");
    if (tcpConnector)
        tcpConnector->cancel();
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tCancel UDP Listeners(" << listeners.size() << ")...");
    for (const AsynchHandlerPtr& listener : listeners)
        listener->cancel();
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tCancel UDP Connector...");
    if (udpConnector)
        udpConnector->cancel();
}

std::vector<AsynchHandlerPtr> Proactor::GetTcpAcceptors()
{
    std::lock_guard lock(_openersMutex);
    return tcp_acceptors_;
}

std::vector<AsynchHandlerPtr> Proactor::GetUdpListeners()
{
    std::lock_guard lock(_openersMutex);
    return udp_listeners_;
}

} // namespace Network
