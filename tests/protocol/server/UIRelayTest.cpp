#include "SampleRecords.h"
#include "WireBytes.h"

#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/server/RecordCodecs.h"
#include "protocol/server/UIRelays.h"

#include <gtest/gtest.h>

#include <functional>

namespace ProtocolGameServer::Testing {
namespace {

// A message of the window protocol: the u32 id, then the fields, no frame header.
Bytes UIMessage(std::uint32_t id, const Bytes& fields)
{
    return Bytes().u32(id).add(fields);
}

TEST(UIRelayTest, EveryRelayWritesItsWindowMessage)
{
    Bytes history;
    history.u32(2).add(HistoryBytes(1)).add(HistoryBytes(2));
    const struct {
        const char* name;
        std::function<Tamsel::PacketPtr()> build;
        Bytes expected;
    } cases[] = {
        {"OperationResult", [] { return Relay_OperationResult(1, false, "wrong password"); },
         UIMessage(0x6afe6f06, Bytes().i32(1).u8(0).str("wrong password"))},
        {"AccountInfoChanged", [] { return Relay_AccountInfoChanged(); }, UIMessage(0x12ba9ee6, Bytes())},
        {"ResponseOperationHistory",
         [] { return Relay_ResponseOperationHistory({SampleHistory(1), SampleHistory(2)}); },
         UIMessage(0x68c4a7e4, history)},
        {"BulletinMsg", [] { return Relay_BulletinMsg("news", 3); }, UIMessage(0x736c8d94, Bytes().str("news").i32(3))},
        {"MarketListsChanged", [] { return Relay_MarketListsChanged(1, 6); },
         UIMessage(0x3fe8dcfb, Bytes().i32(1).i32(6))},
        {"InventoryOperationResult", [] { return Relay_InventoryOperationResult(26, 99); },
         UIMessage(0x17978802, Bytes().i32(26).i32(99))},
        {"InventoryDataDownloaded", [] { return Relay_InventoryDataDownloaded(SampleSettingData()); },
         UIMessage(0x6d76b4a7, SettingDataBytes())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tamsel::PacketPtr packet = c.build();
        ASSERT_TRUE(packet);
        EXPECT_EQ(WrittenBytes(*packet), c.expected);
    }
}

// The main window's side: the records arrive positioned for the server protocol's readers.
class WindowReceiver : public ProtocolUILogic_Client::ICallbackReceiver {
public:
    Ravelin::OperationHistoryList history;
    Ravelin::SUploadedSettingData settings;

    void On_RobotRunningChanged(bool) override {}
    void On_BSVisibleChanged(bool) override {}
    void On_RobotPausedChanged(bool) override {}
    void On_LogMessage(const Tamsel::String&, std::int32_t, const Tamsel::String&) override {}
    void On_StatsUpdated(const UIStatsRecord&) override {}
    void On_OperationResult(std::int32_t, bool, const Tamsel::String&) override {}
    void On_AccountInfoChanged() override {}
    void On_ResponseOperationHistory(Tamsel::Packet& encoded) override { FromPacket(encoded, history); }
    void On_ClearPickedBuilding(std::int32_t) override {}
    void On_BulletinMsg(const Tamsel::String&, std::int32_t) override {}
    void On_MarketListsChanged(std::int32_t, std::int32_t) override {}
    void On_InventoryOperationResult(std::int32_t, std::int32_t) override {}
    void On_InventoryDataDownloaded(Tamsel::Packet& encoded) override { FromPacket(encoded, settings); }
    void On_ShowAlert(const Tamsel::String&, const Tamsel::String&, std::int32_t) override {}
};

TEST(UIRelayTest, TheWindowReadsTheRelayedRecordsBack)
{
    WindowReceiver window;
    const Ravelin::OperationHistoryList history{SampleHistory(5), SampleHistory(6)};
    EXPECT_TRUE(DispatchUIMessage(*Relay_ResponseOperationHistory(history), window));
    EXPECT_TRUE(DispatchUIMessage(*Relay_InventoryDataDownloaded(SampleSettingData()), window));
    EXPECT_EQ(window.history, history);
    EXPECT_EQ(window.settings, SampleSettingData());
}

} // namespace
} // namespace ProtocolGameServer::Testing
