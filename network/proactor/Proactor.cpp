#include "network/proactor/Proactor.h"

#include "engine/core/Clock.h"
#include "network/CurrentThread.h"
#include "network/NetworkLog.h"
#include "network/proactor/AsynchResult.h"
#include "network/proactor/ProactorWorker.h"

#include <cerrno>
#include <exception>

namespace Network {

Proactor::Proactor(std::int32_t numberOfThreads, ILinkEventHandlerManager* manager, std::uint32_t concurrency)
    : link_manager_(manager), concurrency_(concurrency), number_of_threads_(numberOfThreads)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "threads " << numberOfThreads << ", concurrency " << concurrency);
}

Proactor::~Proactor()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Proactor::~Proactor");
    // Listeners hold themselves through their operations until they are cancelled.
    bool cancelled;
    {
        std::lock_guard lock(_openersMutex);
        cancelled = _openersCancelled;
    }
    if (!cancelled)
        CancelIo();
    // Links still open end as a stop ends them: an open link and its handler hold each other.
    _CancelHandlers();
    _StopThreads();
    clean();
    pseudo_task_.reset();
    worker_units_.clear();
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Proactor clean up finished, current thread: " << CurrentThread());
    {
        Tamsel::ScopedLock lock(handlers_.GetMutex());
        handlers_.GetMap().clear();
    }
}

std::int32_t Proactor::Initialize()
{
    if (completion_port_.Create(concurrency_) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "CreateIoCompletionPort failed.");
        return -1;
    }
    pseudo_task_ = std::make_unique<Proactor_Worker>(Proactor_Worker::kName, link_manager_);
    if (pseudo_task_->Initialize() == -1) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "pseudo_task_ initialize failed.");
        return -1;
    }
    for (std::int32_t i = 0; i < number_of_threads_; ++i) {
        SWorkerUnit unit{std::make_unique<Tamsel::Thread>(), std::make_unique<WorkerThread>(*this)};
        if (!_CreateWorkerThread(*unit.pThread, *unit.pWorker)) {
            NETLOG(Tamsel::LOG_LEVEL_WARNING, "worker thread could not be created, errno: " << errno);
            continue;
        }
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "start worker thread " << unit.pThread->GetThreadId());
        worker_units_.push_back(std::move(unit));
    }
    // Without a worker nothing would ever be completed: an engine that cannot run must say so.
    if (number_of_threads_ > 0 && worker_units_.empty()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "no worker thread could be started.");
        return -1;
    }
    return 0;
}

bool Proactor::_CreateWorkerThread(Tamsel::Thread& thread, WorkerThread& worker)
{
    return thread.Start(&worker, false);
}

std::int32_t Proactor::register_handle(SocketHandle handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handle " << handle);
    if (completion_port_.Associate(handle) == 0)
        return 0;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "CreateIoCompletionPort failed.");
    return -1;
}

std::int32_t Proactor::shutdown_socket(SocketHandle handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "socket: " << handle);
    return completion_port_.ShutdownSocket(handle);
}

std::int32_t Proactor::close_socket(SocketHandle handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "socket: " << handle);
    return completion_port_.CloseSocket(handle);
}

std::int32_t Proactor::Start()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "");
    if (pseudo_task_)
        pseudo_task_->Start();
    for (SWorkerUnit& unit : worker_units_)
        unit.pThread->SignalStart();
    stopped_ = false;
    return 0;
}

std::int32_t Proactor::RunBlocked()
{
    Start();
    Wait();
    return 0;
}

void Proactor::WorkerThread::ThreadFunction()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "worker " << this);
    _proactor._RunWorkerLoop();
}

void Proactor::_RunWorkerLoop()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "I'm running in thread: " << CurrentThread());
    // No pause between turns: the port's wait is the only place a worker rests, so each worker
    // keeps up with the completions instead of taking one per millisecond.
    while (!stop_.load(std::memory_order_acquire))
        run_events_loop(kWorkerTurnMilliseconds);
}

std::int32_t Proactor::run_events_loop(std::int32_t milliseconds)
{
    CompletionPort::SCompletion completion;
    switch (completion_port_.Wait(milliseconds, completion)) {
    case CompletionPort::EWait::eTimedOut:
        errno = ETIMEDOUT;
        return 0;
    case CompletionPort::EWait::eFailed:
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "GetQueuedCompletionStatus failed.");
        return -1;
    case CompletionPort::EWait::eCompletion:
        break;
    }
    if (!completion.overlapped)
        return 1;
    auto* result = static_cast<Asynch_Result*>(completion.overlapped);
    // A result posted with an error keeps it, whatever the port says.
    const EIoError error = result->error() != EIoError::eSuccess ? result->error() : completion.error;
    application_specific_code(result, completion.bytes, completion.key, error);
    return 1;
}

