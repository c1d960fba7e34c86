#include "assistant/settings/CombatMapInfo.h"

#include "assistant/settings/ApplicationServices.h"
#include "assistant/settings/CombatSenses.h"
#include "engine/core/RandomSource.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <array>
#include <string>

using namespace Ravelin;

// Lines whose wording is fixed with printf conversions go through the log's own printf form.
#define COMBAT_LOGF(log, level, ...)                                                               \
    do {                                                                                           \
        ::Tamsel::ILog* combatLog_ = (log);                                                        \
        const ::std::int32_t combatLevel_ = (level);                                               \
        if (combatLog_ && combatLog_->IsLevelEnabled(combatLevel_))                                \
            combatLog_->LogFormat(combatLevel_, __FILE__, __LINE__,                                \
                                  ::std::string(TAMSEL_FUNCTION).c_str(), __VA_ARGS__);            \
    } while (false)

namespace {

constexpr const char* kKing = "bk";
constexpr const char* kQueen = "aq";
constexpr const char* kCastle = "castle";
constexpr const char* kKingAbility = "bk_large";
constexpr const char* kQueenAbility = "aq_large";
constexpr std::array<const char*, 5> kHeroPolicyNames = {kKing, kQueen, kCastle, kKingAbility, kQueenAbility};

constexpr std::int32_t kHeroPriority = 11;
// The player's drop-time choices, in seconds after the attack starts.
constexpr std::array<std::int32_t, 5> kDropTimeSeconds = {5, 15, 20, 30, 45};
// The ability choices: seconds after the hero went down, then two health thresholds.
constexpr std::array<std::int32_t, 6> kAbilityDelaySeconds = {5, 15, 20, 30, 45, 60};
constexpr std::int32_t kAbilityAtHealth70 = 6;
constexpr std::int32_t kAbilityAtHealth50 = 7;
// A hero in an attack on a town hall outside the walls goes at once and uses its ability a second later.
constexpr std::int32_t kOutsideAbilityDelayMs = 1000;

// The hero's health bar is read on one screen row under its icon, 40 pixels taken as the full bar.
constexpr std::int32_t kHealthBarRow = 527;
constexpr double kHealthBarWidth = 40;

// Drops of this many troops or more are sometimes a fifth larger.
constexpr std::int32_t kVariedDropCount = 5;

bool IsHealthBarGreen(int red, int green, int blue) { return red < 80 && green > 190 && blue < 6; }

std::int32_t MsAfterStart(std::int32_t seconds) { return seconds * 1000; }

using PolicyPtr = CombatMapInfo::PolicyPtr;

PolicyPtr TimedPolicy(std::int32_t startMs)
{
    return std::make_unique<CombatMapInfo::STroopDropPolicyTime>(kHeroPriority, startMs);
}

PolicyPtr DropTimePolicy(std::int32_t dropTime)
{
    return TimedPolicy(MsAfterStart(kDropTimeSeconds[static_cast<std::size_t>(dropTime)]));
}

// The hero's ability: after a delay from the hero's own drop time, or once its health has fallen.
PolicyPtr AbilityPolicy(std::int32_t choice, std::int32_t dropTime, const char* iconName)
{
    if (choice == kAbilityAtHealth70 || choice == kAbilityAtHealth50) {
        const std::int32_t percent = choice == kAbilityAtHealth70 ? 70 : 50;
        return std::make_unique<CombatMapInfo::STroopDropPolicyHealth>(iconName, percent);
    }
    const std::int32_t seconds = kDropTimeSeconds[static_cast<std::size_t>(dropTime)] +
                                 kAbilityDelaySeconds[static_cast<std::size_t>(choice)];
    return TimedPolicy(MsAfterStart(seconds));
}

// Drop times and ability choices come from a settings file; out-of-range ones are brought into range
// and stay so in the record for the rest of the attack.
std::int32_t ClampDropTime(std::int32_t& choice)
{
    choice = std::clamp(choice, 0, static_cast<std::int32_t>(kDropTimeSeconds.size()) - 1);
    return choice;
}

std::int32_t ClampAbilityChoice(std::int32_t& choice)
{
    choice = std::clamp(choice, 0, kAbilityAtHealth50);
    return choice;
}

// The troop key that names a tuning row's policy; null for a troop number without one.
const Tamsel::String* TroopKey(std::int32_t troop)
{
    const ApplicationServices* application = ApplicationServices::getSingletonPtr();
    if (!application || troop < 0 || static_cast<std::size_t>(troop) >= application->troopKeys.size())
        return nullptr;
    return &application->troopKeys[static_cast<std::size_t>(troop)];
}

} // namespace

