#include "assistant/settings/SettingsJson.h"

#include <json/reader.h>
#include <json/writer.h>

#include <concepts>
#include <memory>
#include <type_traits>

namespace Ravelin {
namespace {

// ---- Names of the JSON forms -------------------------------------------------------------------

template <class T>
constexpr const char* kRecordName = nullptr;
template <> constexpr const char* kRecordName<SCOCSettings> = "SCOCSettings";
template <> constexpr const char* kRecordName<SSetting_Donate> = "SSetting_Donate";
template <> constexpr const char* kRecordName<SDonateInfo> = "SDonateInfo";
template <> constexpr const char* kRecordName<SSetting_Training> = "SSetting_Training";
template <> constexpr const char* kRecordName<SMillitryTrainingInfo> = "SMillitryTrainingInfo";
template <> constexpr const char* kRecordName<SBoostPeriodInfo> = "SBoostPeriodInfo";
template <> constexpr const char* kRecordName<SBuildingPos> = "SBuildingPos";
template <> constexpr const char* kRecordName<SSetting_match> = "SSetting_match";
template <> constexpr const char* kRecordName<SDefenseInfo> = "SDefenseInfo";
template <> constexpr const char* kRecordName<SETHBatch> = "SETHBatch";
template <> constexpr const char* kRecordName<SSetting_combat> = "SSetting_combat";
template <> constexpr const char* kRecordName<SCombatDropSetting> = "SCombatDropSetting";
template <> constexpr const char* kRecordName<SSetting_TuneParams> = "SSetting_TuneParams";
template <> constexpr const char* kRecordName<SPolicyParams> = "SPolicyParams";
template <> constexpr const char* kRecordName<SSetting_upgrade> = "SSetting_upgrade";
template <> constexpr const char* kRecordName<SSetting_System> = "SSetting_System";

template <class T>
concept Record = kRecordName<T> != nullptr;

// Maps are named after the type of their values.
template <class T>
constexpr const char* kMapName = nullptr;
template <> constexpr const char* kMapName<std::int32_t> = "mapIntInt";
template <> constexpr const char* kMapName<SMillitryTrainingInfo> = "mapMillitryTrainingInfo";
template <> constexpr const char* kMapName<SBuildingPos> = "mapBuildingPos";
template <> constexpr const char* kMapName<SPolicyParams> = "mapTroopParams";

constexpr const char* kListName = "vectorDonateInfo";
constexpr const char* kBuildingTypeName = "EBuildingType";

// ---- Field tables: one line per field, in record order, used by both directions ----------------

template <class Self, class Plain>
concept Is = std::same_as<std::remove_const_t<Self>, Plain>;

void Describe(Is<SCOCSettings> auto& r, auto&& field)
{
    field("version", r.version);
    field("autoGather", r.autoGather);
    field("autoRequireReinforce", r.autoRequireReinforce);
    field("autoDonate", r.autoDonate);
    field("trainningTroops", r.trainningTroops);
    field("noMatch", r.noMatch);
    field("matchOnly", r.matchOnly);
    field("matchCombat", r.matchCombat);
    field("soundAlert", r.soundAlert);
    field("playSoundBeforeCombat", r.playSoundBeforeCombat);
    field("randomWait", r.randomWait);
    field("randomWaitSeconds", r.randomWaitSeconds);
    field("pickBuildings", r.pickBuildings);
    field("donate", r.donate);
    field("training", r.training);
    field("match", r.match);
    field("combat", r.combat);
    field("tune", r.tune);
    field("upgrade", r.upgrade);
    field("sys", r.sys);
}

void Describe(Is<SSetting_Donate> auto& r, auto&& field)
{
    field("donateAlwaysCheck", r.donateAlwaysCheck);
    field("donateNoForClan", r.donateNoForClan);
    field("donateNoForAllBut", r.donateNoForAllBut);
    field("handleJoinClanRequest", r.handleJoinClanRequest);
    field("handleType", r.handleType);
    field("donateSetting", r.donateSetting);
}

void Describe(Is<SDonateInfo> auto& r, auto&& field)
{
    field("troop", r.troop);
    field("provide", r.provide);
    field("notRecog", r.notRecog);
    field("notRequire", r.notRequire);
    field("anything", r.anything);
    field("clan", r.clan);
    field("defense", r.defense);
    field("skipStar", r.skipStar);
    field("longRange", r.longRange);
    field("airForce", r.airForce);
    field("farming", r.farming);
}

void Describe(Is<SSetting_Training> auto& r, auto&& field)
{
    field("totalUnitCount", r.totalUnitCount);
    field("trainingInfoes", r.trainingInfoes);
    field("enableBoost", r.enableBoost);
    field("enableLayoutBoost", r.enableLayoutBoost);
    field("enableBoostAllSame", r.enableBoostAllSame);
    field("boostPeriod0", r.boostPeriod0);
    field("boostPeriod1", r.boostPeriod1);
    field("startMatchForce", r.startMatchForce);
    field("waitBK", r.waitBK);
    field("waitAQ", r.waitAQ);
}

void Describe(Is<SMillitryTrainingInfo> auto& r, auto&& field)
{
    field("mType", r.mType);
    field("specialCount", r.specialCount);
    field("specialUnit", r.specialUnit);
    field("restUnit", r.restUnit);
    field("specCount2", r.specCount2);
    field("specUnit2", r.specUnit2);
}

void Describe(Is<SBoostPeriodInfo> auto& r, auto&& field)
{
    field("startTime", r.startTime);
    field("endTime", r.endTime);
    field("enable", r.enable);
}

void Describe(Is<SBuildingPos> auto& r, auto&& field)
{
    field("x", r.x);
    field("y", r.y);
}

void Describe(Is<SSetting_match> auto& r, auto&& field)
{
    field("matchResource", r.matchResource);
    field("resTrophiesLow", r.resTrophiesLow);
    field("resTrophiesHigh", r.resTrophiesHigh);
    field("skipActiveOpponent", r.skipActiveOpponent);
    field("resourcePriority", r.resourcePriority);
    field("resConditionType", r.resConditionType);
    field("goldMatch", r.goldMatch);
    field("elixirMatch", r.elixirMatch);
    field("darkElixirMatch", r.darkElixirMatch);
    field("goldAndElixirMatch", r.goldAndElixirMatch);
    field("bothGoldAndElixirMatch", r.bothGoldAndElixirMatch);
    field("goldAndElixirMatchInActive", r.goldAndElixirMatchInActive);
    field("darkElixirMatchInActive", r.darkElixirMatchInActive);
    field("skipBorderDistanceInActive", r.skipBorderDistanceInActive);
    field("borderDistanceInActive", r.borderDistanceInActive);
    field("attackNewlyInActive", r.attackNewlyInActive);
    field("discountConditions", r.discountConditions);
    field("resDiscount", r.resDiscount);
    field("skipDefense", r.skipDefense);
    field("matchTownHallOutside", r.matchTownHallOutside);
    field("ethTrophiesLow", r.ethTrophiesLow);
    field("ethTrophiesHigh", r.ethTrophiesHigh);
    field("borderDistance", r.borderDistance);
    field("trophiesETH", r.trophiesETH);
    field("ethBatch1", r.ethBatch1);
    field("ethBatch2", r.ethBatch2);
    field("ethBatch3", r.ethBatch3);
    field("skipTH6oclock", r.skipTH6oclock);
    field("skipXBow", r.skipXBow);
    field("skipInferno", r.skipInferno);
    field("skipInsideWalls", r.skipInsideWalls);
    field("matchTownHallLevel", r.matchTownHallLevel);
    field("thlTrophiesLow", r.thlTrophiesLow);
    field("thlTrophiesHigh", r.thlTrophiesHigh);
    field("townHallLevel", r.townHallLevel);
    field("trophiesTHLevel", r.trophiesTHLevel);
    field("skipDefenseValueTHLevel", r.skipDefenseValueTHLevel);
    field("keepCupsBelow", r.keepCupsBelow);
    field("cupsBelow", r.cupsBelow);
    field("cupsBelowUpperBound", r.cupsBelowUpperBound);
    field("priorityUseKingQueen", r.priorityUseKingQueen);
    field("restartCOC", r.restartCOC);
    field("atTooManySearches", r.atTooManySearches);
    field("tooManyMatches", r.tooManyMatches);
}

void Describe(Is<SDefenseInfo> auto& r, auto&& field)
{
    field("wizard6", r.wizard6);
    field("wizard7", r.wizard7);
    field("wizard8", r.wizard8);
    field("mortar6", r.mortar6);
    field("mortar7", r.mortar7);
    field("mortar8", r.mortar8);
    field("xbow1", r.xbow1);
    field("xbow2", r.xbow2);
    field("xbow3", r.xbow3);
    field("xbow4", r.xbow4);
    field("inferno1", r.inferno1);
    field("inferno2", r.inferno2);
    field("inferno3", r.inferno3);
    field("wall6", r.wall6);
    field("wall7", r.wall7);
    field("wall8", r.wall8);
    field("wall9", r.wall9);
    field("wall10", r.wall10);
    field("wall11", r.wall11);
    field("wall12", r.wall12);
    field("BK", r.BK);
    field("AQ", r.AQ);
    field("maxBareValue", r.maxBareValue);
    field("maxBareValueInActive", r.maxBareValueInActive);
}

void Describe(Is<SETHBatch> auto& r, auto&& field)
{
    field("giant", r.giant);
    field("barbarian", r.barbarian);
    field("archer", r.archer);
    field("minion", r.minion);
    field("wizard", r.wizard);
    field("dropBK", r.dropBK);
    field("dropAQ", r.dropAQ);
    field("dropCastle", r.dropCastle);
    field("dropRage", r.dropRage);
    field("dropHealing", r.dropHealing);
    field("maxTroops", r.maxTroops);
    field("abortAtSuccess", r.abortAtSuccess);
}

void Describe(Is<SSetting_combat> auto& r, auto&& field)
{
    field("activeDropSetting", r.activeDropSetting);
    field("inactiveDropSetting", r.inactiveDropSetting);
    field("ethDropSetting", r.ethDropSetting);
    field("bkDropTime", r.bkDropTime);
    field("bkSkillCondition", r.bkSkillCondition);
    field("aqDropTime", r.aqDropTime);
    field("aqSkillCondition", r.aqSkillCondition);
    field("castleDropTime", r.castleDropTime);
    field("leaveCombatInAdvance", r.leaveCombatInAdvance);
    field("leaveCombatSeconds", r.leaveCombatSeconds);
    field("leaveCombatInAdvanceLowLoot", r.leaveCombatInAdvanceLowLoot);
    field("leaveCombatLoot", r.leaveCombatLoot);
    field("leftGoldRatio", r.leftGoldRatio);
    field("leftElixirRatio", r.leftElixirRatio);
    field("leftDarkElixirRatio", r.leftDarkElixirRatio);
    field("leaveCombatOnlyUnderWin", r.leaveCombatOnlyUnderWin);
    field("dropAlongRedLine", r.dropAlongRedLine);
    field("usePerCollector", r.usePerCollector);
}

void Describe(Is<SCombatDropSetting> auto& r, auto&& field)
{
    field("dropBK", r.dropBK);
    field("dropAQ", r.dropAQ);
    field("dropCastle", r.dropCastle);
    field("activeDropRage", r.activeDropRage);
    field("activeDropHealing", r.activeDropHealing);
    field("otherTroops", r.otherTroops);
}

void Describe(Is<SSetting_TuneParams> auto& r, auto&& field)
{
    field("policies", r.policies);
}

void Describe(Is<SPolicyParams> auto& r, auto&& field)
{
    field("troop", r.troop);
    field("startBatch", r.startBatch);
    field("subGroupCount", r.subGroupCount);
    field("maxPerDirection", r.maxPerDirection);
    field("averagePerDir", r.averagePerDir);
    field("scatter", r.scatter);
    field("delayTimeAfter", r.delayTimeAfter);
    field("minDropPerPoint", r.minDropPerPoint);
}

void Describe(Is<SSetting_upgrade> auto& r, auto&& field)
{
    field("buildingsFirst", r.buildingsFirst);
    field("autoUpgradeWalls", r.autoUpgradeWalls);
    field("upgradeWallLevel", r.upgradeWallLevel);
    field("upgradeWallsUseGold", r.upgradeWallsUseGold);
    field("upgradeWallLevelElixir", r.upgradeWallLevelElixir);
    field("upgradeWallsUseElixir", r.upgradeWallsUseElixir);
    field("autoUpgradeBuildings", r.autoUpgradeBuildings);
    field("enableLayoutUpgrade", r.enableLayoutUpgrade);
    field("reserveGold", r.reserveGold);
    field("reserveElixir", r.reserveElixir);
    field("reserveDarkElixir", r.reserveDarkElixir);
    field("reserveIdleBuilder", r.reserveIdleBuilder);
    field("autoRearmReload", r.autoRearmReload);
}

void Describe(Is<SSetting_System> auto& r, auto&& field)
{
    field("christmasVersion", r.christmasVersion);
    field("restartBSAtWhiteScreen", r.restartBSAtWhiteScreen);
    field("delayTimeHook", r.delayTimeHook);
    field("delayTimeEnterGame", r.delayTimeEnterGame);
    field("timeShrinkGameScene", r.timeShrinkGameScene);
    field("whiteScreenDelayTime", r.whiteScreenDelayTime);
    field("anotherDeviceDelayTime", r.anotherDeviceDelayTime);
    field("screenshotMatch", r.screenshotMatch);
    field("screenshotAfterCombat", r.screenshotAfterCombat);
    field("screenshotDefenseSkipped", r.screenshotDefenseSkipped);
    field("screenshotAbnormal", r.screenshotAbnormal);
    field("autoCleanScreenshot", r.autoCleanScreenshot);
    field("daysScreenshotKept", r.daysScreenshotKept);
}

// ---- Writing -----------------------------------------------------------------------------------

void Write(Json::Value& slot, std::int32_t value) { slot = value; }
void Write(Json::Value& slot, bool value) { slot = value; }
void Write(Json::Value& slot, EBuildingType value)
{
    slot[kBuildingTypeName] = static_cast<std::int32_t>(value);
}
template <Record R>
void Write(Json::Value& slot, const R& record);
template <class V>
void Write(Json::Value& slot, const Tamsel::Map<std::int32_t, V>& map);
void Write(Json::Value& slot, const DonateInfoList& list);

template <Record R>
void Write(Json::Value& slot, const R& record)
{
    Json::Value& fields = slot[kRecordName<R>];
    Describe(record, [&](const char* key, const auto& member) { Write(fields[key], member); });
}

template <class V>
void Write(Json::Value& slot, const Tamsel::Map<std::int32_t, V>& map)
{
    Json::Value& elements = slot[kMapName<V>]; // stays null when the map is empty
    for (const auto& [key, value] : map) {
        Json::Value element(Json::objectValue);
        element["first"] = key;
        Write(element["second"], value);
        elements.append(std::move(element));
    }
}

void Write(Json::Value& slot, const DonateInfoList& list)
{
    Json::Value& elements = slot[kListName];
    for (const SDonateInfo& rule : list) {
        Json::Value element(Json::objectValue);
        Write(element, rule);
        elements.append(std::move(element));
    }
}

// ---- Reading -----------------------------------------------------------------------------------

[[noreturn]] void DataError(const char* what, const char* expected)
{
    throw Json::LogicError(std::string(what) + ": expected " + expected);
}

const Json::Value& ObjectMember(const Json::Value& object, const char* what, const char* member)
{
    if (!object.isObject())
        DataError(what, "an object");
    return object[member];
}

bool TruthOf(const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue: return false;
    case Json::booleanValue: return value.asBool();
    case Json::intValue: return value.asLargestInt() != 0;
    case Json::uintValue: return value.asLargestUInt() != 0;
    case Json::realValue: return value.asDouble() != 0.0;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        return value.getString(&begin, &end) && begin != end;
    }
    case Json::arrayValue:
    case Json::objectValue: return !value.empty();
    }
    return false;
}

