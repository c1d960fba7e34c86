#pragma once

#include "engine/core/Object.h"
#include "network/reactor/EventHandler.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <vector>

namespace Network {

class Reactor;

// Brings caught signals into the global signal reactor. The process-level handler only counts the
// catch and writes one wake-up byte (both async-signal-safe); everything else, logging included,
// happens on the reactor's thread in ProcessSignals.
class SignalEventManager : public Tamsel::Object {
public:
    static constexpr std::int32_t kSignalCount = 23;

    SignalEventManager() = default;
    ~SignalEventManager() override;
    SignalEventManager(const SignalEventManager&) = delete;
    SignalEventManager& operator=(const SignalEventManager&) = delete;

    std::int32_t Initialize(Reactor* reactor);
    std::int32_t Finalize();
    std::int32_t RegisterSignalEvent(SEventItem* item);
    std::int32_t UnregisterSignalEvent(SEventItem* item);
    std::int32_t restoreSignalHandler(std::int32_t signum);
    // Hands the counted catches to the reactor, lowest signal first; always 0.
    std::int32_t ProcessSignals();
    std::int32_t GetReadHandle() const { return _socketPair[kReadEnd]; }

    static void sig_handler(int signum);

private:
    static constexpr int kWriteEnd = 0;
    static constexpr int kReadEnd = 1;

    struct SSavedHandler {
        bool saved = false;
        struct sigaction action {};
    };

    static void _ReportDroppedCatches();

    Reactor* _reactor = nullptr;
    SSavedHandler _previousHandlers[kSignalCount];
    std::vector<SEventItem*> _signalItems[kSignalCount];
    std::atomic<std::int32_t> _caughtCounts[kSignalCount] = {};
    int _socketPair[2] = {-1, -1};

    // Catches that arrived while no reactor could take them; logged later from a reactor thread.
    static std::atomic<std::int32_t> s_droppedWithoutReactor;
    static std::atomic<std::int32_t> s_droppedUninitialized;
};

// Drains the signal wake-up pair on its reactor's thread.
class MonitorSignalHandler : public IEventHandler {
public:
    explicit MonitorSignalHandler(std::int32_t readHandle);

    void HandleRead(std::int32_t handle) override;
    void HandleClose() override;
    void HandleExit() override;
    void HandleSignal() override {}
    void HandleWrite(std::int32_t) override {}
    void HandleTimer() override {}
};

} // namespace Network
