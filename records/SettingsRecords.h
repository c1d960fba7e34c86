#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

// The player's settings. Every member name is also its key in the settings file, letter for letter,
// misspellings included ("trainningTroops", "trainingInfoes", "SMillitryTrainingInfo"): files
// written by earlier versions depend on them.
namespace Ravelin {

// Troop type numbers: the settings, the donation rules, the drop tuning and the application's troop
// lists all use this numbering.
enum ETroopType : std::int32_t {
    eBarbarian = 0,
    eArcher = 1,
    eGiant = 2,
    eGoblin = 3,
    eWallBreaker = 4,
    eBalloon = 5,
    eWizard = 6,
    eHealer = 7,
    eDragon = 8,
    ePEKKA = 9,
    eMinion = 10,
    eHogRider = 11,
    eValkyrie = 12,
    eGolem = 13,
    eWitch = 14,
    eLavaHound = 15,
};
constexpr std::int32_t kTroopTypeCount = 16;

// Building kinds. The training table uses 0 to 10 for the training buildings; the attack map gives
// the numbers it interprets names of their own.
enum EBuildingType : std::int32_t {};

// One donation rule: whether `troop` is given, and the kinds of request it answers.
struct SDonateInfo {
    std::int32_t troop = 0;
    bool provide = false;
    bool notRecog = false;
    bool notRequire = false;
    bool anything = false;
    bool clan = false;
    bool defense = false;
    bool skipStar = false;
    bool longRange = false;
    bool airForce = false;
    bool farming = false;

    bool operator==(const SDonateInfo&) const = default;
};
using DonateInfoList = Tamsel::Vector<SDonateInfo>;

struct SSetting_Donate {
    bool donateAlwaysCheck = true;
    bool donateNoForClan = false;
    bool donateNoForAllBut = false;
    bool handleJoinClanRequest = false;
    std::int32_t handleType = 0;
    DonateInfoList donateSetting;

    bool operator==(const SSetting_Donate&) const = default;
};

// One training building.
struct SMillitryTrainingInfo {
    EBuildingType mType{};
    std::int32_t specialCount = 0;
    std::int32_t specialUnit = 0;
    std::int32_t restUnit = 0;
    std::int32_t specCount2 = 0;
    std::int32_t specUnit2 = 0;

    bool operator==(const SMillitryTrainingInfo&) const = default;
};
using MapMillitryTrainingInfo = Tamsel::Map<std::int32_t, SMillitryTrainingInfo>;

struct SBoostPeriodInfo {
    std::int32_t startTime = 0;
    std::int32_t endTime = 0;
    bool enable = false;

    bool operator==(const SBoostPeriodInfo&) const = default;
};

struct SSetting_Training {
    std::int32_t totalUnitCount = 7;
    MapMillitryTrainingInfo trainingInfoes;
    bool enableBoost = false;
    bool enableLayoutBoost = false;
    bool enableBoostAllSame = true;
    SBoostPeriodInfo boostPeriod0;
    SBoostPeriodInfo boostPeriod1;
    std::int32_t startMatchForce = 0;
    bool waitBK = false;
    bool waitAQ = false;

    bool operator==(const SSetting_Training&) const = default;
};

struct SBuildingPos {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const SBuildingPos&) const = default;
};
using MapBuildingPos = Tamsel::Map<std::int32_t, SBuildingPos>;

// Weights of the defences that make a base be skipped, and their limits.
struct SDefenseInfo {
    std::int32_t wizard6 = 1;
    std::int32_t wizard7 = 2;
    std::int32_t wizard8 = 4;
    std::int32_t mortar6 = 2;
    std::int32_t mortar7 = 3;
    std::int32_t mortar8 = 4;
    std::int32_t xbow1 = 3;
    std::int32_t xbow2 = 4;
    std::int32_t xbow3 = 6;
    std::int32_t xbow4 = 7;
    std::int32_t inferno1 = 8;
    std::int32_t inferno2 = 10;
    std::int32_t inferno3 = 12;
    std::int32_t wall6 = 1;
    std::int32_t wall7 = 2;
    std::int32_t wall8 = 4;
    std::int32_t wall9 = 6;
    std::int32_t wall10 = 8;
    std::int32_t wall11 = 10;
    std::int32_t wall12 = 12;
    std::int32_t BK = 1;
    std::int32_t AQ = 2;
    std::int32_t maxBareValue = 10;
    std::int32_t maxBareValueInActive = 0;

    bool operator==(const SDefenseInfo&) const = default;
};

// One troop batch of the attack on a town hall outside the walls.
struct SETHBatch {
    std::int32_t giant = 5;
    std::int32_t barbarian = 15;
    std::int32_t archer = 10;
    std::int32_t minion = 0;
    std::int32_t wizard = 0;
    bool dropBK = false;
    bool dropAQ = false;
    bool dropCastle = false;
    bool dropRage = false;
    bool dropHealing = false;
    std::int32_t maxTroops = 0;
    bool abortAtSuccess = false;

    bool operator==(const SETHBatch&) const = default;
};