// Every Read but the one of EBuildingType is called only for a value that is not null.
void Read(const Json::Value& value, std::int32_t& out) { out = value.asInt(); }
void Read(const Json::Value& value, bool& out) { out = TruthOf(value); }
void Read(const Json::Value& value, EBuildingType& out)
{
    out = static_cast<EBuildingType>(
        value.isNull() ? 0 : ObjectMember(value, "mType", kBuildingTypeName).asInt());
}
template <Record R>
void Read(const Json::Value& value, R& record);
template <class V>
void Read(const Json::Value& value, Tamsel::Map<std::int32_t, V>& map);
void Read(const Json::Value& value, DonateInfoList& list);

template <class T>
void ReadMember(const Json::Value& object, const char* key, T& member)
{
    const Json::Value& value = object[key];
    if (!value.isNull() || std::is_same_v<T, EBuildingType>)
        Read(value, member);
}

template <Record R>
void Read(const Json::Value& value, R& record)
{
    const Json::Value& fields = ObjectMember(value, kRecordName<R>, kRecordName<R>);
    if (fields.isNull())
        return;
    if (!fields.isObject())
        DataError(kRecordName<R>, "an object");
    Describe(record, [&](const char* key, auto& member) { ReadMember(fields, key, member); });
}

const Json::Value& ArrayMember(const Json::Value& value, const char* name)
{
    const Json::Value& elements = ObjectMember(value, name, name);
    if (!elements.isNull() && !elements.isArray())
        DataError(name, "an array");
    return elements;
}

