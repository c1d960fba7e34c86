#include "assistant/gui/windows/GUIFrameBulletin.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "protocol/server/UIRelays.h"
#include "tests/assistant/gui/harness/ExpectBox.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"

#include "engine/log/Logging.h"

#include <gtest/gtest.h>

#include <thread>

using GuiTest::ExpectBox;
using GuiTest::WindowPtr;

namespace {

std::size_t SettingsChangedPosted(Robot& robot)
{
    std::size_t count = 0;
    for (Tamsel::PacketPtr packet; robot.uiQueue.Pop(packet);) {
        std::uint32_t id = 0;
        *packet >> id;
        count += id == ProtocolUILogic_Server::eSettingsChanged;
    }
    return count;
}

Ravelin::SUploadedSettingData Downloaded(bool withTune)
{
    Ravelin::SUploadedSettingData data;
    data.training.startMatchForce = 3;
    data.training.trainingInfoes[0].specialCount = 17;
    data.match.cupsBelow = 2345;
    if (withTune)
        data.troopParams[0].delayTimeAfter = 777;
    return data;
}

// Showing a training table creates the rows that have controls and that it lacks, with zeros.
Ravelin::SSetting_Training AsShown(Ravelin::SSetting_Training training)
{
    for (std::int32_t key : {0, 1, 2, 3, 4, 5, 9, 10})
        training.trainingInfoes[key];
    return training;
}

ExpectBox Box(const char* caption, const char* text, long icon)
{
    return ExpectBox(caption, text, wxOK, icon, wxID_OK);
}

} // namespace

// The statistics block and the figures the market window reads, from one StatsUpdated.
TEST(GUIFrameMainReceiver, StatisticsReachTheOverviewAndTheRobot)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    UIStatsRecord stats;
    stats.searchCount = 40;
    stats.combatCount = 4;
    stats.lootGold = 5'000'000'000;
    stats.lootDarkElixir = 300;
    stats.runMinutes = 90;
    stats.townHallLevel = -1;
    stats.trophies = 1500;
    window->PostPacket(ProtocolUILogic_Client::MakePacket_StatsUpdated(stats));
    window->DrainQueue();
    FrameMainOverviewPage& o = window->Overview();
    EXPECT_EQ(o.m_textGoldTotalLoot->GetValue(), "5000000000");
    EXPECT_EQ(o.m_textGoldPerCombat->GetValue(), "1250000000");
    EXPECT_EQ(o.m_textDarkElixirPerHour->GetValue(), "200");
    EXPECT_EQ(o.m_textAvgSearchTimes->GetValue(), "10");
    EXPECT_EQ(o.m_textTotalRunningTime->GetValue(), "1h:30m");
    EXPECT_EQ(o.m_textStatsTownHall->GetValue(), "N/A");
    EXPECT_EQ(o.m_textStatsTrophies->GetValue(), "1500");
    const SMainWindowStats& kept = world.robot.mainWindowStats;
    EXPECT_EQ(kept.lastShown, stats);
    EXPECT_EQ(kept.runMinutes, 90);
    EXPECT_EQ(kept.goldPerHour, INT32_MAX);
    EXPECT_EQ(kept.darkElixirPerHour, 200);
}