struct SSetting_match {
    bool matchResource = true;
    std::int32_t resTrophiesLow = 0;
    std::int32_t resTrophiesHigh = 5000;
    bool skipActiveOpponent = false;
    std::int32_t resourcePriority = 0;
    std::int32_t resConditionType = 0;
    std::int32_t goldMatch = 0;
    std::int32_t elixirMatch = 0;
    std::int32_t darkElixirMatch = 0;
    std::int32_t goldAndElixirMatch = 0;
    std::int32_t bothGoldAndElixirMatch = 130000;
    std::int32_t goldAndElixirMatchInActive = 280000;
    std::int32_t darkElixirMatchInActive = 0;
    bool skipBorderDistanceInActive = true;
    std::int32_t borderDistanceInActive = 11;
    bool attackNewlyInActive = false;
    bool discountConditions = true;
    std::int32_t resDiscount = 5;
    SDefenseInfo skipDefense;
    bool matchTownHallOutside = false;
    std::int32_t ethTrophiesLow = 0;
    std::int32_t ethTrophiesHigh = 5000;
    std::int32_t borderDistance = 8;
    std::int32_t trophiesETH = 0;
    SETHBatch ethBatch1;
    SETHBatch ethBatch2;
    SETHBatch ethBatch3;
    bool skipTH6oclock = false;
    bool skipXBow = true;
    bool skipInferno = true;
    bool skipInsideWalls = true;
    bool matchTownHallLevel = false;
    std::int32_t thlTrophiesLow = 0;
    std::int32_t thlTrophiesHigh = 5000;
    std::int32_t townHallLevel = 0;
    std::int32_t trophiesTHLevel = 0;
    std::int32_t skipDefenseValueTHLevel = 0;
    bool keepCupsBelow = false;
    std::int32_t cupsBelow = 2000;
    std::int32_t cupsBelowUpperBound = 200;
    bool priorityUseKingQueen = false;
    bool restartCOC = false;
    bool atTooManySearches = false;
    std::int32_t tooManyMatches = 100;

    bool operator==(const SSetting_match&) const = default;
};

using MapIntInt = Tamsel::Map<std::int32_t, std::int32_t>;

// What to deploy in one kind of attack (active base, inactive base, town hall outside).
struct SCombatDropSetting {
    bool dropBK = true;
    bool dropAQ = true;
    bool dropCastle = true;
    std::int32_t activeDropRage = 0;
    std::int32_t activeDropHealing = 0;
    MapIntInt otherTroops; // troop type number -> count

    bool operator==(const SCombatDropSetting&) const = default;
};

struct SSetting_combat {
    SCombatDropSetting activeDropSetting;
    SCombatDropSetting inactiveDropSetting;
    SCombatDropSetting ethDropSetting;
    std::int32_t bkDropTime = 0;
    std::int32_t bkSkillCondition = 1;
    std::int32_t aqDropTime = 1;
    std::int32_t aqSkillCondition = 7;
    std::int32_t castleDropTime = 0;
    bool leaveCombatInAdvance = true;
    std::int32_t leaveCombatSeconds = 30;
    bool leaveCombatInAdvanceLowLoot = false;
    std::int32_t leaveCombatLoot = 10000;
    std::int32_t leftGoldRatio = 1;
    std::int32_t leftElixirRatio = 1;
    std::int32_t leftDarkElixirRatio = 100;
    bool leaveCombatOnlyUnderWin = true;
    bool dropAlongRedLine = true;
    bool usePerCollector = true;

    bool operator==(const SSetting_combat&) const = default;
};

// How one troop type is deployed.
struct SPolicyParams {
    std::int32_t troop = 0;
    std::int32_t startBatch = 0;
    std::int32_t subGroupCount = 1;
    std::int32_t maxPerDirection = 20;
    bool averagePerDir = false;
    bool scatter = false;
    std::int32_t delayTimeAfter = 300; // milliseconds
    std::int32_t minDropPerPoint = 1;

    bool operator==(const SPolicyParams&) const = default;
};
using MapTroopParams = Tamsel::Map<std::int32_t, SPolicyParams>;

struct SSetting_TuneParams {
    MapTroopParams policies; // by position in the drop-priority list, 0 first

    bool operator==(const SSetting_TuneParams&) const = default;
};

struct SSetting_upgrade {
    bool buildingsFirst = true;
    bool autoUpgradeWalls = false;
    std::int32_t upgradeWallLevel = 2;
    bool upgradeWallsUseGold = false;
    std::int32_t upgradeWallLevelElixir = 0;
    bool upgradeWallsUseElixir = false;
    bool autoUpgradeBuildings = false;
    bool enableLayoutUpgrade = false;
    std::int32_t reserveGold = 500000;
    std::int32_t reserveElixir = 500000;
    std::int32_t reserveDarkElixir = 1000;
    std::int32_t reserveIdleBuilder = 1;
    bool autoRearmReload = true;

    bool operator==(const SSetting_upgrade&) const = default;
};

struct SSetting_System {
    bool christmasVersion = false;
    bool restartBSAtWhiteScreen = false;
    std::int32_t delayTimeHook = 30;
    std::int32_t delayTimeEnterGame = 60;
    std::int32_t timeShrinkGameScene = 5;
    std::int32_t whiteScreenDelayTime = 35;
    std::int32_t anotherDeviceDelayTime = 2;
    bool screenshotMatch = true;
    bool screenshotAfterCombat = true;
    bool screenshotDefenseSkipped = false;
    bool screenshotAbnormal = true;
    bool autoCleanScreenshot = true;
    std::int32_t daysScreenshotKept = 5;

    bool operator==(const SSetting_System&) const = default;
};

struct SCOCSettings {
    std::int32_t version = 0; // format version of the record, not of the file
    bool autoGather = true;
    bool autoRequireReinforce = true;
    bool autoDonate = true;
    bool trainningTroops = true;
    bool noMatch = false;
    bool matchOnly = false;
    bool matchCombat = true;
    bool soundAlert = true;
    bool playSoundBeforeCombat = false;
    bool randomWait = false;
    std::int32_t randomWaitSeconds = 2;
    MapBuildingPos pickBuildings;
    SSetting_Donate donate;
    SSetting_Training training;
    SSetting_match match;
    SSetting_combat combat;
    SSetting_TuneParams tune;
    SSetting_upgrade upgrade;
    SSetting_System sys;

    bool operator==(const SCOCSettings&) const = default;
};

} // namespace Ravelin
