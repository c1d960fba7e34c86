// The three conditions a base is judged by: the loot it offers (with the discount of a long search,
// its owner's activity and its defences), its town hall's level, and a town hall standing outside
// the walls near the border.
#include "assistant/states/StateGameMatching.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/robot/Robot.h"
#include "assistant/states/MatchingRules.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <array>
#include <string>

using namespace MatchingRules;

namespace {

constexpr std::int32_t kBasesPerDiscountStep = 20;
constexpr float kLeastDiscount = 0.1f;
// The heroes' drop settings by the kind of attack.
constexpr std::int32_t kResourcesKind = static_cast<std::int32_t>(kResources);
constexpr std::int32_t kTownHallLevelKind = static_cast<std::int32_t>(kTownHallLevel);

// The town-hall templates, in the order they are tried, with the level each stands for.
struct STownHallTemplate {
    const char* key;
    std::int32_t level;
};
constexpr STownHallTemplate kTownHallTemplates[] = {
    {"th_10", 10}, {"th_10_bottom", 10}, {"th_9", 9}, {"th_9_2", 9}, {"th_9_bottom", 9},
    {"th_8", 8},   {"th_8_bottom", 8},   {"th_7", 7}, {"th_4_5_6", 6},
};

// The screen a town hall can stand on, less the troop bar below the base.
constexpr std::int32_t kScreenRight = 800;
constexpr std::int32_t kScreenBottom = 600;
constexpr std::int32_t kLowestBaseRow = 522;
constexpr std::int32_t kXBowReach = 110;
constexpr std::int32_t kInfernoReach = 80;
constexpr std::int32_t kWallReach = 80;
constexpr std::int32_t kMostWallsInside = 4;
constexpr std::int32_t kGridEdge = 44;

constexpr const char* kXBowViews[] = {"_ground", "_left", "_right"};
constexpr const char* kInsideWallTemplates[] = {
    "wall_6_l",  "wall_6_r",  "wall_7",    "wall_7_l",    "wall_7_r",    "wall_8",    "wall_8_l",  "wall_8_r",
    "wall_9_c",  "wall_9_l",  "wall_9_r",  "wall_10_c",   "wall_10_l",   "wall_10_r", "wall_11_c", "wall_11_l",
    "wall_11_r", "wall_11_l_2", "wall_11_r_2", "wall_12_c", "wall_12_l", "wall_12_r",
};

// A threshold of the player's, lowered by the discount, against an amount on offer.
bool Meets(std::int32_t threshold, float discount, std::int64_t amount)
{
    return static_cast<float>(threshold) * discount <= static_cast<float>(amount);
}

struct SLoot {
    std::int64_t gold = 0;
    std::int64_t elixir = 0;
    std::int64_t darkElixir = 0;
};

bool InactiveHit(const Ravelin::SSetting_match& m, float d, const SLoot& loot)
{
    return Meets(m.goldAndElixirMatchInActive, d, loot.gold + loot.elixir) &&
           Meets(m.darkElixirMatchInActive, d, loot.darkElixir);
}

// "All" (rule 0): every threshold set is met; "One": at least one is.
bool ActiveHit(const Ravelin::SSetting_match& m, float d, const SLoot& loot)
{
    const std::array<std::pair<std::int32_t, bool>, 5> tests = {{
        {m.goldMatch, Meets(m.goldMatch, d, loot.gold)},
        {m.elixirMatch, Meets(m.elixirMatch, d, loot.elixir)},
        {m.darkElixirMatch, Meets(m.darkElixirMatch, d, loot.darkElixir)},
        {m.goldAndElixirMatch, Meets(m.goldAndElixirMatch, d, loot.gold + loot.elixir)},
        {m.bothGoldAndElixirMatch,
         Meets(m.bothGoldAndElixirMatch, d, loot.gold) && Meets(m.bothGoldAndElixirMatch, d, loot.elixir)},
    }};
    const auto set = [](const auto& test) { return test.first != 0; };
    const auto met = [](const auto& test) { return test.first != 0 && test.second; };
    if (m.resConditionType == 0)
        return std::all_of(tests.begin(), tests.end(), [&](const auto& t) { return !set(t) || met(t); });
    return std::any_of(tests.begin(), tests.end(), met);
}

// Where on the grid a town hall stands, on one axis: by the near border, in the middle, by the far one.
enum class EZone { eLow, eMiddle, eHigh };

EZone ZoneOf(std::int32_t cell, std::int32_t border)
{
    if (cell <= border)
        return EZone::eLow;
    return cell >= kGridEdge - border ? EZone::eHigh : EZone::eMiddle;
}

// The part of the screen on the inner side of a town hall near the border, where walls would keep
// troops from it; kept on the screen, since a rectangle reaching past its left or top edge would
// match nothing and let any town hall through.
SRect InsideWallsArea(const cv::Point& c, EZone x, EZone y)
{
    const std::int32_t r = kWallReach;
    SRect area;
    if (x == EZone::eLow && y == EZone::eLow)
        area = {c.x - r, c.y - r, c.x + r, c.y};
    else if (x == EZone::eLow && y == EZone::eMiddle)
        area = {c.x - r, c.y - r, c.x, c.y};
    else if (x == EZone::eLow)
        area = {c.x - r, c.y - r, c.x, c.y + r};
    else if (x == EZone::eMiddle && y == EZone::eLow)
        area = {c.x, c.y - r, c.x + r, c.y};
    else if (x == EZone::eMiddle) // in the middle of both it is not near the border
        area = {c.x - r, c.y, c.x, c.y + r};
    else if (y == EZone::eLow)
        area = {c.x, c.y - r, c.x + r, c.y + r};
    else if (y == EZone::eMiddle)
        area = {c.x, c.y, c.x + r, c.y + r};
    else
        area = {c.x - r, c.y - 10, c.x + r, std::min(c.y + r, kLowestBaseRow)};
    return {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, kScreenRight),
            std::min(area.bottom, kScreenBottom)};
}

