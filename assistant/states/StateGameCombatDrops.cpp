// Placing the troops: each batch takes the kinds on the troop bar in priority order and taps
// sub-groups of every kind its policy allows now on points of the sides attacked, or on the
// server's drop point in front of each collector.
#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/robot/Robot.h"
#include "assistant/states/DeployArea.h"
#include "assistant/states/DropSpread.h"
#include "assistant/states/StateSteps.h"
#include "assistant/states/TroopBar.h"
#include "engine/log/Logging.h"

#include <algorithm>

namespace {

constexpr std::int32_t kCardPauseMs = 300;
// Drop taps come at a random 40 to 89 ms.
constexpr std::int32_t kDropTapPauseMs = 5;
// Moved points serve the first eight visits of a side in an attack; later batches drop at the edge.
constexpr std::int32_t kInwardSideVisits = 8;
// Every batch-gated policy is ready in the per-collector scheme.
constexpr std::int32_t kEveryBatch = 99;
// Drops of this many or more per collector vary by up to four tenths.
constexpr std::int32_t kVariedDrop = 5;

constexpr std::int32_t kKeepCupsPauseMs = 300;
constexpr std::int32_t kAfterKeepCupsDropMs = 700;
constexpr std::int32_t kLastRow = 43;

cv::Point ScreenPoint(const Ravelin::SDropPoint& point, bool moveInward)
{
    return GameGridToScreen(moveInward ? InwardCell(point) : cv::Point(point.x, point.y));
}

// Per collector: the troops at hand shared over the points, at least the policy's least; larger
// drops vary so that the pattern is harder to tell from a player's.
std::int32_t PerCollectorCount(Robot& robot, const CombatMapInfo::STroopDropPolicy& policy,
                               const CombatMapInfo::CountByName& counts, const Tamsel::String& name,
                               std::size_t points)
{
    const auto found = counts.find(name);
    std::int32_t n = found != counts.end() ? found->second / static_cast<std::int32_t>(points) : 1;
    n = std::max(n, policy.minDropPerPoint);
    if (n < kVariedDrop)
        return n;
    const double change = robot.random.Between(1, 4) * 0.1 * n;
    const bool more = robot.random.Between(0, 2) < 2;
    return static_cast<std::int32_t>(more ? n + change : n - change);
}

} // namespace

CombatMapInfo::STroopDropPolicy* StateGameCombat::_PolicyOf(Robot& robot, const Tamsel::String& name)
{
    const auto found = robot.combatMap.policies.find(name);
    if (found != robot.combatMap.policies.end())
        return found->second.get();
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Drop Policy is NOT found for: " << name);
    return nullptr;
}

CombatMapInfo::STroopDropPolicy* StateGameCombat::_ReadyPolicy(Robot& robot, const Tamsel::String& name)
{
    CombatMapInfo::STroopDropPolicy* policy = _PolicyOf(robot, name);
    return policy && policy->Enabled(robot, _batch, _CombatTimeMs()) ? policy : nullptr;
}

void StateGameCombat::_TakeOffBar(std::size_t orderIndex)
{
    _availableTroops.erase(_troopOrder[orderIndex].first);
    _troopOrder.erase(_troopOrder.begin() + static_cast<std::ptrdiff_t>(orderIndex));
}

bool StateGameCombat::_SelectCard(Robot& robot, const Tamsel::String& name, const STroopDropInfo& card)
{
    // When a card leaves the bar the cards after it move up: the place read before the last taps may
    // hold another kind now, a spell in the castle's place.
    if (!robot.WaitForFrameAfterInput(kFrameAfterInputMs))
        return false;
    if (!_CardShows(robot, name, card)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Card NOT on the bar: " << name);
        return false;
    }
    ++robot.gameLifeSigns;
    return ClickAndCarryOn(robot, {card.x, card.y}, 1, kCardPauseMs);
}

bool StateGameCombat::_DropOnPoints(Robot& robot, const Ravelin::DropPointList& points, std::int32_t troops,
                                    bool moveInward)
{
    const Tamsel::Vector<std::int32_t> taps = SpreadTaps(troops, points.size());
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const cv::Point at = ScreenPoint(points[i], moveInward);
        for (std::int32_t tap = 0; tap < taps[i]; ++tap) {
            if (!ClickAndCarryOn(robot, at, 1, kDropTapPauseMs))
                return false;
        }
    }
    return true;
}

std::optional<std::int32_t> StateGameCombat::_DropKindOnGroup(Robot& robot,
                                                             const std::pair<Tamsel::String, STroopDropInfo>& kind,
                                                             CombatMapInfo::STroopDropPolicy& policy,
                                                             const CombatMapInfo::SDeployPointGroup& group,
                                                             const SKindTurn& turn)
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Drop: " << kind.first);
    if (!_SelectCard(robot, kind.first, kind.second))
        return robot.IsWorking() ? std::optional<std::int32_t>(0) : std::nullopt;
    policy.dropped = 0;
    const std::int32_t limit = std::max(static_cast<std::int32_t>(policy.maxPerDirection * turn.ratio), 1);
    std::int32_t kindDropped = 0;
    while (policy.CanDropTroop(limit)) {
        const std::int32_t troops = policy.NextDropCount(robot.random);
        // A sub-group of none would never reach the limit.
        if (troops < 1)
            break;
        const float along = static_cast<float>(kindDropped) / static_cast<float>(limit);
        const float share = static_cast<float>(troops) / static_cast<float>(limit);
        Ravelin::DropPointList picked;
        // The spread picks none from a group of fewer points than its step over the share (one
        // point, or a few for a small share), or when chance leaves out every point it visits; the
        // kind's troops would then stay on the bar though the side has points, so the sub-group goes
        // on one point. Only an empty group ends the kind's turn.
        const bool any = (policy.scatter && troops != 1 &&
                          group.PickSpreadPoints(picked, CombatMapInfo::SpreadStart(along),
                                                 CombatMapInfo::SpreadStep(robot.random.Between(1, 3)),
                                                 CombatMapInfo::SpreadShare(share), robot.random)) ||
                         group.PickPoint(picked, along, share, robot.random);
        if (!any)
            break;
        if (!_DropOnPoints(robot, picked, troops, turn.moveInward))
            return std::nullopt;
        kindDropped += troops;
        if (!PauseAndCarryOn(robot, robot.random.Between(turn.pauseFrom, turn.pauseTo)))
            return std::nullopt;
    }
    return kindDropped;
}

