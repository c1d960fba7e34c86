// The market window against the stand-in game server on loopback: the commands' requests go
// through the game session, the server's answers come back through the robot, and the notices
// the main window would receive are handed to the window as its receiver does.

#include "assistant/gui/market/GUIDialogMarketBuyAcquire.h"
#include "assistant/gui/market/GUIDialogMarketUpload.h"
#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/gui/market/MarketRequests.h"
#include "assistant/session/GameNetwork.h"
#include "assistant/settings/SettingRanges.h"
#include "engine/codec/Digest.h"
#include "engine/config/FileConfig.h"
#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/server/ProtocolGameServer.h"
#include "protocol/server/RecordCodecs.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/market/MarketTestSupport.h"
#include "tests/assistant/session/StandinProcess.h"
#include "tests/engine/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using namespace MarketTest;

namespace {

constexpr const char* kAccount = "player01";
constexpr const char* kPassword = "Secret#1";

// The main window's end of the robot's notices, as far as the market is concerned: they wait in a
// queue (the robot posts them while it handles the server's messages) and are then handed to the
// open market window, as the main window's timer would.
class MarketNotices : public IAIPresent, private ProtocolUILogic_Client::ICallbackReceiver {
public:
    void OnScreenshot(std::int32_t, std::int32_t, std::int32_t, const void*, std::uint32_t) override {}
    void OnScreenshot(HBITMAP) override {}
    void PostPacket(const Tamsel::PacketPtr& packet) override
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(packet);
    }

    // Hands every queued notice over; the lines of those seen so far.
    void Deliver()
    {
        std::deque<Tamsel::PacketPtr> queue;
        {
            std::lock_guard lock(m_mutex);
            queue.swap(m_queue);
        }
        for (const Tamsel::PacketPtr& packet : queue)
            DispatchUIMessage(*packet, *this);
    }
    std::size_t Count(const std::string& line) const
    {
        std::size_t count = 0;
        for (const std::string& seen : m_seen)
            count += seen == line ? 1 : 0;
        return count;
    }

    std::optional<Ravelin::SUploadedSettingData> downloaded;

private:
    void On_RobotRunningChanged(bool) override {}
    void On_BSVisibleChanged(bool) override {}
    void On_RobotPausedChanged(bool) override {}
    void On_LogMessage(const Tamsel::String&, std::int32_t, const Tamsel::String&) override {}
    void On_StatsUpdated(const UIStatsRecord&) override {}
    void On_OperationResult(std::int32_t operation, bool success, const Tamsel::String&) override
    {
        m_seen.push_back("OperationResult " + std::to_string(operation) + (success ? " 1" : " 0"));
    }
    void On_AccountInfoChanged() override {}
    void On_ResponseOperationHistory(Tamsel::Packet&) override {}
    void On_ClearPickedBuilding(std::int32_t) override {}
    void On_BulletinMsg(const Tamsel::String&, std::int32_t) override {}
    void On_MarketListsChanged(std::int32_t kind, std::int32_t value) override
    {
        m_seen.push_back("MarketListsChanged " + std::to_string(kind));
        if (g_frameMarket)
            g_frameMarket->OnMarketListsChanged(kind, value);
    }
    void On_InventoryOperationResult(std::int32_t operation, std::int32_t settingId) override
    {
        m_seen.push_back("InventoryOperationResult " + std::to_string(operation) + " " + std::to_string(settingId));
        if (g_frameMarket)
            g_frameMarket->OnInventoryOperationResult(operation, settingId);
    }
    void On_InventoryDataDownloaded(Tamsel::Packet& encoded) override
    {
        m_seen.push_back("InventoryDataDownloaded");
        Ravelin::SUploadedSettingData data;
        ProtocolGameServer::FromPacket(encoded, data);
        downloaded = data;
    }
    void On_ShowAlert(const Tamsel::String&, const Tamsel::String&, std::int32_t) override {}

    std::mutex m_mutex;
    std::deque<Tamsel::PacketPtr> m_queue;
    std::vector<std::string> m_seen;
};

