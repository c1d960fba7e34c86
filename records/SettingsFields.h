#pragma once

#include "records/SettingsRecords.h"

#include <concepts>
#include <type_traits>

// The fields of every settings record: one line per field, in declared order, with the field's
// name. Each table serves every form a record takes (the JSON of the settings file, the byte form
// the server's market carries), so a field is added or moved in one place.
//
//   Describe(record, [](const char* name, auto& member) { ... });
//
// The record may be const or not; the callable sees each member with the record's constness.
namespace Ravelin {

template <class Self, class Plain>
concept Is = std::same_as<std::remove_const_t<Self>, Plain>;

inline void Describe(Is<SCOCSettings> auto& r, auto&& field)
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

inline void Describe(Is<SSetting_Donate> auto& r, auto&& field)
{
    field("donateAlwaysCheck", r.donateAlwaysCheck);
    field("donateNoForClan", r.donateNoForClan);
    field("donateNoForAllBut", r.donateNoForAllBut);
    field("handleJoinClanRequest", r.handleJoinClanRequest);
    field("handleType", r.handleType);
    field("donateSetting", r.donateSetting);
}

inline void Describe(Is<SDonateInfo> auto& r, auto&& field)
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

inline void Describe(Is<SSetting_Training> auto& r, auto&& field)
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

inline void Describe(Is<SMillitryTrainingInfo> auto& r, auto&& field)
{
    field("mType", r.mType);
    field("specialCount", r.specialCount);
    field("specialUnit", r.specialUnit);
    field("restUnit", r.restUnit);
    field("specCount2", r.specCount2);
    field("specUnit2", r.specUnit2);
}

inline void Describe(Is<SBoostPeriodInfo> auto& r, auto&& field)
{
    field("startTime", r.startTime);
    field("endTime", r.endTime);
    field("enable", r.enable);
}

inline void Describe(Is<SBuildingPos> auto& r, auto&& field)
{
    field("x", r.x);
    field("y", r.y);
}

inline void Describe(Is<SSetting_match> auto& r, auto&& field)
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

inline void Describe(Is<SDefenseInfo> auto& r, auto&& field)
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

inline void Describe(Is<SETHBatch> auto& r, auto&& field)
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

inline void Describe(Is<SSetting_combat> auto& r, auto&& field)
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

inline void Describe(Is<SCombatDropSetting> auto& r, auto&& field)
{
    field("dropBK", r.dropBK);
    field("dropAQ", r.dropAQ);
    field("dropCastle", r.dropCastle);
    field("activeDropRage", r.activeDropRage);
    field("activeDropHealing", r.activeDropHealing);
    field("otherTroops", r.otherTroops);
}

inline void Describe(Is<SSetting_TuneParams> auto& r, auto&& field)
{
    field("policies", r.policies);
}

inline void Describe(Is<SPolicyParams> auto& r, auto&& field)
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

inline void Describe(Is<SSetting_upgrade> auto& r, auto&& field)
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

inline void Describe(Is<SSetting_System> auto& r, auto&& field)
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

} // namespace Ravelin