void StateGameCombat::_DropSchemeDefault(Robot& robot, float ratio)
{
    if (_FindAvailableTroops(robot, false) == 0)
        return;
    const auto sideCount = static_cast<std::int32_t>(_deploySides.size());
    for (std::int32_t s = 0; s < sideCount; ++s) {
        const std::int32_t key = _deploySides[static_cast<std::size_t>(s)];
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Handle Drop Point: " << key);
        const auto group = robot.combatMap.deployGroups.find(key);
        if (group == robot.combatMap.deployGroups.end())
            continue;
        const CombatMapInfo::SDeployPointGroup& side = group->second;
        const bool moveInward = robot.settings.combat.dropAlongRedLine && sideCount * _batch + s < kInwardSideVisits;
        std::int32_t sideDropped = 0;
        for (std::size_t i = 0; i < _troopOrder.size();) {
            const Tamsel::String name = _troopOrder[i].first;
            CombatMapInfo::STroopDropPolicy* policy = _ReadyPolicy(robot, name);
            if (!policy) {
                ++i;
                continue;
            }
            const std::optional<std::int32_t> kindDropped =
                _DropKindOnGroup(robot, _troopOrder[i], *policy, side, {ratio, moveInward, 50, 79});
            if (!kindDropped)
                return;
            sideDropped += *kindDropped;
            if (sideDropped > 0 && !PauseAndCarryOn(robot, policy->delayTimeAfter + robot.random.Between(50, 149)))
                return;
            if (IsHeroToDrop(name)) {
                _TakeOffBar(i);
                continue;
            }
            ++i;
        }
        if (sideDropped > 0 && _FindAvailableTroops(robot, false) == 0)
            return;
    }
}

void StateGameCombat::_DropSchemePerCollector(Robot& robot)
{
    if (_FindAvailableTroops(robot, false) == 0 || _serverDropPoints.empty())
        return;
    const std::size_t m = _serverDropPoints.size();
    for (std::size_t q = 0; q < m; ++q) {
        // The first batch visits every collector's point, moved inward; later ones keep to the last
        // two points, at the edge.
        const bool first = _batch == 0;
        const std::size_t index = first ? q : (q % 2 == 0 ? m - 1 : m - 2);
        const Ravelin::SDropPoint& point = _serverDropPoints[index];
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG,
                     "Handle Drop Point " << index << ": (" << int{point.x} << ", " << int{point.y} << ")");
        const cv::Point at = ScreenPoint(point, first);
        std::int32_t pointDropped = 0;
        for (const auto& [name, card] : _troopOrder) {
            CombatMapInfo::STroopDropPolicy* policy = _PolicyOf(robot, name);
            if (!policy || !policy->Enabled(robot, kEveryBatch, _CombatTimeMs()))
                continue;
            const std::int32_t n = PerCollectorCount(robot, *policy, _troopCounts, name, m);
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Drop: " << name << " " << n);
            if (!_SelectCard(robot, name, card)) {
                if (!robot.IsWorking())
                    return;
                continue;
            }
            pointDropped += n;
            for (std::int32_t tap = 0; tap < n; ++tap) {
                if (!ClickAndCarryOn(robot, at, 1, kDropTapPauseMs))
                    return;
            }
            if (!PauseAndCarryOn(robot, policy->delayTimeAfter + robot.random.Between(0, 99)))
                return;
        }
        if (pointDropped > 0 && _FindAvailableTroops(robot, false) == 0) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "All troops dropped...");
            return;
        }
    }
}

void StateGameCombat::_FightForKeepCupsBelow(Robot& robot)
{
    static constexpr const char* kHeroesFirst[] = {"bk", "aq", "goblin", "barbarian", "archer"};
    static constexpr const char* kTroopsFirst[] = {"goblin", "barbarian", "archer", "bk", "aq"};
    const bool heroesFirst = robot.settings.match.priorityUseKingQueen;
    if (_FindAvailableTroops(robot, false) == 0)
        return;
    for (const char* candidate : heroesFirst ? kHeroesFirst : kTroopsFirst) {
        const auto found = _availableTroops.find(candidate);
        if (found == _availableTroops.end())
            continue;
        const cv::Point edge = GameGridToScreen({0, robot.random.Between(0, kLastRow)});
        if (!_SelectCard(robot, found->first, found->second) || !ClickAndCarryOn(robot, edge, 1, kKeepCupsPauseMs) ||
            !WaitAndCarryOn(robot, kAfterKeepCupsDropMs))
            return;
        if (robot.IsSubSceneMatched("combat_give_up")) {
            // The end of the attack then finds the hero's ability card.
            if (heroesFirst)
                _FindAvailableTroops(robot, false);
            _HandleEnd(robot);
        }
        return;
    }
}
