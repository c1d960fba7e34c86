#include "network/reactor/Reactor.h"

#include "engine/core/Clock.h"
#include "network/CurrentThread.h"
#include "network/reactor/AddressText.h"
#include "network/reactor/SignalEventManager.h"

#include <cstdio>
#include <string>

namespace Network {

std::atomic<Reactor*> Reactor::s_signalReactor{nullptr};

namespace {

constexpr std::int32_t kInitialHeapCapacity = 1024;
constexpr std::size_t kQueueReserve = 16;
constexpr std::size_t kDefaultQueueReserve = 128;

std::string Text(std::int64_t number)
{
    return std::to_string(number);
}

std::string Flag(bool value)
{
    return value ? "1" : "0";
}


// An entry whose removal waits for the end of its queue turn is no longer registered. Arming it
// would leave the heap, the backend or a signal list holding it when the scheduler frees it.
bool IsPendingRemoval(const SEventItem* item)
{
    return (item->flags & ITEM_DELETED) != 0;
}

std::size_t QueueIndex(const IEventHandler* handler)
{
    const std::int16_t priority = handler->GetPriority();
    if (priority < 0 || priority >= Reactor::kPriorityCount)
        return kDefaultHandlerPriority;
    return static_cast<std::size_t>(priority);
}

} // namespace

void CDefaultEventScheduler::Schedule(ActiveQueue* queues, std::int32_t count)
{
    for (std::int32_t index = count - 1; index >= 0; --index) {
        ActiveQueue& queue = queues[index];
        if (queue.empty())
            continue;
        // Handlers may append to this very queue; those entries run in this turn too.
        for (std::size_t position = 0; position < queue.size(); ++position)
            _reactor->ScheduleActiveEvent(queue[position]);
        queue.clear();
    }
}

Reactor::Reactor() : _scheduler(&_defaultScheduler)
{
    _defaultScheduler.SetReactor(this);
}

Reactor::~Reactor()
{
    Finalize();
}

std::int32_t Reactor::Initialize(IReactor_Imp* backend)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!backend)
        return -1;
    if (_ioTable) {
        // Already initialised: the new backend is owned, and dropped, all the same.
        delete backend;
        return -1;
    }
    _backend = backend;
    _ioTable = new DemultiplexTable();
    _signalTable = new EventHandlerItemMap();
    _timerTable = new EventHandlerItemMap();
    _timerHeap = new MinHeap();
    bool backendReady = false;
    SignalEventManager* manager = nullptr;
    if (_timerHeap->Reserve(kInitialHeapCapacity) == 0 && _backend->Init(this) == 0) {
        backendReady = true;
        manager = new SignalEventManager();
        if (manager->Initialize(this) == 0) {
            _signalManager.store(manager, std::memory_order_release);
            if (_createInternalHandlers() == 0) {
                for (std::int32_t priority = 0; priority < kPriorityCount; ++priority) {
                    _activeQueues[priority].clear();
                    _activeQueues[priority].reserve(priority == kDefaultHandlerPriority ? kDefaultQueueReserve
                                                                                        : kQueueReserve);
                }
                _activeCount = 0;
                _exit.store(false);
                _running.store(false);
                _lastEventTime = GetTimeOfDay();
                TimeClear(_cachedTime);
                return 0;
            }
            _signalManager.store(nullptr, std::memory_order_release);
        }
    }
    _deleteTables();
    if (manager) {
        manager->Finalize();
        delete manager;
    }
    if (backendReady)
        _backend->Clear();
    delete _backend;
    _backend = nullptr;
    return -1;
}

void Reactor::_deleteTables()
{
    delete _ioTable;
    delete _signalTable;
    delete _timerTable;
    delete _timerHeap;
    _ioTable = nullptr;
    _signalTable = nullptr;
    _timerTable = nullptr;
    _timerHeap = nullptr;
}

