#include "network/reactor/SignalEventManager.h"

#include "network/posix/WakeupPair.h"
#include "network/reactor/AddressText.h"
#include "network/reactor/Reactor.h"

#include <algorithm>
#include <cerrno>
#include <string>

namespace Network {

std::atomic<std::int32_t> SignalEventManager::s_droppedWithoutReactor{0};
std::atomic<std::int32_t> SignalEventManager::s_droppedUninitialized{0};

static_assert(std::atomic<std::int32_t>::is_always_lock_free, "signal counters must be lock-free");

SignalEventManager::~SignalEventManager()
{
    Finalize();
}

std::int32_t SignalEventManager::Initialize(Reactor* reactor)
{
    if (!reactor)
        return -1;
    _reactor = reactor;
    for (std::int32_t signum = 0; signum < kSignalCount; ++signum) {
        _signalItems[signum].clear();
        _caughtCounts[signum].store(0);
        _previousHandlers[signum] = SSavedHandler{};
    }
    int sockets[2];
    if (WakeupPair::Create(sockets) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "CreateSocketPair failed.");
        Finalize();
        return -1;
    }
    _socketPair[kWriteEnd] = sockets[WakeupPair::kWriteEnd];
    _socketPair[kReadEnd] = sockets[WakeupPair::kReadEnd];
    return 0;
}

std::int32_t SignalEventManager::Finalize()
{
    WakeupPair::Close(_socketPair[kWriteEnd]);
    WakeupPair::Close(_socketPair[kReadEnd]);
    for (std::int32_t signum = 0; signum < kSignalCount; ++signum) {
        _caughtCounts[signum].store(0);
        while (!_signalItems[signum].empty())
            UnregisterSignalEvent(_signalItems[signum].front());
        _previousHandlers[signum] = SSavedHandler{};
    }
    return 0;
}

std::int32_t SignalEventManager::RegisterSignalEvent(SEventItem* item)
{
    if (!item || !item->handler)
        return -1;
    if (item->events & (EV_READ | EV_WRITE)) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "Can not register EV_READ|EV_WRITE event.");
        return -1;
    }
    const std::int32_t signum = item->handler->GetHandle();
    if (signum < 0 || signum >= kSignalCount)
        return -1;

    struct sigaction action {};
    action.sa_handler = &SignalEventManager::sig_handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction previous {};
    if (::sigaction(signum, &action, &previous) != 0)
        return -1;
    if (!_previousHandlers[signum].saved) {
        _previousHandlers[signum].saved = true;
        _previousHandlers[signum].action = previous;
    }
    _signalItems[signum].push_back(item);
    return 0;
}

std::int32_t SignalEventManager::UnregisterSignalEvent(SEventItem* item)
{
    if (!item || !item->handler)
        return -1;
    if (item->events & (EV_READ | EV_WRITE))
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "Cant not unregister EV_READ|EV_WRITE event.");
    const std::int32_t signum = item->handler->GetHandle();
    if (signum < 0 || signum >= kSignalCount)
        return -1;
    auto& items = _signalItems[signum];
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
    return restoreSignalHandler(signum);
}

std::int32_t SignalEventManager::restoreSignalHandler(std::int32_t signum)
{
    if (signum < 0 || signum >= kSignalCount)
        return -1;
    if (!_signalItems[signum].empty() || !_previousHandlers[signum].saved)
        return 0;
    if (::sigaction(signum, &_previousHandlers[signum].action, nullptr) != 0) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "signal");
        return -1;
    }
    _previousHandlers[signum] = SSavedHandler{};
    return 0;
}

std::int32_t SignalEventManager::ProcessSignals()
{
    _ReportDroppedCatches();
    for (std::int32_t signum = 0; signum < kSignalCount; ++signum) {
        const std::int32_t caught = _caughtCounts[signum].exchange(0);
        if (caught <= 0)
            continue;
        // Copied: an activation may not change the list, but a failing one must not skip entries.
        const std::vector<SEventItem*> items = _signalItems[signum];
        for (SEventItem* item : items) {
            item->signalCount = static_cast<std::int16_t>(std::min<std::int32_t>(caught, INT16_MAX));
            _reactor->ActiveEvent(item, EV_SIGNAL);
        }
    }
    return 0;
}

void SignalEventManager::_ReportDroppedCatches()
{
    if (s_droppedWithoutReactor.exchange(0) > 0)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "signal caught, global signal reactor is NULL.");
    if (s_droppedUninitialized.exchange(0) > 0)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "signal caught, global signal reactor isn't initialized.");
}

// Runs in signal context: only lock-free atomics and send() are allowed here.
void SignalEventManager::sig_handler(int signum)
{
    if (signum < 0 || signum >= kSignalCount)
        return;
    Reactor* reactor = Reactor::GetSignalReactor();
    if (!reactor) {
        s_droppedWithoutReactor.fetch_add(1);
        return;
    }
    SignalEventManager* manager = reactor->GetSignalManager();
    if (!manager) {
        s_droppedUninitialized.fetch_add(1);
        return;
    }
    manager->_caughtCounts[signum].fetch_add(1);
    WakeupPair::Notify(manager->_socketPair[kWriteEnd], 's');
}

MonitorSignalHandler::MonitorSignalHandler(std::int32_t readHandle) : IEventHandler(eIOHandler)
{
    _handle = readHandle;
}

void MonitorSignalHandler::HandleRead(std::int32_t handle)
{
    if (WakeupPair::Drain(handle) >= 0)
        return;
    // A broken pair would stay readable for ever: stop listening to it instead of spinning.
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "MonitorSignalHandler read socket error!");
    if (_reactor)
        _reactor->UnregisterEvents(this, EV_READ);
}

void MonitorSignalHandler::HandleClose()
{
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "MonitorSignalHandler is closed!");
    delete this;
}

void MonitorSignalHandler::HandleExit()
{
    delete this;
}

} // namespace Network
