#include "SampleRecords.h"
#include "WireBytes.h"

#include "engine/codec/StringCodec.h"
#include "engine/core/Exception.h"
#include "protocol/server/AccountJson.h"
#include "protocol/server/OperationCodes.h"
#include "protocol/server/RecordCodecs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ProtocolGameServer::Testing {
namespace {

// The record writes exactly the expected bytes, and reads them back whole into an equal record.
template <class Record>
void ExpectByteForm(const Record& sample, const Bytes& expected)
{
    Tamsel::Packet written(1024, true);
    ToPacket(written, sample);
    EXPECT_EQ(WrittenBytes(written), expected);

    ExactPacket packet(expected);
    Record read{};
    FromPacket(*packet, read);
    EXPECT_EQ(read, sample);
    EXPECT_EQ(packet->GetUnreadSize(), 0u);
}

TEST(RecordCodecTest, EveryRecordTakesItsByteFormBothWays)
{
    {
        SCOPED_TRACE("SAccountInfo");
        ExpectByteForm(SampleAccount(), AccountBytes());
    }
    {
        SCOPED_TRACE("SLoginInfo");
        ExpectByteForm(SampleLogin(), LoginBytes());
    }
    {
        SCOPED_TRACE("SRegisterInfo");
        ExpectByteForm(SampleRegister(), RegisterBytes());
    }
    {
        SCOPED_TRACE("SOperationHistory list");
        Bytes bytes;
        bytes.u32(2).add(HistoryBytes(1)).add(HistoryBytes(2));
        ExpectByteForm(Ravelin::OperationHistoryList{SampleHistory(1), SampleHistory(2)}, bytes);
    }
    {
        SCOPED_TRACE("SBillboardItem list");
        Bytes bytes;
        bytes.u32(2).add(BillboardItemBytes(10)).add(BillboardItemBytes(20));
        ExpectByteForm(Ravelin::BillboardItemList{SampleBillboardItem(10), SampleBillboardItem(20)}, bytes);
    }
    {
        SCOPED_TRACE("SUploadedSettingInfo list");
        Bytes bytes;
        bytes.u32(2).add(SettingInfoBytes(30)).add(SettingInfoBytes(40));
        ExpectByteForm(Ravelin::UploadedSettingInfoList{SampleSettingInfo(30), SampleSettingInfo(40)}, bytes);
    }
    {
        SCOPED_TRACE("SUploadedSettingData");
        ExpectByteForm(SampleSettingData(), SettingDataBytes());
    }
    {
        SCOPED_TRACE("SDropSchemeRequest");
        ExpectByteForm(SampleDropSchemeRequest(), DropSchemeRequestBytes());
    }
    {
        SCOPED_TRACE("SDropSchemeResponse");
        ExpectByteForm(SampleDropSchemeResponse(), DropSchemeResponseBytes());
    }
    {
        SCOPED_TRACE("map of strings");
        Bytes bytes;
        bytes.u32(2).str("a").str("first").str("b").str("second");
        ExpectByteForm(StringMap{{"a", "first"}, {"b", "second"}}, bytes);
    }
}

TEST(RecordCodecTest, AFreshRecordKeepsItsDefaultsThroughTheByteForm)
{
    // A registration that leaves the optional texts empty still sends ten strings.
    Bytes emptyRegister;
    for (int i = 0; i < 10; ++i)
        emptyRegister.str("");
    ExpectByteForm(SRegisterInfo{}, emptyRegister);

    // An unset billboard line carries town hall -1; an empty drop-scheme request carries empty
    // containers and eleven zero options.
    Bytes billboard;
    billboard.i32(0).str("").i64(0).i32(-1).i32(0).i32(0).i32(0).i64(0).i64(0).i64(0).i32(0);
    ExpectByteForm(Ravelin::SBillboardItem{}, billboard);
    Bytes request;
    request.i32(0).i32(0).u8(0).u32(0).u32(0).i32(0);
    for (int i = 0; i < 11; ++i)
        request.i32(0);
    ExpectByteForm(SDropSchemeRequest{}, request);
}

TEST(RecordCodecTest, ARepeatedMapKeyKeepsTheLaterValue)
{
    Bytes bytes;
    bytes.u32(3).i32(4).i32(10).i32(2).i32(20).i32(4).i32(30);
    ExactPacket packet(bytes);
    Ravelin::MapIntInt map;
    FromPacket(*packet, map);
    EXPECT_EQ(map, (Ravelin::MapIntInt{{2, 20}, {4, 30}}));
}

// A count that promises more elements than the bytes left can hold is refused before a single
// element is taken, however large it is.
TEST(RecordCodecTest, ACountBeyondTheUnreadBytesIsRefusedBeforeReading)
{
    {
        SCOPED_TRACE("one setting info present, two announced");
        Bytes bytes;
        bytes.u32(2).add(SettingInfoBytes(1));
        ExactPacket packet(bytes);
        Ravelin::UploadedSettingInfoList list;
        EXPECT_THROW(FromPacket(*packet, list), Tamsel::RangeException);
        EXPECT_TRUE(list.empty());
    }
    {
        SCOPED_TRACE("drop points: six bytes each");
        Bytes bytes;
        bytes.u32(3).u32(0).u32(0).u32(0); // twelve bytes: room for two points, not three
        ExactPacket packet(bytes);
        Ravelin::DropPointList points;
        EXPECT_THROW(FromPacket(*packet, points), Tamsel::RangeException);
        EXPECT_TRUE(points.empty());
    }
    for (std::uint32_t count : {0x40000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        Bytes bytes;
        bytes.u32(count).str("k").str("v");
        ExactPacket packet(bytes);
        StringMap map;
        EXPECT_THROW(FromPacket(*packet, map), Tamsel::RangeException);
        EXPECT_TRUE(map.empty());
    }
}

TEST(RecordCodecTest, ARecordTravelsAsTheBase64OfItsNestedImage)
{
    const Bytes record = DropSchemeResponseBytes();
    Bytes image;
    image.u32(static_cast<std::uint32_t>(record.size())).add(record).u32(0);
    const Tamsel::String text = ToBase64Text(SampleDropSchemeResponse());
    EXPECT_EQ(text, Tamsel::Base64Encode(image.data().data(), image.size()));

    SDropSchemeResponse read;
    FromBase64Text(text, read);
    EXPECT_EQ(read, SampleDropSchemeResponse());
}

TEST(RecordCodecTest, ABrokenBase64ImageIsARangeError)
{
    const Bytes record = DropSchemeResponseBytes();
    Bytes readOffsetBeyondSize;
    readOffsetBeyondSize.u32(static_cast<std::uint32_t>(record.size())).add(record).u32(
        static_cast<std::uint32_t>(record.size()) + 1);
    const Tamsel::String whole = ToBase64Text(SampleDropSchemeResponse());
    const struct {
        const char* name;
        Tamsel::String text;
    } cases[] = {
        {"read offset beyond the image", Tamsel::Base64Encode(readOffsetBeyondSize.data().data(),
                                                              readOffsetBeyondSize.size())},
        {"text cut short", whole.substr(0, whole.size() / 2)},
        {"stops at a character outside the alphabet", whole.substr(0, 8) + "*" + whole.substr(9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDropSchemeResponse read;
        EXPECT_THROW(FromBase64Text(c.text, read), Tamsel::RangeException);
    }
}

TEST(RecordCodecTest, AccountJsonShowsTheUsedFieldsAndMasksThePassword)
{
    Json::Value root;
    ToJson(root, SampleAccount());
    const Json::Value& fields = root["SAccountInfo"];
    const std::set<std::string> expected{
        "id",          "account",       "password",      "createTime",    "type",        "email",
        "QQ",          "status",        "unfrozenTime",  "lastLoginIP",   "lastLoginTime", "currentIP",
        "lootGold",    "lootElixir",    "lootDarkElixir", "combatTimes",  "searchTimes", "GoldForWall",
        "ElixirForWall", "GoldForBuilding", "ElxirForBuilding", "DarkElixirForBuilding"};
    const auto names = fields.getMemberNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
    EXPECT_EQ(root.getMemberNames().size(), 1u);

    EXPECT_EQ(fields["id"].asInt(), 101);
    EXPECT_EQ(fields["account"].asString(), "player-one");
    EXPECT_EQ(fields["DarkElixirForBuilding"].asInt64(), SampleAccount().DarkElixirForBuilding);
    EXPECT_EQ(fields["password"].asString(), "********");
    EXPECT_EQ(root.toStyledString().find(SampleAccount().password.c_str()), std::string::npos);

    Json::Value noPassword;
    ToJson(noPassword, SAccountInfo{});
    EXPECT_EQ(noPassword["SAccountInfo"]["password"].asString(), "");
}

TEST(RecordCodecTest, OperationCodesReadAsTheirTexts)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "Register"}, {3, "Change Password"}, {20, "GM Ban IP"}, {30, "Buy/Acquire"},
        {32, "Billboard Upload"}, {4, "4"}, {-1, "-1"}, {33, "33"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GetOperationCodeText(code), text) << code;
}

} // namespace
} // namespace ProtocolGameServer::Testing
