#include "network/proactor/AsynchServiceHandler.h"

namespace Network {

void OpenServiceHandler(const AsynchHandlerPtr& self, ServiceInfo* service, SocketHandle socket,
                        const InetAddr& remote, const InetAddr& local, const Tamsel::PacketPtr& firstData)
{
    auto* handler = static_cast<Asynch_Service_Handler*>(self.get());
    if (service)
        handler->act(service);
    handler->addresses(remote, local);
    handler->handle(socket);
    handler->open(self, socket, firstData);
}

} // namespace Network