CombatMapInfo::STroopDropPolicy::STroopDropPolicy(std::int32_t priority, std::int32_t startBatch,
                                                  std::int32_t subGroupCount, std::int32_t maxPerDirection,
                                                  bool scatter, std::int32_t delayTimeAfter, bool averagePerDir,
                                                  std::int32_t minDropPerPoint)
    : priority(priority),
      startBatch(startBatch),
      maxPerDirection(maxPerDirection),
      subGroupCount(subGroupCount),
      delayTimeAfter(delayTimeAfter),
      scatter(scatter),
      averagePerDir(averagePerDir),
      minDropPerPoint(minDropPerPoint)
{
}

bool CombatMapInfo::STroopDropPolicy::Enabled(ICombatSenses&, std::int32_t batch, std::int32_t)
{
    return batch >= startBatch;
}

bool CombatMapInfo::STroopDropPolicy::CanDropTroop(std::int32_t limit)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, dropped << ' ' << maxPerDirection << ' ' << limit);
    return limit == -1 ? dropped < maxPerDirection : dropped < limit;
}

std::int32_t CombatMapInfo::STroopDropPolicy::NextDropCount(Tamsel::RandomSource& random)
{
    std::int32_t count = subGroupCount;
    if (count >= kVariedDropCount && random.Next() % 3 == 0)
        count = static_cast<std::int32_t>(count + count * 0.2);
    dropped += subGroupCount;
    return count;
}

CombatMapInfo::STroopDropPolicyTime::STroopDropPolicyTime(std::int32_t priority, std::int32_t startMs)
    : STroopDropPolicy(priority, startMs, 1, 1, true, 100, false, 1)
{
}

bool CombatMapInfo::STroopDropPolicyTime::Enabled(ICombatSenses&, std::int32_t, std::int32_t timeMs)
{
    if (timeMs < startBatch)
        return false;
    COMBAT_LOGF(Tamsel::FindLog("Logic"), Tamsel::LOG_LEVEL_DEBUG, "CurTime:% d, StartTime: %d", timeMs, startBatch);
    return true;
}

CombatMapInfo::STroopDropPolicyHealth::STroopDropPolicyHealth(const Tamsel::String& iconName,
                                                              std::int32_t healthPercent)
    : healthPercent(healthPercent), iconName(iconName)
{
}

bool CombatMapInfo::STroopDropPolicyHealth::Enabled(ICombatSenses& senses, std::int32_t, std::int32_t)
{
    // The icon does not move during an attack: once found, its place is kept.
    if (iconRect.left == 0 && iconRect.right == 0) {
        SRectList hits;
        if (!senses._IsSubSceneMatched(iconName, hits) || hits.empty())
            return false;
        iconRect = hits.front();
    }
    const std::int32_t greenPixels =
        CountPixelsInRow(senses, kHealthBarRow, iconRect.left, iconRect.right, IsHealthBarGreen);
    return greenPixels <= healthPercent * kHealthBarWidth * 0.01;
}

bool CombatMapInfo::STroopDropPolicyHealth::CanDropTroop(std::int32_t) { return false; }