SRect AroundOnScreen(const cv::Point& c, std::int32_t reach)
{
    return {std::max(c.x - reach, 0), std::max(c.y - reach, 0), std::min(c.x + reach, kScreenRight),
            std::min(c.y + reach, kScreenBottom)};
}

} // namespace

bool StateGameMatching::_FindTownHall(Robot& robot, std::int32_t& level, SRect& hit)
{
    SRectList hits;
    for (const STownHallTemplate& candidate : kTownHallTemplates) {
        if (robot._IsSubSceneMatched(candidate.key, hits)) {
            level = candidate.level;
            hit = hits.front();
            return true;
        }
    }
    return false;
}

void StateGameMatching::_AddTownHall(Robot& robot, std::int32_t level, const cv::Point& centre,
                                     std::int32_t borderDistance)
{
    robot.combatMap.buildings.push_back({Ravelin::eTownHall, level, centre.x, centre.y, 0, 0, borderDistance});
}

bool StateGameMatching::_IsFrozenLoot(Robot& robot, const SLootReading& reading)
{
    // A game that began an attack or was started anew since is not frozen, whatever base it shows.
    if (reading != _lastLoot || robot.gameLifeSigns != _lifeSignsAtLastLoot) {
        _sameLootCount = 0;
        _lastLoot = reading;
        _lifeSignsAtLastLoot = robot.gameLifeSigns;
        return false;
    }
    if (++_sameLootCount < kFrozenLootReadings - 1)
        return false;
    _lastLoot.reset();
    _sameLootCount = 0;
    return true;
}

