#include "network/select/ReactorServiceHandlerBase.h"

#include "engine/system/PerfTime.h"
#include "network/CurrentThread.h"
#include "network/LinkCloseReason.h"
#include "network/NetworkLog.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/reactor/Reactor.h"
#include "network/reactor/ReactorThreadUnit.h"
#include "network/reactor/ReactorWorker.h"
#include "network/select/NetworkReactorImp.h"
#include "protocol/FrameHeader.h"
#include "protocol/ProtocolNetworkInternal.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

namespace Network {

namespace {


bool IsTryAgain(int error)
{
    return error == EINTR || SockUtil::IsWouldBlock(error);
}

// A single writable event writes at most this much, so one busy link cannot hold its reactor.
constexpr std::size_t kWriteBytesPerEvent = 256 * 1024;

// How many steps until the counter fires; 0 for one that is off.
std::int32_t StepsUntilFiring(const Tamsel::STickTimer& counter, std::int32_t stepMilliseconds)
{
    if (!counter.enabled)
        return 0;
    const std::int64_t remaining = std::int64_t{counter.period} - counter.elapsed;
    return static_cast<std::int32_t>(std::max<std::int64_t>(1, (remaining + stepMilliseconds - 1) / stepMilliseconds));
}

} // namespace

// A call that a session makes on its serving thread from another thread. The task keeps the
// session alive until it has run, and does nothing once another unit serves it (or none does).
class Reactor_DelayTask_SessionCall : public Reactor_DelayTaskBase {
public:
    Reactor_DelayTask_SessionCall(Reactor_Thread_Unit* unit, Reactor_Service_Handler_Base* session,
                                  Reactor_Service_Handler_Base::Call call)
        : Reactor_DelayTaskBase(unit), _session(session), _call(call)
    {
        _session->AddRef();
    }
    ~Reactor_DelayTask_SessionCall() override { _session->Release(); }

    std::int32_t HandleDelayTask() override
    {
        if (_session->IsServedBy(_unit))
            (_session->*_call)();
        return 0;
    }
    void HandleExit() override {}

private:
    Reactor_Service_Handler_Base* _session;
    Reactor_Service_Handler_Base::Call _call;
};

Reactor_Service_Handler_Base::Reactor_Service_Handler_Base(Network_Reactor_Imp* networkImp)
    : IEventHandler(eIOHandler), NetworkSessionBase(nullptr), _networkImp(networkImp)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
}

Reactor_Service_Handler_Base::~Reactor_Service_Handler_Base()
{
    _CloseSocket();
}

void Reactor_Service_Handler_Base::AddRef()
{
    _refs.fetch_add(1, std::memory_order_relaxed);
}

void Reactor_Service_Handler_Base::Release()
{
    if (_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void Reactor_Service_Handler_Base::act(ServiceInfo* service)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _AttachService(service);
    if (service)
        SetSessionWorkerName(service->WorkerName);
}

void Reactor_Service_Handler_Base::addresses(const InetAddr& remote, const InetAddr& local)
{
    SetAddresses(local, remote);
    const ServiceInfo* service = GetServiceInfo();
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Reactor_Service_Handler_Base::addresses, remote ["
                                        << remote.GetHostAddr() << ":" << remote.GetPort() << "], local ["
                                        << local.GetHostAddr() << ":" << local.GetPort() << "], from accept "
                                        << (service && service->IsServer ? "true" : "false"));
}

void Reactor_Service_Handler_Base::SetSessionWorkerName(const Tamsel::String& name)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    {
        std::lock_guard lock(_workerNameLock);
        _workerName = name.empty() ? Tamsel::String(Network_Reactor_Imp::kGlobalName) : name;
    }
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "change Worker to: " << name);
}

Tamsel::String Reactor_Service_Handler_Base::GetWorkerName() const
{
    std::lock_guard lock(_workerNameLock);
    return _workerName;
}

bool Reactor_Service_Handler_Base::IsServedBy(const Reactor_Thread_Unit* unit) const
{
    return unit && _unit.load() == unit;
}

void Reactor_Service_Handler_Base::_ServeOn(Reactor_Thread_Unit* unit)
{
    _unit.store(unit);
}