void CombatMapInfo::InitTroopDropPolicy(const MapTroopParams& tune)
{
    if (tune.empty())
        return;
    policies.clear();
    std::int32_t priority = 0;
    for (const auto& [row, params] : tune) {
        const Tamsel::String* name = TroopKey(params.troop);
        if (!name) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING,
                         "Tuning row " << row << " names no known troop (" << params.troop << "), skipped");
            continue;
        }
        COMBAT_LOGF(Tamsel::FindDefaultLog(), Tamsel::LOG_LEVEL_DEBUG,
                    "%s: prio: %d, start: %d, sub: %d, max: %d, scatter: %d, delay: %d, average: %d, minPerPoint: %d",
                    name->c_str(), priority, params.startBatch, params.subGroupCount, params.maxPerDirection,
                    params.scatter, params.delayTimeAfter, params.averagePerDir, params.minDropPerPoint);
        _SetPolicy(*name, std::make_unique<STroopDropPolicy>(priority, params.startBatch, params.subGroupCount,
                                                             params.maxPerDirection, params.scatter,
                                                             params.delayTimeAfter, params.averagePerDir,
                                                             params.minDropPerPoint));
        ++priority;
    }
}

void CombatMapInfo::InitTroopDropPolicyWithTroopCount(const MapTroopParams& tune, const CountByName& troopCounts,
                                                      std::int32_t directions)
{
    InitTroopDropPolicy(tune);
    if (directions < 2)
        return;
    for (const auto& [name, policy] : policies) {
        const auto count = troopCounts.find(name);
        if (!policy->averagePerDir || count == troopCounts.end() || count->second <= 1)
            continue;
        // The troops at hand shared evenly over the directions, rounded to the nearest whole one.
        policy->maxPerDirection = (count->second + directions / 2) / directions;
        policy->subGroupCount = std::min(policy->subGroupCount, policy->maxPerDirection);
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, name << ' ' << policy->maxPerDirection);
    }
}

void CombatMapInfo::InitHeroDropPolicy(SCOCSettings& settings, bool dropBK, bool dropAQ, bool dropCastle)
{
    _RemoveHeroPolicies();
    SSetting_combat& combat = settings.combat;
    const auto setHero = [this](const char* hero, const char* ability, std::int32_t& dropTimeChoice,
                                std::int32_t& abilityChoice, const char* iconName) {
        const std::int32_t dropTime = ClampDropTime(dropTimeChoice);
        _SetPolicy(hero, DropTimePolicy(dropTime));
        _SetPolicy(ability, AbilityPolicy(ClampAbilityChoice(abilityChoice), dropTime, iconName));
    };
    if (dropBK)
        setHero(kKing, kKingAbility, combat.bkDropTime, combat.bkSkillCondition, "combat_icon_bk_large");
    if (dropAQ)
        setHero(kQueen, kQueenAbility, combat.aqDropTime, combat.aqSkillCondition, "combat_icon_aq_large");
    if (dropCastle)
        _SetPolicy(kCastle, DropTimePolicy(ClampDropTime(combat.castleDropTime)));
}

void CombatMapInfo::InitHeroDropPolicyETH(const SCOCSettings& settings)
{
    _RemoveHeroPolicies();
    const SETHBatch& batch = settings.match.ethBatch3;
    const auto setHero = [this](const char* hero, const char* ability) {
        _SetPolicy(hero, TimedPolicy(0));
        _SetPolicy(ability, TimedPolicy(kOutsideAbilityDelayMs));
    };
    if (batch.dropBK)
        setHero(kKing, kKingAbility);
    if (batch.dropAQ)
        setHero(kQueen, kQueenAbility);
    if (batch.dropCastle)
        _SetPolicy(kCastle, TimedPolicy(0));
}

void CombatMapInfo::_SetPolicy(const Tamsel::String& name, PolicyPtr policy) { policies[name] = std::move(policy); }

void CombatMapInfo::_RemoveHeroPolicies()
{
    for (const char* name : kHeroPolicyNames)
        policies.erase(name);
}