bool StateGameMatching::_MatchResources(Robot& robot)
{
    const Ravelin::SSetting_match& m = robot.settings.match;
    if (!m.matchResource)
        return false;
    if (!InRange(robot.trophies, m.resTrophiesLow, m.resTrophiesHigh)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "For Resources: My trophies are NOT in range.");
        return false;
    }
    if (m.discountConditions && _searchCount % kBasesPerDiscountStep == 0 && m.resDiscount > 0 && m.resDiscount < 100) {
        const std::int32_t percent = _searchCount / kBasesPerDiscountStep * m.resDiscount;
        _discount = std::max(1.0f - static_cast<float>(percent) / 100.0f, kLeastDiscount);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Resource conditions discount to: " << _discount);
    }

    const SLootReading reading = ReadLootPanel(robot);
    // A figure that cannot be read counts as none: the last base's figure would judge this one.
    robot.targetGold = reading.gold.value_or(0);
    robot.targetElixir = reading.elixir.value_or(0);
    robot.targetDarkElixir = reading.darkElixir.value_or(0);
    const SLoot loot{robot.targetGold, robot.targetElixir, robot.targetDarkElixir};
    _resultText << "G: " << loot.gold << ", E: " << loot.elixir << ", DE: " << loot.darkElixir;
    const auto logLoot = [&](const char* activity) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG,
                   "Available loot(" << _searchCount << "), G: " << loot.gold << ", E: " << loot.elixir
                                     << ", DE: " << loot.darkElixir << (activity ? ", " : "")
                                     << (activity ? activity : ""));
    };
    if (_IsFrozenLoot(robot, reading)) {
        logLoot(nullptr);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING,
                   "Available loots are same for three times continuously, restart COC task...");
        _RestartGame(robot, true);
        return false;
    }
    robot.availableGold += loot.gold;
    robot.availableElixir += loot.elixir;
    robot.availableDarkElixir += loot.darkElixir;
    robot.UpdateStats();

    const bool inactiveHit = InactiveHit(m, _discount, loot);
    const bool activeHit = ActiveHit(m, _discount, loot);
    if (!inactiveHit && !activeHit) {
        logLoot(nullptr);
        return false;
    }

    robot.targetActivity = kNewlyInactive;
    std::int32_t activity = _CheckDeadFish(robot);
    const char* activityText = "Newly InActive";
    if (activity == kActive) {
        activityText = "Active";
    } else if (activity == kInactive) {
        activityText = "InActive";
    } else if (m.attackNewlyInActive) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Attack Newly InActive");
        activity = kInactive;
    }
    _resultText << ", " << activityText;
    robot.targetActivity = activity;
    if (_discount < 1.0f)
        _resultText << " Discount: " << _discount;
    logLoot(activityText);

    bool dropKing = false;
    bool dropQueen = false;
    if (activity == kInactive) {
        const bool nearBorder =
            !m.skipBorderDistanceInActive ||
            _CalculateAverageBorderDistanceInActive(robot, static_cast<float>(m.borderDistanceInActive));
        if (nearBorder && inactiveHit) {
            if (m.skipDefense.maxBareValueInActive == 0) {
                _RecogWalls(robot);
                return true;
            }
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Resource condition hit, checking defense...");
            _HeroesInDropSetting(robot, kResourcesKind, dropKing, dropQueen);
            if (_CheckDefense(robot, m.skipDefense.maxBareValueInActive, dropKing, dropQueen))
                return true;
        }
    } else if (activity == kActive && !m.skipActiveOpponent && activeHit) {
        if (m.skipDefense.maxBareValue == 0)
            return true;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Resource condition hit, checking defense...");
        _HeroesInDropSetting(robot, kResourcesKind, dropKing, dropQueen);
        if (_CheckDefense(robot, m.skipDefense.maxBareValue, dropKing, dropQueen))
            return true;
    }
    robot.targetGold = robot.targetElixir = robot.targetDarkElixir = 0;
    return false;
}

