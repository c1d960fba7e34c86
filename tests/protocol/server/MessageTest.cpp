#include "SampleRecords.h"
#include "WireBytes.h"

#include "engine/core/Exception.h"
#include "engine/core/RandomSource.h"
#include "protocol/server/ProtocolGameServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ProtocolGameServer::Testing {
namespace {

// ---- Builders ----------------------------------------------------------------------------------

TEST(MessageTest, PingAndAnEmptyRegisterAreTheirKnownBytes)
{
    EXPECT_EQ(WrittenBytes(*Pack_ClientPing()), (Bytes{0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5e, 0x5e, 0x2d, 0x5d}));
    EXPECT_EQ(WrittenBytes(*Pack_Register("")),
              (Bytes{0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x87, 0xdd, 0xef, 0x1c, 0x00, 0x00, 0x00, 0x00}));
}

TEST(MessageTest, EveryBuilderWritesItsFrame)
{
    Ravelin::SUploadedSettingInfo offered = SampleSettingInfo(70);
    const struct {
        const char* name;
        std::function<Tamsel::PacketPtr()> build;
        std::uint32_t id;
        Bytes fields;
    } cases[] = {
        {"Register", [] { return Pack_Register("UkVH"); }, 0x1cefdd87, Bytes().str("UkVH")},
        {"Login", [] { return Pack_Login("TE9H"); }, 0x6937d97b, Bytes().str("TE9H")},
        {"ClientPing", [] { return Pack_ClientPing(); }, 0x5d2d5e5e, Bytes()},
        {"RequestDropScheme", [] { return Pack_RequestDropScheme("RFJPUA=="); }, 0x472d6834,
         Bytes().str("RFJPUA==")},
        {"ReportCombatStats",
         [] { return MakePacket_ReportCombatStats(1, 2, 3, true, 5, 6, 7, 8, 9, -10); }, 0x4bc9ffac,
         Bytes().i32(1).i32(2).i32(3).u8(1).i32(5).i32(6).i32(7).i32(8).i32(9).i32(-10)},
        {"ModifyPassword", [] { return Pack_ModifyPassword("old", "new"); }, 0x4f61e45d,
         Bytes().str("old").str("new")},
        {"QueryOperationHistory", [] { return Pack_QueryOperationHistory(0x0123456789abLL); }, 0x228b2ed0,
         Bytes().i64(0x0123456789abLL)},
        {"UpdateAccountInfo", [] { return Pack_UpdateAccountInfo("pw", "", "a@b.c", "42"); }, 0x078677f0,
         Bytes().str("pw").str("").str("a@b.c").str("42")},
        {"OpenMarket", [] { return Pack_OpenMarket(); }, 0x7d3042d3, Bytes()},
        {"QueryMarketItems any level", [] { return Pack_QueryMarketItems(true, -1); }, 0x3cbc291f,
         Bytes().u8(1).i32(-1)},
        {"InventoryOperation", [] { return Pack_InventoryOperation(77, 31, 0); }, 0x12d4842e,
         Bytes().i32(77).i32(31).i32(0)},
        {"UploadBillboardItem", [] { return Pack_UploadBillboardItem(SampleBillboardItem(5)); }, 0x50f3de15,
         BillboardItemBytes(5)},
        {"UploadSetting", [&] { return Pack_UploadSetting(offered, SampleSettingData()); }, 0x4f231406,
         Bytes().add(SettingInfoBytes(70)).add(SettingDataBytes())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Tamsel::PacketPtr packet = c.build();
        ASSERT_TRUE(packet);
        EXPECT_EQ(WrittenBytes(*packet), Frame(c.id, c.fields));
        EXPECT_EQ(packet->GetMessageId(), c.id);
        EXPECT_EQ(packet->GetReadOffset(), 0u);
    }
}

// ---- Dispatch ----------------------------------------------------------------------------------

// Writes each call as its slot number and a text of its fields.
class RecordingReceiver : public ICallbackReceiver {
public:
    struct SCall {
        int slot;
        std::string fields;
        bool operator==(const SCall&) const = default;
    };
    std::vector<SCall> calls;

    // The records of the last call that carried some.
    SAccountInfo account;
    StringMap extras;
    Ravelin::OperationHistoryList history;
    Ravelin::UploadedSettingInfoList settingInfos;
    Ravelin::BillboardItemList billboard;
    Ravelin::SUploadedSettingData settingData;

    void On_OperationResult(std::int32_t operation, bool success, const Tamsel::String& text) override
    {
        _Call(0, std::to_string(operation) + "," + std::to_string(success) + "," + text.c_str());
    }
    void On_RegisterOrLoginOK(bool login, const SAccountInfo& info, const StringMap& map,
                              const Tamsel::String& table) override
    {
        account = info;
        extras = map;
        _Call(1, std::to_string(login) + "," + table.c_str());
    }
    void On_Reserved2() override { _Call(2, ""); }
    void On_ResponseOperationHistory(const Ravelin::OperationHistoryList& list) override
    {
        history = list;
        _Call(3, "");
    }
    void On_ResponseDropScheme(const Tamsel::String& text) override { _Call(4, text.c_str()); }
    void On_Reserved5() override { _Call(5, ""); }
    void On_UpdateAccountInfoResult(const Tamsel::String& a, const Tamsel::String& b, const Tamsel::String& c,
                                    const Tamsel::String& d) override
    {
        _Call(6, std::string(a.c_str()) + "," + b.c_str() + "," + c.c_str() + "," + d.c_str());
    }
    void On_BulletinMsg(const Tamsel::String& text, std::int32_t value) override
    {
        _Call(7, std::string(text.c_str()) + "," + std::to_string(value));
    }
    void On_Ping() override { _Call(8, ""); }
    void On_AccountLoginAtAnotherPlace(const Tamsel::String& text) override { _Call(9, text.c_str()); }
    void On_MarketItemsList(const Ravelin::UploadedSettingInfoList& items) override
    {
        settingInfos = items;
        _Call(10, "");
    }
    void On_InventoryChanged(std::int32_t slots, const Ravelin::UploadedSettingInfoList& items) override
    {
        settingInfos = items;
        _Call(11, std::to_string(slots));
    }
    void On_InventoryOperationResult(std::int32_t operation, std::int32_t id) override
    {
        _Call(12, std::to_string(operation) + "," + std::to_string(id));
    }
    void On_BillboardItemsList(const Ravelin::BillboardItemList& items) override
    {
        billboard = items;
        _Call(13, "");
    }
    void On_InventoryDataDownloaded(const Ravelin::SUploadedSettingData& data) override
    {
        settingData = data;
        _Call(14, "");
    }

private:
    void _Call(int slot, std::string fields) { calls.push_back({slot, std::move(fields)}); }
};

struct SServerMessageCase {
    const char* name;
    Bytes frame;
    RecordingReceiver::SCall call;
};

// One frame of every server message, with content in every field.
std::vector<SServerMessageCase> ServerMessages()
{
    Bytes settingInfos;
    settingInfos.u32(2).add(SettingInfoBytes(1)).add(SettingInfoBytes(2));
    Bytes history;
    history.u32(2).add(HistoryBytes(3)).add(HistoryBytes(4));
    Bytes billboard;
    billboard.u32(1).add(BillboardItemBytes(5));
    return {
        {"OperationResult", Frame(0x6afe6f06, Bytes().i32(24).u8(1).str("uploaded")), {0, "24,1,uploaded"}},
        {"RegisterOrLoginOK",
         Frame(0x1a4b2485, Bytes().u8(1).add(AccountBytes()).u32(2).str("k1").str("v1").str("k2").str("v2").str("ZLIB")),
         {1, "1,ZLIB"}},
        {"ResponseOperationHistory", Frame(0x68c4a7e4, history), {3, ""}},
        {"ResponseDropScheme", Frame(0x5008b6bb, Bytes().str("QUJD")), {4, "QUJD"}},
        {"UpdateAccountInfoResult", Frame(0x7d4acab1, Bytes().str("pw").str("six").str("m@x.y").str("99")),
         {6, "pw,six,m@x.y,99"}},
        {"BulletinMsg", Frame(0x736c8d94, Bytes().str("hello").i32(-3)), {7, "hello,-3"}},
        {"Ping", Frame(0x5d2bcc28, Bytes()), {8, ""}},
        {"AccountLoginAtAnotherPlace", Frame(0x586b2a35, Bytes().str("elsewhere")), {9, "elsewhere"}},
        {"MarketItemsList", Frame(0x731aec4c, settingInfos), {10, ""}},
        {"InventoryChanged", Frame(0x2f60780e, Bytes().i32(6).add(settingInfos)), {11, "6"}},
        {"InventoryOperationResult", Frame(0x17978802, Bytes().i32(25).i32(1234)), {12, "25,1234"}},
        {"BillboardItemsList", Frame(0x4311d771, billboard), {13, ""}},
        {"InventoryDataDownloaded", Frame(0x6d76b4a7, SettingDataBytes()), {14, ""}},
    };
}

TEST(MessageTest, EveryServerMessageReachesItsSlotWithItsFields)
{
    for (const SServerMessageCase& c : ServerMessages()) {
        SCOPED_TRACE(c.name);
        ExactPacket packet(c.frame, 6);
        RecordingReceiver receiver;
        EXPECT_TRUE(Dispatch(*packet, receiver));
        EXPECT_EQ(receiver.calls, std::vector<RecordingReceiver::SCall>{c.call});
        EXPECT_EQ(packet->GetUnreadSize(), 0u);
        std::uint32_t id = 0;
        packet->ReadAt(&id, sizeof(id), 6);
        EXPECT_EQ(packet->GetMessageId(), id);
    }
}

TEST(MessageTest, RecordsInServerMessagesArriveWhole)
{
    const std::vector<SServerMessageCase> messages = ServerMessages();
    RecordingReceiver receiver;
    for (const SServerMessageCase& c : messages) {
        ExactPacket packet(c.frame, 6);
        ASSERT_TRUE(Dispatch(*packet, receiver));
    }
    EXPECT_EQ(receiver.account, SampleAccount());
    EXPECT_EQ(receiver.extras, (StringMap{{"k1", "v1"}, {"k2", "v2"}}));
    EXPECT_EQ(receiver.history, (Ravelin::OperationHistoryList{SampleHistory(3), SampleHistory(4)}));
    // The last list came with InventoryChanged, after the slot count.
    EXPECT_EQ(receiver.settingInfos, (Ravelin::UploadedSettingInfoList{SampleSettingInfo(1), SampleSettingInfo(2)}));
    EXPECT_EQ(receiver.billboard, (Ravelin::BillboardItemList{SampleBillboardItem(5)}));
    EXPECT_EQ(receiver.settingData, SampleSettingData());
}

TEST(MessageTest, AnEmptyListIsStillDelivered)
{
    ExactPacket packet(Frame(0x731aec4c, Bytes().u32(0)), 6);
    RecordingReceiver receiver;
    receiver.settingInfos.push_back(SampleSettingInfo(1));
    EXPECT_TRUE(Dispatch(*packet, receiver));
    EXPECT_EQ(receiver.calls, (std::vector<RecordingReceiver::SCall>{{10, ""}}));
    EXPECT_TRUE(receiver.settingInfos.empty());
}

TEST(MessageTest, AnUnknownIdIsRefusedWithTheReadPositionOnTheId)
{
    const Bytes frame = Frame(0x12345678, Bytes().i32(1).i32(2));
    for (std::uint32_t readFrom : {6u, 10u}) {
        SCOPED_TRACE(readFrom);
        ExactPacket packet(frame, readFrom);
        RecordingReceiver receiver;
        EXPECT_FALSE(Dispatch(*packet, receiver));
        EXPECT_TRUE(receiver.calls.empty());
        EXPECT_EQ(packet->GetReadOffset(), 6u);
        EXPECT_EQ(packet->GetSize(), frame.size());
    }
    // A client message coming back is no server message either.
    ExactPacket echo(WrittenBytes(*Pack_ClientPing()), 6);
    RecordingReceiver receiver;
    EXPECT_FALSE(Dispatch(*echo, receiver));
    EXPECT_EQ(echo->GetMessageId(), 0x5d2d5e5eu);
}

// A message cut anywhere short of its end is a range error before any slot runs; under the
// address sanitizer every cut also shows that nothing reads past the bytes received.
TEST(MessageTest, AMessageCutAtAnyByteIsARangeErrorAndCallsNothing)
{
    for (const SServerMessageCase& c : ServerMessages()) {
        SCOPED_TRACE(c.name);
        for (std::size_t length = 6; length < c.frame.size(); ++length) {
            ExactPacket packet(c.frame, length, 6);
            RecordingReceiver receiver;
            EXPECT_THROW(Dispatch(*packet, receiver), Tamsel::RangeException) << "cut at " << length;
            EXPECT_TRUE(receiver.calls.empty()) << "cut at " << length;
        }
    }
}

// Messages with bytes changed at random (counts and lengths included) either dispatch or end in
// the range error; nothing else escapes and, under the sanitizers, nothing reads astray.
TEST(MessageTest, CorruptedMessagesEndInARangeErrorAtWorst)
{
    Tamsel::RandomSource random(21);
    for (const SServerMessageCase& c : ServerMessages()) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 200; ++round) {
            std::vector<std::uint8_t> bytes = c.frame.data();
            for (int changes = random.Between(1, 4); changes > 0; --changes)
                bytes[random.Between(6, static_cast<std::int32_t>(bytes.size()) - 1)] =
                    static_cast<std::uint8_t>(random.Between(0, 255));
            Bytes corrupted;
            for (std::uint8_t byte : bytes)
                corrupted.u8(byte);
            ExactPacket packet(corrupted, 6);
            RecordingReceiver receiver;
            try {
                Dispatch(*packet, receiver);
            } catch (const Tamsel::RangeException&) {
                EXPECT_TRUE(receiver.calls.empty());
            }
        }
    }
}

} // namespace
} // namespace ProtocolGameServer::Testing
