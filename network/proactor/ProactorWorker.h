#pragma once

#include "network/ILinkEventHandler.h"
#include "network/proactor/AsynchHandler.h"
#include "network/proactor/ProactorHandleTable.h"
#include "network/proactor/ProactorTimerHandler.h"
#include "network/reactor/ReactorWorker.h"

#include <atomic>
#include <cstdint>
#include <set>

namespace Network {

class Proactor_DelayTask;

// The one extra thread of the completion-port engine: a reactor thread unit with the 30 ms logic
// tick, on which the application's timers and signals, the sessions' timers and the time-outs of
// pending connects run. Its reactor is the process's signal reactor.
//
// Every operation may be called from any thread. The reactor is touched only on the unit's own
// thread: a request made there takes effect before the call returns; from another thread it is
// queued and takes effect after every request placed before it. A Register operation returns the
// handle for the matching removal at once; its registration may still fail later (only logged),
// and the handle stays valid for the removal all the same.
class Proactor_Worker : public Reactor_Worker {
public:
    static constexpr const char* kName = "Proactor_Worker";

    Proactor_Worker(const Tamsel::String& name, ILinkEventHandlerManager* manager);
    // The owner has stopped the unit and waited for its thread.
    ~Proactor_Worker() override;

    // The unit with its logic tick, its thread waiting for Start. 0 or -1.
    std::int32_t Initialize() override;

    // The manager's OnSignal runs for each catch.
    IEventHandler* RegisterSignal(std::int32_t signalNumber);
    std::int32_t UnRegisterSignal(IEventHandler* handler);
    // The manager's OnTimer runs at each expiry; a one-shot is disarmed once it answers true.
    // Null for a negative period.
    IEventHandler* RegisterTimer(std::int32_t periodMilliseconds, bool repeat);
    // Removes a handle of any kind that this unit gave out.
    std::int32_t UnRegisterTimer(IEventHandler* handler);
    // The callback's OnTimer runs at each expiry while the timer keeps its owner alive. Null for a
    // negative period.
    IEventHandler* RegisterTimerWithCallBack(std::int32_t periodMilliseconds, IProactor_Timer_CallBack* callback,
                                             const AsynchHandlerPtr& owner, bool repeat);
    // A connect's watcher with a one-shot timer (a negative time-out: none). The watcher's life is
    // its own: it must stay valid until it is removed or its reactor lets it go.
    std::int32_t register_io_handler(IEventHandler* watcher, std::int32_t timeoutMilliseconds);
    std::int32_t remove_io_handler(IEventHandler* watcher);
    std::int32_t remove_io_handler(const std::set<IEventHandler*>& watchers);

    ProactorHandleTable& GetHandles() { return _handles; }

private:
    bool _OnOwnThread() const;
    // Runs the task now on the unit's thread, else queues it.
    void _Place(Proactor_DelayTask* task);
    IEventHandler* _Register(IEventHandler* handler, Proactor_DelayTask* task);
    static bool _RefuseNegativePeriod(std::int32_t periodMilliseconds);

    ProactorHandleTable _handles;
    // Set while the unit is destroyed: requests that handlers make as they go are dropped.
    std::atomic<bool> _closing{false};
};

} // namespace Network