template <class V>
void Read(const Json::Value& value, Tamsel::Map<std::int32_t, V>& map)
{
    for (const Json::Value& element : ArrayMember(value, kMapName<V>)) {
        const Json::Value& first = ObjectMember(element, kMapName<V>, "first");
        if (first.isNull())
            DataError(kMapName<V>, "a \"first\" key in every element");
        const std::int32_t key = first.asInt();
        V entry{};
        ReadMember(element, "second", entry);
        map[key] = std::move(entry);
    }
}

void Read(const Json::Value& value, DonateInfoList& list)
{
    for (const Json::Value& element : ArrayMember(value, kListName)) {
        SDonateInfo rule{};
        Read(element, rule);
        list.push_back(rule);
    }
}

template <class T>
Json::Value& ToJsonOf(Json::Value& node, const T& value)
{
    Write(node, value);
    return node;
}

template <class T>
const Json::Value& FromJsonOf(const Json::Value& node, T& value)
{
    if (!node.isNull() || std::is_same_v<T, EBuildingType>)
        Read(node, value);
    return node;
}

} // namespace

#define RAVELIN_SETTINGS_JSON(Type)                                                                \
    Json::Value& ToJson(Json::Value& node, const Type& value) { return ToJsonOf(node, value); }     \
    const Json::Value& FromJson(const Json::Value& node, Type& value)                              \
    {                                                                                              \
        return FromJsonOf(node, value);                                                            \
    }

