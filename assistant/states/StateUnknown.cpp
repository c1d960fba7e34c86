#include "assistant/states/StateUnknown.h"

#include "assistant/robot/Robot.h"
#include "assistant/robot/VillageRouting.h"
#include "assistant/states/StateSteps.h"
#include "engine/core/Clock.h"
#include "engine/log/Logging.h"
#include "platform/hook/CTaksiShared.h"
#include "platform/window/WindowApi.h"
#include "protocol/ProtocolUILogic_Client.h"

using namespace Platform;

namespace {

// Two minutes.
constexpr std::int32_t kUnknownScreenChecksBeforeRestart = 60;
// How often the window is repainted while nothing is recognised.
constexpr std::int32_t kChecksBetweenRepaints = 3;
constexpr std::int32_t kRestoreSettleMs = 300;
constexpr std::int32_t kShowSettleMs = 1000;
constexpr std::int32_t kFocusSettleMs = 500;
constexpr std::int32_t kGameWidth = 800;
constexpr std::int32_t kGameHeight = 666;

constexpr const char* kHookFailedCaption = "Error";
constexpr const char* kHookFailedText =
    "BlueStacks hooked failed! Please restart BlueStacks and restart Quillfern use administrator rights.\n"
    "And make sure it is not blocked by security softwrare.";

void Repaint(HWND window)
{
    InvalidateRect(window, nullptr, true);
    UpdateWindow(window);
}

} // namespace

void StateUnknown::OnEnter(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    HWND window = robot.FindBSWindow();
    if (!window) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "BlueStacks window is not exist!");
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Try to start BlueStacks...");
        robot.RequestChangeState(eBSRestarting);
        return;
    }
    if (!_CheckWindow(robot, window))
        return;
    if (!robot.hooked && !_InstallHook(robot, window))
        return;
    _timer.Start(kCheckPeriodMs, true, false);
    _ticks = 0;
}

bool StateUnknown::_CheckWindow(Robot& robot, HWND window)
{
    if (IsIconic(window) || IsZoomed(window)) {
        ShowWindow(window, SW_RESTORE);
        Tamsel::SleepMilliseconds(kRestoreSettleMs);
    }
    RECT client;
    if (!GetClientRect(window, &client)) {
        // A size never read says nothing of the resolution: nothing is adjusted for it. The robot's
        // patience is spent on a window that does not answer, which is restarted as a hung one;
        // one that is gone is started again.
        if (!robot.IsWorking())
            return false;
        Robot::SayWindowFailure(GetLastError(), "its size cannot be read. Restart BlueStacks...");
        robot.RequestChangeState(eBSRestarting);
        return false;
    }
    IEmulatorManager* emulator = robot.Emulator();
    if (emulator && emulator->IsResolutionRight(client.Width(), client.Height()))
        return true;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, client.Width() << " " << client.Height());
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "BlueStacks resolution is not right! Automatically adjust it.");
    if (emulator)
        emulator->SetFrameBufferSize(kGameWidth, kGameHeight);
    robot.RequestChangeState(eBSRestarting);
    return false;
}

bool StateUnknown::_InstallHook(Robot& robot, HWND window)
{
    if (sg_Shared.IsHookCBTInstalled()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "HookCBT already installed");
        return true;
    }
    if (!IsWindowVisible(window)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "BlueStacks is invisible");
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        Tamsel::SleepMilliseconds(kShowSettleMs);
    }
    std::uint32_t processId = 0;
    const std::uint32_t threadId = GetWindowThreadProcessId(window, &processId);
    IEmulatorManager* emulator = robot.Emulator();
    // The main window is no window of the emulator's window layer: the hook gets none.
    if (!sg_Shared.HookCBT_Install(nullptr, threadId, processId, emulator && emulator->IsRightVersionInstalled())) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "HookCBT install failed!");
        // The robot thread must not show the box itself: the main window shows it on its own.
        robot.RaiseAlert(kHookFailedCaption, kHookFailedText, ProtocolUILogic_Client::eAlertError);
        robot.StopThinking();
        return false;
    }
    if (GetForegroundWindow() == window || !SetForegroundWindow(window)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "First time SetForegroundWindow failed!");
        // The focus would go to the main window in between; it has no handle in this window layer.
        Tamsel::SleepMilliseconds(kFocusSettleMs);
        SetForegroundWindow(window);
    }
    Tamsel::SleepMilliseconds(kFocusSettleMs);
    Repaint(window);
    Tamsel::SleepMilliseconds(kFocusSettleMs);
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "HookCBT install OK");
    return true;
}

void StateUnknown::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (!_timer.Update(elapsedMs))
        return;
    ++_ticks;
    if (robot.hooked) {
        _JudgeScreen(robot);
        return;
    }
    if (!robot.bsWindow.load() || _ticks < kUnknownScreenChecksBeforeRestart)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Hook BlueStacks failed, try to restart BlueStacks...");
    if (sg_Shared.IsHookCBTInstalled())
        sg_Shared.DestroyShared();
    _ticks = 0;
    robot.RequestChangeState(eBSRestarting);
}

void StateUnknown::_JudgeScreen(Robot& robot)
{
    const EGameState judged = robot.JudgeScreenState();
    if (judged != eUnknown) {
        RequestStateOfScreen(robot, judged);
        return;
    }
    cv::Point button;
    if (FirstHitCentre(robot, "combat_end", button)) {
        // A raid's end screen: its loot is still to be recorded.
        robot._RecogLoots();
        robot.Click(button, 1, kClickPauseMs);
        robot.RequestChangeState(eGameReturnToBase);
        return;
    }
    if (FirstHitCentre(robot, "combat_abort", button)) {
        robot.Click(button, 1, kClickPauseMs);
        robot.RequestChangeState(eGameReturnToBase);
        return;
    }
    robot._ClosePopupAds();
    if (_ticks % kChecksBetweenRepaints == 0) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Unknown state, recognizing...");
        if (HWND window = robot.bsWindow.load())
            Repaint(window);
    }
    if (_ticks < kUnknownScreenChecksBeforeRestart)
        return;
    _ticks = 0;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "Enter game failed! Try to restart BlueStacks...");
    robot.RequestChangeState(eBSRestarting);
}
