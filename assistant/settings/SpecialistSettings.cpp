#include "assistant/settings/SpecialistSettings.h"

#include "assistant/settings/SettingsDefaults.h"

#include <array>

namespace Ravelin {

namespace {

// What every generated setting starts from, whatever the choices.
void SetBaseValues(SCOCSettings& s)
{
    SSetting_match& m = s.match;
    SDefenseInfo& d = m.skipDefense;
    s.training.startMatchForce = 0;
    m.matchResource = true;
    m.resTrophiesLow = 0;
    m.resTrophiesHigh = 5000;
    m.resConditionType = 0;
    m.skipActiveOpponent = false;
    m.goldMatch = 0;
    m.elixirMatch = 0;
    m.darkElixirMatch = 0;
    m.goldAndElixirMatch = 0;
    m.bothGoldAndElixirMatch = 130000;
    m.goldAndElixirMatchInActive = 260000;
    m.darkElixirMatchInActive = 0;
    m.skipBorderDistanceInActive = true;
    m.borderDistanceInActive = 11;
    m.attackNewlyInActive = false;
    m.resourcePriority = 0;
    d.maxBareValue = 10;
    d.maxBareValueInActive = 0;
    d.wall6 = 1;
    d.wall7 = 2;
    d.wall8 = 4;
    d.wall9 = 6;
    m.matchTownHallOutside = false;
    m.ethTrophiesLow = 0;
    m.ethTrophiesHigh = 5000;
    m.borderDistance = 8;
    m.trophiesETH = 0;
    m.skipTH6oclock = false;
    m.skipXBow = true;
    m.skipInferno = true;
    m.skipInsideWalls = true;
    m.matchTownHallLevel = false;
    m.thlTrophiesLow = 0;
    m.thlTrophiesHigh = 5000;
    m.townHallLevel = 0;
    m.trophiesTHLevel = 0;
    m.skipDefenseValueTHLevel = 0;
    m.discountConditions = false;
    m.resDiscount = 5;
    m.keepCupsBelow = false;
    m.cupsBelow = 630;
    m.cupsBelowUpperBound = 350;
    s.combat.usePerCollector = true;
}

// The trophy band and the collector drop of each level; the low levels cannot use dark elixir.
void SetTrophiesByLevel(SCOCSettings& s, std::int32_t level, std::int32_t& prefer)
{
    static constexpr std::array<std::int32_t, 6> kCupsBelow = {530, 630, 730, 830, 1330, 1530};
    if (level < 0 || level >= static_cast<std::int32_t>(kCupsBelow.size()))
        return;
    s.match.cupsBelow = kCupsBelow[static_cast<std::size_t>(level)];
    if (level <= eLevel6 && prefer == ePreferGoldElixirDark)
        prefer = ePreferGoldElixir;
    if (level <= eLevel7)
        s.combat.usePerCollector = false;
    if (level == eLevel9)
        s.match.cupsBelowUpperBound = 350;
    if (level == eLevel10)
        s.match.cupsBelowUpperBound = 450;
}

// Barracks 1 to 4 train giants, wall breakers and archers; nothing else is trained by number.
void SetTrainingTable(SCOCSettings& s)
{
    struct SRow {
        std::int32_t specialCount, specialUnit, restUnit;
    };
    static constexpr std::array<SRow, 4> kBarracks = {{{6, 5, 1}, {5, 3, 1}, {5, 3, 2}, {0, 0, 2}}};
    for (std::int32_t key = 0; key <= 10; ++key) {
        const SRow row = key < 4 ? kBarracks[static_cast<std::size_t>(key)] : SRow{0, 0, 0};
        SMillitryTrainingInfo& info = s.training.trainingInfoes[key];
        info.mType = static_cast<EBuildingType>(key);
        info.specialCount = row.specialCount;
        info.specialUnit = row.specialUnit;
        info.restUnit = row.restUnit;
        info.specCount2 = 0;
        info.specUnit2 = 0;
    }
}

void SetByPreference(SCOCSettings& s, std::int32_t level, std::int32_t prefer)
{
    SSetting_match& m = s.match;
    switch (prefer) {
    case ePreferGoldElixir:
        m.keepCupsBelow = true;
        SetTrainingTable(s);
        break;
    case ePreferGoldElixirDark:
        m.cupsBelow += 400;
        m.keepCupsBelow = true;
        if (level == eLevel9 || level == eLevel10) {
            // Dark elixir lies in the higher leagues: hunt town halls outside on the way up.
            s.training.startMatchForce = 2;
            m.goldAndElixirMatchInActive = 320000;
            m.matchTownHallOutside = true;
            m.cupsBelow = level == eLevel9 ? 2050 : 2250;
            m.cupsBelowUpperBound = 350;
            m.ethTrophiesLow = level == eLevel9 ? 1950 : 2050;
        } else {
            SetTrainingTable(s);
        }
        break;
    case ePreferTrophies:
        s.training.startMatchForce = 2;
        m.matchResource = false;
        m.matchTownHallOutside = true;
        m.matchTownHallLevel = false;
        s.combat.leaveCombatOnlyUnderWin = true;
        break;
    default:
        break;
    }
}

// How strong a base the level may take on, and how much loot is worth a fight.
void SetDefenseByLevel(SCOCSettings& s, std::int32_t level, std::int32_t stage)
{
    SSetting_match& m = s.match;
    SDefenseInfo& d = m.skipDefense;
    const bool fullTech = stage == eStageFullAttackTech;
    switch (level) {
    case eLevel5OrLess:
        d.maxBareValue = 1;
        m.skipDefenseValueTHLevel = 1;
        m.townHallLevel = 3;
        d.wall6 = 6;
        d.wall7 = 6;
        d.wall8 = 6;
        m.bothGoldAndElixirMatch = 30000;
        m.goldAndElixirMatchInActive = 60000;
        m.skipBorderDistanceInActive = false;
        m.borderDistanceInActive = 12;
        break;
    case eLevel6:
        d.maxBareValue = 1;
        m.skipDefenseValueTHLevel = 1;
        m.townHallLevel = 3;
        d.wall6 = 3;
        d.wall7 = 6;
        d.wall8 = 6;
        m.bothGoldAndElixirMatch = 80000;
        m.skipBorderDistanceInActive = true;
        m.borderDistanceInActive = 12;
        break;
    case eLevel7:
        d.maxBareValue = stage + 2;
        m.skipDefenseValueTHLevel = stage + 1;
        m.townHallLevel = 3;
        d.wall6 = 2;
        d.wall7 = 5;
        d.wall8 = 6;
        break;
    case eLevel8:
        d.maxBareValue = stage + 3;
        m.skipDefenseValueTHLevel = 3;
        m.townHallLevel = fullTech ? 2 : 3;
        d.wall6 = 1;
        d.wall7 = 4;
        d.wall8 = 6;
        break;
    case eLevel9:
        d.maxBareValue = 2 * stage + 5;
        m.skipDefenseValueTHLevel = 5;
        m.townHallLevel = fullTech ? 1 : 2;
        d.wall6 = 0;
        m.bothGoldAndElixirMatch = 150000;
        m.goldAndElixirMatchInActive = 320000;
        break;
    case eLevel10:
        d.maxBareValue = 2 * stage + 8;
        m.skipDefenseValueTHLevel = 8;
        m.townHallLevel = fullTech ? 0 : 1;
        d.wall6 = 0;
        d.wall7 = 1;
        m.discountConditions = true;
        m.resConditionType = 1;
        m.goldAndElixirMatch = 450000;
        m.bothGoldAndElixirMatch = 180000;
        m.goldAndElixirMatchInActive = 320000;
        break;
    default:
        break;
    }
}

} // namespace

void GenerateSpecialistSettings(SCOCSettings& settings, std::int32_t level, std::int32_t stage,
                                std::int32_t& prefer)
{
    ResetSettings(settings);
    SetBaseValues(settings);
    SetTrophiesByLevel(settings, level, prefer);
    SetByPreference(settings, level, prefer);
    SetDefenseByLevel(settings, level, stage);
}

} // namespace Ravelin
