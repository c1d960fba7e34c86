#include "assistant/session/SessionManager.h"

#include "assistant/robot/Robot.h"
#include "assistant/session/SessionGame_Client.h"
#include "engine/log/Logging.h"
#include "engine/packet/MsgEncoding.h"
#include "network/INetworkSession.h"
#include "network/ProtocolType.h"
#include "network/ServiceInfo.h"
#include "protocol/server/OperationCodes.h"
#include "protocol/server/UIRelays.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kCanNotConnect = "Can NOT connect to Quillfern server!";

} // namespace

SessionManager::SessionManager(IGameServerConnector* connector) : m_connector(connector) {}

SessionManager::~SessionManager()
{
    std::lock_guard lock(m_currentMutex);
    m_current.Release();
}

// ---- links -------------------------------------------------------------------------------------

// The service's address stays out of the line: the server addresses are configuration that is
// never logged.
Network::LinkEventHandlerPtr SessionManager::CreateLinkEventHandler(Network::ServiceInfo* service,
                                                                    Network::INetworkSession*)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, ": " << service->Name << ", Protocol: "
                                              << Network::ProtocolTypeToString(service->Protocol) << ", MsgEncoding: "
                                              << Tamsel::GetMsgEncodingName(static_cast<std::uint32_t>(service->MsgEncoding)));
    m_connectOpen = false;
    Tamsel::SharedPtr<SessionGame_Client> client(new SessionGame_Client);
    Tamsel::SessionPlayerPtr player(client);
    {
        std::lock_guard lock(m_currentMutex);
        m_current = player;
    }
    AddSessionPlayer(service->Name, player);
    return Network::LinkEventHandlerPtr(client);
}

void SessionManager::OnConnectFailed(Network::ServiceInfo* service)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, service->Name << ", Protocol "
                                                       << Network::ProtocolTypeToString(service->Protocol));
    m_connectOpen = false;
    _OnConnectFailure();
}

void SessionManager::_OnConnectFailure()
{
    Robot* robot = Robot::getSingletonPtr();
    if (!robot)
        return;
    robot->serverState = 4;
    if (robot->account.IsKnown()) {
        ReconnectGameServer();
        return;
    }
    robot->present.Post([] {
        return ProtocolGameServer::Relay_OperationResult(ProtocolGameServer::eOpCommonOperation, false, kCanNotConnect);
    });
}

void SessionManager::OnExit()
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
}

// ---- the robot thread's update -----------------------------------------------------------------

bool SessionManager::OnUpdate(std::int32_t elapsedMs)
{
    _RunReconnectTimer(elapsedMs);
    _WatchConnect(elapsedMs);
    return SessionPlayerGroup::OnUpdate(elapsedMs);
}

void SessionManager::_RunReconnectTimer(std::int32_t elapsedMs)
{
    // A request counts from the update that takes it: the time of this update is the first of
    // the 10 s.
    if (m_reconnectRequested.exchange(false))
        m_reconnectTimer.Start(kReconnectDelayMs, false, false);
    if (!m_reconnectTimer.Update(elapsedMs))
        return;
    // A refused connect (still connected, exiting, engine refusal) is not retried from here; the
    // next close or failed connect asks again.
    if (m_connector) {
        Robot* robot = Robot::getSingletonPtr();
        m_connector->ConnectGameServer(robot ? robot->serverIndex.load() : 0);
    }
}

void SessionManager::_WatchConnect(std::int32_t elapsedMs)
{
    if (!m_connectOpen) {
        m_connectWaitedMs = 0;
        return;
    }
    const std::uint32_t attempt = m_connectAttempt;
    if (attempt != m_watchedAttempt) {
        m_watchedAttempt = attempt;
        m_connectWaitedMs = 0;
    }
    m_connectWaitedMs = std::min<std::int64_t>(m_connectWaitedMs + std::max(elapsedMs, 0), kConnectGiveUpMs);
    if (m_connectWaitedMs < kConnectGiveUpMs || !m_connectOpen.exchange(false))
        return;
    Robot* robot = Robot::getSingletonPtr();
    std::int32_t connecting = 0;
    // Only a connect still under way is given up: a link that has become ready in the meantime
    // has moved the state on.
    if (robot && !robot->serverState.compare_exchange_strong(connecting, 4))
        return;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "No link to the server " << kConnectGiveUpMs / 1000
                                                                     << " seconds after the connect, giving it up.");
    _OnConnectFailure();
}

// ---- requests from other threads ---------------------------------------------------------------

void SessionManager::ReconnectGameServer()
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    m_reconnectRequested = true;
}

bool SessionManager::IsReconnectPending() const
{
    return m_reconnectRequested || m_reconnectTimer.enabled;
}

void SessionManager::OnConnectStarted()
{
    ++m_connectAttempt;
    m_connectOpen = true;
}

void SessionManager::OnConnectNotStarted()
{
    m_connectOpen = false;
}

// ---- the current session -----------------------------------------------------------------------

Tamsel::SessionPlayerPtr SessionManager::GetCurrentSession()
{
    std::lock_guard lock(m_currentMutex);
    return m_current;
}

void SessionManager::ReleaseCurrentSession(const Tamsel::SessionPlayer* session)
{
    Tamsel::SessionPlayerPtr released;
    {
        std::lock_guard lock(m_currentMutex);
        if (m_current.get() != session)
            return;
        // The last reference may go here: let it go outside the lock.
        released = std::move(m_current);
    }
}

bool SessionManager::SendToGameServer(Tamsel::PacketPtr packet)
{
    Tamsel::SessionPlayerPtr session = GetCurrentSession();
    return session && session->SendPacket(packet);
}

bool SessionManager::SendLogin(const Tamsel::String& loginText)
{
    const Tamsel::SessionPlayerPtr session = GetCurrentSession();
    if (!session)
        return false;
    // Every session the manager makes is a game client.
    static_cast<SessionGame_Client&>(*session).SendLogin(loginText);
    return true;
}

bool SessionManager::SendRegister(const Tamsel::String& registerText)
{
    return SendToGameServer(ProtocolGameServer::Pack_Register(registerText));
}

bool SessionManager::DropCurrentSession()
{
    Tamsel::SessionPlayerPtr session;
    {
        std::lock_guard lock(m_currentMutex);
        session = std::move(m_current);
    }
    if (!session)
        return false;
    static_cast<SessionGame_Client&>(*session).Abandon();
    return true;
}

bool SessionManager::IsExiting() const
{
    return m_connector && m_connector->IsExiting();
}

bool SendToGameServer(const Tamsel::PacketPtr& packet)
{
    SessionManager* manager = SessionManager::getSingletonPtr();
    return manager && manager->SendToGameServer(packet);
}