bool StateGameMatching::_TrophiesAllow(Robot& robot, std::int32_t low, std::int32_t high, std::int32_t leastOffered,
                                       const char* outOfRange)
{
    if (!InRange(robot.trophies, low, high)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, outOfRange);
        return false;
    }
    if (leastOffered == 0)
        return true;
    _resultText << " Trophies: " << robot.targetTrophies;
    return robot.targetTrophies >= leastOffered;
}

bool StateGameMatching::_MatchTownHallLevel(Robot& robot)
{
    const Ravelin::SSetting_match& m = robot.settings.match;
    if (!m.matchTownHallLevel ||
        !_TrophiesAllow(robot, m.thlTrophiesLow, m.thlTrophiesHigh, m.trophiesTHLevel,
                        "Match Town Hall Level: My trophies are NOT in range."))
        return false;
    const std::optional<std::int32_t> highest = HighestTownHallAccepted(m.townHallLevel);
    if (!highest)
        return false;
    std::int32_t level = 0;
    SRect hit;
    if (!_FindTownHall(robot, level, hit) || level > *highest)
        return false;
    if (m.skipDefenseValueTHLevel != 0) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Town Hall level hit, checking defense...");
        bool dropKing = false;
        bool dropQueen = false;
        _HeroesInDropSetting(robot, kTownHallLevelKind, dropKing, dropQueen);
        if (!_CheckDefense(robot, m.skipDefenseValueTHLevel, dropKing, dropQueen))
            return false;
    }
    _AddTownHall(robot, level, hit.Center(), 0);
    return true;
}

bool StateGameMatching::_MatchTownHallOutside(Robot& robot)
{
    const Ravelin::SSetting_match& m = robot.settings.match;
    if (!m.matchTownHallOutside ||
        !_TrophiesAllow(robot, m.ethTrophiesLow, m.ethTrophiesHigh, m.trophiesETH,
                        "Match External Town Hall: My trophies are NOT in range."))
        return false;
    std::int32_t level = 0;
    SRect hit;
    if (!_FindTownHall(robot, level, hit))
        return false;
    const cv::Point centre = hit.Center();
    // The town hall stays in the combat map whatever the checks below say.
    _AddTownHall(robot, level, centre, 0);

    const cv::Point cell = ScreenToGameGrid(centre);
    const std::int32_t border = m.borderDistance;
    const EZone x = ZoneOf(cell.x, border);
    const EZone y = ZoneOf(cell.y, border);
    if (m.skipTH6oclock && x == EZone::eHigh && y == EZone::eHigh)
        return false;
    if (x == EZone::eMiddle && y == EZone::eMiddle)
        return false;

    SRectList hits;
    if (m.skipXBow) {
        const SRect around = AroundOnScreen(centre, kXBowReach);
        for (int xbowLevel = 1; xbowLevel <= 4; ++xbowLevel) {
            for (const char* view : kXBowViews) {
                const std::string key = "xbow_" + std::to_string(xbowLevel) + view;
                if (robot._IsSubSceneMatchedInRect(key.c_str(), around, hits)) {
                    _skipText = "Skip: Found XBow around";
                    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Found XBow around...");
                    return false;
                }
            }
        }
    }
    if (m.skipInferno) {
        const SRect around = AroundOnScreen(centre, kInfernoReach);
        for (int infernoLevel = 1; infernoLevel <= 3; ++infernoLevel) {
            const std::string key = "inferno_" + std::to_string(infernoLevel);
            if (robot._IsSubSceneMatchedInRect(key.c_str(), around, hits)) {
                _skipText = "Skip: Found inferno around";
                TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Found inferno around...");
                return false;
            }
        }
    }
    if (m.skipInsideWalls) {
        const SRect inside = InsideWallsArea(centre, x, y);
        std::size_t walls = 0;
        for (const char* key : kInsideWallTemplates) {
            if (robot._IsSubSceneMatchedInRect(key, inside, hits))
                walls += hits.size();
        }
        if (walls > kMostWallsInside) {
            _skipText = "Skip: Inside walls";
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Found inside walls...");
            return false;
        }
    }
    return true;
}
