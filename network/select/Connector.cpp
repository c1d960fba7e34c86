#include "network/select/Connector.h"

#include "network/reactor/Reactor.h"

#include <cerrno>

namespace Network {

std::int32_t Connector::Connect(SocketHandle socket, Reactor& reactor, const InetAddr& address, const timeval* timeout)
{
    IEventHandler* handler = reactor.GetEventHandlerFromHandle(static_cast<std::uint32_t>(socket));
    if (!handler)
        return -1;
    if (::connect(socket, address.GetAddr(), InetAddr::GetAddrSize()) == 0) {
        handler->HandleConnect(socket);
        return 0;
    }
    if (errno != EINPROGRESS && !SockUtil::IsWouldBlock(errno))
        return -1;
    if (!handler->IsIOHandler() || reactor.RegisterEvents(handler, EV_WRITE) != 0)
        return -1;
    if (timeout && reactor.RegisterEventTimer(timeout, handler) != 0) {
        reactor.UnregisterEvents(handler, EV_WRITE);
        return -1;
    }
    return 1;
}

} // namespace Network