void Reactor_Service_Handler_Base::_RunOnOwnThread(Call call)
{
    Reactor_Thread_Unit* unit = _unit.load();
    if (!unit)
        return;
    if (unit->GetReactor()->IsOwnerThread(static_cast<std::int32_t>(CurrentThread()))) {
        (this->*call)();
        return;
    }
    unit->Add_DelayTask(new Reactor_DelayTask_SessionCall(unit, this, call));
}

// ---- link handler ------------------------------------------------------------------------------

void Reactor_Service_Handler_Base::_CreateLinkEventHandler()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!_AttachLinkEventHandler(_networkImp ? _networkImp->GetManager() : nullptr, _CountedSession()))
        _OnLinkRefused();
}

NetworkSessionPtr Reactor_Service_Handler_Base::_CountedSession()
{
    AddRef();
    return NetworkSessionPtr(static_cast<INetworkSession*>(this), [this](INetworkSession*) { Release(); });
}

void Reactor_Service_Handler_Base::_OnLinkRefused()
{
    // Nobody would ever read from it: it closes now rather than when the peer next sends.
    ShutDown(eLinkCloseLocal, false);
}

// ---- sending -----------------------------------------------------------------------------------

bool Reactor_Service_Handler_Base::_init_write(Tamsel::PacketPtr packet)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!packet || IsShuttingDown())
        return false;
    return _SendMsgDatablock(packet);
}

bool Reactor_Service_Handler_Base::_SendMsgDatablock(Tamsel::PacketPtr packet)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    OutMsgQueue& queue = GetOutMsgQueue();
    queue.Push(packet);
    const auto queued = static_cast<std::uint32_t>(queue.Size());
    if (queued >= GetOutMsgHighWaterMark()) {
        if (const LinkEventHandlerPtr handler = GetLinkEventHandler()) {
            switch (handler->OnOutMsgHighWaterMark(queued)) {
            case 1:
                _DropQueued();
                return false;
            case 2:
                _DropQueued();
                ShutDown(eLinkCloseHighWaterMark, true);
                return false;
            default:
                break;
            }
        }
    }
    _RequestWrite();
    return true;
}

void Reactor_Service_Handler_Base::_DropQueued()
{
    // The block being written is not in the queue: its rest still goes out whole.
    Tamsel::PacketPtr dropped;
    OutMsgQueue& queue = GetOutMsgQueue();
    while (queue.Pop(dropped)) {
    }
}

void Reactor_Service_Handler_Base::_RequestWrite()
{
    Reactor_Thread_Unit* unit = _unit.load();
    // Not served yet, or between two workers: registration and join ask for what is queued then.
    if (!unit)
        return;
    if (unit->GetReactor()->IsOwnerThread(static_cast<std::int32_t>(CurrentThread()))) {
        _ArmWrite();
        return;
    }
    // One request in flight covers every block queued before it runs.
    if (!_writeRequestQueued.exchange(true))
        unit->Add_DelayTask(new Reactor_DelayTask_SessionCall(unit, this, &Reactor_Service_Handler_Base::_ArmWriteOnRequest));
}

void Reactor_Service_Handler_Base::_ArmWriteOnRequest()
{
    // Cleared before the queue is looked at: a block queued after this look sends a new request.
    _writeRequestQueued.store(false);
    _ArmWrite();
}

void Reactor_Service_Handler_Base::_ArmWrite()
{
    if (_writeArmed || !_reactor || _closePending.load() || (!_sending && GetOutMsgQueue().Size() == 0))
        return;
    if (_reactor->RegisterEvents(this, EV_WRITE) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register write event.");
        return;
    }
    _writeArmed = true;
}

void Reactor_Service_Handler_Base::_DisarmWrite()
{
    if (_writeArmed && _reactor && _reactor->UnregisterEvents(this, EV_WRITE) == 0)
        _writeArmed = false;
}

bool Reactor_Service_Handler_Base::_TakeNextToSend()
{
    return _sending || GetOutMsgQueue().Pop(_sending);
}

void Reactor_Service_Handler_Base::_SendingDone()
{
    // Blocks linked after it go next, before anything queued later.
    const Tamsel::PacketPtr next = _sending->GetNext();
    _sending = next;
}

