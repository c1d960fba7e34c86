#pragma once

#include "assistant/session/SessionManager.h"
#include "engine/core/STLAllocator.h"
#include "engine/system/ElapsedTimer.h"
#include "network/INetwork.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Tamsel {
class IConfig;
}

// The application's network: one completion-port engine, the session manager and the four
// built-in game-server services. The application object owns one and forwards its start-up,
// its connect and its per-pass network update here.
//
// Threads: _InitNetwork on the main thread or on a thread the main thread waits for (the
// application starts the network beside the building of its window); OnExit on the main thread;
// ConnectGameServer on the main thread (the dialogs) and the robot thread (the reconnect timer);
// UpdateNetwork on the robot thread. OnExit
// waits for the calls under way before it takes the manager and the engine down, and every later
// call does nothing; the calls themselves take no lock.
class GameNetwork : public IGameServerConnector {
public:
    static constexpr std::int32_t kConnectTimeoutMs = 10000;
    static constexpr std::uint32_t kMaxPacketSize = 16384;

    GameNetwork() = default;
    // OnExit, when the application has not called it.
    ~GameNetwork();
    GameNetwork(const GameNetwork&) = delete;
    GameNetwork& operator=(const GameNetwork&) = delete;

    // Start-up: the session manager, the engine with twice the processors plus two workers, and
    // the services from the configuration (none: the built-in values); no connect is made. False,
    // with no network afterwards, when the engine cannot be initialised.
    bool _InitNetwork(Tamsel::IConfig* config);

    // Starts a connect to the service at the index (0 when out of range) with a 10 s time-out,
    // only from session state 4 (not connected), which it moves to 0 (connecting) at once. True
    // when the connect was started; its outcome arrives through the session manager.
    bool ConnectGameServer(std::int32_t serverIndex) override;
    bool IsExiting() const override { return m_exiting.load(); }

    // One robot pass: the milliseconds since the last pass go to the session manager, which
    // handles the server's messages here. Nothing when less than a millisecond has passed.
    void UpdateNetwork();

    // Exit: no call gets through any more; the engine stops (every link closes) and its threads
    // end; then the session manager and the engine are deleted.
    void OnExit();

    SessionManager* GetSessionManager() const { return m_sessionManager.get(); }
    Network::INetwork* GetEngine() const { return m_network.get(); }
    const Tamsel::Vector<Tamsel::String>& GetServiceNames() const { return m_serviceNames; }

private:
    // Counts a call in; false (and nothing counted) once the exit has begun.
    class CallScope;

    std::atomic<bool> m_exiting{false};
    std::atomic<std::int32_t> m_calls{0};

    std::unique_ptr<SessionManager> m_sessionManager;
    std::unique_ptr<Network::INetwork> m_network;
    Tamsel::Vector<Tamsel::String> m_serviceNames;
    Tamsel::ElapsedTimer m_updateTimer;
};
