#pragma once

#include "engine/packet/Packet.h"
#include "network/InetAddr.h"
#include "network/proactor/AsynchHandler.h"

#include <cerrno>
#include <new>

namespace Network {

class ServiceInfo;

// What acceptors and connectors call on a new link, in this order: act, addresses, the handle
// setter (its socket), open. Empty here.
class Asynch_Service_Handler : public Asynch_Handler {
public:
    // The service the link belongs to.
    virtual void act(ServiceInfo* service) { (void)service; }
    virtual void addresses(const InetAddr& remote, const InetAddr& local)
    {
        (void)remote;
        (void)local;
    }
    // The link runs from here on. self is the counted reference that its maker holds (a handler
    // cannot make one of its own); firstData is what arrived with an accepted connection, or
    // empty.
    virtual void open(const AsynchHandlerPtr& self, SocketHandle socket, const Tamsel::PacketPtr& firstData)
    {
        (void)self;
        (void)socket;
        (void)firstData;
    }
};

// A new session of the type for a template's make_handler, or null with errno ENOMEM when it
// cannot be allocated.
template <class HANDLER>
HANDLER* NewServiceHandler()
{
    try {
        return new HANDLER();
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return nullptr;
    }
}

// Hands a new link to its session the way acceptors and connectors do. The session is the one
// self holds.
void OpenServiceHandler(const AsynchHandlerPtr& self, ServiceInfo* service, SocketHandle socket,
                        const InetAddr& remote, const InetAddr& local, const Tamsel::PacketPtr& firstData);

} // namespace Network
