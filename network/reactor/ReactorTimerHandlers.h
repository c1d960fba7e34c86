#pragma once

#include "engine/core/STLAllocator.h"
#include "network/ILinkEventHandler.h"
#include "network/reactor/EventHandler.h"

#include <cstdint>

namespace Network {

// The timer behind an engine's RegisterTimer: each expiry goes to the application's manager. A
// timer that does not repeat disarms itself once the manager accepts the expiry.
class Reactor_Timer_Handler : public IEventHandler {
public:
    Reactor_Timer_Handler(ILinkEventHandlerManager* manager, bool repeat, std::uint32_t periodMilliseconds);

    const timeval& GetInterval() const { return _interval; }
    bool IsRepeating() const { return _repeat; }

    void HandleTimer() override;
    // The reactor has let go of the timer: it deletes itself.
    void HandleExit() override;
    void HandleClose() override;
    void HandleSignal() override {}
    void HandleRead(std::int32_t) override {}
    void HandleWrite(std::int32_t) override {}

protected:
    ILinkEventHandlerManager* _manager;
    bool _repeat;
    timeval _interval;
};

// The 30 ms logic tick of a named worker.
class Reactor_Timer_Handler_Worker_Logic_Update : public Reactor_Timer_Handler {
public:
    static constexpr std::uint32_t kPeriodMilliseconds = 30;

    Reactor_Timer_Handler_Worker_Logic_Update(ILinkEventHandlerManager* manager, const Tamsel::String& workerName);
    void HandleTimer() override;

private:
    Tamsel::String _workerName;
};

// The 30 ms logic tick of the select engine's global reactor.
class Reactor_Timer_Handler_Global_Logic_Update : public Reactor_Timer_Handler {
public:
    explicit Reactor_Timer_Handler_Global_Logic_Update(ILinkEventHandlerManager* manager);
    void HandleTimer() override;
};

// Registers a timer with the reactor and arms it for its period. On failure the Error line (the
// text for the failed step, then the timer's address) is written and the timer is gone.
bool RegisterArmedTimer(Reactor& reactor, Reactor_Timer_Handler* timer, const char* registerFailure,
                        const char* armFailure);

// The handler behind an engine's RegisterSignal: each catch goes to the application's manager.
class Reactor_Signal_Handler : public IEventHandler {
public:
    Reactor_Signal_Handler(ILinkEventHandlerManager* manager, std::int32_t signalNumber);

    void HandleSignal() override;
    void HandleExit() override;
    void HandleClose() override;
    void HandleRead(std::int32_t) override {}
    void HandleWrite(std::int32_t) override {}
    void HandleTimer() override {}

private:
    ILinkEventHandlerManager* _manager;
};

} // namespace Network
