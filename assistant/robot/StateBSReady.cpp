#include "assistant/robot/StateBSReady.h"

#include "assistant/robot/Robot.h"
#include "assistant/robot/VillageRouting.h"
#include "engine/log/Logging.h"

#include <algorithm>

namespace {

constexpr std::int32_t kGameStartCheckPeriodMs = 2000;
constexpr std::int32_t kLauncherSettleMs = 1500;
constexpr std::int32_t kIconClickPauseMs = 300;
// However short the player's setting, the game gets this many checks (a minute) to start.
constexpr std::int32_t kLeastChecks = 30;

} // namespace

void StateBSReady::OnEnter(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    ++robot.gameLifeSigns;
    robot.Wait(kLauncherSettleMs);
    SRectList hits;
    for (const char* icon : kGameIconKeys) {
        if (!robot._IsSubSceneMatched(icon, hits))
            continue;
        robot.Click(hits.front().Center(), 1, kIconClickPauseMs);
        robot.Wait(kLauncherSettleMs);
        break;
    }
    timer.Start(kGameStartCheckPeriodMs, true, false);
    waitCount = 0;
    waitLimit = std::max(robot.settings.sys.delayTimeEnterGame / 2, kLeastChecks);
    robot.zoomCheckNeeded = true;
}

void StateBSReady::OnLeave(Robot&)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    timer.elapsed = 0;
}

void StateBSReady::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (!timer.Update(elapsedMs))
        return;
    switch (robot.JudgeScreenState()) {
    case eGameMain: RequestVillageOrResumedSearch(robot); return;
    case eUnderAttack: robot.RequestChangeState(eUnderAttack); return;
    default: break;
    }
    robot._ClosePopupAds();
    ++waitCount;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Waiting enter game..." << waitCount);
    if (waitCount < waitLimit)
        return;
    waitCount = 0;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can not enter game, try to restart COC task...");
    robot._RestartCOC(true);
}
