#include "SampleRecords.h"

#include <string>

namespace ProtocolGameServer::Testing {
namespace {

constexpr std::int64_t kBig = 1'000'000'000'000; // beyond 32 bits

Tamsel::String Text(const char* prefix, std::int32_t seed)
{
    return Tamsel::String((prefix + std::to_string(seed)).c_str());
}

// ---- settings records: i32 fields count up from a base, flags alternate ----------------------

Ravelin::SMillitryTrainingInfo SampleTrainingInfo(std::int32_t base)
{
    Ravelin::SMillitryTrainingInfo info;
    info.mType = static_cast<Ravelin::EBuildingType>(base + 1);
    info.specialCount = base + 2;
    info.specialUnit = base + 3;
    info.restUnit = base + 4;
    info.specCount2 = base + 5;
    info.specUnit2 = base + 6;
    return info;
}

void TrainingInfoBytes(Bytes& bytes, std::int32_t base)
{
    for (std::int32_t i = 1; i <= 6; ++i)
        bytes.i32(base + i);
}

Ravelin::SDefenseInfo SampleDefense(std::int32_t base)
{
    Ravelin::SDefenseInfo d;
    d.wizard6 = base + 1;
    d.wizard7 = base + 2;
    d.wizard8 = base + 3;
    d.mortar6 = base + 4;
    d.mortar7 = base + 5;
    d.mortar8 = base + 6;
    d.xbow1 = base + 7;
    d.xbow2 = base + 8;
    d.xbow3 = base + 9;
    d.xbow4 = base + 10;
    d.inferno1 = base + 11;
    d.inferno2 = base + 12;
    d.inferno3 = base + 13;
    d.wall6 = base + 14;
    d.wall7 = base + 15;
    d.wall8 = base + 16;
    d.wall9 = base + 17;
    d.wall10 = base + 18;
    d.wall11 = base + 19;
    d.wall12 = base + 20;
    d.BK = base + 21;
    d.AQ = base + 22;
    d.maxBareValue = base + 23;
    d.maxBareValueInActive = base + 24;
    return d;
}

void DefenseBytes(Bytes& bytes, std::int32_t base)
{
    for (std::int32_t i = 1; i <= 24; ++i)
        bytes.i32(base + i);
}

Ravelin::SETHBatch SampleBatch(std::int32_t base)
{
    Ravelin::SETHBatch b;
    b.giant = base + 1;
    b.barbarian = base + 2;
    b.archer = base + 3;
    b.minion = base + 4;
    b.wizard = base + 5;
    b.dropBK = true;
    b.dropAQ = false;
    b.dropCastle = true;
    b.dropRage = false;
    b.dropHealing = true;
    b.maxTroops = base + 6;
    b.abortAtSuccess = true;
    return b;
}

void BatchBytes(Bytes& bytes, std::int32_t base)
{
    for (std::int32_t i = 1; i <= 5; ++i)
        bytes.i32(base + i);
    bytes.u8(1).u8(0).u8(1).u8(0).u8(1).i32(base + 6).u8(1);
}

Ravelin::SPolicyParams SamplePolicy(std::int32_t base)
{
    Ravelin::SPolicyParams p;
    p.troop = base + 1;
    p.startBatch = base + 2;
    p.subGroupCount = base + 3;
    p.maxPerDirection = base + 4;
    p.averagePerDir = true;
    p.scatter = false;
    p.delayTimeAfter = base + 5;
    p.minDropPerPoint = base + 6;
    return p;
}

void PolicyBytes(Bytes& bytes, std::int32_t base)
{
    bytes.i32(base + 1).i32(base + 2).i32(base + 3).i32(base + 4).u8(1).u8(0).i32(base + 5).i32(base + 6);
}

Ravelin::SSetting_Training SampleTraining()
{
    Ravelin::SSetting_Training t;
    t.totalUnitCount = 11;
    t.trainingInfoes[1] = SampleTrainingInfo(20);
    t.trainingInfoes[5] = SampleTrainingInfo(30);
    t.enableBoost = true;
    t.enableLayoutBoost = false;
    t.enableBoostAllSame = false;
    t.boostPeriod0 = {12, 13, true};
    t.boostPeriod1 = {14, 15, false};
    t.startMatchForce = 16;
    t.waitBK = true;
    t.waitAQ = false;
    return t;
}

void TrainingBytes(Bytes& bytes)
{
    bytes.i32(11).u32(2).i32(1);
    TrainingInfoBytes(bytes, 20);
    bytes.i32(5);
    TrainingInfoBytes(bytes, 30);
    bytes.u8(1).u8(0).u8(0);
    bytes.i32(12).i32(13).u8(1).i32(14).i32(15).u8(0);
    bytes.i32(16).u8(1).u8(0);
}

Ravelin::SSetting_match SampleMatch()
{
    Ravelin::SSetting_match m;
    m.matchResource = false;
    m.resTrophiesLow = 201;
    m.resTrophiesHigh = 202;
    m.skipActiveOpponent = true;
    m.resourcePriority = 203;
    m.resConditionType = 204;
    m.goldMatch = 205;
    m.elixirMatch = 206;
    m.darkElixirMatch = 207;
    m.goldAndElixirMatch = 208;
    m.bothGoldAndElixirMatch = 209;
    m.goldAndElixirMatchInActive = 210;
    m.darkElixirMatchInActive = 211;
    m.skipBorderDistanceInActive = false;
    m.borderDistanceInActive = 212;
    m.attackNewlyInActive = true;
    m.discountConditions = false;
    m.resDiscount = 213;
    m.skipDefense = SampleDefense(400);
    m.matchTownHallOutside = true;
    m.ethTrophiesLow = 214;
    m.ethTrophiesHigh = 215;
    m.borderDistance = 216;
    m.trophiesETH = 217;
    m.ethBatch1 = SampleBatch(500);
    m.ethBatch2 = SampleBatch(510);
    m.ethBatch3 = SampleBatch(520);
    m.skipTH6oclock = true;
    m.skipXBow = false;
    m.skipInferno = true;
    m.skipInsideWalls = false;
    m.matchTownHallLevel = true;
    m.thlTrophiesLow = 218;
    m.thlTrophiesHigh = 219;
    m.townHallLevel = 220;
    m.trophiesTHLevel = 221;
    m.skipDefenseValueTHLevel = 222;
    m.keepCupsBelow = true;
    m.cupsBelow = 223;
    m.cupsBelowUpperBound = 224;
    m.priorityUseKingQueen = true;
    m.restartCOC = false;
    m.atTooManySearches = true;
    m.tooManyMatches = 225;
    return m;
}

void MatchBytes(Bytes& bytes)
{
    bytes.u8(0).i32(201).i32(202).u8(1);
    for (std::int32_t value = 203; value <= 211; ++value)
        bytes.i32(value);
    bytes.u8(0).i32(212).u8(1).u8(0).i32(213);
    DefenseBytes(bytes, 400);
    bytes.u8(1).i32(214).i32(215).i32(216).i32(217);
    BatchBytes(bytes, 500);
    BatchBytes(bytes, 510);
    BatchBytes(bytes, 520);
    bytes.u8(1).u8(0).u8(1).u8(0).u8(1);
    for (std::int32_t value = 218; value <= 222; ++value)
        bytes.i32(value);
    bytes.u8(1).i32(223).i32(224).u8(1).u8(0).u8(1).i32(225);
}

void DropPointBytes(Bytes& bytes, std::initializer_list<std::int8_t> fields)
{
    for (std::int8_t field : fields)
        bytes.u8(static_cast<std::uint8_t>(field));
}

} // namespace

SAccountInfo SampleAccount()
{
    SAccountInfo a;
    a.id = 101;
    a.account = "player-one";
    a.password = "5f4dcc3b5aa765d61d8327deb882cf99";
    a.createTime = kBig + 1;
    a.type = 102;
    a.field6 = "sixth";
    a.email = "one@example.org";
    a.QQ = "123456";
    a.field9 = 103;
    a.field10 = 104;
    a.field11 = 105;
    a.field12 = 106;
    a.status = 107;
    a.unfrozenTime = kBig + 2;
    a.lastLoginIP = "10.0.0.1";
    a.field16 = "sixteenth";
    a.field17 = "seventeenth";
    a.lastLoginTime = kBig + 3;
    a.currentIP = "10.0.0.2";
    a.field20 = kBig + 4;
    a.lootGold = kBig + 21;
    a.lootElixir = kBig + 22;
    a.lootDarkElixir = kBig + 23;
    a.combatTimes = kBig + 24;
    a.searchTimes = kBig + 25;
    a.GoldForWall = kBig + 26;
    a.ElixirForWall = kBig + 27;
    a.GoldForBuilding = kBig + 28;
    a.ElxirForBuilding = kBig + 29;
    a.DarkElixirForBuilding = kBig + 30;
    return a;
}

Bytes AccountBytes()
{
    Bytes b;
    b.i32(101).str("player-one").str("5f4dcc3b5aa765d61d8327deb882cf99").i64(kBig + 1).i32(102);
    b.str("sixth").str("one@example.org").str("123456").i32(103).i32(104).i32(105).i32(106);
    b.i32(107).i64(kBig + 2).str("10.0.0.1").str("sixteenth").str("seventeenth").i64(kBig + 3);
    b.str("10.0.0.2").i64(kBig + 4);
    for (std::int64_t i = 21; i <= 30; ++i)
        b.i64(kBig + i);
    return b;
}

SLoginInfo SampleLogin()
{
    return {"player-one", "5f4dcc3b5aa765d61d8327deb882cf99", "third", "PC:3.00",
            "00112233445566778899aabbccddeeff", "sixth"};
}

Bytes LoginBytes()
{
    Bytes b;
    b.str("player-one").str("5f4dcc3b5aa765d61d8327deb882cf99").str("third").str("PC:3.00");
    b.str("00112233445566778899aabbccddeeff").str("sixth");
    return b;
}

SRegisterInfo SampleRegister()
{
    return {"player-two", "0cc175b9c0f1b6a831c399e269772661", "third", "two@example.org", "654321",
            "sixth",      "PC:3.00",                          "00112233445566778899aabbccddeeff", "ninth", "tenth"};
}

Bytes RegisterBytes()
{
    Bytes b;
    b.str("player-two").str("0cc175b9c0f1b6a831c399e269772661").str("third").str("two@example.org");
    b.str("654321").str("sixth").str("PC:3.00").str("00112233445566778899aabbccddeeff").str("ninth").str("tenth");
    return b;
}

Ravelin::SOperationHistory SampleHistory(std::int32_t seed)
{
    return {seed, kBig + seed, Text("third-", seed), Text("from-", seed), seed + 1, Text("context-", seed)};
}

Bytes HistoryBytes(std::int32_t seed)
{
    Bytes b;
    b.i32(seed).i64(kBig + seed).str(Text("third-", seed)).str(Text("from-", seed)).i32(seed + 1);
    b.str(Text("context-", seed));
    return b;
}

Ravelin::SBillboardItem SampleBillboardItem(std::int32_t seed)
{
    return {seed,      Text("account-", seed), kBig + seed, seed + 1,        seed + 2,      seed + 3,
            seed + 4,  kBig + seed + 5,        kBig + seed + 6, kBig + seed + 7, seed + 8};
}

Bytes BillboardItemBytes(std::int32_t seed)
{
    Bytes b;
    b.i32(seed).str(Text("account-", seed)).i64(kBig + seed).i32(seed + 1).i32(seed + 2).i32(seed + 3);
    b.i32(seed + 4).i64(kBig + seed + 5).i64(kBig + seed + 6).i64(kBig + seed + 7).i32(seed + 8);
    return b;
}

Ravelin::SUploadedSettingInfo SampleSettingInfo(std::int32_t seed)
{
    Ravelin::SUploadedSettingInfo s;
    s.id = seed;
    s.field2 = Text("second-", seed);
    s.uploader = Text("uploader-", seed);
    s.uploadTime = kBig + seed;
    s.townHall = seed + 1;
    s.runningMinutes = seed + 2;
    s.field7 = seed + 3;
    s.field8 = static_cast<std::uint8_t>(seed + 4);
    s.goldEfficiency = seed + 5;
    s.elixirEfficiency = seed + 6;
    s.darkElixirEfficiency = seed + 7;
    s.useBK = true;
    s.useAQ = false;
    s.useBoost = true;
    s.remark = Text("remark-", seed);
    s.downloads = seed + 8;
    s.likes = seed + 9;
    s.field18 = {{seed, 1}, {seed + 1, 2}};
    s.version = "3.00";
    return s;
}

Bytes SettingInfoBytes(std::int32_t seed)
{
    Bytes b;
    b.i32(seed).str(Text("second-", seed)).str(Text("uploader-", seed)).i64(kBig + seed).i32(seed + 1);
    b.i32(seed + 2).i32(seed + 3).u8(static_cast<std::uint8_t>(seed + 4)).i32(seed + 5).i32(seed + 6);
    b.i32(seed + 7).u8(1).u8(0).u8(1).str(Text("remark-", seed)).i32(seed + 8).i32(seed + 9);
    b.u32(2).i32(seed).i32(1).i32(seed + 1).i32(2).str("3.00");
    return b;
}

Ravelin::SUploadedSettingData SampleSettingData()
{
    Ravelin::SUploadedSettingData d;
    d.training = SampleTraining();
    d.match = SampleMatch();
    d.troopParams[0] = SamplePolicy(600);
    d.troopParams[3] = SamplePolicy(610);
    return d;
}

Bytes SettingDataBytes()
{
    Bytes b;
    TrainingBytes(b);
    MatchBytes(b);
    b.u32(2).i32(0);
    PolicyBytes(b, 600);
    b.i32(3);
    PolicyBytes(b, 610);
    return b;
}

SDropSchemeRequest SampleDropSchemeRequest()
{
    SDropSchemeRequest r;
    r.field1 = 7;
    r.matchKind = 0x1010;
    r.inactive = true;
    r.dropPoints = {{1, 2, -1, 0, 0, 3}, {4, 5, 0, 1, 9, 6}};
    r.groupWeights = {{2, 40}, {5, 60}};
    r.field6 = 8;
    for (std::size_t i = 0; i < r.options.size(); ++i)
        r.options[i] = 901 + static_cast<std::int32_t>(i);
    return r;
}

Bytes DropSchemeRequestBytes()
{
    Bytes b;
    b.i32(7).i32(0x1010).u8(1).u32(2);
    DropPointBytes(b, {1, 2, -1, 0, 0, 3});
    DropPointBytes(b, {4, 5, 0, 1, 9, 6});
    b.u32(2).i32(2).i32(40).i32(5).i32(60).i32(8);
    for (std::int32_t value = 901; value <= 911; ++value)
        b.i32(value);
    return b;
}

SDropSchemeResponse SampleDropSchemeResponse()
{
    SDropSchemeResponse r;
    r.scheme = 2;
    r.sides = {3, 1, 4};
    r.points = {{7, 8, 1, -1, 15, 5}};
    r.extra = {9};
    return r;
}

Bytes DropSchemeResponseBytes()
{
    Bytes b;
    b.i32(2).u32(3).i32(3).i32(1).i32(4).u32(1);
    DropPointBytes(b, {7, 8, 1, -1, 15, 5});
    b.u32(1).i32(9);
    return b;
}

} // namespace ProtocolGameServer::Testing