void Reactor_Service_Handler_Base::HandleWrite(std::int32_t handle)
{
    std::size_t written = 0;
    while (written < kWriteBytesPerEvent && _TakeNextToSend()) {
        const std::uint32_t unread = _sending->GetUnreadSize();
        if (unread == 0) {
            _SendingDone();
            continue;
        }
        const ssize_t sent = SockUtil::Send(handle, _sending->GetReadPtr(), unread);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            // A full socket buffer: the rest goes with the next writable event.
            if (SockUtil::IsWouldBlock(errno))
                return;
            _OnWriteError(handle);
            return;
        }
        written += static_cast<std::size_t>(sent);
        _sending->Skip(static_cast<std::uint32_t>(sent));
        if (_sending->GetUnreadSize() > 0)
            return;
        _SendingDone();
    }
    if (!_sending && GetOutMsgQueue().Size() == 0)
        _DisarmWrite();
}

void Reactor_Service_Handler_Base::_OnWriteError(std::int32_t handle)
{
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "HandleWrite error, handle: " << handle);
    ShutDown(eLinkCloseWriteError, true);
}

void Reactor_Service_Handler_Base::_StartServing()
{
    if (!_reactor)
        return;
    _ServeOn(_networkImp ? _networkImp->UnitOf(_reactor) : nullptr);
    std::uint16_t events = 0;
    std::uint16_t active = 0;
    _writeArmed = _reactor->GetEvents(this, &events, &active) == 0 && (events & EV_WRITE) != 0;
    if (!_sending && GetOutMsgQueue().Size() == 0)
        _DisarmWrite();
    else
        _ArmWrite();
}

// ---- receiving ---------------------------------------------------------------------------------

void Reactor_Service_Handler_Base::HandleRead(std::int32_t handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!_receiveBuffer)
        _receiveBuffer = std::make_unique<StreamReceiveBuffer>(ReadBufferSize, MaxPacketSize / 2);
    std::uint32_t room = 0;
    std::uint8_t* at = _receiveBuffer->PrepareWrite(room);
    const ssize_t received = ::recv(handle, at, room, 0);
    if (received > 0) {
        _receiveBuffer->CommitWrite(static_cast<std::uint32_t>(received));
        if (!_ParseReceivedStream(*_receiveBuffer))
            ShutDown(eLinkCloseInvalidPacketFormat, true);
        return;
    }
    if (received == 0) {
        const SRawAddr remote = GetRemoteAddress();
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "remote connection " << handle << " closed gracefully. Remote address: ["
                                                             << remote.Host << ":" << remote.Port << "]");
        ShutDown(eLinkClosePeerDisconnect, true);
        return;
    }
    // Nothing there after all (another wake-up took it), or a signal came: the next event retries.
    if (IsTryAgain(errno))
        return;
    const SRawAddr local = GetLocalAddress();
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "read error, close connection: " << handle << ". Local address: [" << local.Host
                                                                     << ":" << local.Port << "]");
    ShutDown(eLinkCloseReadError, true);
}

// ---- timers ------------------------------------------------------------------------------------

void Reactor_Service_Handler_Base::HandleTimer()
{
    if (_CheckHandshakeTimeOut())
        return;
    const std::int32_t span = _timerSteps * kTimerStepMilliseconds;
    bool pongArmedNow = false;
    if (_pingTimer.Update(span)) {
        _SendInternalMsg(ePacketInternal, ProtocolNetworkInternal::MakePacket_RequestPing(Tamsel::GetPerfTimeMs()));
        _pongTimer.Start(GetPongWait() * 1000, false, false);
        pongArmedNow = true;
    }
    // The step that armed the pong wait counts as its first.
    if (_pongTimer.Update(pongArmedNow ? kTimerStepMilliseconds : span))
        _HandlePongTimeOut();
    _ArmSessionTimer();
}

// The counters still move by whole 50 ms steps, but the timer wakes the reactor only for the step
// in which one of them can fire: on a worker with many idle links, a wake-up every 50 ms for each
// of them would cost more than everything else the worker does.
void Reactor_Service_Handler_Base::_ArmSessionTimer()
{
    // A closing session may already be off its reactor; it needs no more steps.
    if (!_reactor || IsShuttingDown())
        return;
    std::int32_t steps = 0;
    for (const std::int32_t next : {StepsUntilFiring(_pingTimer, kTimerStepMilliseconds),
                                    StepsUntilFiring(_pongTimer, kTimerStepMilliseconds)}) {
        if (next > 0)
            steps = steps > 0 ? std::min(steps, next) : next;
    }
    // The key exchange's time-out is checked step by step, as it is on the completion-port engine.
    if (_AwaitsSessionKey())
        steps = 1;
    if (steps == 0) {
        _reactor->UnregisterEvents(this, EV_TIMEOUT);
        return;
    }
    _timerSteps = steps;
    const timeval wait = TimeFromMilliseconds(std::int64_t{steps} * kTimerStepMilliseconds);
    _reactor->RegisterEventTimer(&wait, this);
}

