#include "assistant/robot/StateBSRestarting.h"

#include "assistant/robot/Robot.h"
#include "engine/log/Logging.h"
#include "platform/window/WindowApi.h"

#include <algorithm>

namespace {

constexpr std::int32_t kWindowCheckPeriodMs = 3000;
constexpr std::int32_t kRestartTimeoutMs = 3000;
constexpr std::int32_t kAfterRestartSettleMs = 3000;
// A newly found window gets at least this long before it is hooked, in rounds of five seconds.
constexpr std::int32_t kLeastHookDelaySeconds = 20;
constexpr std::int32_t kHookDelayRoundSeconds = 5;
// Checks without a window (about 90 s) before the emulator is started again without the game.
constexpr std::int32_t kChecksBeforeLauncher = 30;

} // namespace

void StateBSRestarting::OnEnter(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    ++robot.abnormalCount;
    robot.UpdateStats();
    ++robot.gameLifeSigns;
    robot.gameEnteredSinceBSStart = false;
    robot.zoomCheckNeeded = true;
    quitWindow = robot.LetGoOfEmulator();
    m_quitWindowSeen = false;
    robot.RestartBS(true, kRestartTimeoutMs);
    robot.SleepWhileThinking(kAfterRestartSettleMs);
    timer.Start(kWindowCheckPeriodMs, true, false);
    waitCount = 0;
}

void StateBSRestarting::OnLeave(Robot&)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    timer.elapsed = 0;
}

void StateBSRestarting::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (!timer.Update(elapsedMs))
        return;
    if (HWND window = _NewWindow(robot)) {
        if (_Settle(robot, window))
            robot.RequestChangeState(eUnknown);
        return;
    }
    ++waitCount;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Waiting BS starts..." << waitCount);
    if (waitCount < kChecksBeforeLauncher)
        return;
    waitCount = 0;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can not start BlueStacks with COC, try start BS only...");
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "And make sure you have selected the right COC client type.");
    robot.RestartBS(false, kRestartTimeoutMs);
}

HWND StateBSRestarting::_NewWindow(Robot& robot)
{
    HWND window = robot.FindBSWindow();
    if (!window || window != quitWindow)
        return window;
    // An emulator that hung quits once it runs again; until then its window is no new one.
    if (!m_quitWindowSeen)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "The BlueStacks window told to quit is still there, waiting for it to go.");
    m_quitWindowSeen = true;
    robot.bsWindow.compare_exchange_strong(window, nullptr);
    return nullptr;
}

bool StateBSRestarting::_Settle(Robot& robot, HWND window)
{
    const std::int32_t delay = std::max(robot.settings.sys.delayTimeHook, kLeastHookDelaySeconds);
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "BS found, wait a while to hook it.");
    for (std::int32_t left = delay; left > 0; left -= kHookDelayRoundSeconds) {
        robot.SleepWhileThinking(kHookDelayRoundSeconds * 1000);
        if (!Platform::IsWindow(window)) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "BlueStacks has gone before it was hooked, looking for it again.");
            return false;
        }
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Wait " << left << " seconds to hook it.");
    }
    return true;
}
