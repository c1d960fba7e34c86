#include "assistant/session/SessionGame_Client.h"

#include "assistant/robot/Robot.h"
#include "assistant/session/SessionManager.h"
#include "engine/codec/Compression.h"
#include "engine/log/Logging.h"
#include "engine/session/CrashLine.h"
#include "network/LinkCloseReason.h"
#include "protocol/server/UIRelays.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <vector>

namespace {

Robot* TheRobot()
{
    return Robot::getSingletonPtr();
}

} // namespace

SessionGame_Client::SessionGame_Client()
{
    m_pingTimer.Start(kPingPeriodMs, true, false);
}

SessionGame_Client::~SessionGame_Client()
{
    try {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

// ---- link events -------------------------------------------------------------------------------

void SessionGame_Client::OnReadyToServe(std::int32_t msgEncoding)
{
    SessionPlayer::OnReadyToServe(msgEncoding);
    Robot* robot = TheRobot();
    if (!robot)
        return;
    _SetServerState(*robot, 1);
    const std::optional<ServerAccount::SLinkRequest> request = robot->account.RequestForNewLink();
    if (!request)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO,
               (request->registration ? "Successfully connected with the server, register..."
                                      : "Successfully connected with the server, login..."));
    _SendAwaitingAnswer(*robot, *request);
}

void SessionGame_Client::SendLogin(const Tamsel::String& loginText)
{
    if (Robot* robot = TheRobot())
        _SendAwaitingAnswer(*robot, ServerAccount::SLinkRequest{false, loginText});
}

void SessionGame_Client::_SendAwaitingAnswer(Robot& robot, const ServerAccount::SLinkRequest& request)
{
    m_loginAnswerAwaited = true;
    _SetServerState(robot, 2);
    Tamsel::PacketPtr packet = request.registration ? ProtocolGameServer::Pack_Register(request.text)
                                                    : ProtocolGameServer::Pack_Login(request.text);
    SendPacket(packet);
}

void SessionGame_Client::Abandon()
{
    {
        std::lock_guard lock(m_linkMutex);
        m_linkGone = true;
        m_abandoned = true;
        if (Robot* robot = TheRobot())
            robot->serverState = 4;
    }
    ShutDown(0, false);
}

void SessionGame_Client::OnClose(std::uint8_t reason)
{
    // Marked before the player's own flag: an update that finds the player shut down finds the
    // link gone too, and so does not miss the decision below.
    bool abandoned = false;
    {
        std::lock_guard lock(m_linkMutex);
        m_linkGone = true;
        abandoned = m_abandoned;
    }
    SessionPlayer::OnClose(reason);
    if (SessionManager* manager = SessionManager::getSingletonPtr())
        manager->ReleaseCurrentSession(this);
    // A link the player left may close after the connect to the next server has begun.
    if (Robot* robot = TheRobot(); robot && !abandoned)
        robot->serverState = 4;
}

void SessionGame_Client::_SetServerState(Robot& robot, std::int32_t state)
{
    std::lock_guard lock(m_linkMutex);
    if (!m_linkGone)
        robot.serverState = state;
}

bool SessionGame_Client::_IsLinkLost()
{
    std::lock_guard lock(m_linkMutex);
    return m_linkGone && !m_abandoned;
}

void SessionGame_Client::_AfterLinkGone()
{
    SessionManager* manager = SessionManager::getSingletonPtr();
    Robot* robot = TheRobot();
    if (!robot || (manager && manager->IsExiting()) || !robot->account.IsKnown())
        return;
    robot->present.Post([] { return ProtocolGameServer::Relay_AccountInfoChanged(); });
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Disconnected with the server, reconnect in 10 seconds...");
    if (manager)
        manager->ReconnectGameServer();
}

// ---- the robot thread's update -----------------------------------------------------------------

bool SessionGame_Client::OnUpdate(std::int32_t elapsedMs)
{
    // From the first 30 s in the group on, whatever the state of the login.
    if (m_pingTimer.Update(elapsedMs)) {
        try {
            _SendClientPing();
        } catch (...) {
            TAMSEL_CRASH_LINE();
        }
    }
    if (SessionPlayer::OnUpdate(elapsedMs)) {
        _WatchLoginAnswer(elapsedMs);
        return true;
    }
    // Shut down. The group keeps the session until what the server said before the close is
    // handled; only then is the reconnect decided, on what the account has become.
    if (GetWaitingCount() > 0)
        return true;
    if (_IsLinkLost())
        _AfterLinkGone();
    return false;
}

void SessionGame_Client::_WatchLoginAnswer(std::int32_t elapsedMs)
{
    if (!m_loginAnswerAwaited) {
        m_loginAnswerWaitedMs = 0;
        return;
    }
    m_loginAnswerWaitedMs += std::max<std::int64_t>(elapsedMs, 0);
    if (m_loginAnswerWaitedMs < kLoginAnswerTimeoutMs)
        return;
    _LoginAnswered();
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING,
               "No answer from the server in " << kLoginAnswerTimeoutMs / 1000 << " seconds, disconnecting.");
    // The close that follows brings the link back after 10 s while an account is known.
    ShutDown(Network::eLinkCloseOperationTimeOut, true);
}

void SessionGame_Client::_LoginAnswered()
{
    m_loginAnswerAwaited = false;
    m_loginAnswerWaitedMs = 0;
}

void SessionGame_Client::_SendClientPing()
{
    Tamsel::PacketPtr ping = ProtocolGameServer::Pack_ClientPing();
    SendPacket(ping);
}

bool SessionGame_Client::HandleInComingMsg(Tamsel::PacketPtr& packet)
{
    try {
        try {
            if (!ProtocolGameServer::Dispatch(*packet, *this))
                TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Unknown Msg! " << packet->GetMessageId());
        } catch (const std::exception& error) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_FATAL, error.what());
        } catch (...) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_FATAL, "");
        }
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
    return true;
}

// ---- the server's data table -------------------------------------------------------------------

void SessionGame_Client::LoadServerDataTable(const Tamsel::String& compressedDataTable)
{
    if (compressedDataTable.empty())
        return;
    std::vector<unsigned char> inflated(kDataTableLimit);
    std::size_t length = inflated.size();
    if (!Tamsel::Zlib_Uncompress(inflated.data(), length,
                                 reinterpret_cast<const unsigned char*>(compressedDataTable.data()),
                                 compressedDataTable.size())) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "The server's data table could not be decompressed (corrupt, or more than "
                                                  << kDataTableLimit << " bytes).");
        return;
    }
    // A text that is no table leaves the table empty (the reader says why), and nothing loads.
    ReadDataTable(std::string_view(reinterpret_cast<const char*>(inflated.data()), length), m_serverDataTable);
    if (Robot* robot = TheRobot())
        robot->_LoadMatchSubScene(m_serverDataTable);
}