// Account, history, picked positions, operation results and market notices as packets arrive.
TEST(GUIFrameMainReceiver, PacketsReachTheirControls)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    window->DrainQueue();

    ProtocolGameServer::SAccountInfo account;
    account.account = "farmer";
    world.robot.account.Set(account);
    window->PostPacket(ProtocolGameServer::Relay_AccountInfoChanged());
    Ravelin::OperationHistoryList history(2);
    history[0] = {0, 0, "first", "10.0.0.1", 1, "ok"};
    history[1] = {0, 0, "", "there", 22, "why"};
    window->PostPacket(ProtocolGameServer::Relay_ResponseOperationHistory(history));
    world.app.settings.pickBuildings[7] = {120, 80};
    world.app.settings.pickBuildings[11] = {5, 6};
    window->PushSettingsIntoWidgets();
    world.app.settingsModified = false;
    window->PostPacket(ProtocolUILogic_Client::MakePacket_ClearPickedBuilding(5));
    window->PostPacket(ProtocolUILogic_Client::MakePacket_ClearPickedBuilding(-1));
    window->PostPacket(ProtocolUILogic_Client::MakePacket_ClearPickedBuilding(0));
    // No market window is open: these two go nowhere.
    window->PostPacket(ProtocolGameServer::Relay_MarketListsChanged(0, 3));
    window->PostPacket(ProtocolGameServer::Relay_InventoryOperationResult(26, 9));
    window->DrainQueue();

    EXPECT_EQ(window->Account().m_textAccount->GetValue(), "farmer");
    wxListCtrl* list = window->Account().m_listActivities;
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "N/A");
    EXPECT_EQ(list->GetItemText(0, 1), "Login");
    EXPECT_EQ(list->GetItemText(0, 2), "10.0.0.1");
    EXPECT_EQ(list->GetItemText(0, 3), "ok");
    EXPECT_EQ(list->GetItemText(1, 1), "") << "a code without a name";
    EXPECT_EQ(window->Upgrade().m_buttonUpgradePick1->GetLabel(), "Pick");
    EXPECT_EQ(window->Upgrade().m_buttonUpgradePick5->GetLabel(), "(5, 6)");
    EXPECT_EQ(world.app.settings.pickBuildings[7], Ravelin::SBuildingPos{});
    EXPECT_EQ(world.app.settings.pickBuildings[11], (Ravelin::SBuildingPos{5, 6}));
    EXPECT_TRUE(world.app.settingsModified);
    EXPECT_TRUE(window->GetTitle().EndsWith("*"));

    window->PostPacket(ProtocolGameServer::Relay_OperationResult(1, true, "Welcome"));
    wxTEST_DIALOG(window->DrainQueue(), Box("Success: Login", "Welcome", wxICON_INFORMATION));
    window->PostPacket(ProtocolGameServer::Relay_OperationResult(25, false, "No such setting"));
    wxTEST_DIALOG(window->DrainQueue(), Box("Failed: Download Setting", "No such setting", wxICON_ERROR));
}

// A message cut short is dropped; the messages queued behind it are still shown.
TEST(GUIFrameMainReceiver, ATruncatedPacketIsDropped)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    window->DrainQueue();
    Tamsel::PacketPtr cut = BeginUIMessage(ProtocolUILogic_Client::eStatsUpdated);
    *cut << std::int32_t{1} << std::int32_t{2};
    const wxString shownBefore = window->Overview().m_textStatsTrophies->GetValue();
    window->PostPacket(cut);
    window->PostPacket(ProtocolUILogic_Client::MakePacket_LogMessage("Logic", Tamsel::LOG_LEVEL_INFO, "after"));
    window->DrainQueue();
    EXPECT_EQ(window->Overview().m_textStatsTrophies->GetValue(), shownBefore) << "nothing of the cut record is shown";
    EXPECT_EQ(world.robot.mainWindowStats.lastShown, UIStatsRecord{});
    ASSERT_FALSE(window->LogRows().empty());
    EXPECT_EQ(window->LogRows().back().text, "after");
}

// Bulletins are kept; the window opens unless the emulator is one that is kept off screen by
// moving it, where a window opening would take the player's screen.
TEST(GUIFrameMainReceiver, BulletinsAreKeptAndShown)
{
    MainWindowWorld world; // 0.9.1.4053, not rendering in mode 1
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    window->PostPacket(ProtocolGameServer::Relay_BulletinMsg("Maintenance at noon", 0));
    window->DrainQueue();
    ASSERT_EQ(world.app.bulletins.size(), 1u);
    EXPECT_EQ(world.app.bulletins[0].message, "Maintenance at noon");
    EXPECT_EQ(world.app.bulletins[0].receivedTime.size(), 19u);
    EXPECT_EQ(g_frameBulletin, nullptr);

    world.emulator->glRenderModeOne = true;
    window->PostPacket(ProtocolGameServer::Relay_BulletinMsg("Back again", 0));
    window->DrainQueue();
    EXPECT_EQ(world.app.bulletins.size(), 2u);
    ASSERT_NE(g_frameBulletin, nullptr);
    GuiTest::DestroyWindow{}(g_frameBulletin);
}

