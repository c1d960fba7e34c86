#pragma once

#include "engine/core/LockedContainers.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "engine/system/Thread.h"
#include "network/ILinkEventHandler.h"
#include "network/posix/CompletionPort.h"
#include "network/proactor/AsynchHandler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Network {

class Asynch_Result;
class Proactor_Worker;
class ServiceInfo;

// The heart of the completion-port engine: the completion port, the worker threads that take
// completions from it and run their handlers, the worker unit "Proactor_Worker" for timers,
// signals and connect time-outs, and the table of live session handlers. There is one per
// process; operations, templates and sessions reach it through the singleton.
//
// Calling order: construct, Initialize, Start (or RunBlocked); handles are registered and results
// posted while it runs; SendStop from the stopping thread; Wait; destroy.
class Proactor : public Tamsel::Object, public Tamsel::Singleton<Proactor> {
public:
    using HandlerTable = Tamsel::LockedMap<std::uint32_t, AsynchHandlerPtr>;

    class WorkerThread : public Tamsel::IThreadStarter, public Tamsel::Object {
    public:
        explicit WorkerThread(Proactor& proactor) : _proactor(proactor) {}
        void ThreadFunction() override;

    private:
        Proactor& _proactor;
    };

    struct SWorkerUnit {
        std::unique_ptr<Tamsel::Thread> pThread;
        std::unique_ptr<WorkerThread> pWorker;
    };

    static constexpr std::int32_t kWorkerTurnMilliseconds = 100;
    static constexpr std::int32_t kStopWaitLimitMilliseconds = 10000;
    static constexpr std::int32_t kStopWaitStepMilliseconds = 200;

    // Becomes the process's proactor (an earlier one is simply replaced).
    Proactor(std::int32_t numberOfThreads, ILinkEventHandlerManager* manager, std::uint32_t concurrency);
    // Queued completions are deleted without their handlers being told.
    ~Proactor() override;
    Proactor(const Proactor&) = delete;
    Proactor& operator=(const Proactor&) = delete;

    // The port, the worker unit and the worker threads, which wait for Start. -1 when one of them
    // fails, also when threads were asked for and none could be made.
    std::int32_t Initialize();
    // Associates a socket with the port; one already associated counts. 0 or -1.
    std::int32_t register_handle(SocketHandle handle);
    // Releases the worker unit and the worker threads. 0.
    std::int32_t Start();
    // Start, then Wait: returns once another thread's SendStop has ended the threads. 0.
    std::int32_t RunBlocked();
    // Cancels the session handlers in ascending socket order, waits (up to the stop limit) for the
    // outstanding operations, then tells the worker threads and the worker unit to end, without
    // waiting for them.
    void SendStop();
    // Joins the worker threads, then the worker unit.
    void Wait();
    // Deletes what is still queued on the port, without running handlers, and closes it.
    std::int32_t clean();

    // Takes one completion (waiting at most the milliseconds) and runs it: 1 when one was taken,
    // 0 on a time-out (errno ETIMEDOUT), -1 when the wait failed.
    std::int32_t run_events_loop(std::int32_t milliseconds);
    // Runs one completion's handler and deletes the result.
    void application_specific_code(Asynch_Result* result, std::uint32_t bytesTransferred, std::uintptr_t completionKey,
                                   EIoError error);
    // Queues a result (or an empty packet) with its bytes_transferred and completion_key. A
    // result that cannot be queued is deleted. 0 or -1.
    std::int32_t post_completion(Asynch_Result* result);

    // Sockets associated with the port are shut down and closed through it, so that their
    // pending operations complete ("aborted") and the port forgets a descriptor before it is
    // released.
    std::int32_t shutdown_socket(SocketHandle handle);
    std::int32_t close_socket(SocketHandle handle);