RAVELIN_SETTINGS_JSON(SCOCSettings)
RAVELIN_SETTINGS_JSON(SSetting_Donate)
RAVELIN_SETTINGS_JSON(SDonateInfo)
RAVELIN_SETTINGS_JSON(DonateInfoList)
RAVELIN_SETTINGS_JSON(SSetting_Training)
RAVELIN_SETTINGS_JSON(SMillitryTrainingInfo)
RAVELIN_SETTINGS_JSON(MapMillitryTrainingInfo)
RAVELIN_SETTINGS_JSON(EBuildingType)
RAVELIN_SETTINGS_JSON(SBoostPeriodInfo)
RAVELIN_SETTINGS_JSON(SBuildingPos)
RAVELIN_SETTINGS_JSON(MapBuildingPos)
RAVELIN_SETTINGS_JSON(SSetting_match)
RAVELIN_SETTINGS_JSON(SDefenseInfo)
RAVELIN_SETTINGS_JSON(SETHBatch)
RAVELIN_SETTINGS_JSON(SSetting_combat)
RAVELIN_SETTINGS_JSON(SCombatDropSetting)
RAVELIN_SETTINGS_JSON(MapIntInt)
RAVELIN_SETTINGS_JSON(SSetting_TuneParams)
RAVELIN_SETTINGS_JSON(SPolicyParams)
RAVELIN_SETTINGS_JSON(MapTroopParams)
RAVELIN_SETTINGS_JSON(SSetting_upgrade)
RAVELIN_SETTINGS_JSON(SSetting_System)

#undef RAVELIN_SETTINGS_JSON

std::string ToCompactJson(const Json::Value& root)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    return Json::writeString(builder, root);
}

bool ParseJson(std::string_view text, Json::Value& root, std::string& errors)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

} // namespace Ravelin
