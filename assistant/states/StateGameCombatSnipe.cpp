// The town-hall snipe's drops: everything goes down at the one place next to the town hall that
// stands outside the walls, the target group, and each scheme stops once a star shows that the
// town hall has fallen.
#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/Robot.h"
#include "assistant/states/TroopBar.h"
#include "assistant/states/SnipePlan.h"
#include "assistant/states/StateSteps.h"
#include "engine/log/Logging.h"

#include <algorithm>

namespace {

constexpr std::int32_t kHeroAbilityPauseMs = 300;

// How many of the kind a planned batch drops: its number (with substitutes) for the five troop
// kinds, one hero or castle when the batch asks for it, none of anything else.
std::int32_t SnipeCount(const Tamsel::String& name, const Ravelin::SETHBatch& batch, const SSnipeBatchPlan& plan)
{
    const auto planned = plan.toDrop.find(name);
    if (planned != plan.toDrop.end())
        return planned->second;
    if (name == "bk")
        return batch.dropBK ? 1 : 0;
    if (name == "aq")
        return batch.dropAQ ? 1 : 0;
    if (name == "castle")
        return batch.dropCastle ? 1 : 0;
    return 0;
}

} // namespace

bool StateGameCombat::_StarSeenNow(Robot& robot, bool abortCounts)
{
    if (_starGained)
        return false;
    _starGained = (abortCounts && robot.IsSubSceneMatched("combat_abort")) || robot.IsSubSceneMatched("combat_one_star");
    return _starGained;
}

void StateGameCombat::_DropSchemeETH_Customize(Robot& robot, const Ravelin::SETHBatch& batch)
{
    _dropSetting = EveryTroopDropSetting();
    _dropSetting.dropBK = batch.dropBK;
    _dropSetting.dropAQ = batch.dropAQ;
    _dropSetting.dropCastle = batch.dropCastle;
    if (_FindAvailableTroops(robot, true) == 0)
        return;
    CombatMapInfo::CountByName onBar;
    for (const auto& [name, card] : _availableTroops)
        onBar[name] = card.count;
    const SSnipeBatchPlan plan = PlanSnipeBatch(batch, onBar);
    for (const Tamsel::String& kind : plan.shortKinds)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Not enough " << kind);

    const CombatMapInfo::SDeployPointGroup& target = robot.combatMap.townHallGroup;
    for (std::size_t i = 0; i < _troopOrder.size();) {
        const auto [name, card] = _troopOrder[i];
        const std::int32_t n = SnipeCount(name, batch, plan);
        if (n <= 0) {
            ++i;
            continue;
        }
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Drop: " << name << " " << n);
        if (!_SelectCard(robot, name, card)) {
            if (!robot.IsWorking())
                return;
            ++i;
            continue;
        }
        Ravelin::DropPointList picked;
        const bool any = n == 1 ? target.PickPoint(picked, 0.0f, 1.0f, robot.random)
                                : target.PickSpreadPoints(picked, CombatMapInfo::SpreadStart(0.0f),
                                                          CombatMapInfo::SpreadStep(robot.random.Between(1, 3)),
                                                          CombatMapInfo::SpreadShare(1.0f), robot.random);
        if (any && !_DropOnPoints(robot, picked, n, false))
            return;
        if (!WaitAndCarryOn(robot, robot.random.Between(300, 399)))
            return;
        if (IsHeroToDrop(name)) {
            // The hero uses its ability at once: the snipe has no time to wait for its health.
            if (!ClickAndCarryOn(robot, {card.x, card.y}, 1, kHeroAbilityPauseMs))
                return;
            _TakeOffBar(i);
        } else {
            ++i;
        }
        if (_StarSeenNow(robot, _batch > kAbortMeansStarAfterBatch))
            return;
    }
}

void StateGameCombat::_DropSchemeETH_Border(Robot& robot, float ratio, bool stopAtStar)
{
    if (_FindAvailableTroops(robot, false) == 0)
        return;
    const CombatMapInfo::SDeployPointGroup& target = robot.combatMap.townHallGroup;
    std::int32_t dropped = 0;
    for (std::size_t i = 0; i < _troopOrder.size();) {
        const Tamsel::String name = _troopOrder[i].first;
        CombatMapInfo::STroopDropPolicy* policy = _ReadyPolicy(robot, name);
        if (!policy) {
            ++i;
            continue;
        }
        const std::optional<std::int32_t> kindDropped =
            _DropKindOnGroup(robot, _troopOrder[i], *policy, target, {ratio, false, 70, 99});
        if (!kindDropped)
            return;
        dropped += *kindDropped;
        if (dropped > 0 && !WaitAndCarryOn(robot, robot.random.Between(300, 399)))
            return;
        if (IsHeroToDrop(name)) {
            _TakeOffBar(i);
        } else {
            ++i;
        }
        if (stopAtStar && _StarSeenNow(robot, true))
            return;
    }
}