// A downloaded setting replaces training and match, and the tuning when it has one (then the robot
// is told); one with a value out of range replaces nothing.
TEST(GUIFrameMainReceiver, DownloadedSettings)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    const Ravelin::SSetting_TuneParams tuneBefore = world.app.settings.tune;
    SettingsChangedPosted(world.robot);

    window->PostPacket(ProtocolGameServer::Relay_InventoryDataDownloaded(Downloaded(false)));
    wxTEST_DIALOG(window->DrainQueue(), Box("Success", "Setting is updated successfully.", wxICON_INFORMATION));
    EXPECT_EQ(world.app.settings.training, AsShown(Downloaded(false).training));
    EXPECT_EQ(world.app.settings.match, Downloaded(false).match);
    EXPECT_EQ(world.app.settings.tune, tuneBefore);
    EXPECT_EQ(SettingsChangedPosted(world.robot), 0u);
    EXPECT_EQ(window->Match().m_textKeepTrophiesLow->GetValue(), "2345");
    EXPECT_EQ(window->Training().m_textBarracks1Quanta1->GetValue(), "17");
    EXPECT_TRUE(world.app.settingsModified);

    window->PostPacket(ProtocolGameServer::Relay_InventoryDataDownloaded(Downloaded(true)));
    wxTEST_DIALOG(window->DrainQueue(), Box("Success", "Setting is updated successfully.", wxICON_INFORMATION));
    EXPECT_EQ(world.app.settings.tune.policies, Downloaded(true).troopParams);
    EXPECT_EQ(SettingsChangedPosted(world.robot), 1u);

    const Ravelin::SCOCSettings before = world.app.settings;
    Ravelin::SUploadedSettingData wrong = Downloaded(true);
    wrong.training.startMatchForce = 42;
    window->PostPacket(ProtocolGameServer::Relay_InventoryDataDownloaded(wrong));
    wxTEST_DIALOG(window->DrainQueue(),
                  Box("Error", "The downloaded setting holds a value out of range and was not applied.", wxICON_ERROR));
    EXPECT_EQ(world.app.settings, before);
    EXPECT_EQ(SettingsChangedPosted(world.robot), 0u);
    window->DrainQueue();
    EXPECT_EQ(window->LogRows().back().text,
              "Downloaded setting refused, training.startMatchForce is out of range: 42");
}

// Four threads log at once: every "Logic" line is shown once, each thread's lines in their order,
// and the lines of other logs are not.
TEST(GUIFrameMainReceiver, LogLinesFromFourThreads)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    window->DrainQueue();
    const std::size_t before = window->LogRows().size();
    constexpr int kThreads = 4;
    constexpr int kLines = 250;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            for (int line = 0; line < kLines; ++line) {
                TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "thread " << t << " line " << line);
                TLOG_NAMED("Network", Tamsel::LOG_LEVEL_INFO, "network " << t);
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    window->DrainQueue();
    const auto rows = window->LogRows();
    ASSERT_EQ(rows.size(), before + kThreads * kLines);
    std::array<int, kThreads> next{};
    for (std::size_t row = before; row < rows.size(); ++row) {
        int thread = -1, line = -1;
        ASSERT_EQ(std::sscanf(rows[row].text.utf8_str(), "thread %d line %d", &thread, &line), 2) << rows[row].text;
        ASSERT_TRUE(thread >= 0 && thread < kThreads);
        EXPECT_EQ(line, next[thread]++);
    }
}