void Reactor_Service_Handler_Base::_OnRecvPong()
{
    _pongTimer.Stop();
}

// ---- closing -----------------------------------------------------------------------------------

void Reactor_Service_Handler_Base::ShutDown(std::uint8_t reason, bool notify)
{
    if (!_BeginShutDown(reason))
        return;
    _canMigrate.store(false, std::memory_order_release);
    _closeReason = reason;
    _closeNotify = notify;
    _closePending.store(true);
    _RunOnOwnThread(&Reactor_Service_Handler_Base::_CloseOnOwnThread);
}

void Reactor_Service_Handler_Base::_CloseOnOwnThread()
{
    _TellClose();
    // HandleClose follows at once, or when the reactor has finished dispatching this session.
    if (_reactor)
        _reactor->RemoveHandler(this, true);
}

void Reactor_Service_Handler_Base::_TellClose()
{
    if (!_closePending.load() || _closeTold.exchange(true))
        return;
    if (_closeNotify)
        _NotifyClose(_closeReason);
}

void Reactor_Service_Handler_Base::_EndLink(std::uint8_t reason)
{
    if (_BeginShutDown(reason)) {
        _closeReason = reason;
        _closeNotify = true;
        _closePending.store(true);
    }
    _canMigrate.store(false, std::memory_order_release);
    _ServeOn(nullptr);
    _TellClose();
    _CloseSocket();
    _EndLinkSession();
    Release();
}

void Reactor_Service_Handler_Base::_CloseSocket()
{
    if (_handle == kInvalidHandle)
        return;
    SockUtil::CloseSocket(_handle);
    _handle = kInvalidHandle;
}

void Reactor_Service_Handler_Base::HandleExit()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _EndLink(eLinkCloseServiceShutDown);
}

void Reactor_Service_Handler_Base::HandleClose()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    // Closed by the reactor without a shut-down first (a failed migration, a failed registration).
    constexpr std::uint8_t kClosedByReactor = 12;
    _EndLink(kClosedByReactor);
}

// ---- migration ---------------------------------------------------------------------------------

std::int32_t Reactor_Service_Handler_Base::HandleMigrateLeave(std::uint32_t threadId)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " << this);
    if (IsMigrating()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "LinkEventHandler is already in migrating state.");
        return -1;
    }
    const auto id = static_cast<std::int32_t>(threadId);
    if (!_reactor || !_reactor->IsOwnerThread(id) || threadId != CurrentThread()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "MigrateLinkEvent should be called only in it's self thread!");
        return -1;
    }
    SetMigrating(true);
    _ServeOn(nullptr);
    _writeArmed = false;
    // Its read, write and timer registrations go with it; what is queued waits for the join.
    return _reactor->RemoveHandler(this, false);
}

std::int32_t Reactor_Service_Handler_Base::HandleMigrateJoin(const Tamsel::String& workerName)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, workerName);
    Reactor_Worker* worker = _networkImp ? _networkImp->GetWorker(workerName) : nullptr;
    if (!worker)
        return -1;
    Reactor* reactor = worker->GetReactor();
    if (reactor->RegisterHandler(this) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register Handler.");
        return -1;
    }
    if (reactor->RegisterEvents(this, EV_READ) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to register write event.");
        reactor->RemoveHandler(this, false);
        return -1;
    }
    SetSessionWorkerName(workerName);
    _writeRequestQueued.store(false);
    _ServeOn(worker);
    _ArmWrite();
    SetMigrating(false);
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Migration ends to thread: " << CurrentThread() << ", for LinkHandler: "
                                                                 << GetLinkEventHandler().get());
    // A shut-down asked for while no reactor served the session is carried out here.
    if (_closePending.load())
        _CloseOnOwnThread();
    return 0;
}

} // namespace Network