std::int32_t Reactor::_createInternalHandlers()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    const std::int32_t readHandle = GetSignalManager()->GetReadHandle();
    auto* monitor = new MonitorSignalHandler(readHandle);
    const auto handle = static_cast<std::uint32_t>(readHandle);
    if (_ioTable->Insert(handle, monitor) != 0) {
        delete monitor;
        return -1;
    }
    monitor->SetReactor(this);
    if (_registerEventIO(EV_READ, handle) != 0) {
        _ioTable->Remove(handle);
        delete monitor;
        return -1;
    }
    return 0;
}

std::int32_t Reactor::Finalize()
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    _exit.store(false);
    _running.store(false);
    _activeCount = 0;
    if (_backend) {
        _backend->Clear();
        delete _backend;
        _backend = nullptr;
    }
    if (SignalEventManager* manager = _signalManager.exchange(nullptr)) {
        manager->Finalize();
        delete manager;
    }
    for (ActiveQueue& queue : _activeQueues)
        queue.clear();

    // Each entry leaves its table (and the heap) before its handler hears of it, so a handler
    // that calls back into the reactor from HandleExit finds nothing half-removed.
    auto exitAll = [this](auto* table, auto keyOf) {
        while (SEventItem* item = table->First()) {
            IEventHandler* handler = item->handler;
            if (_timerHeap)
                _timerHeap->Erase(item);
            if (handler)
                _forgetEntry(handler);
            table->Remove(keyOf(item));
            if (handler)
                handler->HandleExit();
        }
    };
    if (_ioTable) {
        exitAll(_ioTable, [](SEventItem* item) { return item->handle; });
        delete _ioTable;
        _ioTable = nullptr;
    }
    for (EventHandlerItemMap** table : {&_signalTable, &_timerTable}) {
        if (!*table)
            continue;
        exitAll(*table, [](SEventItem* item) { return item->handler; });
        delete *table;
        *table = nullptr;
    }
    delete _timerHeap;
    _timerHeap = nullptr;
    return 0;
}

timeval Reactor::_Now() const
{
    return _cachedTime.tv_sec != 0 ? _cachedTime : GetTimeOfDay();
}

std::int32_t Reactor::Run(std::int32_t passes)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "passes: " + Text(passes));
    _running.store(true, std::memory_order_release);
    std::int32_t result = 0;
    std::int32_t remaining = passes;
    while (!_exit.load(std::memory_order_acquire)) {
        if (remaining == 0) {
            _exit.store(true, std::memory_order_release);
            break;
        }
        result = RunEventsLoop(kPassMilliseconds);
        if (remaining > 0)
            --remaining;
        // A pass that ran handlers goes straight on: more work is likely queued behind it.
        if (!_dispatchedLastPass)
            Tamsel::SleepMilliseconds(1);
    }
    _running.store(false, std::memory_order_release);
    return result;
}

std::int32_t Reactor::RunOnce(std::int32_t milliseconds)
{
    if (_exit.load(std::memory_order_acquire) || milliseconds <= 0)
        return -1;
    _running.store(true, std::memory_order_release);
    const std::int32_t result = RunEventsLoop(milliseconds);
    if (!_dispatchedLastPass)
        Tamsel::SleepMilliseconds(1);
    return result;
}

