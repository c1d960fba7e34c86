#include "assistant/states/StateGameWaitReturnToBase.h"

#include "assistant/robot/Robot.h"
#include "engine/log/Logging.h"

namespace {

// Ninety seconds.
constexpr std::int32_t kReturnChecksBeforeRestart = 45;

} // namespace

void StateGameReturnToBase::OnEnter(Robot& robot)
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Return to base...");
    _timer.Start(kCheckPeriodMs, true, false);
    _ticks = 0;
    _screenshots.Begin(robot);
}

void StateGameReturnToBase::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (!_timer.Update(elapsedMs) || !_screenshots.Arrived(robot, "Waiting return to base"))
        return;
    if (robot.IsSubSceneMatched("start_match")) {
        robot.RequestChangeState(eGameMain);
        return;
    }
    if (++_ticks >= kReturnChecksBeforeRestart) {
        _ticks = 0;
        robot._RestartCOC(true);
        return;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Waiting return to base..." << _ticks);
}
