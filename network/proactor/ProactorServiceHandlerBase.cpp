#include "network/proactor/ProactorServiceHandlerBase.h"

#include "engine/system/PerfTime.h"
#include "network/CurrentThread.h"
#include "network/LinkCloseReason.h"
#include "network/NetworkLog.h"
#include "network/ServiceInfo.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorWorker.h"
#include "protocol/FrameHeader.h"

#include <memory>

namespace Network {

Proactor_Service_Handler_Base::Proactor_Service_Handler_Base() : NetworkSessionBase(nullptr) {}

Proactor_Service_Handler_Base::~Proactor_Service_Handler_Base()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this);
    const SocketHandle socket = handle();
    if (socket != INVALID_SOCKET_HANDLE)
        CloseEngineSocket(_proactor, socket);
}

void Proactor_Service_Handler_Base::act(ServiceInfo* service)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this);
    _AttachService(service);
}

void Proactor_Service_Handler_Base::addresses(const InetAddr& remote, const InetAddr& local)
{
    SetAddresses(local, remote);
    const ServiceInfo* service = GetServiceInfo();
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Proactor_Service_Handler_Base::addresses, remote ["
                                        << remote.GetHostAddr() << ":" << remote.GetPort() << "], local ["
                                        << local.GetHostAddr() << ":" << local.GetPort() << "], from accept "
                                        << (service && service->IsServer ? "true" : "false"));
}

std::int32_t Proactor_Service_Handler_Base::cancel()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread()
                                               << ", Service Name: " << _ServiceName());
    ShutDown(12, true);
    return 0;
}

const char* Proactor_Service_Handler_Base::_ServiceName() const
{
    const ServiceInfo* service = GetServiceInfo();
    return service ? service->Name.c_str() : "";
}

bool Proactor_Service_Handler_Base::_IsShuttingDownLogged(const char* text) const
{
    if (!IsShuttingDown())
        return false;
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, text << this << ", Service Name: " << _ServiceName());
    return true;
}

bool Proactor_Service_Handler_Base::_CompletionEndsLink(const Asynch_Result& result, const char* shuttingDownText)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << ", result " << &result << " , thread " << CurrentThread());
    if (_IsShuttingDownLogged(shuttingDownText))
        return true;
    if (result.bytes_transferred() == 0)
        ShutDown(eLinkClosePeerDisconnect, true);
    else if (!result.success())
        ShutDown(eLinkCloseNetworkError, true);
    else
        return false;
    return true;
}

// ---- link handler ------------------------------------------------------------------------------

void Proactor_Service_Handler_Base::_CreateLinkEventHandler()
{
    _CreateLinkEventHandler(_CountedSession());
}

void Proactor_Service_Handler_Base::_CreateLinkEventHandler(const NetworkSessionPtr& counted)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this);
    // A refused link has no one to serve it: it closes now rather than when the peer next sends.
    if (!_AttachLinkEventHandler(_proactor ? _proactor->link_manager_ : nullptr, counted)) {
        ShutDown(eLinkCloseLocal, false);
        return;
    }
    // On an encrypted link the handler comes with the key: the exchange is over.
    _RemoveTimer(eTimerSession);
}

// ---- shut-down ---------------------------------------------------------------------------------

void Proactor_Service_Handler_Base::ShutDown(std::uint8_t reason, bool notify)
{
    AsynchHandlerPtr keep;
    if (!_BeginSessionShutDown(reason, keep))
        return;
    _FinishSessionShutDown(reason, notify);
}

bool Proactor_Service_Handler_Base::_BeginSessionShutDown(std::uint8_t reason, AsynchHandlerPtr& keep)
{
    if (!_BeginShutDown(reason))
        return false;
    keep = _TakeFromTable();
    return true;
}

void Proactor_Service_Handler_Base::_FinishSessionShutDown(std::uint8_t reason, bool notify, ESocketEnd end)
{
    _cancel_timers();
    if (notify)
        _NotifyClose(reason);
    _EndSocket(end);
    _EndLinkSession();
}

AsynchHandlerPtr Proactor_Service_Handler_Base::_TakeFromTable()
{
    AsynchHandlerPtr taken;
    if (!_proactor)
        return taken;
    const SocketHandle socket = handle();
    Tamsel::ScopedLock lock(_proactor->handlers_.GetMutex());
    auto& table = _proactor->handlers_.GetMap();
    const auto found = table.find(static_cast<std::uint32_t>(socket));
    if (found != table.end() && found->second.get() == this) {
        taken = found->second;
        table.erase(found);
    }
    return taken;
}