std::int32_t Reactor::RunEventsLoop(std::int32_t milliseconds)
{
    _dispatchedLastPass = false;
    if (!_backend)
        return -1;
    _ownerThreadId.store(static_cast<std::int32_t>(CurrentThread()), std::memory_order_release);
    const timeval now = _Now();
    _correctTimer(now);

    timeval wait{};
    bool waitForever = false;
    if (_activeCount > 0) {
        TimeClear(wait);
    } else if (SEventItem* earliest = _timerHeap->Top()) {
        // One millisecond past the deadline: a timer falls due only once the time is strictly
        // later, so waking exactly at the deadline would cost an empty pass.
        if (TimeIsEarlier(now, earliest->deadline))
            wait = TimeAdd(TimeSubtract(earliest->deadline, now), TimeFromMilliseconds(1));
    } else {
        waitForever = true;
    }
    _lastEventTime = _Now();
    if (milliseconds > 0) {
        const timeval bound = TimeFromMilliseconds(milliseconds);
        // The millisecond past a deadline is the timer's margin, not a wait of its own: a bound
        // that would cut off only that margin would end the wait just before the timer falls due
        // and cost a second pass and an idle pause (every time, for a timer of the pass's length).
        if (waitForever || TimeIsEarlier(TimeAdd(bound, TimeFromMilliseconds(1)), wait)) {
            wait = bound;
            waitForever = false;
        }
    }

    _timeTakenAfterWait = false;
    const std::int32_t result = _backend->Dispatch(waitForever ? nullptr : &wait);
    // A dispatch that handed nothing over (a failed or interrupted wait) took no time yet.
    if (!_timeTakenAfterWait)
        _takeTimeAfterWait();
    if (result == 0 && _activeCount > 0) {
        _scheduler->Schedule(_activeQueues, kPriorityCount);
        _dispatchedLastPass = true;
    }
    return result;
}

void Reactor::_correctTimer(const timeval& now)
{
    if (!TimeIsEarlier(now, _lastEventTime))
        return;
    char text[160];
    std::snprintf(text, sizeof(text), "Time is running backwards, start to correct[%lld,%lld]--[%lld,%lld].",
                  static_cast<long long>(_lastEventTime.tv_sec), static_cast<long long>(_lastEventTime.tv_usec),
                  static_cast<long long>(now.tv_sec), static_cast<long long>(now.tv_usec));
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, text);
    if (_timerHeap)
        _timerHeap->Shift(TimeSubtract(_lastEventTime, now));
    _lastEventTime = now;
}

void Reactor::_takeTimeAfterWait()
{
    const timeval taken = GetTimeOfDay();
    // Corrected at once, so that timers re-armed by this pass's handlers start from the new time
    // and are not shifted a second time.
    _correctTimer(taken);
    _cachedTime = taken;
    _timeTakenAfterWait = true;
}

void Reactor::_processTimeouts()
{
    // The time after the wait, not before it: a timer that fell due while the backend waited
    // fires in this pass rather than costing another.
    _takeTimeAfterWait();
    const timeval now = _cachedTime;
    while (SEventItem* earliest = _timerHeap->Top()) {
        if (!TimeIsEarlier(earliest->deadline, now))
            break;
        ActiveEvent(earliest, EV_TIMEOUT);
        _timerHeap->Pop();
    }
}

void Reactor::_processSignals()
{
    if (SignalEventManager* manager = GetSignalManager())
        manager->ProcessSignals();
}

std::int32_t Reactor::ActiveEvent(SEventItem* item, std::uint16_t events)
{
    if (!item)
        return -1;
    if (item->flags & ITEM_DELETED)
        return 0;
    const auto fired = static_cast<std::uint16_t>(item->events & events);
    if (!fired) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Active Event failed, no such event of handler, event: " + Text(events) +
                               ",  Handler: " + AddressText(item->handler) + ", events: " + Text(item->events));
        return -1;
    }
    if (item->activeEvents) {
        item->activeEvents |= fired;
        return 0;
    }
    item->activeEvents = fired;
    _activeQueues[QueueIndex(item->handler)].push_back(item);
    ++_activeCount;
    return 0;
}

