#include "network/proactor/ProactorUDPServer.h"

#include "network/CurrentThread.h"
#include "network/NetworkLog.h"

namespace Network {

namespace {


Proactor_UDP_Service_Handler_Server& ServerOf(const AsynchHandlerPtr& session)
{
    return static_cast<Proactor_UDP_Service_Handler_Server&>(*session);
}

} // namespace

// ---- peer table --------------------------------------------------------------------------------

Proactor_UDP_Server_Manager::~Proactor_UDP_Server_Manager()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG,
           "Proactor_UDP_Server_Manager::~Proactor_UDP_Server_Manager, thread " << CurrentThread());
}

std::int32_t Proactor_UDP_Server_Manager::Add_EndPoint(const AsynchHandlerPtr& session)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << session.get() << ", thread " << CurrentThread());
    const SRawAddr address = ServerOf(session).GetRemoteAddress();
    Tamsel::ScopedLock lock(_peers.GetMutex());
    _peers.GetMap()[address] = session;
    return 0;
}

bool Proactor_UDP_Server_Manager::Remove_EndPoint(const SRawAddr& address)
{
    return static_cast<bool>(Take_EndPoint(address, nullptr));
}

AsynchHandlerPtr Proactor_UDP_Server_Manager::Take_EndPoint(const SRawAddr& address, const Asynch_Handler* session)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG,
           "Proactor_UDP_Server_Manager::Remove_EndPoint[" << address.Host << ":" << address.Port << "] ");
    AsynchHandlerPtr taken;
    Tamsel::ScopedLock lock(_peers.GetMutex());
    auto& table = _peers.GetMap();
    const auto found = table.find(address);
    if (found != table.end() && (!session || found->second.get() == session)) {
        taken = found->second;
        table.erase(found);
    }
    return taken;
}

AsynchHandlerPtr Proactor_UDP_Server_Manager::Find_EndPoint(const SRawAddr& address, const Asynch_Handler* session)
{
    Tamsel::ScopedLock lock(_peers.GetMutex());
    const auto found = _peers.GetMap().find(address);
    return found != _peers.GetMap().end() && found->second.get() == session ? found->second : AsynchHandlerPtr();
}

bool Proactor_UDP_Server_Manager::Has_EndPoint(const SRawAddr& address)
{
    Tamsel::ScopedLock lock(_peers.GetMutex());
    return _peers.GetMap().count(address) != 0;
}

bool Proactor_UDP_Server_Manager::Deliver_EndPoint(const SRawAddr& address, const Tamsel::PacketPtr& datagram)
{
    AsynchHandlerPtr session;
    {
        Tamsel::ScopedLock lock(_peers.GetMutex());
        const auto found = _peers.GetMap().find(address);
        if (found == _peers.GetMap().end())
            return false;
        session = found->second;
    }
    ServerOf(session).Handle_Recv(datagram);
    return true;
}

void Proactor_UDP_Server_Manager::ShutDownAll()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tShutdown UDP_Service_Handler(" << Size() << ")...");
    for (;;) {
        AsynchHandlerPtr session;
        {
            Tamsel::ScopedLock lock(_peers.GetMutex());
            auto& table = _peers.GetMap();
            if (table.empty())
                return;
            session = table.begin()->second;
            table.erase(table.begin());
        }
        session->cancel();
    }
}

std::size_t Proactor_UDP_Server_Manager::Size()
{
    Tamsel::ScopedLock lock(_peers.GetMutex());
    return _peers.GetMap().size();
}

// ---- server session ----------------------------------------------------------------------------

Proactor_UDP_Service_Handler_Server::Proactor_UDP_Service_Handler_Server()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
}

Proactor_UDP_Service_Handler_Server::~Proactor_UDP_Service_Handler_Server()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG,
           "Proactor_UDP_Service_Handler_Server::~Proactor_UDP_Service_Handler_Server, handler "
               << this << " , thread " << CurrentThread());
    // The socket is the listener's.
    Asynch_Handler::handle(INVALID_SOCKET_HANDLE);
}

void Proactor_UDP_Service_Handler_Server::Set_ServerManager(const UDPServerManagerPtr& manager)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    _manager = manager;
}

void Proactor_UDP_Service_Handler_Server::open(const AsynchHandlerPtr& self, SocketHandle socket,
                                               const Tamsel::PacketPtr& firstData)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    _send.open(self, socket);
    if (_manager)
        _manager->Add_EndPoint(self);
    _CreateLinkEventHandler();
    Handle_Recv(firstData);
    SendMsgString(kWelcome);
}

void Proactor_UDP_Service_Handler_Server::Handle_Recv(const Tamsel::PacketPtr& datagram)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    if (!IsShuttingDown() && datagram)
        _ParseRecvDataAndNotify(datagram);
}

void Proactor_UDP_Service_Handler_Server::handle_write_dgram(const Asynch_Write_Dgram_Result& result)
{
    if (!_CompletionEndsLink(result, "session is shuting down, handler "))
        _init_write();
}

AsynchHandlerPtr Proactor_UDP_Service_Handler_Server::_CounterRef()
{
    return _manager ? _manager->Find_EndPoint(GetRemoteAddress(), this) : AsynchHandlerPtr();
}

void Proactor_UDP_Service_Handler_Server::ShutDown(std::uint8_t reason, bool notify)
{
    AsynchHandlerPtr keep;
    if (!_BeginSessionShutDown(reason, keep))
        return;
    // Out of the table first: the reference taken out keeps the session alive to the end.
    if (_manager)
        keep = _manager->Take_EndPoint(GetRemoteAddress(), this);
    _send.cancel();
    _FinishSessionShutDown(reason, notify, ESocketEnd::eForget);
}

} // namespace Network