NetworkSessionPtr Proactor_Service_Handler_Base::_CountedSession()
{
    AsynchHandlerPtr counted = _CounterRef();
    if (!counted)
        return NetworkSessionPtr();
    // The application's reference shares the engine's count through the one it owns.
    auto owner = std::make_shared<AsynchHandlerPtr>(std::move(counted));
    return NetworkSessionPtr(owner, static_cast<INetworkSession*>(this));
}

AsynchHandlerPtr Proactor_Service_Handler_Base::_CounterRef()
{
    if (!_proactor)
        return AsynchHandlerPtr();
    Tamsel::ScopedLock lock(_proactor->handlers_.GetMutex());
    auto& table = _proactor->handlers_.GetMap();
    const auto found = table.find(static_cast<std::uint32_t>(handle()));
    return found != table.end() && found->second.get() == this ? found->second : AsynchHandlerPtr();
}

void Proactor_Service_Handler_Base::_EndSocket(ESocketEnd end)
{
    // Out of handlers_ already; once the socket is marked closed no start can reach its number.
    std::unique_lock lock(_socketLock);
    const SocketHandle socket = handle();
    if (socket == INVALID_SOCKET_HANDLE)
        return;
    Asynch_Handler::handle(INVALID_SOCKET_HANDLE);
    if (end == ESocketEnd::eForget)
        return;
    if (_proactor) {
        _proactor->shutdown_socket(socket);
        _proactor->close_socket(socket);
    } else {
        SockUtil::ShutdownSocket(socket);
        SockUtil::CloseSocket(socket);
    }
}

// ---- timers ------------------------------------------------------------------------------------

IEventHandler* Proactor_Service_Handler_Base::_TakeTimer(IEventHandler*& slot)
{
    std::lock_guard lock(_timerLock);
    IEventHandler* timer = slot;
    slot = nullptr;
    return timer;
}

void Proactor_Service_Handler_Base::_RemoveTimer(IEventHandler*& slot)
{
    IEventHandler* timer = _TakeTimer(slot);
    if (timer && _proactor && _proactor->pseudo_task_)
        _proactor->pseudo_task_->UnRegisterTimer(timer);
}

void Proactor_Service_Handler_Base::_cancel_timers()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << ", thread " << CurrentThread());
    _RemoveTimer(eTimerPing);
    _RemoveTimer(eTimerPongWanted);
    _RemoveTimer(eTimerSession);
}

void Proactor_Service_Handler_Base::_StartSessionTimer()
{
    if (GetProtocolType() != eProtocolTCPS || !_proactor || !_proactor->pseudo_task_)
        return;
    IEventHandler* timer =
        _proactor->pseudo_task_->RegisterTimerWithCallBack(kSessionTimerMilliseconds, this, _CounterRef(), true);
    {
        std::lock_guard lock(_timerLock);
        eTimerSession = timer;
    }
    // A shut-down that came meanwhile found no timer to stop.
    if (IsShuttingDown())
        _RemoveTimer(eTimerSession);
}

bool Proactor_Service_Handler_Base::OnTimer(IEventHandler* timer)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "time handle " << timer << " , thread " << CurrentThread());
    if (_IsShuttingDownLogged("session is shuting down, handler "))
        return false;
    if (!timer)
        return true;
    IEventHandler* pongWanted = nullptr;
    bool ping = false;
    bool session = false;
    {
        std::lock_guard lock(_timerLock);
        if (timer == eTimerSession) {
            session = true;
        } else if (timer == eTimerPing) {
            ping = true;
        } else if (timer == eTimerPongWanted) {
            pongWanted = eTimerPongWanted;
            eTimerPongWanted = nullptr;
        }
    }
    if (session)
        return !_CheckHandshakeTimeOut();
    if (ping) {
        _SendPing();
        return true;
    }
    if (pongWanted) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "eTimerPongWanted, Session: " << this);
        _HandlePongTimeOut();
        _proactor->pseudo_task_->UnRegisterTimer(pongWanted);
        return !IsShuttingDown();
    }
    return true;
}

void Proactor_Service_Handler_Base::_SendPing()
{
    {
        std::lock_guard lock(_timerLock);
        if (eTimerPongWanted)
            return;
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "eTimerPing, Session: " << this);
        eTimerPongWanted =
            _proactor->pseudo_task_->RegisterTimerWithCallBack(GetPongWait() * 1000, this, _CounterRef(), false);
    }
    _SendInternalMsg(ePacketInternal, ProtocolNetworkInternal::MakePacket_RequestPing(Tamsel::GetPerfTimeMs()));
}

void Proactor_Service_Handler_Base::_OnRecvPong()
{
    IEventHandler* pongWanted = _TakeTimer(eTimerPongWanted);
    if (!pongWanted) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "HeartBeatPong is late!");
        return;
    }
    _proactor->pseudo_task_->UnRegisterTimer(pongWanted);
}

} // namespace Network
