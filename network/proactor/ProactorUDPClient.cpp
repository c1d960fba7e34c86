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
    if (_proactor && !_proactor->EnterHandler(socket, self)) {
        cancel();
        return;
    }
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
    if (_answer.load(std::memory_order_acquire) == EAnswer::eWaiting) {
        // The reference the link handler will hold, taken while the session is still in the table.
        const NetworkSessionPtr counted = _CountedSession();
        if (!counted || !_ClaimAnswer())
            return;
        const SRawAddr peer = GetRemoteAddress();
        NETLOG(Tamsel::LOG_LEVEL_INFO, "UDP connect start, to: [" << peer.Host << ":" << peer.Port << "]");
        _CreateLinkEventHandler(counted);
    }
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
        // Decided at once with the answer's claim: an answer claimed after a look at it would make a
        // link on a session that this shut-down, not telling its handler, closes.
        bool gaveUp = false;
        AsynchHandlerPtr keep;
        if (_BeginClientShutDown(eLinkCloseOperationTimeOut, EAnswered::eLeaveOpen, keep, gaveUp))
            _FinishClientShutDown(eLinkCloseOperationTimeOut, false, gaveUp);
        else if (IsAnswered())
            _cancel_timers();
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

bool Proactor_UDP_Service_Handler_Client::_ClaimAnswer()
{
    std::lock_guard lock(_answerLock);
    if (IsShuttingDown())
        return false;
    EAnswer waiting = EAnswer::eWaiting;
    return _answer.compare_exchange_strong(waiting, EAnswer::eAnswered, std::memory_order_acq_rel);
}

bool Proactor_UDP_Service_Handler_Client::_BeginClientShutDown(std::uint8_t reason, EAnswered answered,
                                                               AsynchHandlerPtr& keep, bool& gaveUp)
{
    std::lock_guard lock(_answerLock);
    if (answered == EAnswered::eLeaveOpen && IsAnswered())
        return false;
    if (!_BeginSessionShutDown(reason, keep))
        return false;
    EAnswer waiting = EAnswer::eWaiting;
    gaveUp = _answer.compare_exchange_strong(waiting, EAnswer::eGivenUp, std::memory_order_acq_rel);
    return true;
}

void Proactor_UDP_Service_Handler_Client::_FinishClientShutDown(std::uint8_t reason, bool notify, bool gaveUp)
{
    if (gaveUp && _proactor && _proactor->link_manager_)
        _proactor->link_manager_->OnConnectFailed(GetServiceInfo());
    _read.cancel();
    _send.cancel();
    _FinishSessionShutDown(reason, notify);
}

void Proactor_UDP_Service_Handler_Client::ShutDown(std::uint8_t reason, bool notify)
{
    bool gaveUp = false;
    AsynchHandlerPtr keep;
    if (_BeginClientShutDown(reason, EAnswered::eShutDown, keep, gaveUp))
        _FinishClientShutDown(reason, notify, gaveUp);
}

} // namespace Network
