// The stand-in server as the client meets it: how many bad messages a link takes, the account
// record it sends, a report it withholds, the names it refuses, its accounts file and its
// descriptors running out.

#include "GameServerTestSupport.h"

#include "engine/core/DateTime.h"
#include "protocol/server/MessageFrame.h"
#include "protocol/server/ProtocolGameServer.h"

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace {

// The services' WrongPacket limit is 5: five unknown or malformed messages are dropped one by one,
// the sixth ends the link.
TEST_F(GameServerTest, TheServerTakesFiveBadMessagesOnALinkAndClosesItAtTheSixth)
{
    Start();
    LogIn();
    const auto unknown = [] {
        return ProtocolGameServer::BuildMessage(static_cast<ProtocolGameServer::EMessageId>(0x0badf00d));
    };
    const auto truncatedLogin = [] { return ProtocolGameServer::BuildMessage(ProtocolGameServer::eLogin); };
    for (const Tamsel::PacketPtr& bad : {unknown(), truncatedLogin(), unknown(), truncatedLogin(), unknown()})
        ASSERT_TRUE(SendToGameServer(bad));
    Barrier();
    EXPECT_EQ(server->Count("recv unknown"), 3u);
    EXPECT_EQ(server->Count("recv malformed"), 2u);
    EXPECT_EQ(server->Count("link 1 closed"), 0u);

    ASSERT_TRUE(SendToGameServer(unknown()));
    ASSERT_TRUE(server->WaitFor("link 1 closed"));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 4; }));
}

// What the main window shows of the account: its number, when it was registered and where it last
// logged in from.
TEST_F(GameServerTest, TheAccountRecordCarriesItsIdRegistrationTimeAndLoginAddress)
{
    Start();
    LogIn();
    const ProtocolGameServer::SAccountInfo first = robot.account.Get();
    EXPECT_GT(first.id, 0);
    EXPECT_GT(first.createTime, 0);
    EXPECT_EQ(first.currentIP, "127.0.0.1");
    EXPECT_EQ(first.lastLoginIP, "127.0.0.1");
    EXPECT_GT(first.lastLoginTime, 0);

    ServerCloses();
    Update(SessionManager::kReconnectDelayMs);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
    const ProtocolGameServer::SAccountInfo second = robot.account.Get();
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.createTime, first.createTime);
    EXPECT_EQ(second.lastLoginTime, first.lastLoginTime) << "the previous login";

    // A new account gets a number of its own and is registered now.
    ServerCloses();
    const std::int64_t before = Tamsel::NowDateTime().utcTime();
    robot.account.Set({});
    robot.account.StoreRegisterText(RegisterText("newbie", "Fresh#22"));
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
    const ProtocolGameServer::SAccountInfo registered = robot.account.Get();
    EXPECT_GT(registered.id, 0);
    EXPECT_NE(registered.id, first.id);
    EXPECT_GE(registered.createTime, before);
    EXPECT_LE(registered.createTime, Tamsel::NowDateTime().utcTime());
}

// withhold-report loses the next attack's report on the server's side: it is said as withheld, and
// the account's totals, which the next login brings, leave it out. An upgrade's report before it,
// and the attack's after it, are kept.
TEST_F(GameServerTest, AWithheldReportIsSaidAndLeftOutOfTheAccountsTotals)
{
    Start();
    LogIn();
    server->Command("withhold-report");
    for (const Tamsel::PacketPtr& report : {
             ProtocolGameServer::MakePacket_ReportCombatStats(0, 0, 0, false, 0, 500, 0, 0, 0, 0),
             ProtocolGameServer::MakePacket_ReportCombatStats(10, 20, 30, true, 4, 0, 0, 0, 0, 0),
             ProtocolGameServer::MakePacket_ReportCombatStats(100, 200, 300, true, 5, 0, 0, 0, 0, 0)})
        ASSERT_TRUE(SendToGameServer(report));
    ASSERT_TRUE(server->WaitFor("recv ReportCombatStats 100 200 300 1 5"));
    EXPECT_EQ(server->Count("withheld ReportCombatStats 10 20 30 1 4"), 1u);
    EXPECT_EQ(server->Count("recv ReportCombatStats"), 2u);

    ServerCloses();
    Update(SessionManager::kReconnectDelayMs);
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));
    const ProtocolGameServer::SAccountInfo totals = robot.account.Get();
    EXPECT_EQ(totals.combatTimes, 1);
    EXPECT_EQ(totals.searchTimes, 5);
    EXPECT_EQ(std::vector<std::int64_t>({totals.lootGold, totals.lootElixir, totals.lootDarkElixir}),
              std::vector<std::int64_t>({100, 200, 300}));
}

