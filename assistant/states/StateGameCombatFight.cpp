// The fight routines. The searches for loot and for a town-hall level: a batch of drops at every
// firing of the batch timer, with the spells and the leave-early rules looked at in between. The
// town-hall snipe: up to three planned batches next to the town hall, each after the last one has
// stopped gaining, leaving as soon as a star shows that the town hall fell.
#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/Robot.h"
#include "assistant/states/StateSteps.h"
#include "engine/log/Logging.h"

namespace {

// The snipe's batch thresholds, in batch-timer firings (its batches count from 9).
constexpr std::int32_t kSecondBatchNotBefore = 30;
constexpr std::int32_t kSecondBatchWhileGainingUntil = 90;
constexpr std::int32_t kThirdBatchNotBefore = 70;
constexpr std::int32_t kThirdBatchWhileGainingUntil = 180;
constexpr std::int32_t kStarLookMs = 700;
constexpr std::int32_t kGiveUp = 1;

enum ESnipePhase : std::int32_t { eFirstDue, eSecondDue, eThirdDue, eBorder, eEnded, eGivenUp };

} // namespace

void StateGameCombat::_FightForRes_THL_ETH(std::int32_t elapsedMs, Robot& robot)
{
    if (_CheckLeaveCombatInAdvance(elapsedMs, robot))
        return;
    if (_spellTimer.Update(elapsedMs))
        _DropRageHealing_CheckAndDrop(robot);
    if (!robot.IsWorking())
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

void StateGameCombat::_EarlyExit(Robot& robot)
{
    SArmyFlags& flags = robot.armyFlags;
    if (flags.specialUnitsQueued)
        flags.restoreQueueOnEntry = true;
    flags.specialUnitsWanted = false;
}

void StateGameCombat::_LeaveSnipeWon(Robot& robot, bool early)
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Leave Combat In Advance: Win");
    if (early)
        _EarlyExit(robot);
    _HandleEnd(robot);
    _ethPhase = eEnded;
}

void StateGameCombat::_FightForETH_Customize(std::int32_t elapsedMs, Robot& robot)
{
    if (!_batchTimer.Update(elapsedMs))
        return;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Handle batch: " << _batch << ", CombatUsedTime: " << _CombatTimeMs());
    _StarSeenNow(robot, _batch > kAbortMeansStarAfterBatch);
    const Ravelin::SSetting_match& match = robot.settings.match;
    switch (_ethPhase) {
    case eFirstDue:
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Batch 1:");
        _DropRageHealing_CheckAndDrop_ETH_Customize(robot);
        _DropSchemeETH_Customize(robot, match.ethBatch1);
        _ethPhase = eSecondDue;
        break;
    case eSecondDue:
        if (_starGained) {
            _LeaveSnipeWon(robot, true);
            return;
        }
        if (_batch <= kSecondBatchNotBefore ||
            (_batch <= kSecondBatchWhileGainingUntil && robot._RecogMyStorages_Combat(false)))
            break;
        _starGained = _WaitForStar(robot, kStarLookMs, true);
        if (!_starGained && robot.IsWorking()) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Batch 2:");
            _DropRageHealing_CheckAndDrop_ETH_Customize(robot);
            _DropSchemeETH_Customize(robot, match.ethBatch2);
        }
        _ethPhase = eThirdDue;
        break;
    case eThirdDue: {
        if (_starGained) {
            _LeaveSnipeWon(robot, true);
            return;
        }
        if (_batch <= kThirdBatchNotBefore)
            break;
        const bool increasing = robot._RecogMyStorages_Combat(false);
        if (match.ethBatch3.maxTroops == kGiveUp) {
            if (increasing)
                break;
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Leave Combat In Advance: Give Up");
            _EarlyExit(robot);
            _HandleEnd(robot);
            _ethPhase = eGivenUp;
            return;
        }
        if (increasing && _batch <= kThirdBatchWhileGainingUntil)
            break;
        _starGained = _WaitForStar(robot, kStarLookMs, true);
        if (!_starGained && robot.IsWorking()) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Batch 3:");
            _dropSetting = robot.settings.combat.ethDropSetting;
            _DropRageHealing_CheckAndDrop_ETH_Customize(robot);
            _DropSchemeETH_Border(robot, 1.0f, match.ethBatch3.abortAtSuccess);
        }
        _ethPhase = eBorder;
        break;
    }
    case eBorder:
        if (_starGained && match.ethBatch3.abortAtSuccess) {
            _LeaveSnipeWon(robot, false);
            return;
        }
        if (_CheckLeaveCombatInAdvance(elapsedMs, robot)) {
            _ethPhase = eEnded;
            return;
        }
        _DropSchemeETH_Border(robot, 1.0f, match.ethBatch3.abortAtSuccess);
        break;
    default: break;
    }
    _EndBatch(robot);
}
