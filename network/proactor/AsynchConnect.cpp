#include "network/proactor/AsynchConnect.h"

#include "network/CurrentThread.h"
#include "network/NetworkLog.h"
#include "network/posix/CompletionPort.h"
#include "network/proactor/Proactor.h"
#include "network/proactor/ProactorWorker.h"

#include <cerrno>
#include <utility>
#include <vector>

namespace Network {

namespace {

std::atomic<Asynch_Connect_Result::CompletionHook> s_completionHook{nullptr};

} // namespace

std::atomic<std::uint64_t> Asynch_Connect::s_nextAttempt{1};

// ---- result ------------------------------------------------------------------------------------

Asynch_Connect_Result::Asynch_Connect_Result(const AsynchHandlerPtr& handler, AsynchAct act,
                                             SocketHandle connectHandle, std::uint64_t attempt)
    : Asynch_Result(handler, Tamsel::PacketPtr(), act), _connectHandle(connectHandle), _attempt(attempt)
{
}

void Asynch_Connect_Result::complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey,
                                     EIoError error)
{
    _StoreOutcome(bytesTransferred, success, completionKey, error);
    if (const CompletionHook hook = s_completionHook.load(std::memory_order_acquire))
        hook();
    if (_handler)
        _handler->handle_connect(*this);
}

void Asynch_Connect_Result::SetCompletionHookForTest(CompletionHook hook)
{
    s_completionHook.store(hook, std::memory_order_release);
}

// ---- watcher -----------------------------------------------------------------------------------

Asynch_Connect::Proactor_Connect_Handler::Proactor_Connect_Handler(std::shared_ptr<PendingTable> table,
                                                                   Proactor* proactor, SocketHandle socket,
                                                                   std::uint64_t attempt)
    : IEventHandler(eTimerHandler), _table(std::move(table)), _proactor(proactor), _socket(socket), _attempt(attempt)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
}

void Asynch_Connect::Proactor_Connect_Handler::Register(const WatcherPtr& self)
{
    _self = self;
}

void Asynch_Connect::Proactor_Connect_Handler::HandleTimer()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "timer " << GetHandle());
    if (_reactor)
        _reactor->RemoveHandler(this, true);
}

void Asynch_Connect::Proactor_Connect_Handler::HandleClose()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "timer " << GetHandle());
    _Finish(false);
}

void Asynch_Connect::Proactor_Connect_Handler::HandleExit()
{
    _Finish(true);
}

void Asynch_Connect::Proactor_Connect_Handler::_Finish(bool exiting)
{
    bool givenUp = false;
    {
        Tamsel::ScopedLock lock(_table->GetMutex());
        auto& map = _table->GetMap();
        const auto found = map.find(_socket);
        if (found != map.end() && found->second.attempt == _attempt) {
            map.erase(found);
            givenUp = true;
        }
    }
    // Out of the table first: from here on the number may be handed to another socket.
    if (givenUp) {
        if (exiting)
            NETLOG(Tamsel::LOG_LEVEL_WARNING, "Not connect OK before HandleExit, ShutdownSocket and CloseSocket");
        else
            NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Not connect OK before HandleClose, ShutdownSocket and CloseSocket");
        _proactor->shutdown_socket(_socket);
        _proactor->close_socket(_socket);
    }
    // The last thing: letting go may end this watcher.
    WatcherPtr self;
    self.swap(_self);
}

// ---- operation ---------------------------------------------------------------------------------

Asynch_Connect::Asynch_Connect() : _pending(std::make_shared<PendingTable>()) {}

Asynch_Connect::~Asynch_Connect() = default;

std::int32_t Asynch_Connect::open(const AsynchHandlerPtr& handler, SocketHandle socket)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Connect " << this << ", thread " << CurrentThread());
    if (Asynch_Operation::open(handler, socket) == -1)
        return -1;
    _opened.store(true, std::memory_order_release);
    return 0;
}