void Reactor::ScheduleActiveEvent(SEventItem* item)
{
    if (!item || !item->handler)
        return;
    --_activeCount;
    IEventHandler* handler = item->handler;
    auto marked = [item] { return (item->flags & ITEM_DELETED) != 0; };
    if (marked())
        return _finishDelayedRemoval(item);

    const std::uint16_t active = item->activeEvents;
    if (active & EV_TIMEOUT) {
        handler->HandleTimer();
        if (marked())
            return _finishDelayedRemoval(item);
        // A handler that disarmed and re-armed itself is already back in the heap.
        if ((item->events & EV_TIMEOUT) && item->heapIndex < 0) {
            item->deadline = TimeAdd(_cachedTime, item->interval);
            _timerHeap->Push(item);
        }
    }
    if (active & EV_SIGNAL) {
        std::int16_t count = item->signalCount;
        item->signalCount = 0;
        while (count-- > 0 && !marked())
            handler->HandleSignal();
        item->activeEvents = 0;
        if (marked())
            _finishDelayedRemoval(item);
        return;
    }
    if (active & EV_READ) {
        handler->HandleRead(static_cast<std::int32_t>(item->handle));
        if (marked())
            return _finishDelayedRemoval(item);
    }
    if (active & EV_WRITE) {
        handler->HandleWrite(static_cast<std::int32_t>(item->handle));
        if (marked())
            return _finishDelayedRemoval(item);
    }
    item->activeEvents = 0;
}

void Reactor::_finishDelayedRemoval(SEventItem* item)
{
    IEventHandler* handler = item->handler;
    const bool close = handler->GetCloseOnRemove();
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Schedule Event::Handler is marked as deleted, remove it, handle: " + Text(item->handle) +
                           ", Handler: " + AddressText(handler) + ", Close: " + Flag(close));
    _eraseItem(item);
    if (close)
        handler->HandleClose();
}

void Reactor::_forgetEntry(IEventHandler* handler)
{
    if (handler->_entryOwner != this)
        return;
    handler->_entryOwner = nullptr;
    handler->_entry = nullptr;
}

void Reactor::_eraseItem(SEventItem* item)
{
    IEventHandler* handler = item->handler;
    _forgetEntry(handler);
    if (handler->IsSignalHandler())
        _signalTable->Remove(handler);
    else if (handler->IsTimerHandler())
        _timerTable->Remove(handler);
    else
        _ioTable->Remove(item->handle);
}

// ---- Registration -------------------------------------------------------------------------

std::int32_t Reactor::RegisterHandler(IEventHandler* handler)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler " + AddressText(handler) + ", handle " + Text(handler ? handler->GetHandle() : -1));
    if (!handler || handler->GetHandle() == kInvalidHandle || !_ioTable)
        return -1;
    const std::int32_t handle = handler->GetHandle();
    if (_reviveEntry(handler))
        return 0;
    if (handler->IsSignalHandler()) {
        if (handle < 0 || handle >= SignalEventManager::kSignalCount) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Insert signal handler is invalid, sig num: " + Text(handle));
            return -1;
        }
        if (GetSignalReactor() != this) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Reactor isn't the global reactor to handle signals: " + AddressText(this));
            return -1;
        }
        if (_signalTable->Insert(handler) != 0) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Insert signal Handler failed, Handler: " + AddressText(handler) +
                                   ", signum: " + Text(handle));
            return -1;
        }
    } else if (handler->IsTimerHandler()) {
        if (_timerTable->Insert(handler) != 0) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Insert timer Handler failed, Handler: " + AddressText(handler));
            return -1;
        }
    } else if (_ioTable->Insert(static_cast<std::uint32_t>(handle), handler) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Insert handler failed, Handler: " + AddressText(handler) + ", handle: " + Text(handle));
        return -1;
    }
    handler->SetReactor(this);
    handler->_entryOwner = this;
    handler->_entry = _lookUpItem(handler);
    return 0;
}

// A handler that removed itself in its callback and registers again before the removal is done
// takes its entry back, so the scheduler does not free an entry that is in use again. The entry
// starts out with no events, like a new one.
bool Reactor::_reviveEntry(IEventHandler* handler)
{
    SEventItem* item = _findItem(handler);
    if (!item || item->handler != handler || !IsPendingRemoval(item))
        return false;
    item->flags &= static_cast<std::uint16_t>(~ITEM_DELETED);
    handler->SetReactor(this);
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handler registered again before its removal was done, handler " +
                                        AddressText(handler) + ", handle " + Text(handler->GetHandle()));
    return true;
}

