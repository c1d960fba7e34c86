// The server's messages as the session handles them: pings, malformed frames, bulletins, the
// data table, drop schemes and the market lists.

#include "GameServerTestSupport.h"

#include "protocol/server/ProtocolGameServer.h"
#include "protocol/server/RecordCodecs.h"

#include <random>

namespace {

TEST_F(GameServerTest, APingGoesOutAtEveryThirtySecondsOfLoopTimeAndInAnswerToTheServer)
{
    Start();
    LogIn();
    Update(SessionGame_Client::kPingPeriodMs - 1);
    Barrier();
    EXPECT_EQ(server->Count("recv ClientPing"), 0u);
    Update(1);
    ASSERT_TRUE(server->WaitFor("recv ClientPing", 1));

    server->Command("ping");
    ASSERT_TRUE(UpdateUntil([&] { return server->Count("recv ClientPing") == 2; }));
}

TEST_F(GameServerTest, AMalformedMessageIsDroppedAloneAndAnOversizeFrameEndsTheLink)
{
    Start();
    LogIn();

    server->Command("truncated");
    server->Command("unknown");
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("BulletinMsg") == 2; }));
    EXPECT_TRUE(log.Contains("Out of range"));
    EXPECT_TRUE(log.Contains("Unknown Msg! 195948557"));
    EXPECT_EQ(window.Count("BulletinMsg before 1"), 1u);
    EXPECT_EQ(window.Count("BulletinMsg after 2"), 1u);
    EXPECT_EQ(window.Count("OperationResult"), 0u) << "the truncated message reached no handler";
    EXPECT_EQ(robot.serverState, 3) << "the link stays";

    server->Command("oversize");
    ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 4; }));
    ASSERT_TRUE(server->WaitFor("link 1 closed"));
}

TEST_F(GameServerTest, ThreeHundredBulletinsAreHandled128AtATime)
{
    Start();
    LogIn();
    server->Command("bulletins 300");
    SessionGame_Client* session = Current();
    ASSERT_NE(session, nullptr);
    const auto until = std::chrono::steady_clock::now() + StandinProcess::kHangGuard;
    while (session->GetWaitingCount() < 300 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(session->GetWaitingCount(), 300u);

    for (const std::size_t handled : {128u, 256u, 300u}) {
        Update(0);
        EXPECT_EQ(window.Count("BulletinMsg"), handled);
    }
    EXPECT_EQ(window.Notices().back(), "BulletinMsg Bulletin 300 300");
}

TEST_F(GameServerTest, ADataTableLargerThanOneFrameArrivesWholeAndLoadsOnlyNewKeys)
{
    // Random padding keeps the compressed table above one frame (16 KiB); the whole stays
    // within the 64 KiB the client inflates.
    std::mt19937 random(7);
    std::string padding;
    for (int i = 0; i < 40000; ++i)
        padding += "0123456789abcdef"[random() % 16];
    folder.Write("table.json", R"({"SDataTable": {"width": 800, "height": 600, "version": "9.9", "comment": ")"
                                   + padding + R"(", "matchSubSceneInfoes": {"mapMatchSubSceneInfo": [{"first": "standin_only_scene", "second": {"SSubSceneInfo": {"key": "standin_only_scene", "filePath": "scene/standin_only_scene.png"}}}]}}})");
    Start({"--data-table", folder / "table.json"});
    LogIn();
    ASSERT_TRUE(server->WaitFor("data table "));

    SessionGame_Client* session = Current();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetServerDataTable().version, "9.9");
    EXPECT_EQ(session->GetServerDataTable().matchSubSceneInfoes.count("standin_only_scene"), 1u);
    EXPECT_FALSE(log.Contains("could not be decompressed"));
}

TEST_F(GameServerTest, ADataTableThatInflatesBeyond64KiBLoadsNothing)
{
    folder.Write("table.json", R"({"SDataTable": {"version": "9.9", "comment": ")" + std::string(70000, ' ') + R"("}})");
    Start({"--data-table", folder / "table.json"});
    LogIn();
    EXPECT_TRUE(log.Contains("could not be decompressed"));
    SessionGame_Client* session = Current();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->GetServerDataTable().version, "");
}

TEST_F(GameServerTest, ADropSchemeRoundTripsAndAnUnreadableOneLeavesTheReplyAlone)
{
    Start();
    LogIn();
    ProtocolGameServer::SDropSchemeRequest request;
    request.matchKind = 0x10;
    request.dropPoints = {Ravelin::SDropPoint{10, 20, 1, 2, 0, 3}};
    ASSERT_TRUE(SendToGameServer(ProtocolGameServer::Pack_RequestDropScheme(ProtocolGameServer::ToBase64Text(request))));
    ASSERT_TRUE(UpdateUntil([&] { return robot.dropSchemeReceived; }));
    EXPECT_EQ(robot.dropScheme.points, request.dropPoints);
    EXPECT_EQ(robot.dropScheme.extra, ProtocolGameServer::IntList{0x10});

    robot.dropSchemeReceived = false;
    server->Command("drop-scheme wrong");
    ASSERT_TRUE(SendToGameServer(ProtocolGameServer::Pack_RequestDropScheme(ProtocolGameServer::ToBase64Text(request))));
    ASSERT_TRUE(UpdateUntil([&] { return log.Contains("Wrong drop data!"); }));
    EXPECT_FALSE(robot.dropSchemeReceived);
    EXPECT_EQ(robot.dropScheme.points, request.dropPoints);
}

TEST_F(GameServerTest, OpeningTheMarketFillsTheThreeListsUnderTheMarketLock)
{
    Start();
    LogIn();
    ASSERT_TRUE(SendToGameServer(ProtocolGameServer::Pack_OpenMarket()));
    ASSERT_TRUE(UpdateUntil([&] { return window.Count("MarketListsChanged") == 3; }));
    EXPECT_EQ(window.Count("MarketListsChanged 0 0"), 1u);
    EXPECT_EQ(window.Count("MarketListsChanged 1 10"), 1u);
    EXPECT_EQ(window.Count("MarketListsChanged 2 0"), 1u);
    Tamsel::ScopedLock lock(robot.marketLock);
    EXPECT_EQ(robot.marketList.size(), 3u);
    EXPECT_EQ(robot.inventorySlots, 10);
    EXPECT_EQ(robot.billboard.size(), 1u);
}

} // namespace
