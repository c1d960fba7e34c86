#include "GameServerTestSupport.h"

#include "engine/codec/Digest.h"
#include "protocol/server/ProtocolGameServer.h"
#include "protocol/server/RecordCodecs.h"

#include <thread>

// ---- the window --------------------------------------------------------------------------------

void NoticeRecorder::PostPacket(const Tamsel::PacketPtr& packet)
{
    DispatchUIMessage(*packet, *this);
}

void NoticeRecorder::Add(std::string line)
{
    std::lock_guard lock(m_mutex);
    m_notices.push_back(std::move(line));
}

std::vector<std::string> NoticeRecorder::Notices()
{
    std::lock_guard lock(m_mutex);
    return m_notices;
}

std::size_t NoticeRecorder::Count(const std::string& prefix)
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const std::string& line : m_notices)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

void NoticeRecorder::Clear()
{
    std::lock_guard lock(m_mutex);
    m_notices.clear();
}

void NoticeRecorder::On_RobotRunningChanged(bool running)
{
    Add(std::string("RobotRunningChanged ") + (running ? "1" : "0"));
}

void NoticeRecorder::On_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text)
{
    Add("OperationResult " + std::to_string(operation) + " " + (success ? "1 " : "0 ") + std::string(text));
}

void NoticeRecorder::On_AccountInfoChanged()
{
    Add("AccountInfoChanged");
}

void NoticeRecorder::On_ResponseOperationHistory(Tamsel::Packet&)
{
    Add("ResponseOperationHistory");
}

void NoticeRecorder::On_BulletinMsg(const Tamsel::String& text, std::int32_t value)
{
    Add("BulletinMsg " + std::string(text) + " " + std::to_string(value));
}

void NoticeRecorder::On_MarketListsChanged(std::int32_t listKind, std::int32_t value)
{
    Add("MarketListsChanged " + std::to_string(listKind) + " " + std::to_string(value));
}

void NoticeRecorder::On_InventoryOperationResult(std::int32_t operation, std::int32_t settingId)
{
    Add("InventoryOperationResult " + std::to_string(operation) + " " + std::to_string(settingId));
}

void NoticeRecorder::On_InventoryDataDownloaded(Tamsel::Packet&)
{
    Add("InventoryDataDownloaded");
}

// ---- the fixture -------------------------------------------------------------------------------

GameServerTest::GameServerTest()
{
    robot.present.Set(&window);
}

GameServerTest::~GameServerTest()
{
    network.OnExit();
    robot.present.Set(nullptr);
}

Tamsel::String GameServerTest::Digest(const char* password)
{
    return Tamsel::GetMD5Hex(std::string_view(password));
}

Tamsel::String GameServerTest::LoginText(const char* account, const char* password)
{
    ProtocolGameServer::SLoginInfo info;
    info.account = account;
    info.password = Digest(password);
    info.version = "PC:3.00";
    info.clientKey = "0123456789abcdef0123456789abcdef";
    return ProtocolGameServer::ToBase64Text(info);
}

Tamsel::String GameServerTest::RegisterText(const char* account, const char* password)
{
    return RegisterTextWithDigest(account, Digest(password));
}

Tamsel::String GameServerTest::RegisterTextWithDigest(const Tamsel::String& account, const Tamsel::String& digest)
{
    ProtocolGameServer::SRegisterInfo info;
    info.account = account;
    info.password = digest;
    info.email = "player@example.com";
    info.version = "PC:3.00";
    info.clientKey = "0123456789abcdef0123456789abcdef";
    return ProtocolGameServer::ToBase64Text(info);
}

void GameServerTest::Start(std::vector<std::string> serverArguments)
{
    folder.Write("accounts.txt", std::string(kAccount) + "\t" + std::string(Digest(kPassword)) + "\t0\n"
                                     + "frozen01\t" + std::string(Digest(kPassword)) + "\t1\n");
    serverArguments.insert(serverArguments.end(), {"--accounts", folder / "accounts.txt"});
    server = std::make_unique<StandinProcess>(serverArguments);
    ASSERT_TRUE(server->Started());

    folder.Write("quillfern.ini", server->GameServerSection());
    Tamsel::FileConfig config;
    ASSERT_TRUE(config.Load((folder / "quillfern.ini").c_str()));
    ASSERT_TRUE(network._InitNetwork(&config));
}

bool GameServerTest::_PollUntil(const std::function<bool()>& condition, bool update)
{
    const auto until = std::chrono::steady_clock::now() + StandinProcess::kHangGuard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (update)
            Update(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool GameServerTest::UpdateUntil(const std::function<bool()>& condition)
{
    return _PollUntil(condition, true);
}

bool GameServerTest::WaitUntil(const std::function<bool()>& condition)
{
    return _PollUntil(condition, false);
}

std::size_t GameServerTest::Connects()
{
    std::size_t count = 0;
    for (const Tamsel::SCapturedLogLine& line : log.Lines())
        count += line.message.rfind("Connecting ...", 0) == 0 ? 1 : 0;
    return count;
}

SessionGame_Client* GameServerTest::Current()
{
    // The manager keeps its own reference; the copy only has to live for the look.
    const Tamsel::SessionPlayerPtr current = Manager().GetCurrentSession();
    return dynamic_cast<SessionGame_Client*>(current.get());
}

void GameServerTest::LogIn(std::int32_t serverIndex)
{
    robot.account.StoreLoginText(LoginText(kAccount, kPassword));
    ASSERT_TRUE(network.ConnectGameServer(serverIndex));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
}

void GameServerTest::ServerCloses()
{
    server->Command("close");
    // With an account known the close ends in a reconnect request, which comes last.
    ASSERT_TRUE(UpdateUntil([&] {
        return robot.serverState == 4 && !Manager().GetCurrentSession()
               && (!robot.account.IsKnown() || Manager().IsReconnectPending());
    }));
}

Tamsel::SessionPlayerPtr GameServerTest::CloseWithMessagesQueued(std::size_t messages)
{
    const Tamsel::SessionPlayerPtr session = Manager().GetCurrentSession();
    EXPECT_TRUE(session);
    if (!session)
        return session;
    EXPECT_TRUE(WaitUntil([&] { return session->GetWaitingCount() == messages; }));
    server->Command("close");
    EXPECT_TRUE(WaitUntil([&] { return robot.serverState == 4 && !Manager().GetCurrentSession(); }));
    EXPECT_EQ(session->GetWaitingCount(), messages) << "nothing was handled before the close";
    return session;
}

void GameServerTest::Barrier()
{
    const std::size_t reports = server->Count("recv ReportCombatStats");
    ASSERT_TRUE(SendToGameServer(ProtocolGameServer::MakePacket_ReportCombatStats(1, 2, 3, true, 4, 0, 0, 0, 0, 0)));
    ASSERT_TRUE(server->WaitFor("recv ReportCombatStats", reports + 1));
}
