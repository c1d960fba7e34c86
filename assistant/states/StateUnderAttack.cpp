#include "assistant/states/StateUnderAttack.h"

#include "assistant/robot/Robot.h"
#include "assistant/robot/VillageRouting.h"
#include "assistant/states/StateSteps.h"
#include "engine/log/Logging.h"

namespace {

constexpr std::int32_t kAttackCheckPeriodMs = 5000;
// Three minutes and three quarters.
constexpr std::int32_t kAttackChecksBeforeRestart = 45;
// The report's own button lies this far from the picture of the attacker.
const cv::Point kReportButtonOffset(140, 120);

// The button that leaves the report of an attack that has ended: "back home", or the one beside the
// picture of the attacker.
bool FindWayHome(Robot& robot, cv::Point& point)
{
    if (FirstHitCentre(robot, "under_attack_backhome", point))
        return true;
    if (!FirstHitCentre(robot, "under_attack_end_woman", point))
        return false;
    point += kReportButtonOffset;
    return true;
}

} // namespace

void StateUnderAttack::OnEnter(Robot& robot)
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "You are under attack!");
    robot.repairNeeded = true;
    _timer.Start(kAttackCheckPeriodMs, true, false);
    _ticks = 0;
    _screenshots.Begin(robot);
}

void StateUnderAttack::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (!_timer.Update(elapsedMs) || !_screenshots.Arrived(robot, "Waiting attack ends"))
        return;
    cv::Point home;
    if (FindWayHome(robot, home)) {
        robot.Click(home, 1, kClickPauseMs);
        _ticks = 0;
        robot.RequestChangeState(eGameReturnToBase);
        return;
    }
    if (robot.IsSubSceneMatched("start_match")) {
        RequestVillageOrResumedSearch(robot);
        return;
    }
    ++_ticks;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Waiting attack ends..." << _ticks);
    if (_ticks < kAttackChecksBeforeRestart)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Timeout, try to restart COC task...");
    robot._RestartCOC(true);
}