std::int32_t Reactor::RegisterEvents(IEventHandler* handler, std::uint16_t events)
{
    if (!handler || !_ioTable)
        return -1;
    if (handler->IsSignalHandler())
        return (events & EV_SIGNAL) ? _registerSignal(handler) : -1;
    if (handler->IsTimerHandler())
        return -1;
    return _registerEventIO(events, static_cast<std::uint32_t>(handler->GetHandle()));
}

std::int32_t Reactor::_registerEventIO(std::uint16_t events, std::uint32_t handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SEventItem* item = _ioTable->Find(handle);
    if (!item || IsPendingRemoval(item)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Register Event failed, invalid handle: " + Text(handle));
        return -1;
    }
    if (!item->handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Failed to register event of handle, it has no handler! handle: " + Text(handle));
        return -1;
    }
    if (!item->handler->IsIOHandler()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "_registerEventIO::it is signal/timer handler: " + Text(handle));
        return -1;
    }
    if (!_backend)
        return -1;
    const auto wanted = static_cast<std::uint16_t>(events & kSocketEvents);
    if ((item->events & wanted) == wanted)
        return 0;
    const std::int32_t result = _backend->RegisterEvent(item, wanted);
    if (result == 0)
        item->events |= wanted;
    return result;
}

std::int32_t Reactor::_registerSignal(IEventHandler* handler)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SEventItem* item = _findItem(handler);
    if (!item || IsPendingRemoval(item)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Register signal event, invalid signum: " + Text(handler->GetHandle()));
        return -1;
    }
    if (item->handler != handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Failed to register signal event of handler and item unmatch!");
        return -1;
    }
    if (item->events & EV_SIGNAL)
        return 0;
    SignalEventManager* manager = GetSignalManager();
    const std::int32_t result = manager ? manager->RegisterSignalEvent(item) : -1;
    if (result == 0)
        item->events |= EV_SIGNAL;
    return result;
}

SEventItem* Reactor::_findItem(IEventHandler* handler)
{
    if (handler->_entryOwner == this && handler->_entry)
        return handler->_entry;
    return _lookUpItem(handler);
}

SEventItem* Reactor::_lookUpItem(IEventHandler* handler)
{
    if (handler->IsSignalHandler())
        return _signalTable->Find(handler);
    if (handler->IsTimerHandler())
        return _timerTable->Find(handler);
    return _ioTable->Find(static_cast<std::uint32_t>(handler->GetHandle()));
}

std::int32_t Reactor::RegisterEventTimer(const timeval* interval, IEventHandler* handler)
{
    if (!interval || !handler || !_ioTable)
        return -1;
    SEventItem* item = _findItem(handler);
    if (!item || IsPendingRemoval(item)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Register timer, invalid handle: " + Text(handler->GetHandle()));
        return -1;
    }
    if (item->handler != handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Failed to register timer, handler and item unmatch!");
        return -1;
    }
    item->interval = *interval;
    item->deadline = TimeAdd(_Now(), *interval);
    if (!(item->events & EV_TIMEOUT)) {
        if (_timerHeap->Push(item) != 0)
            return -1;
        item->events |= EV_TIMEOUT;
    } else if (!(item->activeEvents & EV_TIMEOUT)) {
        _timerHeap->Adjust(item);
    }
    return 0;
}

std::int32_t Reactor::UnregisterEvents(IEventHandler* handler, std::uint16_t events)
{
    if (!handler || !_ioTable)
        return -1;
    if (handler->IsSignalHandler())
        return _unregisterSignal(handler, events);
    if (handler->IsTimerHandler())
        return _unregisterTimer(handler);
    return _unregisterEvent(static_cast<std::uint32_t>(handler->GetHandle()), events);
}

