// The fight of the searches for loot and for a town-hall level: a batch of drops at every firing
// of the batch timer, with the leave-early rules looked at in between.
#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/Robot.h"
#include "engine/log/Logging.h"

namespace {

constexpr std::int32_t kClickPauseMs = 300;

} // namespace

void StateGameCombat::_FightForRes_THL_ETH(std::int32_t elapsedMs, Robot& robot)
{
    if (_CheckLeaveCombatInAdvance(elapsedMs, robot))
        return;
    if (!_batchTimer.Update(elapsedMs))
        return;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Handle batch: " << _batch << ", CombatUsedTime: " << _CombatTimeMs());
    if (_usePerCollector)
        _DropSchemePerCollector(robot);
    else
        _DropSchemeDefault(robot, 1.0f);
    _EndBatch(robot);
}

void StateGameCombat::_EndBatch(Robot& robot)
{
    // A scheme cut short by a stop or another state leaves the screen to them.
    if (!robot.IsWorking())
        return;
    SRectList hits;
    if (robot._IsSubSceneMatched("combat_end", hits)) {
        robot._RecogLoots();
        robot.Click(hits.front().Center(), 1, kClickPauseMs);
        robot.RequestChangeState(eGameReturnToBase);
    }
    ++_batch;
}