// The accounts file has one account a line with tab-separated fields: a name or digest holding a
// tab or a line break would write a line of its own, an account with the sender's password.
TEST_F(GameServerTest, NamesAndDigestsWithControlCharactersAreRefusedAndTheFileKeepsItsLines)
{
    const Tamsel::String digest = Digest("Attack#1");
    const Tamsel::String injected = "\t" + digest + "\t0\nvictim";
    const struct {
        Tamsel::String account;
        Tamsel::String digest;
        const char* refusal;
    } cases[] = {
        {"mallory" + injected, digest, "Invalid account name!"},
        {"bell\a", digest, "Invalid account name!"},
        {"mallory", digest + injected, "Invalid password!"},
    };
    Start();
    const std::string file = ScratchFolder::Read(folder / "accounts.txt");
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 1; }));
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.account));
        window.Clear();
        ASSERT_TRUE(SendToGameServer(ProtocolGameServer::Pack_Register(RegisterTextWithDigest(test.account, test.digest))));
        ASSERT_TRUE(UpdateUntil([&] { return window.Count("OperationResult") == 1; }));
        EXPECT_EQ(window.Notices(), std::vector<std::string>{"OperationResult 0 0 " + std::string(test.refusal)});
    }
    EXPECT_EQ(ScratchFolder::Read(folder / "accounts.txt"), file);

    ASSERT_TRUE(SendToGameServer(ProtocolGameServer::Pack_Login(LoginText("victim", "Attack#1"))));
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("OperationResult 1 0 Login failed!") == 1; }));
}

// A registration the server cannot keep is refused, not confirmed and lost at the next start.
TEST_F(GameServerTest, ARegistrationThatCannotBeWrittenIsRefusedAndTheOldFileStays)
{
    Start();
    // A folder where the file was: nothing can be renamed over it, not even by root.
    std::filesystem::remove(folder / "accounts.txt");
    std::filesystem::create_directory(folder / "accounts.txt");
    robot.account.StoreRegisterText(RegisterText("newbie", "Fresh#22"));
    ASSERT_TRUE(network.ConnectGameServer(0));
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("OperationResult 0 0") == 1; }));
    EXPECT_EQ(window.Count("OperationResult 0 0 The server could not save the change, please try again later."), 1u);
    EXPECT_TRUE(server->WaitFor("error: cannot write the accounts file"));
    EXPECT_EQ(robot.serverState, 1);

    ASSERT_TRUE(SendToGameServer(ProtocolGameServer::Pack_Login(LoginText("newbie", "Fresh#22"))));
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("OperationResult 1 0 Login failed!") == 1; }));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "accounts.txt"));
}

// A descriptor limit that leaves the process two more: new descriptors take the lowest free
// numbers, and the limit bounds the numbers.
rlim_t TwoMoreDescriptors(int pid)
{
    std::set<int> used;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        used.insert(std::stoi(entry.path().filename().string()));
    int number = 0;
    for (int free = 0; free < 2; ++number)
        free += used.count(number) ? 0 : 1;
    while (used.count(number))
        ++number;
    return static_cast<rlim_t>(number);
}

int ConnectTo(std::uint16_t port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return client;
}

// With no descriptor left the pending connections stay pending: the server says so once and waits
// instead of retrying the accept at full speed, and takes connections again once links close.
TEST_F(GameServerTest, AServerOutOfDescriptorsSaysSoOnceAndAcceptsAgainWhenSomeAreFree)
{
#ifdef QUILLFERN_SANITIZE
    GTEST_SKIP() << "the sanitizers check memory through a pipe, which a server without descriptors cannot open";
#endif
    Start();
    rlimit limit{};
    ASSERT_EQ(::prlimit(server->Pid(), RLIMIT_NOFILE, nullptr, &limit), 0);
    limit.rlim_cur = TwoMoreDescriptors(server->Pid());
    ASSERT_EQ(::prlimit(server->Pid(), RLIMIT_NOFILE, &limit, nullptr), 0);

    std::vector<int> clients;
    for (int i = 0; i < 12; ++i)
        clients.push_back(ConnectTo(server->PlainPort()));
    ASSERT_TRUE(server->WaitFor("error: cannot accept a connection"));
    for (const int client : clients)
        ::close(client);
    ASSERT_TRUE(server->WaitFor("accepting connections again"));
    // Closing links free descriptors one by one, so the backlog may run them out again: one line
    // per shortage, however many accepts failed in it.
    std::size_t saidBeforeRecovery = 0;
    for (const std::string& line : server->Lines()) {
        if (line == "accepting connections again")
            break;
        saidBeforeRecovery += line.rfind("error: cannot accept a connection", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(saidBeforeRecovery, 1u);
    LogIn();
}

} // namespace