void Reactor::_dropTimeout(SEventItem* item)
{
    if (!(item->events & EV_TIMEOUT))
        return;
    _timerHeap->Erase(item);
    item->events &= static_cast<std::uint16_t>(~EV_TIMEOUT);
}

std::int32_t Reactor::_unregisterEvent(std::uint32_t handle, std::uint16_t events)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SEventItem* item = _ioTable->Find(handle);
    if (!item || !item->handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Unegister event failed, invalid handle: " + Text(handle));
        return -1;
    }
    if (!item->handler->IsIOHandler()) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "UnregisterEvent::Handler is signal/timer handler: " + AddressText(item->handler));
        return -1;
    }
    const auto drop = static_cast<std::uint16_t>(events & item->events);
    if (!drop)
        return 0;
    // Without a backend (the reactor is being finalised) there is no interest left to remove.
    if (const auto socketBits = static_cast<std::uint16_t>(drop & kSocketEvents)) {
        if (_backend && _backend->UnregisterEvent(item, socketBits) != 0)
            return -1;
        item->events &= static_cast<std::uint16_t>(~socketBits);
    }
    if (drop & EV_TIMEOUT)
        _dropTimeout(item);
    return 0;
}

std::int32_t Reactor::_unregisterSignal(IEventHandler* handler, std::uint16_t events)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SEventItem* item = _findItem(handler);
    if (!item) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Unregister signal event, invalid signum: " + Text(handler->GetHandle()));
        return -1;
    }
    if (item->handler != handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Failed to unregister signal event, handler and item unmatch!");
        return -1;
    }
    if ((events & EV_SIGNAL) && (item->events & EV_SIGNAL)) {
        SignalEventManager* manager = GetSignalManager();
        if (!manager || manager->UnregisterSignalEvent(item) != 0)
            return -1;
        item->events &= static_cast<std::uint16_t>(~EV_SIGNAL);
    }
    _dropTimeout(item);
    return 0;
}

std::int32_t Reactor::_unregisterTimer(IEventHandler* handler)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SEventItem* item = _findItem(handler);
    if (!item) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Unregister timer, invalid handle: " + Text(handler->GetHandle()));
        return -1;
    }
    if (item->handler != handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Failed to unregister timer event, handler and item un-match!");
        return -1;
    }
    _dropTimeout(item);
    return 0;
}

// ---- Removal ------------------------------------------------------------------------------

std::int32_t Reactor::RemoveHandler(IEventHandler* handler, bool close)
{
    if (!handler || !_ioTable)
        return -1;
    if (handler->IsSignalHandler())
        return _removeSignalHandler(handler, close);
    if (handler->IsTimerHandler())
        return _removeTimerHandler(handler, close);
    return _removeIOHandler(static_cast<std::uint32_t>(handler->GetHandle()), close);
}

std::int32_t Reactor::_removeIOHandler(std::uint32_t handle, bool close)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SEventItem* item = _ioTable->Find(handle);
    if (!item) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Remove I/O handler, invalid handle: " + Text(handle));
        return -1;
    }
    if (!item->handler)
        return -1;
    // Only the socket bits concern the backend; a timer on an I/O entry leaves the heap below.
    if (const auto socketBits = static_cast<std::uint16_t>(item->events & kSocketEvents)) {
        if (_backend && _backend->UnregisterEvent(item, socketBits) != 0) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to remove I/O handler: " + Text(handle));
            return -1;
        }
        item->events &= static_cast<std::uint16_t>(~socketBits);
    }
    _dropTimeout(item);
    item->events = 0;
    return _finishRemoval(item, close);
}

