#include "assistant/session/GameNetwork.h"

#include "assistant/robot/Robot.h"
#include "assistant/session/GameServerConfig.h"
#include "engine/log/LogManager.h"
#include "engine/log/Logging.h"
#include "network/PacketLimits.h"
#include "network/SessionCipher.h"
#include "network/proactor/NetworkProactor.h"

#include <thread>

class GameNetwork::CallScope {
public:
    explicit CallScope(GameNetwork& network) : m_network(network)
    {
        m_network.m_calls.fetch_add(1);
        m_admitted = !m_network.m_exiting.load();
    }
    ~CallScope()
    {
        if (m_network.m_calls.fetch_sub(1) == 1)
            m_network.m_calls.notify_all();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    bool Admitted() const { return m_admitted; }

private:
    GameNetwork& m_network;
    bool m_admitted;
};

GameNetwork::~GameNetwork()
{
    OnExit();
}

bool GameNetwork::_InitNetwork(Tamsel::IConfig* config)
{
    m_sessionManager = std::make_unique<SessionManager>(this);
    m_sessionManager->Initialize();
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "SessionManager created.");
    if (Tamsel::LogManager* logs = Tamsel::LogManager::getSingletonPtr(); logs && !logs->GetLog("Network"))
        logs->CreateLog("Network", Tamsel::LOG_LEVEL_ERROR);
    Network::SetMaxPacketSize(kMaxPacketSize);
    if (const std::optional<Network::SessionIV> iv = ConfiguredSessionIV(config))
        Network::SetSessionIV(*iv);

    m_network = std::make_unique<Network::Network_Proactor>();
    const std::int32_t processors = static_cast<std::int32_t>(std::thread::hardware_concurrency());
    if (m_network->Initialize(m_sessionManager.get(), 2 * std::max(processors, 1) + 2, 0) != 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Network initialize failed!");
        m_network.reset();
        m_sessionManager.reset();
        return false;
    }
    m_serviceNames.clear();
    for (const Network::ServiceInfoBase& service : GameServerServices(config)) {
        m_serviceNames.push_back(service.Name);
        if (m_network->AddServiceInfo(service) == -1)
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "AddServiceInfo failed! " << service.Name);
    }
    m_network->Start();
    return true;
}

bool GameNetwork::ConnectGameServer(std::int32_t serverIndex)
{
    const CallScope call(*this);
    if (!call.Admitted())
        return false;
    if (!m_network) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Network init failed!");
        return false;
    }
    Robot* robot = Robot::getSingletonPtr();
    std::int32_t notConnected = 4;
    // Dialogs on the main thread and the reconnect timer on the robot thread may both try: only
    // the one that moves the state from 4 to 0 connects.
    if (!robot || !robot->serverState.compare_exchange_strong(notConnected, 0)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Connecting in progress or already connected! or logining in progress!");
        return false;
    }
    if (serverIndex < 0 || static_cast<std::size_t>(serverIndex) >= m_serviceNames.size())
        serverIndex = 0;
    const Tamsel::String& name = m_serviceNames[static_cast<std::size_t>(serverIndex)];
    m_sessionManager->OnConnectStarted();
    if (m_network->TCP_Connect(name, kConnectTimeoutMs) == -1) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Connect failed! ");
        m_sessionManager->OnConnectNotStarted();
        robot->serverState = 4;
        return false;
    }
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "Connecting ..." << name);
    return true;
}

void GameNetwork::UpdateNetwork()
{
    const CallScope call(*this);
    if (!call.Admitted())
        return;
    const std::int32_t elapsedMs = m_updateTimer.GetElapsedMs();
    if (elapsedMs <= 0)
        return;
    // The completion-port engine runs on its own threads; only the select engine is polled.
    if (m_network && m_network->GetEngineType() == 0)
        m_network->RunOnce(30);
    if (m_sessionManager)
        m_sessionManager->OnUpdate(elapsedMs);
}

void GameNetwork::OnExit()
{
    m_exiting = true;
    for (std::int32_t calls = m_calls.load(); calls != 0; calls = m_calls.load())
        m_calls.wait(calls);
    if (m_network) {
        m_network->SendStop();
        m_network->Wait();
    }
    m_sessionManager.reset();
    m_network.reset();
}
