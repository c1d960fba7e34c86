#include "assistant/states/StateTryStartLater.h"

#include "assistant/robot/Robot.h"
#include "engine/log/Logging.h"

#include <algorithm>

namespace {

constexpr std::int32_t kMillisecondsPerMinute = 60000;
constexpr std::int32_t kRestMinutes = 2;
// The player's wait after another device's login, held to a day at most.
constexpr std::int32_t kLongestDeviceWaitMinutes = 1440;
constexpr std::int32_t kDialogClickPauseMs = 300;

std::int32_t WaitMs(const Robot& robot)
{
    const std::int32_t minutes = robot.anotherDevice ? std::clamp(robot.settings.sys.anotherDeviceDelayTime,
                                                                  kRestMinutes, kLongestDeviceWaitMinutes)
                                                     : kRestMinutes;
    return minutes * kMillisecondsPerMinute;
}

// Another device's login is counted as an abnormal event when the wait starts and again when it ends.
void CountAnotherDeviceLogin(Robot& robot)
{
    ++robot.abnormalCount;
    robot.UpdateStats();
}

} // namespace

void StateTryStartLater::OnEnter(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    robot.repairNeeded = true;
    if (robot.anotherDevice) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG,
                   "Try later after: " << robot.settings.sys.anotherDeviceDelayTime << " minutes");
        CountAnotherDeviceLogin(robot);
    }
    _timer.Start(kCheckPeriodMs, true, false);
    _waited = 0;
}

void StateTryStartLater::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (!_timer.Update(elapsedMs))
        return;
    _waited += _timer.period;
    if (_waited < WaitMs(robot))
        return;
    if (robot.anotherDevice)
        CountAnotherDeviceLogin(robot);
    robot.Click(robot.tryLaterPoint, 1, kDialogClickPauseMs);
    robot.RequestChangeState(eGameRestarting);
}