    // Listens for stream connections on the service's address with the backlog, keeping as many
    // accepts posted as the backlog. 0, or -1 (also once CancelIo has run).
    std::int32_t Add_TCP_Acceptor(ServiceInfo* service, std::int32_t backlog);
    // Starts a stream connection to the service's address through the proactor's one connector,
    // made on the first call. The outcome arrives later: a new session, or the manager's
    // OnConnectFailed for the service. 0, or -1 when nothing was started.
    std::int32_t TCP_Connect(ServiceInfo* service, std::int32_t timeoutMilliseconds);
    // Receives datagrams on the service's address, keeping that many receives posted (a negative
    // count: one). 0, or -1 (also once CancelIo has run).
    std::int32_t Add_UDP_Listener(ServiceInfo* service, std::int32_t receiveCount);
    // Opens a datagram link to the service's address at once, through the proactor's one datagram
    // connector; the peer has the time-out to answer before the manager hears OnConnectFailed.
    // 0, or -1 when no link was opened.
    std::int32_t UDP_Connect(ServiceInfo* service, std::int32_t timeoutMilliseconds);
    // Cancels the acceptors, the connector and the UDP listeners, for good: listening sockets are
    // closed, pending connects given up, the listeners' peers shut down, later completions
    // ignored, and no listener is opened any more. The proactor keeps them until it is destroyed.
    void CancelIo();
    // The acceptors and UDP listeners opened so far, in order.
    std::vector<AsynchHandlerPtr> GetTcpAcceptors();
    std::vector<AsynchHandlerPtr> GetUdpListeners();

    CompletionPort& GetCompletionPort() { return completion_port_; }
    std::size_t GetWorkerThreadCount() const { return worker_units_.size(); }
    // How long SendStop waits for outstanding operations, and in which steps (engine clock).
    void SetStopWaitLimits(std::int32_t limitMilliseconds, std::int32_t stepMilliseconds);

    // Read directly by the engine's other parts.
    std::unique_ptr<Proactor_Worker> pseudo_task_;
    ILinkEventHandlerManager* link_manager_;
    // Live sessions by socket: each enters itself when it opens and leaves when it shuts down.
    HandlerTable handlers_;
    // Enters an opened session under the table's lock: assigned after the lock, the entry could be
    // read empty, or taken out by a shutdown, before the session was in it. False once a stop (or
    // the destructor) began to shut the sessions down: the session is not entered, and its opener
    // shuts it down as they were, or it would stay in the table until the proactor is destroyed.
    bool EnterHandler(SocketHandle socket, const AsynchHandlerPtr& handler);

protected:
    // Creates a worker thread that waits for Start; false when the system refuses.
    virtual bool _CreateWorkerThread(Tamsel::Thread& thread, WorkerThread& worker);

private:
    void _RunWorkerLoop();
    // Shuts every session in handlers_ down (cancel), until the table is empty; none enters it
    // afterwards.
    void _CancelHandlers();
    void _WaitForOutstandingOperations();
    // Ends running threads for a proactor destroyed without SendStop and Wait.
    void _StopThreads();
    // Keeps a listener that was opened, unless CancelIo has run meanwhile.
    bool _KeepListener(std::vector<AsynchHandlerPtr>& listeners, const AsynchHandlerPtr& opened);

    CompletionPort completion_port_;
    std::uint32_t concurrency_;
    std::int32_t number_of_threads_;
    std::atomic<bool> stop_{false};
    bool stopped_ = true;
    // Under handlers_' lock.
    bool _handlersCancelled = false;
    std::vector<SWorkerUnit> worker_units_;
    std::int32_t _stopWaitLimit = kStopWaitLimitMilliseconds;
    std::int32_t _stopWaitStep = kStopWaitStepMilliseconds;

    // Listeners and connects may be opened from several threads at once, also while CancelIo runs.
    std::mutex _openersMutex;
    bool _openersCancelled = false;
    std::vector<AsynchHandlerPtr> tcp_acceptors_;
    // Made by the first TCP_Connect.
    AsynchHandlerPtr tcp_connector_;
    std::vector<AsynchHandlerPtr> udp_listeners_;
    // Made by the first UDP_Connect.
    AsynchHandlerPtr udp_connector_;
};

// Closes the socket through the proactor when there is one (so that the port completes its
// pending operations and forgets it first), else directly.
void CloseEngineSocket(Proactor* proactor, SocketHandle socket);

} // namespace Network
