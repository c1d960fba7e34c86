#include "network/proactor/ProactorUDPClient.h"

#include "network/CurrentThread.h"
#include "network/LinkCloseReason.h"
#include "network/NetworkLog.h"
#include "network/PacketLimits.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorWorker.h"

#include <algorithm>
#include <utility>

namespace Network {

Proactor_UDP_Service_Handler_Client::Proactor_UDP_Service_Handler_Client()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
}

Proactor_UDP_Service_Handler_Client::~Proactor_UDP_Service_Handler_Client()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG,
           "Proactor_UDP_Service_Handler_Client::~Proactor_UDP_Service_Handler_Client, handler "
               << this << " , thread " << CurrentThread());
}

void Proactor_UDP_Service_Handler_Client::open(const AsynchHandlerPtr& self, SocketHandle socket,
                                               const Tamsel::PacketPtr&)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    _send.open(self, socket);
    _read.open(self, socket);
    // Found by a stop or a sender only once its operations are open (as a TCP session).
    if (_proactor)
        _proactor->EnterHandler(socket, self);
    _StartTimers(self);
    SendMsgString(kGreeting);
    _init_read();
}

void Proactor_UDP_Service_Handler_Client::_StartTimers(const AsynchHandlerPtr& self)
{
    if (!_proactor || !_proactor->pseudo_task_)
        return;
    Proactor_Worker& worker = *_proactor->pseudo_task_;
    // A timer of no period would fire on every pass of the worker unit.
    const std::int32_t deadline = std::max(_connectTimeOut, 1);
    IEventHandler* connect = worker.RegisterTimerWithCallBack(deadline, this, self, true);
    IEventHandler* greeting = worker.RegisterTimerWithCallBack(std::max(deadline / 4, 1), this, self, true);
    {
        std::lock_guard lock(_timerLock);
        _connectTimer = connect;
        _greetingTimer = greeting;
    }
    // A shut-down that came meanwhile found no timer to stop.
    if (IsShuttingDown())
        _cancel_timers();
}

// ---- reading -----------------------------------------------------------------------------------

void Proactor_UDP_Service_Handler_Client::_init_read()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    if (_IsShuttingDownLogged("session is shuting down, handler "))
        return;
    // A packet per datagram: the link handler may keep what it was given.
    const Tamsel::PacketPtr block(new Tamsel::Packet(MaxPacketSize, false));
    if (_OnOpenSocket([&] { return _read.read(block, block->GetFreeSpace()); }) == -1)
        ShutDown(eLinkCloseInitReadError, true);
}

void Proactor_UDP_Service_Handler_Client::handle_read_stream(const Asynch_Read_Stream_Result& result)
{
    if (_CompletionEndsLink(result, "session is shuting down, handler "))
        return;
    EAnswer answer = _answer.load(std::memory_order_acquire);
    if (answer == EAnswer::eWaiting) {
        // The answer is claimed only with the session still counted: once a shut-down has taken it
        // out of the table no link can be made of it, and that shut-down, finding the answer still
        // awaited, reports the connect failed. Claimed without it, the connect ended with neither.
        const NetworkSessionPtr counted = _CountedSession();
        if (!counted)
            return;
        if (_answer.compare_exchange_strong(answer, EAnswer::eAnswered, std::memory_order_acq_rel)) {
            const SRawAddr peer = GetRemoteAddress();
            NETLOG(Tamsel::LOG_LEVEL_INFO, "UDP connect start, to: [" << peer.Host << ":" << peer.Port << "]");
            _CreateLinkEventHandler(counted);
        }
    }
    if (answer == EAnswer::eGivenUp)
        return;
    if (IsShuttingDown())
        return;
    if (!_ParseRecvDataAndNotify(result.message_block())) {
        ShutDown(eLinkCloseInvalidPacketFormat, true);
        return;
    }
    _init_read();
}

// ---- timers ------------------------------------------------------------------------------------

IEventHandler* Proactor_UDP_Service_Handler_Client::_TakeTimer(IEventHandler*& slot)
{
    std::lock_guard lock(_timerLock);
    return std::exchange(slot, nullptr);
}

void Proactor_UDP_Service_Handler_Client::_RemoveTimer(IEventHandler*& slot)
{
    IEventHandler* timer = _TakeTimer(slot);
    if (timer && _proactor && _proactor->pseudo_task_)
        _proactor->pseudo_task_->UnRegisterTimer(timer);
}

void Proactor_UDP_Service_Handler_Client::_cancel_timers()
{
    _RemoveTimer(_connectTimer);
    _RemoveTimer(_greetingTimer);
    Proactor_Service_Handler_Base::_cancel_timers();
}

bool Proactor_UDP_Service_Handler_Client::OnTimer(IEventHandler* timer)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this << " , thread " << CurrentThread());
    if (_IsShuttingDownLogged("session is shuting down, handler "))
        return false;
    bool isConnect = false;
    bool isGreeting = false;
    {
        std::lock_guard lock(_timerLock);
        isConnect = timer && timer == _connectTimer;
        isGreeting = timer && timer == _greetingTimer;
    }
    if (isConnect) {
        if (IsAnswered())
            _cancel_timers();
        else
            ShutDown(eLinkCloseOperationTimeOut, false);
        return false;
    }
    if (isGreeting) {
        if (!IsAnswered()) {
            SendMsgString(kGreeting);
            return true;
        }
        _RemoveTimer(_greetingTimer);
        return false;
    }
    return Proactor_Service_Handler_Base::OnTimer(timer);
}

// ---- shut-down ---------------------------------------------------------------------------------

void Proactor_UDP_Service_Handler_Client::ShutDown(std::uint8_t reason, bool notify)
{
    AsynchHandlerPtr keep;
    if (!_BeginSessionShutDown(reason, keep))
        return;
    EAnswer answer = EAnswer::eWaiting;
    if (_answer.compare_exchange_strong(answer, EAnswer::eGivenUp, std::memory_order_acq_rel) && _proactor
        && _proactor->link_manager_)
        _proactor->link_manager_->OnConnectFailed(GetServiceInfo());
    _read.cancel();
    _send.cancel();
    _FinishSessionShutDown(reason, notify);
}

} // namespace Network