std::int32_t Asynch_Connect::connect(const InetAddr& remote, std::int32_t timeoutMilliseconds, AsynchAct act)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Connect " << this << ", thread " << CurrentThread());
    AsynchHandlerPtr handler;
    SocketHandle socket = INVALID_SOCKET_HANDLE;
    if (!opened() || !_Target(handler, socket)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "connector was not opened before ");
        return -1;
    }
    const std::uint64_t attempt = s_nextAttempt.fetch_add(1, std::memory_order_relaxed);
    auto* result = NewResult<Asynch_Connect_Result>(handler, act, socket, attempt);
    if (!result) {
        _CloseSocket(socket);
        return -1;
    }
    // The watcher is entered before the connect starts, so that the completion always finds it.
    WatcherPtr watcher(new Proactor_Connect_Handler(_pending, _proactor, socket, attempt));
    if (!_Enqueue(socket, SPending{attempt, watcher})) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "result queued failed, already exist " << socket);
        delete result;
        return -1;
    }
    const std::int32_t started = _StartThroughPort(result, [&](CompletionPort& port) {
        return port.StartConnect(socket, *result, remote.GetRaw());
    });
    if (started == -1) {
        const int error = errno;
        _Take(socket, attempt);
        _CloseSocket(socket);
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "ConnectEx " << error);
        errno = error;
        return -1;
    }
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, (started == 1 ? "Immediate success: Queued the OVERLAPPED result "
                                                  : "Pending complete: Queued the OVERLAPPED result ")
                                        << result);
    watcher->Register(watcher);
    _proactor->pseudo_task_->register_io_handler(watcher.get(), timeoutMilliseconds);
    return started;
}

bool Asynch_Connect::_Enqueue(SocketHandle socket, const SPending& pending)
{
    Tamsel::ScopedLock lock(_pending->GetMutex());
    return _pending->GetMap().emplace(socket, pending).second;
}

bool Asynch_Connect::_Take(SocketHandle socket, std::uint64_t attempt)
{
    Tamsel::ScopedLock lock(_pending->GetMutex());
    auto& map = _pending->GetMap();
    const auto found = map.find(socket);
    if (found == map.end() || found->second.attempt != attempt)
        return false;
    map.erase(found);
    return true;
}

void Asynch_Connect::_CloseSocket(SocketHandle socket)
{
    if (_proactor)
        _proactor->close_socket(socket);
    else
        SockUtil::CloseSocket(socket);
    _Reset(false);
}

bool Asynch_Connect::NotifyConnected(SocketHandle socket, std::uint64_t attempt)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "socket " << socket);
    if (_Take(socket, attempt))
        return true;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "Not found handler with socket: " << socket);
    return false;
}

std::size_t Asynch_Connect::NotifyRemove(SocketHandle socket, std::uint64_t attempt)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "socket " << socket);
    return _Take(socket, attempt) ? 1 : 0;
}

std::size_t Asynch_Connect::cancel_uncompleted()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    std::vector<SocketHandle> taken;
    {
        Tamsel::ScopedLock lock(_pending->GetMutex());
        for (const auto& entry : _pending->GetMap())
            taken.push_back(entry.first);
        _pending->GetMap().clear();
    }
    for (const SocketHandle socket : taken) {
        _proactor->shutdown_socket(socket);
        _proactor->close_socket(socket);
    }
    return taken.size();
}

std::int32_t Asynch_Connect::cancel()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Connect " << this << ", thread " << CurrentThread());
    _opened.store(false, std::memory_order_release);
    _Reset(false);
    // The watchers are left to their timers: they find their entries gone and only let go. Taking
    // them off the reactor from here could reach one that has just let go.
    cancel_uncompleted();
    return 0;
}

std::size_t Asynch_Connect::PendingCount()
{
    Tamsel::ScopedLock lock(_pending->GetMutex());
    return _pending->GetMap().size();
}

} // namespace Network