void Proactor::application_specific_code(Asynch_Result* result, std::uint32_t bytesTransferred,
                                         std::uintptr_t completionKey, EIoError error)
{
    // A handler's failure must not end the worker; it is logged loud, as it leaves its link in an
    // unknown state.
    try {
        result->complete(bytesTransferred, error == EIoError::eSuccess ? 1 : 0, completionKey, error);
    } catch (const std::exception& exception) {
        NETLOG(Tamsel::LOG_LEVEL_FATAL, "completion handler failed: " << exception.what() << ", result " << result);
    } catch (...) {
        NETLOG(Tamsel::LOG_LEVEL_FATAL, "completion handler failed: unknown exception, result " << result);
    }
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "delete result " << result);
    delete result;
}

std::int32_t Proactor::post_completion(Asynch_Result* result)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "result " << result);
    const int posted = result ? completion_port_.Post(result, result->bytes_transferred(), result->completion_key())
                              : completion_port_.Post(nullptr, 0, 0);
    if (posted == 0)
        return 0;
    delete result;
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "PostQueuedCompletionStatus failed");
    return -1;
}

void Proactor::SetStopWaitLimits(std::int32_t limitMilliseconds, std::int32_t stepMilliseconds)
{
    _stopWaitLimit = limitMilliseconds;
    _stopWaitStep = stepMilliseconds > 0 ? stepMilliseconds : 1;
}

void Proactor::SendStop()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "thread " << CurrentThread());
    std::size_t live = 0;
    {
        Tamsel::ScopedLock lock(handlers_.GetMutex());
        live = handlers_.GetMap().size();
    }
    // Logged outside the table's lock, which sessions take under their own locks.
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tShutdown I/O handlers(" << live << ")... ");
    _CancelHandlers();
    _WaitForOutstandingOperations();

    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tNotify Proactor workers to stop ");
    stop_.store(true, std::memory_order_release);
    // One empty packet per worker ends its current wait at once instead of at the end of its turn.
    for (std::size_t i = 0; i < worker_units_.size(); ++i)
        completion_port_.Post(nullptr, 0, 0);
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tNotify Reactor to stop, no wait ");
    if (pseudo_task_)
        pseudo_task_->Stop();
}

bool Proactor::EnterHandler(SocketHandle socket, const AsynchHandlerPtr& handler)
{
    Tamsel::ScopedLock lock(handlers_.GetMutex());
    if (_handlersCancelled)
        return false;
    handlers_.GetMap()[static_cast<std::uint32_t>(socket)] = handler;
    return true;
}

void Proactor::_CancelHandlers()
{
    // One at a time, outside the table's lock: a session takes itself out of the table while it
    // shuts down.
    for (;;) {
        AsynchHandlerPtr handler;
        {
            Tamsel::ScopedLock lock(handlers_.GetMutex());
            _handlersCancelled = true;
            auto& table = handlers_.GetMap();
            if (table.empty())
                break;
            handler = table.begin()->second;
            table.erase(table.begin());
        }
        if (handler)
            handler->cancel();
    }
}

void Proactor::_WaitForOutstandingOperations()
{
    std::int32_t waited = 0;
    std::int32_t live = Asynch_Result::GetLiveCount();
    while (live != 0 && waited < _stopWaitLimit) {
        Tamsel::SleepMilliseconds(static_cast<std::uint32_t>(_stopWaitStep));
        waited += _stopWaitStep;
        live = Asynch_Result::GetLiveCount();
    }
    live = Asynch_Result::GetLiveCount();
    if (live != 0) {
        NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tExtra wait pending I/O time " << waited
                                           << " ms, exceed limit, has uncleaned pending I/O(" << live << ")");
    } else {
        NETLOG(Tamsel::LOG_LEVEL_INFO, "\t\tExtra wait pending I/O time " << waited << " ms");
    }
}

void Proactor::Wait()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "");
    if (stopped_) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "Already stopped!");
        return;
    }
    for (SWorkerUnit& unit : worker_units_)
        unit.pThread->Wait(-1);
    if (pseudo_task_)
        pseudo_task_->Wait();
    stopped_ = true;
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Proactor runs to the end ");
}

void Proactor::_StopThreads()
{
    if (stopped_)
        return;
    NETLOG(Tamsel::LOG_LEVEL_WARNING, "destroyed while running: stopping its threads");
    stop_.store(true, std::memory_order_release);
    for (std::size_t i = 0; i < worker_units_.size(); ++i)
        completion_port_.Post(nullptr, 0, 0);
    if (pseudo_task_)
        pseudo_task_->Stop();
    Wait();
}

std::int32_t Proactor::clean()
{
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Proacotr clean up...");
    if (!completion_port_.IsOpen())
        return 0;
    NETLOG(Tamsel::LOG_LEVEL_INFO, "\tclose completion_port_ handle");
    return completion_port_.Close([](Overlapped* overlapped) {
        auto* result = static_cast<Asynch_Result*>(overlapped);
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "\tdelete " << result);
        delete result;
    });
}

void CloseEngineSocket(Proactor* proactor, SocketHandle socket)
{
    if (proactor)
        proactor->close_socket(socket);
    else
        SockUtil::CloseSocket(socket);
}

} // namespace Network
