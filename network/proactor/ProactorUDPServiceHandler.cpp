#include "network/proactor/ProactorUDPServiceHandler.h"

#include "network/CurrentThread.h"
#include "network/LinkCloseReason.h"
#include "network/NetworkLog.h"

namespace Network {

void Proactor_UDP_Service_Handler::addresses(const InetAddr& remote, const InetAddr& local)
{
    _peer = remote;
    Proactor_Service_Handler_Base::addresses(remote, local);
}

bool Proactor_UDP_Service_Handler::_init_write(Tamsel::PacketPtr packet)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    if (!packet || _IsShuttingDownLogged("session is shuting down, handler "))
        return false;
    OutMsgQueue& queue = GetOutMsgQueue();
    if (!packet->GetNext() && queue.Size() == 0)
        return _SendDatagram(packet);
    for (Tamsel::PacketPtr block = packet; block; block = block->GetNext())
        queue.Push(block);
    const auto queued = static_cast<std::uint32_t>(queue.Size());
    if (queued >= GetOutMsgHighWaterMark() && !_AskHighWaterMark(queued))
        return false;
    return _SendQueued();
}

void Proactor_UDP_Service_Handler::_init_write()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    if (!_IsShuttingDownLogged("session is shuting down, handler "))
        _SendQueued();
}

bool Proactor_UDP_Service_Handler::_AskHighWaterMark(std::uint32_t queued)
{
    // A client has no link handler until its peer has answered; its queue simply grows.
    const LinkEventHandlerPtr handler = GetLinkEventHandler();
    const std::int32_t answer = handler ? handler->OnOutMsgHighWaterMark(queued) : 0;
    if (answer != 1 && answer != 2)
        return true;
    GetOutMsgQueue().Clear();
    if (answer == 2)
        ShutDown(eLinkCloseHighWaterMark, true);
    return false;
}

bool Proactor_UDP_Service_Handler::_SendQueued()
{
    Tamsel::PacketPtr next;
    while (GetOutMsgQueue().Pop(next)) {
        if (!_SendDatagram(next))
            return false;
    }
    return true;
}

bool Proactor_UDP_Service_Handler::_SendDatagram(const Tamsel::PacketPtr& packet)
{
    std::uint32_t sent = 0;
    if (_OnOpenSocket([&] { return _send.sendto(packet, sent, 0, _peer, 0); }) != -1)
        return true;
    ShutDown(eLinkCloseInitWriteError, true);
    return false;
}

} // namespace Network
