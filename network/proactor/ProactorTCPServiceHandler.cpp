#include "network/proactor/ProactorTCPServiceHandler.h"

#include "network/CurrentThread.h"
#include "network/LinkCloseReason.h"
#include "network/NetworkLog.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/proactor/Proactor.h"
#include "protocol/FrameHeader.h"

namespace Network {

Proactor_TCP_Service_Handler::Proactor_TCP_Service_Handler()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
}

Proactor_TCP_Service_Handler::~Proactor_TCP_Service_Handler()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Proactor_TCP_Service_Handler::~Proactor_TCP_Service_Handler, heandler "
                                        << this << " , thread " << CurrentThread());
}

// ---- opening -----------------------------------------------------------------------------------

void Proactor_TCP_Service_Handler::open(const AsynchHandlerPtr& self, SocketHandle socket, const Tamsel::PacketPtr&)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << ", socket " << socket << " , thread " << CurrentThread());
    _write.open(self, socket);
    _read.open(self, socket);
    // Only now where a stop or a sender can find it: one that came before its operations were open
    // would send into an operation with no socket, and a stop's cancel would be undone by the
    // operations taking the session in afterwards, which then hold it for ever.
    if (_proactor && !_proactor->EnterHandler(socket, self)) {
        cancel();
        return;
    }
    _SendGatewayLine();
    const ServiceInfo* service = GetServiceInfo();
    if (GetProtocolType() != eProtocolTCPS) {
        _CreateLinkEventHandler();
    } else {
        _StartSessionTimer();
        if (service->IsServer) {
            NETLOG(Tamsel::LOG_LEVEL_DEBUG, "SendPublicKey ");
            _SendInternalMsg(ePacketInternal, _MakeSendPublicKey());
        }
    }
    _init_read();
}

// ---- reading -----------------------------------------------------------------------------------

void Proactor_TCP_Service_Handler::_init_read()
{
    _PostRead(0);
}

void Proactor_TCP_Service_Handler::_PostRead(std::int32_t completedReads)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    if (_IsShuttingDownLogged("session is shuting down, handler "))
        return;
    if (!_receive)
        _receive.emplace(ReadBufferSize, MaxPacketSize / 2);
    std::uint32_t room = 0;
    _receive->PrepareWrite(room, completedReads);
    const Tamsel::PacketPtr& block = _receive->GetData();
    if (_OnOpenSocket([&] { return _read.read(block, room); }) == -1)
        ShutDown(eLinkCloseInitReadError, true);
}

void Proactor_TCP_Service_Handler::handle_read_stream(const Asynch_Read_Stream_Result& result)
{
    if (_CompletionEndsLink(result, "session is shutting down, handler: "))
        return;
    // The completion has committed the bytes to the block that _receive holds.
    if (!_ParseReceivedStream(*_receive)) {
        ShutDown(eLinkCloseInvalidPacketFormat, true);
        return;
    }
    // The result of this read still holds the block until the slot returns.
    _PostRead(1);
}

// ---- writing -----------------------------------------------------------------------------------

bool Proactor_TCP_Service_Handler::_init_write(Tamsel::PacketPtr packet)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    if (!packet)
        return false;
    if (_IsShuttingDownLogged("session is shuting down, handler "))
        return false;
    OutMsgQueue& queue = GetOutMsgQueue();
    EWrite outcome = EWrite::eIdle;
    std::uint32_t queued = 0;
    {
        Tamsel::ScopedLock lock(_writeLock);
        if (!packet->GetNext() && _writeIdle && queue.Size() == 0) {
            // Nothing waits: straight to the wire.
            outcome = _Write(packet);
        } else {
            for (Tamsel::PacketPtr block = packet; block; block = block->GetNext())
                queue.Push(block);
            queued = static_cast<std::uint32_t>(queue.Size());
            if (queued < GetOutMsgHighWaterMark()) {
                queued = 0;
                outcome = _WriteNext();
            }
        }
    }
    if (queued != 0) {
        if (!_AskHighWaterMark(queued))
            return false;
        Tamsel::ScopedLock lock(_writeLock);
        outcome = _WriteNext();
    }
    if (outcome != EWrite::eFailed)
        return true;
    ShutDown(eLinkCloseInitWriteError, true);
    return false;
}

bool Proactor_TCP_Service_Handler::_AskHighWaterMark(std::uint32_t queued)
{
    // Outside the write lock: the handler may take locks of its own that senders hold while they
    // send. An encrypted link has no handler before its key is set; its queue simply grows.
    const LinkEventHandlerPtr handler = GetLinkEventHandler();
    const std::int32_t answer = handler ? handler->OnOutMsgHighWaterMark(queued) : 0;
    if (answer != 1 && answer != 2)
        return true;
    {
        Tamsel::ScopedLock lock(_writeLock);
        GetOutMsgQueue().Clear();
    }
    if (answer == 2)
        ShutDown(eLinkCloseHighWaterMark, true);
    return false;
}

void Proactor_TCP_Service_Handler::_init_write()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    if (_IsShuttingDownLogged("session is shuting down, handler "))
        return;
    EWrite outcome;
    {
        Tamsel::ScopedLock lock(_writeLock);
        outcome = _WriteNext();
    }
    if (outcome == EWrite::eFailed)
        ShutDown(eLinkCloseInitWriteError, true);
}

Proactor_TCP_Service_Handler::EWrite Proactor_TCP_Service_Handler::_WriteNext()
{
    if (!_writeIdle)
        return EWrite::eBusy;
    Tamsel::PacketPtr next;
    if (!GetOutMsgQueue().Pop(next))
        return EWrite::eIdle;
    return _Write(next);
}

Proactor_TCP_Service_Handler::EWrite Proactor_TCP_Service_Handler::_Write(const Tamsel::PacketPtr& packet)
{
    _writeIdle = false;
    const std::uint32_t size = packet->GetUnreadSize();
    return _OnOpenSocket([&] { return _write.write(packet, size); }) == -1 ? EWrite::eFailed : EWrite::eStarted;
}

void Proactor_TCP_Service_Handler::handle_write_stream(const Asynch_Write_Stream_Result& result)
{
    if (_CompletionEndsLink(result, "session is shutting down, handler "))
        return;
    // The completion has moved the packet's read position past what went out.
    const Tamsel::PacketPtr& packet = result.message_block();
    const std::uint32_t rest = packet->GetUnreadSize();
    if (rest > 0) {
        // The rest of this packet goes before anything queued.
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "has unsend data. size " << rest);
        if (_OnOpenSocket([&] { return _write.write(packet, rest); }) == -1)
            ShutDown(eLinkCloseWriteError, true);
        return;
    }
    EWrite outcome;
    {
        Tamsel::ScopedLock lock(_writeLock);
        _writeIdle = true;
        outcome = _WriteNext();
    }
    if (outcome == EWrite::eFailed)
        ShutDown(eLinkCloseInitWriteError, true);
}

// ---- shut-down ---------------------------------------------------------------------------------

void Proactor_TCP_Service_Handler::ShutDown(std::uint8_t reason, bool notify)
{
    AsynchHandlerPtr keep;
    if (!_BeginSessionShutDown(reason, keep))
        return;
    // Later starts find no session; the receive block stays with the read path, whose pending
    // completion finds the session shutting down.
    _write.cancel();
    _read.cancel();
    _FinishSessionShutDown(reason, notify);
}

} // namespace Network
