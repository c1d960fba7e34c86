#pragma once

#include "engine/core/STLAllocator.h"
#include "records/SDropPoint.h"
#include "records/SettingsRecords.h"

#include <array>
#include <cstdint>

// The records that travel in the game server's messages. Times are i64 counts of 100-nanosecond
// units since 1582-10-15 00:00:00 UTC; values of 0 or less mean no date. Fields named fieldN are
// carried for the server and not read by this program (N is the field's place in the record).
// Their byte forms are the field tables of RecordFields.h.

namespace Ravelin {

using DropPointList = Tamsel::Vector<SDropPoint>;

// One line of the account's activity history.
struct SOperationHistory {
    std::int32_t field1 = 0;
    std::int64_t time = 0;
    Tamsel::String field3;
    Tamsel::String fromWhere;
    std::int32_t operation = 0; // an operation code (OperationCodes.h)
    Tamsel::String context;     // context or result text

    bool operator==(const SOperationHistory&) const = default;
};
using OperationHistoryList = Tamsel::Vector<SOperationHistory>;

// One line of the billboard of farming results.
struct SBillboardItem {
    std::int32_t id = 0;
    Tamsel::String account;
    std::int64_t uploadTime = 0;
    std::int32_t townHallLevel = -1;
    std::int32_t searchTimes = 0;
    std::int32_t combatTimes = 0;
    std::int32_t abnormalTimes = 0;
    std::int64_t totalGold = 0;
    std::int64_t totalElixir = 0;
    std::int64_t totalDarkElixir = 0;
    std::int32_t runningMinutes = 0;

    bool operator==(const SBillboardItem&) const = default;
};
using BillboardItemList = Tamsel::Vector<SBillboardItem>;

// One settings set offered in the market or kept in the account's inventory.
struct SUploadedSettingInfo {
    std::int32_t id = 0;
    Tamsel::String field2;
    Tamsel::String uploader;
    std::int64_t uploadTime = 0;
    std::int32_t townHall = 0; // town-hall level minus 6; -1 for any level
    std::int32_t runningMinutes = 0;
    std::int32_t field7 = 0;
    std::uint8_t field8 = 0;
    std::int32_t goldEfficiency = 0; // per hour
    std::int32_t elixirEfficiency = 0;
    std::int32_t darkElixirEfficiency = 0;
    bool useBK = false;
    bool useAQ = false;
    bool useBoost = false;
    Tamsel::String remark;
    std::int32_t downloads = 0;
    std::int32_t likes = 0;
    MapIntInt field18;
    Tamsel::String version; // "3.00" for settings version 3000

    bool operator==(const SUploadedSettingInfo&) const = default;
};
using UploadedSettingInfoList = Tamsel::Vector<SUploadedSettingInfo>;

// The settings a market item carries.
struct SUploadedSettingData {
    SSetting_Training training;
    SSetting_match match;
    MapTroopParams troopParams;

    bool operator==(const SUploadedSettingData&) const = default;
};

} // namespace Ravelin

namespace ProtocolGameServer {

using StringMap = Tamsel::Map<Tamsel::String, Tamsel::String>;
using IntList = Tamsel::Vector<std::int32_t>;

// The account as the server keeps it.
struct SAccountInfo {
    std::int32_t id = 0;
    Tamsel::String account;
    Tamsel::String password; // MD5 hex text of the password, as the client sent it
    std::int64_t createTime = 0;
    std::int32_t type = 0;
    Tamsel::String field6;
    Tamsel::String email;
    Tamsel::String QQ;
    std::int32_t field9 = 0;
    std::int32_t field10 = 0;
    std::int32_t field11 = 0;
    std::int32_t field12 = 0;
    std::int32_t status = 0;
    std::int64_t unfrozenTime = 0;
    Tamsel::String lastLoginIP;
    Tamsel::String field16;
    Tamsel::String field17;
    std::int64_t lastLoginTime = 0;
    Tamsel::String currentIP;
    std::int64_t field20 = 0;
    // Totals of what ReportCombatStats sent, in its order.
    std::int64_t lootGold = 0;
    std::int64_t lootElixir = 0;
    std::int64_t lootDarkElixir = 0;
    std::int64_t combatTimes = 0;
    std::int64_t searchTimes = 0;
    std::int64_t GoldForWall = 0;
    std::int64_t ElixirForWall = 0;
    std::int64_t GoldForBuilding = 0;
    std::int64_t ElxirForBuilding = 0;
    std::int64_t DarkElixirForBuilding = 0;

    bool operator==(const SAccountInfo&) const = default;
};

// What Login carries, as Base64 text.
struct SLoginInfo {
    Tamsel::String account;
    Tamsel::String password; // MD5 hex text
    Tamsel::String field3;
    Tamsel::String version; // the client's version text
    Tamsel::String clientKey;
    Tamsel::String field6;

    bool operator==(const SLoginInfo&) const = default;
};

// What Register carries, as Base64 text.
struct SRegisterInfo {
    Tamsel::String account;
    Tamsel::String password; // MD5 hex text
    Tamsel::String field3;
    Tamsel::String email;
    Tamsel::String QQ;
    Tamsel::String field6;
    Tamsel::String version;
    Tamsel::String clientKey;
    Tamsel::String field9;
    Tamsel::String field10;

    bool operator==(const SRegisterInfo&) const = default;
};

// The drop options of a drop-scheme request; eleven values and no count on the wire.
using DropOptions = std::array<std::int32_t, 11>;

// What the combat state asks the server for, as Base64 text in RequestDropScheme.
struct SDropSchemeRequest {
    std::int32_t field1 = 0;
    std::int32_t matchKind = 0; // 0x1 resources, 0x10 town-hall level, 0x100 external town hall, 0x1000 low trophies
    bool inactive = false;
    Ravelin::DropPointList dropPoints;
    Ravelin::MapIntInt groupWeights; // deploy-point group key -> weight, groups of weight 0 left out
    std::int32_t field6 = 0;
    DropOptions options{};

    bool operator==(const SDropSchemeRequest&) const = default;
};

// The server's answer, as Base64 text in ResponseDropScheme.
struct SDropSchemeResponse {
    std::int32_t scheme = 0; // 0: drop at the listed sides; otherwise at the listed points
    IntList sides;
    Ravelin::DropPointList points;
    IntList extra;

    bool operator==(const SDropSchemeResponse&) const = default;
};

} // namespace ProtocolGameServer
