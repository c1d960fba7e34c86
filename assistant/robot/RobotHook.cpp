#include "assistant/robot/Robot.h"

#include "engine/log/Logging.h"
#include "platform/hook/CTaksiShared.h"

namespace {

constexpr std::int32_t kScreenshotParam = 256;
constexpr std::int32_t kHeartBeatAnswerMs = 5000;
// Silent heartbeats, or screenshots that bring no frame, tolerated in a row while the hook client is
// connected; the next one restarts the emulator.
constexpr std::int32_t kMissesTolerated = 5;

} // namespace

bool Robot::TakeScreenshot()
{
    if (!thinking)
        return false;
    if (!sg_Shared.IsHookCBTInstalled()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Can NOT take screenshot: hook NOT installed");
        return false;
    }
    if (screenshotPending || !m_hookServer)
        return false;
    m_hookServer->TakeScreenshot(kScreenshotParam, false);
    screenshotPending = true;
    return true;
}

void Robot::_RequestHeartBeat()
{
    if (!hooked || !thinking || !m_hookServer)
        return;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "");
    m_hookServer->RequestHeartBeat();
    heartBeatTimeout.Start(kHeartBeatAnswerMs, false, false);
}

void Robot::OnResponseHeartBeat()
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "");
    heartBeatMisses = 0;
    heartBeatTimeout.Stop();
    heartBeatTimeout.repeat = false;
}

void Robot::OnRecordDone(std::int32_t, std::int32_t)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "");
    heartBeatMisses = 0;
}

void Robot::OnClientConnected()
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "GameClient connected");
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Hook BlueStacks OK");
    hooked = true;
    screenshotPending = false;
    heartBeatMisses = 0;
    screenshotFailures = 0;
    _HideEmulatorAfterReconnect();
}

void Robot::OnClientDisconnected()
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "GameClient disconnected");
    _ForgetHook();
    if (thinking && currentState != eBSRestarting) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "BlueStacks has gone, try to start it.");
        RequestChangeState(eBSRestarting);
    }
}

HWND Robot::LetGoOfEmulator()
{
    if (m_hookServer)
        m_hookServer->EndLink();
    if (hooked)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "GameClient let go");
    _ForgetHook();
    return bsWindow.exchange(nullptr);
}

void Robot::_ForgetHook()
{
    hooked = false;
    scene.reset();
    if (sg_Shared.IsHookCBTInstalled()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "HookCBT_Uninstall");
        sg_Shared.DestroyShared();
    }
}

void Robot::OnScreenshotOK(bool success, HBITMAP bitmap, std::int32_t, std::uint64_t askedAtMs,
                           std::int64_t askedAtUnstarvedMs)
{
    screenshotPending = false;
    heartBeatMisses = 0;
    // The emulator is about to be restarted: what it shows now is of an emulator on its way out.
    if (pendingState == eBSRestarting)
        return;
    if (!success) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Screeshot failed!");
        _OnScreenshotFailed();
        return;
    }
    const std::uint64_t framesBefore = frameStamp.sequence;
    if (!_TakeFrame(bitmap, static_cast<std::int64_t>(askedAtMs), askedAtUnstarvedMs))
        return;
    _CheckAbnormalScreens();
    // A refused frame leaves the last one the scene: the state has seen it.
    IState* state = _State(currentState);
    if (state && frameStamp.sequence != framesBefore && pendingState == eStateMax)
        state->OnFrame(*this);
}

void Robot::_OnHeartBeatTimeout()
{
    if (heartBeatMisses++ < kMissesTolerated)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Heart Beat timeout! Restart BlueStacks...");
    RequestChangeState(eBSRestarting);
}

void Robot::_OnScreenshotFailed()
{
    // A client that answers heartbeats but no screenshot, or only frames of another size, leaves
    // the robot blind for good: failures (the hook server's time-outs and the refused frames among
    // them) are counted like silent heartbeats. Without a client
    // a failure says nothing; its return is awaited by the hook's own rules.
    if (!hooked || screenshotFailures++ < kMissesTolerated || !thinking || currentState == eBSRestarting)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING,
               "Screenshot failed " << screenshotFailures << " times in a row! Restart BlueStacks...");
    RequestChangeState(eBSRestarting);
}
