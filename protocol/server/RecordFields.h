#pragma once

#include "protocol/server/ServerRecords.h"
#include "records/SettingsFields.h"

// The field tables of the server's records, one line per field in wire order; the settings records
// have theirs in SettingsFields.h. Each table drives both directions of the byte form, and the
// names give the JSON form; a field named nullptr is left out of the JSON form.

namespace Ravelin {

inline void Describe(Is<SDropPoint> auto& r, auto&& field)
{
    field("x", r.x);
    field("y", r.y);
    field("dx", r.dx);
    field("dy", r.dy);
    field("inwardSteps", r.inwardSteps);
    field("key", r.key);
}

inline void Describe(Is<SOperationHistory> auto& r, auto&& field)
{
    field("field1", r.field1);
    field("time", r.time);
    field("field3", r.field3);
    field("fromWhere", r.fromWhere);
    field("operation", r.operation);
    field("context", r.context);
}

inline void Describe(Is<SBillboardItem> auto& r, auto&& field)
{
    field("id", r.id);
    field("account", r.account);
    field("uploadTime", r.uploadTime);
    field("townHallLevel", r.townHallLevel);
    field("searchTimes", r.searchTimes);
    field("combatTimes", r.combatTimes);
    field("abnormalTimes", r.abnormalTimes);
    field("totalGold", r.totalGold);
    field("totalElixir", r.totalElixir);
    field("totalDarkElixir", r.totalDarkElixir);
    field("runningMinutes", r.runningMinutes);
}

inline void Describe(Is<SUploadedSettingInfo> auto& r, auto&& field)
{
    field("id", r.id);
    field("field2", r.field2);
    field("uploader", r.uploader);
    field("uploadTime", r.uploadTime);
    field("townHall", r.townHall);
    field("runningMinutes", r.runningMinutes);
    field("field7", r.field7);
    field("field8", r.field8);
    field("goldEfficiency", r.goldEfficiency);
    field("elixirEfficiency", r.elixirEfficiency);
    field("darkElixirEfficiency", r.darkElixirEfficiency);
    field("useBK", r.useBK);
    field("useAQ", r.useAQ);
    field("useBoost", r.useBoost);
    field("remark", r.remark);
    field("downloads", r.downloads);
    field("likes", r.likes);
    field("field18", r.field18);
    field("version", r.version);
}

inline void Describe(Is<SUploadedSettingData> auto& r, auto&& field)
{
    field("training", r.training);
    field("match", r.match);
    field("troopParams", r.troopParams);
}

} // namespace Ravelin

namespace ProtocolGameServer {

using Ravelin::Is;

// The JSON form (debug line after a login) shows the fields this program uses.
inline void Describe(Is<SAccountInfo> auto& r, auto&& field)
{
    field("id", r.id);
    field("account", r.account);
    field("password", r.password);
    field("createTime", r.createTime);
    field("type", r.type);
    field(nullptr, r.field6);
    field("email", r.email);
    field("QQ", r.QQ);
    field(nullptr, r.field9);
    field(nullptr, r.field10);
    field(nullptr, r.field11);
    field(nullptr, r.field12);
    field("status", r.status);
    field("unfrozenTime", r.unfrozenTime);
    field("lastLoginIP", r.lastLoginIP);
    field(nullptr, r.field16);
    field(nullptr, r.field17);
    field("lastLoginTime", r.lastLoginTime);
    field("currentIP", r.currentIP);
    field(nullptr, r.field20);
    field("lootGold", r.lootGold);
    field("lootElixir", r.lootElixir);
    field("lootDarkElixir", r.lootDarkElixir);
    field("combatTimes", r.combatTimes);
    field("searchTimes", r.searchTimes);
    field("GoldForWall", r.GoldForWall);
    field("ElixirForWall", r.ElixirForWall);
    field("GoldForBuilding", r.GoldForBuilding);
    field("ElxirForBuilding", r.ElxirForBuilding);
    field("DarkElixirForBuilding", r.DarkElixirForBuilding);
}

inline void Describe(Is<SLoginInfo> auto& r, auto&& field)
{
    field("account", r.account);
    field("password", r.password);
    field("field3", r.field3);
    field("version", r.version);
    field("clientKey", r.clientKey);
    field("field6", r.field6);
}

inline void Describe(Is<SRegisterInfo> auto& r, auto&& field)
{
    field("account", r.account);
    field("password", r.password);
    field("field3", r.field3);
    field("email", r.email);
    field("QQ", r.QQ);
    field("field6", r.field6);
    field("version", r.version);
    field("clientKey", r.clientKey);
    field("field9", r.field9);
    field("field10", r.field10);
}

inline void Describe(Is<SDropSchemeRequest> auto& r, auto&& field)
{
    field("field1", r.field1);
    field("matchKind", r.matchKind);
    field("inactive", r.inactive);
    field("dropPoints", r.dropPoints);
    field("groupWeights", r.groupWeights);
    field("field6", r.field6);
    field("options", r.options);
}

inline void Describe(Is<SDropSchemeResponse> auto& r, auto&& field)
{
    field("scheme", r.scheme);
    field("sides", r.sides);
    field("points", r.points);
    field("extra", r.extra);
}

} // namespace ProtocolGameServer
