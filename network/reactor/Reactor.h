#pragma once

#include "engine/core/Object.h"
#include "network/reactor/EventHandler.h"
#include "network/reactor/HandlerTables.h"
#include "network/reactor/MinHeap.h"
#include "network/reactor/ReactorBackend.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Network {

class SignalEventManager;

using ActiveQueue = std::vector<SEventItem*>;

// Runs the queued entries of a pass.
class IEventScheduler : public Tamsel::Object {
public:
    virtual std::int32_t SetReactor(Reactor* reactor)
    {
        _reactor = reactor;
        return 0;
    }
    virtual void Schedule(ActiveQueue* queues, std::int32_t count) = 0;

protected:
    Reactor* _reactor = nullptr;
};

// Higher priorities first; within a queue in arrival order, including entries that handlers
// append to the queue during its own turn.
class CDefaultEventScheduler : public IEventScheduler {
public:
    void Schedule(ActiveQueue* queues, std::int32_t count) override;
};

// A single-threaded event loop: sockets, timers and signals become activations of handler
// entries, which run after each wait in priority order. It takes no lock: everything but Exit,
// IsRunning, CheckCallingThread and SetSignalReactor runs on its owner thread (or before it first
// runs); other threads hand work over as delay tasks of a thread unit.
class Reactor : public Tamsel::Object {
public:
    static constexpr std::int32_t kPriorityCount = 64;
    static constexpr std::int32_t kPassMilliseconds = 30;

    Reactor();
    ~Reactor() override;
    Reactor(const Reactor&) = delete;
    Reactor& operator=(const Reactor&) = delete;

    // Takes ownership of the backend, also when it fails.
    std::int32_t Initialize(IReactor_Imp* backend);
    std::int32_t Finalize();

    // Passes of at most 30 ms until the count (negative: no limit) is used up or Exit is called.
    std::int32_t Run(std::int32_t passes = -1);
    std::int32_t RunOnce(std::int32_t milliseconds);
    std::int32_t RunEventsLoop(std::int32_t milliseconds);
    void Exit() { _exit.store(true, std::memory_order_release); }
    bool IsRunning() const { return _running.load(std::memory_order_acquire); }

    std::int32_t RegisterHandler(IEventHandler* handler);
    std::int32_t RemoveHandler(IEventHandler* handler, bool close);
    std::int32_t RegisterEvents(IEventHandler* handler, std::uint16_t events);
    std::int32_t UnregisterEvents(IEventHandler* handler, std::uint16_t events);
    std::int32_t RegisterEventTimer(const timeval* interval, IEventHandler* handler);

    std::int32_t ActiveEvent(SEventItem* item, std::uint16_t events);
    void ScheduleActiveEvent(SEventItem* item);

    std::int32_t GetEvents(IEventHandler* handler, std::uint16_t* events, std::uint16_t* activeEvents);
    std::int32_t GetEvents(std::uint32_t handle, std::uint16_t* events, std::uint16_t* activeEvents);
    IEventHandler* GetEventHandlerFromHandle(std::uint32_t handle);
    std::int32_t GetIOHandlerCount() const;

    static void SetSignalReactor(Reactor* reactor);
    static Reactor* GetSignalReactor() { return s_signalReactor.load(std::memory_order_acquire); }
    static SignalEventManager* GetGlobalSignalManager();
    SignalEventManager* GetSignalManager() const { return _signalManager.load(std::memory_order_acquire); }

    // 0: the global signal reactor and the caller may touch it (it is the owner thread or there
    // is none yet); 1: the same for another reactor; 2: the caller is not the owner thread.
    std::int32_t CheckCallingThread() const;
    bool IsOwnerThread(std::int32_t threadId) const;

    IReactor_Imp* GetBackend() const { return _backend; }
    // The time taken right after the last wait; (0, 0) before the first.
    const timeval& GetCachedTime() const { return _cachedTime; }

    // Steps the backend calls after every successful wait; the timeouts step takes the time.
    void _processSignals();
    void _processTimeouts();

    // True when the last pass ran at least one handler (callers may skip their idle pause).
    bool DispatchedLastPass() const { return _dispatchedLastPass; }

private:
    timeval _Now() const;
    // The clock read once the backend's wait has ended: the cached time of this pass.
    void _takeTimeAfterWait();
    void _correctTimer(const timeval& now);
    std::int32_t _createInternalHandlers();
    // The handler's entry in its table (by handle for I/O), through the handler's own record of it.
    SEventItem* _findItem(IEventHandler* handler);
    SEventItem* _lookUpItem(IEventHandler* handler);
    void _forgetEntry(IEventHandler* handler);
    bool _reviveEntry(IEventHandler* handler);
    void _eraseItem(SEventItem* item);
    void _finishDelayedRemoval(SEventItem* item);
    void _markForDelayedRemoval(SEventItem* item, bool close);
    std::int32_t _registerEventIO(std::uint16_t events, std::uint32_t handle);
    std::int32_t _registerSignal(IEventHandler* handler);
    std::int32_t _unregisterEvent(std::uint32_t handle, std::uint16_t events);
    std::int32_t _unregisterSignal(IEventHandler* handler, std::uint16_t events);
    std::int32_t _unregisterTimer(IEventHandler* handler);
    void _dropTimeout(SEventItem* item);
    std::int32_t _removeIOHandler(std::uint32_t handle, bool close);
    std::int32_t _removeSignalHandler(IEventHandler* handler, bool close);
    std::int32_t _removeTimerHandler(IEventHandler* handler, bool close);
    std::int32_t _finishRemoval(SEventItem* item, bool close);
    void _deleteTables();
    static std::int32_t _copyEvents(const SEventItem* item, std::uint16_t* events, std::uint16_t* activeEvents);

    IReactor_Imp* _backend = nullptr;
    ActiveQueue _activeQueues[kPriorityCount];
    std::int32_t _activeCount = 0;
    IEventScheduler* _scheduler;
    CDefaultEventScheduler _defaultScheduler;
    MinHeap* _timerHeap = nullptr;
    DemultiplexTable* _ioTable = nullptr;
    EventHandlerItemMap* _signalTable = nullptr;
    std::atomic<SignalEventManager*> _signalManager{nullptr};
    EventHandlerItemMap* _timerTable = nullptr;
    timeval _lastEventTime{};
    timeval _cachedTime{};
    std::atomic<bool> _running{false};
    std::atomic<bool> _exit{false};
    std::atomic<std::int32_t> _ownerThreadId{-1};
    bool _dispatchedLastPass = false;
    bool _timeTakenAfterWait = false;

    static std::atomic<Reactor*> s_signalReactor;
};

} // namespace Network
