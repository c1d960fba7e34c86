#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "protocol/UIMessage.h"

#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Client = ProtocolUILogic_Client;
using Server = ProtocolUILogic_Server;

// Each call as a line of text, so a table can say what a message must reach.
struct RecordingWindow : Client::ICallbackReceiver {
    std::vector<std::string> calls;

    void Add(std::string call) { calls.push_back(std::move(call)); }
    static std::string Rest(Tamsel::Packet& packet)
    {
        return std::string(reinterpret_cast<const char*>(packet.GetReadPtr()), packet.GetUnreadSize());
    }

    void On_SpareNotice1(std::int32_t a, std::int32_t b) override { Add("Spare1 " + std::to_string(a) + " " + std::to_string(b)); }
    void On_SpareNotice2(std::int32_t a, std::int32_t b) override { Add("Spare2 " + std::to_string(a) + " " + std::to_string(b)); }
    void On_RobotRunningChanged(bool running) override { Add("Running " + std::to_string(running)); }
    void On_BSVisibleChanged(bool shown) override { Add("Visible " + std::to_string(shown)); }
    void On_RobotPausedChanged(bool paused) override { Add("Paused " + std::to_string(paused)); }
    void On_LogMessage(const Tamsel::String& log, std::int32_t level, const Tamsel::String& text) override
    {
        Add("Log " + std::string(log) + " " + std::to_string(level) + " " + std::string(text));
    }
    void On_StatsUpdated(const UIStatsRecord& stats) override
    {
        Add("Stats " + std::to_string(stats.searchCount) + " " + std::to_string(stats.netDarkElixir) + " " +
            std::to_string(stats.darkElixir));
    }
    void On_OperationResult(std::int32_t op, bool ok, const Tamsel::String& text) override
    {
        Add("Result " + std::to_string(op) + " " + std::to_string(ok) + " " + std::string(text));
    }
    void On_AccountInfoChanged() override { Add("Account"); }
    void On_ResponseOperationHistory(Tamsel::Packet& history) override { Add("History " + Rest(history)); }
    void On_ClearPickedBuilding(std::int32_t index) override { Add("Clear " + std::to_string(index)); }
    void On_BulletinMsg(const Tamsel::String& text, std::int32_t value) override
    {
        Add("Bulletin " + std::string(text) + " " + std::to_string(value));
    }
    void On_MarketListsChanged(std::int32_t kind, std::int32_t value) override
    {
        Add("Market " + std::to_string(kind) + " " + std::to_string(value));
    }
    void On_InventoryOperationResult(std::int32_t op, std::int32_t id) override
    {
        Add("Inventory " + std::to_string(op) + " " + std::to_string(id));
    }
    void On_InventoryDataDownloaded(Tamsel::Packet& settings) override { Add("Downloaded " + Rest(settings)); }
    void On_ShowAlert(const Tamsel::String& caption, const Tamsel::String& text, std::int32_t severity) override
    {
        Add("Alert " + std::string(caption) + " " + std::string(text) + " " + std::to_string(severity));
    }
};

struct RecordingLogic : Server::ICallbackReceiver {
    std::vector<std::string> calls;
    int exceeded = 0;

    void On_ResetStats() override { calls.push_back("Reset"); }
    void On_FeatureSwitchedOn(std::int32_t feature) override { calls.push_back("Feature " + std::to_string(feature)); }
    void On_SettingsChanged() override { calls.push_back("Settings"); }
    void OnExceedFrequencyLimit() override { ++exceeded; }
};

Tamsel::Packet Encoded(const std::string& bytes)
{
    Tamsel::Packet packet(64, true);
    packet.writeInto(bytes.data(), bytes.size());
    return packet;
}

std::uint32_t LeadingId(const Tamsel::Packet& packet)
{
    std::uint32_t id = 0;
    packet.ReadAt(&id, sizeof(id), 0);
    return id;
}