SRobotSetup ThroughTheSessionManager()
{
    SRobotSetup setup;
    setup.startThread = false;
    setup.sendToGameServer = &SendToGameServer;
    return setup;
}

void Select(wxListCtrl* list, std::int32_t id)
{
    const long item = ItemOf(list, id);
    ASSERT_NE(item, -1) << id;
    list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

class MarketRoundTrip : public ::testing::Test {
protected:
    MarketRoundTrip() : robot(ThroughTheSessionManager())
    {
        app.ResetSettings();
        robot.present.Set(&notices);
    }
    ~MarketRoundTrip() override
    {
        window.reset();
        network.OnExit();
        robot.present.Set(nullptr);
    }

    // The stand-in server with the player's account, the network pointed at it, the player logged
    // in and the market window open, as the main window's Market button leaves it.
    void SetUp() override
    {
        const std::string digest(Tamsel::GetMD5Hex(std::string_view(kPassword)));
        folder.Write("accounts.txt", std::string(kAccount) + "\t" + digest + "\t0\n");
        server = std::make_unique<StandinProcess>(std::vector<std::string>{"--accounts", folder / "accounts.txt"});
        ASSERT_TRUE(server->Started());
        folder.Write("quillfern.ini", server->GameServerSection());
        Tamsel::FileConfig config;
        ASSERT_TRUE(config.Load((folder / "quillfern.ini").c_str()));
        ASSERT_TRUE(network._InitNetwork(&config));

        ProtocolGameServer::SLoginInfo login;
        login.account = kAccount;
        login.password = digest;
        login.version = "PC:3.00";
        login.clientKey = "0123456789abcdef0123456789abcdef";
        robot.account.StoreLoginText(ProtocolGameServer::ToBase64Text(login));
        ASSERT_TRUE(network.ConnectGameServer(0));
        ASSERT_TRUE(UpdateUntil([&] { return robot.serverState == 3; }));

        window.reset(new MarketProbe);
        window->Show();
        ASSERT_TRUE(SendToGameServer(ProtocolGameServer::Pack_OpenMarket()));
        ASSERT_TRUE(UpdateUntil([&] { return notices.Count("MarketListsChanged 2") == 1; }));
    }

    // Robot passes of no length until the condition holds, delivering the notices after each;
    // false after the guard.
    bool UpdateUntil(const std::function<bool()>& condition)
    {
        const auto until = std::chrono::steady_clock::now() + StandinProcess::kHangGuard;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            network.GetSessionManager()->OnUpdate(0);
            notices.Deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    ApplicationServices app;
    ScratchFolder folder;
    std::unique_ptr<StandinProcess> server;
    MarketNotices notices;
    Robot robot;
    GameNetwork network;
    GuiTest::WindowPtr<MarketProbe> window;
};

} // namespace

TEST_F(MarketRoundTrip, ListAcquireAndLike)
{
    // The three settings the server offers; the billboard and the (empty) inventory came with the
    // opening.
    window->m_choiceTownHall->SetSelection(3); // Level 9
    Click(window->m_buttonList);
    ASSERT_TRUE(server->WaitFor("recv QueryMarketItems 0 3"));
    ASSERT_TRUE(UpdateUntil([&] { return notices.Count("MarketListsChanged 0") == 2; }));
    EXPECT_EQ(Ids(window->_listMarket), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(window->_listBillboard->GetItemCount(), 1);

    Select(window->_listMarket, 2);
    wxTEST_DIALOG(Click(window->m_buttonAcquire), AnswerDialog<GUIDialogMarketBuyAcquire>([](auto& dialog) {
                      EXPECT_EQ(dialog._uploader, "raider");
                      return DialogMarketBuyAcquire::ID_MARKET_BUY_ACQUIRE;
                  }));
    ASSERT_TRUE(UpdateUntil([&] { return notices.Count("InventoryOperationResult 30 2") == 1; }));
    ASSERT_TRUE(notices.downloaded);
    EXPECT_EQ(FindSettingOutOfRange(notices.downloaded->training, notices.downloaded->match,
                                    notices.downloaded->troopParams),
              std::nullopt);

    Select(window->_listMarket, 1);
    wxTEST_DIALOG(Click(window->m_buttonLike),
                  ExpectQuestion("Are you sure to give like to the uploaded setting with ID: 1?", wxID_YES));
    ASSERT_TRUE(UpdateUntil([&] { return notices.Count("InventoryOperationResult 31 1") == 1; }));
    const long liked = ItemOf(window->_listMarket, 1);
    EXPECT_EQ(window->_listMarket->GetItemText(liked, 12), "1");
}

TEST_F(MarketRoundTrip, UploadDownloadAndRemove)
{
    {
        std::lock_guard lock(app.settingsMutex);
        app.settings.version = 3000;
        app.settings.match.goldMatch = 123456; // something of the player's own
    }
    robot.mainWindowStats.goldPerHour = 300000;
    robot.mainWindowStats.runMinutes = 800;
    wxTEST_DIALOG(Click(window->m_buttonUpload), AnswerDialog<GUIDialogMarketUpload>([](auto& dialog) {
                      dialog._townHallLevel = 2;
                      dialog._remark = "round trip";
                      return DialogMarketUpload::ID_MARKET_UPLOAD;
                  }));
    ASSERT_TRUE(UpdateUntil([&] { return notices.Count("OperationResult 24 1") == 1; }));

    // The upload is in the market now, shown as the player's own.
    Click(window->m_buttonList);
    ASSERT_TRUE(UpdateUntil([&] { return notices.Count("MarketListsChanged 0") == 2; }));
    EXPECT_EQ(Ids(window->_listMarket), (std::vector<std::int32_t>{1, 2, 3, 4}));
    const long mine = ItemOf(window->_listMarket, 4);
    EXPECT_EQ(window->_listMarket->GetItemText(mine, 3), "round trip");
    EXPECT_EQ(window->_listMarket->GetItemText(mine, 14), kAccount);
    EXPECT_EQ(window->_listMarket->GetItemTextColour(mine), wxColour(0, 0, 255));

    // As the server's inventory of the account would list it.
    {
        std::lock_guard lock(robot.marketLock);
        robot.inventory[4] = robot.marketList.at(4);
    }
    window->FillInventoryList();
    Select(window->_listInventory, 4);
    wxTEST_DIALOG(Click(window->m_buttonDownload),
                  ExpectQuestion("Are you sure to download the setting with ID: 4? Your local setting will be over "
                                 "written!",
                                 wxID_YES));
    ASSERT_TRUE(UpdateUntil([&] { return notices.Count("InventoryOperationResult 25 4") == 1; }));
    ASSERT_TRUE(notices.downloaded);
    EXPECT_EQ(*notices.downloaded, UploadedDataOf(app.CopySettings()));

    Select(window->_listInventory, 4);
    wxTEST_DIALOG(Click(window->m_buttonRemove),
                  ExpectQuestion("Are you sure to remove the uploaded setting with ID: 4?", wxID_YES));
    ASSERT_TRUE(UpdateUntil([&] { return notices.Count("InventoryOperationResult 26 4") == 1; }));
    EXPECT_EQ(window->_listInventory->GetItemCount(), 0);
}

TEST_F(MarketRoundTrip, BillboardUpload)
{
    robot.townHallLevel = 9;
    UIStatsRecord& stats = robot.mainWindowStats.lastShown;
    stats.runMinutes = 720;
    stats.lootGold = 6000000;
    stats.lootElixir = 6000000;
    Click(window->m_buttonUploadBillboard);
    ASSERT_TRUE(UpdateUntil([&] { return notices.Count("MarketListsChanged 2") == 2; }));
    ASSERT_EQ(window->_listBillboard->GetItemCount(), 2);
    EXPECT_EQ(window->_listBillboard->GetItemText(1, 1), kAccount);
    EXPECT_EQ(window->_listBillboard->GetItemText(1, 2), "9");
    EXPECT_EQ(window->_listBillboard->GetItemText(1, 4), "500000");
}
