#include "assistant/states/StateGameRestarting.h"

#include "assistant/robot/Robot.h"
#include "assistant/robot/VillageRouting.h"
#include "engine/log/Logging.h"

#include <algorithm>

namespace {

// However short the player's setting, the game gets this many checks (a minute) to come up.
constexpr std::int32_t kLeastChecks = 30;

} // namespace

void StateGameRestarting::OnEnter(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    ++robot.gameLifeSigns;
    // The last frame shows the game that was left; nothing is matched on it.
    robot.scene.reset();
    _timer.Start(kCheckPeriodMs, true, false);
    _ticks = 0;
    _limit = std::max(robot.settings.sys.delayTimeEnterGame / 2, kLeastChecks);
    _screenshots.Begin(robot);
    robot.zoomCheckNeeded = true;
}

void StateGameRestarting::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (!_timer.Update(elapsedMs))
        return;
    if (!_screenshots.Arrived(robot, "Waiting game starts"))
        return;
    if (robot.IsSubSceneMatched("start_match")) {
        RequestVillageOrResumedSearch(robot);
        return;
    }
    if (robot.IsSubSceneMatched("under_attack")) {
        robot.RequestChangeState(eUnderAttack);
        return;
    }
    robot._ClosePopupAds();
    ++_ticks;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Waiting game starts..." << _ticks);
    if (_ticks < _limit)
        return;
    _ticks = 0;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can not start game, try restart COC task...");
    robot._RestartCOC(true);
}