TEST(ProtocolUILogicTest, EveryWindowMessageReachesItsSlotWithItsFields)
{
    UIStatsRecord stats;
    stats.searchCount = 17;
    stats.netDarkElixir = -5000000000;
    stats.darkElixir = 321;
    struct Case {
        Tamsel::PacketPtr packet;
        std::uint32_t id;
        std::string call;
    };
    const std::vector<Case> cases = {
        {Client::MakePacket_SpareNotice1(1, -2), Client::eSpareNotice1, "Spare1 1 -2"},
        {Client::MakePacket_SpareNotice2(3, 4), Client::eSpareNotice2, "Spare2 3 4"},
        {Client::MakePacket_RobotRunningChanged(true), Client::eRobotRunningChanged, "Running 1"},
        {Client::MakePacket_BSVisibleChanged(false), Client::eBSVisibleChanged, "Visible 0"},
        {Client::MakePacket_RobotPausedChanged(true), Client::eRobotPausedChanged, "Paused 1"},
        {Client::MakePacket_LogMessage("Logic", 768, "Game screen abnormal!"), Client::eLogMessage,
         "Log Logic 768 Game screen abnormal!"},
        {Client::MakePacket_StatsUpdated(stats), Client::eStatsUpdated, "Stats 17 -5000000000 321"},
        {Client::MakePacket_OperationResult(7, false, "failed"), Client::eOperationResult, "Result 7 0 failed"},
        {Client::MakePacket_AccountInfoChanged(), Client::eAccountInfoChanged, "Account"},
        {Client::MakePacket_ResponseOperationHistory(Encoded("records")), Client::eResponseOperationHistory,
         "History records"},
        {Client::MakePacket_ClearPickedBuilding(3), Client::eClearPickedBuilding, "Clear 3"},
        {Client::MakePacket_BulletinMsg("news", 9), Client::eBulletinMsg, "Bulletin news 9"},
        {Client::MakePacket_MarketListsChanged(Client::eBillboardList, 4), Client::eMarketListsChanged, "Market 2 4"},
        {Client::MakePacket_InventoryOperationResult(2, 1234), Client::eInventoryOperationResult, "Inventory 2 1234"},
        {Client::MakePacket_InventoryDataDownloaded(Encoded("settings")), Client::eInventoryDataDownloaded,
         "Downloaded settings"},
        {Client::MakePacket_ShowAlert("Error", "Hooked failed!\nRestart.", Client::eAlertError), Client::eShowAlert,
         "Alert Error Hooked failed!\nRestart. 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.packet->GetMessageId(), c.id);
        EXPECT_EQ(LeadingId(*c.packet), c.id);
        EXPECT_GE(c.packet->GetCapacity(), 1024u);
        RecordingWindow window;
        EXPECT_TRUE(DispatchUIMessage(*c.packet, window));
        EXPECT_EQ(window.calls, std::vector<std::string>{c.call});
    }
}

TEST(ProtocolUILogicTest, StatsRecordTakesExactly152BytesInWireOrder)
{
    UIStatsRecord stats;
    stats.searchCount = 1;
    stats.lootGold = 0x0102030405060708;
    stats.runMinutes = 59;
    stats.netGold = -1;
    stats.townHallLevel = -1;
    stats.darkElixir = 0x0A0B0C0D;
    const Tamsel::PacketPtr packet = Client::MakePacket_StatsUpdated(stats);
    ASSERT_EQ(packet->GetSize(), 4 + UIStatsRecord::kWireSize);
    auto at = [&](std::uint32_t offset, auto value) {
        decltype(value) read{};
        packet->ReadAt(&read, sizeof(read), 4 + offset);
        return read;
    };
    EXPECT_EQ(at(0, std::int32_t{}), 1);
    EXPECT_EQ(at(12, std::int64_t{}), 0x0102030405060708);
    EXPECT_EQ(at(60, std::int32_t{}), 59);
    EXPECT_EQ(at(104, std::int64_t{}), -1);
    EXPECT_EQ(at(132, std::int32_t{}), -1);
    EXPECT_EQ(at(148, std::int32_t{}), 0x0A0B0C0D);

    packet->Skip(4);
    UIStatsRecord read;
    *packet >> read;
    EXPECT_EQ(read, stats);
}

TEST(ProtocolUILogicTest, LogicMessagesReachTheRobotsSlots)
{
    RecordingLogic logic;
    for (const Tamsel::PacketPtr& packet : {Server::MakePacket_ResetStats(), Server::MakePacket_FeatureSwitchedOn(1),
                                            Server::MakePacket_SettingsChanged()})
        EXPECT_TRUE(DispatchLogicMessage(*packet, logic));
    EXPECT_EQ(logic.calls, (std::vector<std::string>{"Reset", "Feature 1", "Settings"}));
    EXPECT_EQ(LeadingId(*Server::MakePacket_FeatureSwitchedOn(1)), 0x01c23820u);
}

TEST(ProtocolUILogicTest, AnUnknownIdIsRewoundAndCallsNothing)
{
    Tamsel::Packet packet(16, true);
    packet << std::uint32_t{0xDEADBEEF} << std::int32_t{5};
    RecordingWindow window;
    EXPECT_FALSE(DispatchUIMessage(packet, window));
    EXPECT_EQ(packet.GetReadOffset(), 0u);
    RecordingLogic logic;
    EXPECT_FALSE(DispatchLogicMessage(packet, logic));
    EXPECT_EQ(packet.GetReadOffset(), 0u);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(logic.calls.empty());
}

// A short packet must not take the timer that empties the queue down with it: it is logged and
// dropped, and the packets behind it are still delivered.
TEST(ProtocolUILogicTest, MalformedPacketsAreDroppedOneByOne)
{
    Tamsel::ScopedLogCapture log;
    UIPacketQueue queue;
    Tamsel::PacketPtr shortStats = Client::MakePacket_StatsUpdated({});
    shortStats->SetSize(shortStats->GetSize() - 1);
    queue.Push(shortStats);
    Tamsel::PacketPtr lyingText = BeginUIMessage(Client::eLogMessage);
    *lyingText << std::uint32_t{0x7FFFFFFF};
    queue.Push(lyingText);
    queue.Push(Client::MakePacket_ClearPickedBuilding(8));

    RecordingWindow window;
    std::vector<bool> results;
    Tamsel::PacketPtr packet;
    while (queue.Pop(packet))
        results.push_back(DispatchUIMessage(*packet, window));
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(window.calls, std::vector<std::string>{"Clear 8"});
    EXPECT_TRUE(log.Contains("Malformed UI message 0x01717326 dropped"));
    EXPECT_TRUE(log.Contains("Malformed UI message 0x559a1a83 dropped"));

    Tamsel::PacketPtr shortFeature = BeginUIMessage(Server::eFeatureSwitchedOn);
    RecordingLogic logic;
    EXPECT_FALSE(DispatchLogicMessage(*shortFeature, logic));
    EXPECT_TRUE(logic.calls.empty());
}

TEST(ProtocolUILogicTest, UnlimitedMessagesAllPass)
{
    RecordingLogic logic;
    for (int i = 0; i < 20; ++i)
        DispatchLogicMessage(*Server::MakePacket_ResetStats(), logic);
    EXPECT_EQ(logic.calls.size(), 20u);
    EXPECT_EQ(logic.exceeded, 0);
    EXPECT_EQ(logic.GetFrequencyViolations(), 0);
}

TEST(ProtocolUILogicTest, ALimitedMessageTooSoonIsDroppedAndTheSixthDropIsReported)
{
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock(clock);
    Tamsel::ScopedLogCapture log;
    RecordingLogic logic;
    logic.SetFrequencyLimit(Server::eResetStats, 1000);
    auto resetAfter = [&](int ms) {
        clock.Advance(std::chrono::milliseconds(ms));
        return DispatchLogicMessage(*Server::MakePacket_ResetStats(), logic);
    };
    EXPECT_TRUE(resetAfter(0)); // the first one passes however early it comes
    EXPECT_TRUE(resetAfter(500));
    EXPECT_EQ(logic.calls.size(), 1u);
    EXPECT_EQ(logic.GetFrequencyViolations(), 1);
    EXPECT_TRUE(log.Contains(std::to_string(Server::eResetStats)));

    for (int i = 0; i < 4; ++i)
        resetAfter(0);
    EXPECT_EQ(logic.exceeded, 0);
    resetAfter(0);
    EXPECT_EQ(logic.exceeded, 1);
    resetAfter(0);
    EXPECT_EQ(logic.exceeded, 2);

    resetAfter(1000);
    EXPECT_EQ(logic.calls.size(), 2u);
    // Other messages stay unlimited.
    DispatchLogicMessage(*Server::MakePacket_SettingsChanged(), logic);
    DispatchLogicMessage(*Server::MakePacket_SettingsChanged(), logic);
    EXPECT_EQ(logic.calls.size(), 4u);
}

} // namespace