std::int32_t Reactor::_removeSignalHandler(IEventHandler* handler, bool close)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SEventItem* item = _findItem(handler);
    if (!item) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "remove signal handler, invalid signum: " + Text(handler->GetHandle()));
        return -1;
    }
    if (item->handler != handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Failed to remove signal, handler and item un-match!");
        return -1;
    }
    if (_unregisterSignal(handler, item->events) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to remove signal handler: " + Text(handler->GetHandle()));
        return -1;
    }
    item->events = 0;
    return _finishRemoval(item, close);
}

std::int32_t Reactor::_removeTimerHandler(IEventHandler* handler, bool close)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SEventItem* item = _findItem(handler);
    if (!item) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "remove timer handler failed, handle: " + Text(handler->GetHandle()));
        return -1;
    }
    if (item->handler != handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Failed to remove timer, handler and item un-match!");
        return -1;
    }
    if (_unregisterTimer(handler) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "failed to remove timer handler, handle: " + Text(handler->GetHandle()));
        return -1;
    }
    item->events = 0;
    return _finishRemoval(item, close);
}

std::int32_t Reactor::_finishRemoval(SEventItem* item, bool close)
{
    IEventHandler* handler = item->handler;
    if (item->activeEvents == 0) {
        _eraseItem(item);
        if (close)
            handler->HandleClose();
        return 0;
    }
    _markForDelayedRemoval(item, close);
    return 0;
}

void Reactor::_markForDelayedRemoval(SEventItem* item, bool close)
{
    IEventHandler* handler = item->handler;
    item->flags |= ITEM_DELETED;
    handler->SetCloseOnRemove(close);
    const std::string tail = ", Close: " + Flag(close);
    if (handler->IsSignalHandler())
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "delay remove signal handler, handler: " + Text(handler->GetHandle()) + tail);
    else if (handler->IsTimerHandler())
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "delay remove timer handler, handle: " + Text(handler->GetHandle()) + tail);
    else
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "delay remove I/O handler, handler: " + Text(item->handle) + tail);
}

// ---- Queries ------------------------------------------------------------------------------

std::int32_t Reactor::GetEvents(IEventHandler* handler, std::uint16_t* events, std::uint16_t* activeEvents)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    if (!handler || !_ioTable)
        return -1;
    SEventItem* item = _findItem(handler);
    return _copyEvents(item && item->handler == handler ? item : nullptr, events, activeEvents);
}

std::int32_t Reactor::GetEvents(std::uint32_t handle, std::uint16_t* events, std::uint16_t* activeEvents)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    return _copyEvents(_ioTable ? _ioTable->Find(handle) : nullptr, events, activeEvents);
}

std::int32_t Reactor::_copyEvents(const SEventItem* item, std::uint16_t* events, std::uint16_t* activeEvents)
{
    if (!item)
        return -1;
    if (events)
        *events = item->events;
    if (activeEvents)
        *activeEvents = item->activeEvents;
    return 0;
}

IEventHandler* Reactor::GetEventHandlerFromHandle(std::uint32_t handle)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    SEventItem* item = _ioTable ? _ioTable->Find(handle) : nullptr;
    return item ? item->handler : nullptr;
}

std::int32_t Reactor::GetIOHandlerCount() const
{
    return _ioTable ? static_cast<std::int32_t>(_ioTable->Size()) : 0;
}

void Reactor::SetSignalReactor(Reactor* reactor)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "");
    s_signalReactor.store(reactor, std::memory_order_release);
}

SignalEventManager* Reactor::GetGlobalSignalManager()
{
    Reactor* reactor = GetSignalReactor();
    return reactor ? reactor->GetSignalManager() : nullptr;
}

std::int32_t Reactor::CheckCallingThread() const
{
    const std::int32_t owner = _ownerThreadId.load(std::memory_order_acquire);
    if (owner != -1 && owner != static_cast<std::int32_t>(CurrentThread()))
        return 2;
    return GetSignalReactor() == this ? 0 : 1;
}

bool Reactor::IsOwnerThread(std::int32_t threadId) const
{
    return _ownerThreadId.load(std::memory_order_acquire) == threadId;
}

} // namespace Network
