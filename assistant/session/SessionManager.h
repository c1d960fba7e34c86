#pragma once

#include "engine/core/Singleton.h"
#include "engine/session/SessionPlayerGroup.h"
#include "engine/system/TickTimer.h"
#include "network/ILinkEventHandler.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// What the session manager needs of the application's network: the connect that its reconnect
// timer starts, and whether the application is on its way out.
class IGameServerConnector {
public:
    virtual bool ConnectGameServer(std::int32_t serverIndex) = 0;
    virtual bool IsExiting() const = 0;

protected:
    ~IGameServerConnector() = default;
};

// The application's one link-event-handler manager and session group. Every link the engine
// opens to a game server becomes a SessionGame_Client, which is the current game session until
// its link closes or a newer link replaces it; everything the program sends to the server goes
// through the current session. The robot thread updates the group (that is where the server's
// messages are handled) and runs the reconnect timer, which brings a lost or failed link back
// after 10 s while an account is known.
//
// Threads: the engine calls CreateLinkEventHandler and OnConnectFailed on network threads; the
// robot thread calls OnUpdate; any thread takes the current session. The current session is
// guarded by the manager's lock and handed out as a copy. Network threads only raise requests
// (reconnect, connect under way) through atomics; OnUpdate turns them into timers, so the timers
// themselves belong to the robot thread alone.
class SessionManager : public Tamsel::SessionPlayerGroup,
                       public Network::ILinkEventHandlerManager,
                       public Tamsel::Singleton<SessionManager> {
public:
    static constexpr std::int32_t kReconnectDelayMs = 10000;
    // A connect that has neither opened a link nor failed after this much loop time is given up
    // as failed: an encrypted link whose key exchange is refused closes before the program hears
    // of it, and would otherwise leave the connect under way for good.
    static constexpr std::int32_t kConnectGiveUpMs = 20000;

    explicit SessionManager(IGameServerConnector* connector = nullptr);
    ~SessionManager() override;
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    void Initialize() {}

    // ILinkEventHandlerManager
    Network::LinkEventHandlerPtr CreateLinkEventHandler(Network::ServiceInfo* service,
                                                        Network::INetworkSession* session) override;
    bool OnTimer(Network::IEventHandler*) override { return true; }
    void OnSignal(Network::IEventHandler*, std::int32_t) override {}
    void OnLogicUpdate(const Tamsel::String&) override {}
    void OnConnectFailed(Network::ServiceInfo* service) override;
    void OnExit() override;

    // Robot thread: the reconnect and connect timers, then every session's update.
    bool OnUpdate(std::int32_t elapsedMs) override;

    // Any thread: asks for a connect 10 s of loop time from the next update. A second request
    // before the timer fired starts the 10 s again.
    void ReconnectGameServer();
    bool IsReconnectPending() const;

    // The application's connect: a connect has been started, or could not be started after all.
    void OnConnectStarted();
    void OnConnectNotStarted();

    // A copy of the current game session, taken under the manager's lock; empty while none.
    Tamsel::SessionPlayerPtr GetCurrentSession();
    // Empties the current session, but only while it is still the given one: a newer link's
    // session is left alone.
    void ReleaseCurrentSession(const Tamsel::SessionPlayer* session);
    // Sends a whole frame on the current session; false when there is none or it refused.
    bool SendToGameServer(Tamsel::PacketPtr packet);

    // The main window's login and registration on the current session, which they need not wait
    // for: false when there is none (then a connect sends what the account holds). A login moves
    // the state to 2 (SessionGame_Client::SendLogin); a registration leaves it.
    bool SendLogin(const Tamsel::String& loginText);
    bool SendRegister(const Tamsel::String& registerText);
    // The player chose another server: the current session, if any, is left (the robot not
    // connected from now on, the link shut down) and is current no more. False when there was none.
    bool DropCurrentSession();

    bool IsExiting() const;

private:
    // A connect that failed: not connected any more; a known account tries again in 10 s, a
    // player still logging in from a dialog is told.
    void _OnConnectFailure();
    void _RunReconnectTimer(std::int32_t elapsedMs);
    void _WatchConnect(std::int32_t elapsedMs);

    IGameServerConnector* m_connector;

    std::mutex m_currentMutex;
    Tamsel::SessionPlayerPtr m_current;

    std::atomic<bool> m_reconnectRequested{false};
    Tamsel::STickTimer m_reconnectTimer;

    // Raised for every connect started; cleared by its outcome (a link or a failure).
    std::atomic<std::uint32_t> m_connectAttempt{0};
    std::atomic<bool> m_connectOpen{false};
    std::uint32_t m_watchedAttempt = 0;
    std::int64_t m_connectWaitedMs = 0;
};

// Sends on the current game session of the process's session manager; what the robot is given as
// its way to the server (SRobotSetup::sendToGameServer). False without a manager or a session.
bool SendToGameServer(const Tamsel::PacketPtr& packet);
