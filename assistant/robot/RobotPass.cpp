#include "assistant/robot/Robot.h"

#include "assistant/settings/ApplicationServices.h"
#include "engine/core/Clock.h"
#include "engine/log/Logging.h"

namespace {

constexpr std::uint32_t kPassSleepMs = 10;
constexpr std::int32_t kWaitSliceMs = 30;
constexpr std::int32_t kThinkingSliceMs = 100;
constexpr std::int32_t kFirstStepMs = 1000;

} // namespace

void Robot::ThreadFunction()
{
    // The thread waits as long as a busy emulator's window needs, until its end abandons the wait.
    const Platform::ScopedWindowCallLimit windowCalls(m_windowCalls);
    while (running)
        RunPass();
}

void Robot::RunPass()
{
    _WaitWhilePaused();
    if (!running)
        return;
    const std::int32_t elapsedMs = frameClock.GetElapsedMs();
    _UpdateNetwork();
    if (screenshotTimer.Update(elapsedMs)) {
        TakeScreenshot();
        _CopySettings();
    }
    if (heartBeatTimer.Update(elapsedMs))
        _RequestHeartBeat();
    if (heartBeatTimeout.Update(elapsedMs))
        _OnHeartBeatTimeout();
    _UpdateHook();
    // Idle time is not statistics time: the timer stands still in eIdle.
    if (currentState != eIdle && statsTimer.Update(elapsedMs))
        _StatsStep();
    if (pendingState == eStateMax) {
        _RunCurrentState(elapsedMs);
        const EGameState state = currentState;
        if (state != eBSReady && state != eIdle && crashCheckTimer.Update(elapsedMs))
            _CheckGameClosed();
    }
    EGameState requested = eStateMax;
    if (stateQueue.Pop(requested))
        RequestChangeState(requested);
    if (pendingState != eStateMax)
        _SwitchState();
    _DispatchUIPackets();
    Tamsel::SleepMilliseconds(kPassSleepMs);
}

bool Robot::RequestChangeState(EGameState state)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Request state: " << EGameStateToString(state));
    if (state == currentState) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Already in this state! " << EGameStateToString(state));
        return false;
    }
    if (!_State(state)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "No such state or state is NOT registered yet!");
        return false;
    }
    if (state >= pendingState) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Already in higher priority state changing!");
        return false;
    }
    pendingState = state;
    return true;
}

bool Robot::IsWorking() const
{
    return running && thinking && pendingState == eStateMax;
}

bool Robot::Wait(std::int32_t milliseconds)
{
    while (milliseconds > 0) {
        _WaitWhilePaused();
        if (!IsWorking())
            return false;
        Tamsel::SleepMilliseconds(kWaitSliceMs);
        milliseconds -= kWaitSliceMs;
        _UpdateNetwork();
        _UpdateHook();
        if (screenshotTimer.Update(kWaitSliceMs))
            TakeScreenshot();
    }
    return IsWorking();
}

bool Robot::IsFrameAfterInput() const
{
    return scene && frameStamp.capturedAtMs > lastInputMs;
}

bool Robot::WaitForFrameAfterInput(std::int32_t timeoutMs)
{
    for (; !IsFrameAfterInput(); timeoutMs -= kWaitSliceMs) {
        if (timeoutMs <= 0 || !Wait(kWaitSliceMs))
            return false;
    }
    return IsWorking();
}

bool Robot::AwaitFrameAfterInput(std::string_view step)
{
    if (WaitForFrameAfterInput(kFrameAfterInputMs))
        return true;
    if (!IsWorking())
        return false;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING,
               step << ": no screenshot taken after the input within " << kFrameAfterInputMs << " ms, waiting for one");
    while (!WaitForFrameAfterInput(kFrameAfterInputMs)) {
        if (!IsWorking())
            return false;
    }
    return true;
}

bool Robot::ShowsAfterInput(std::string_view step, const std::function<bool()>& shows)
{
    if (!AwaitFrameAfterInput(step))
        return false;
    const std::int64_t inputMs = lastInputUnstarvedMs;
    for (std::int32_t looks = 1; !shows(); ++looks) {
        if (looks >= kLooksForInputEffect && frameStamp.capturedAtUnstarvedMs >= inputMs + kFrameAfterInputMs)
            return false;
        if (!WaitForNextFrame())
            return false;
    }
    return IsWorking();
}

bool Robot::WaitForNextFrame()
{
    const std::uint64_t seen = frameStamp.sequence;
    while (frameStamp.sequence == seen) {
        if (!Wait(kWaitSliceMs))
            return false;
    }
    return IsWorking();
}

void Robot::SleepWhileThinking(std::int32_t milliseconds)
{
    while (milliseconds > 0 && running) {
        _WaitWhilePaused();
        if (!thinking)
            return;
        Tamsel::SleepMilliseconds(kThinkingSliceMs);
        milliseconds -= kThinkingSliceMs;
    }
}

void Robot::_UpdateNetwork()
{
    if (ApplicationServices* app = ApplicationServices::getSingletonPtr())
        app->UpdateNetwork();
}

void Robot::_CopySettings()
{
    if (ApplicationServices* app = ApplicationServices::getSingletonPtr()) {
        Tamsel::ScopedLock lock(app->settingsMutex);
        settings = app->settings;
    }
}

void Robot::_UpdateHook()
{
    if (m_hookServer)
        m_hookServer->Update();
}

void Robot::_RunCurrentState(std::int32_t elapsedMs)
{
    IState* state = _State(currentState);
    if (!state)
        return;
    if (state->justEntered) {
        state->justEntered = false;
        elapsedMs = kFirstStepMs;
    }
    state->DoState(elapsedMs, *this);
}

void Robot::_CheckGameClosed()
{
    // The robot's own recognition unless the setup gives other screen services.
    IRobotScreen* screen = m_setup.screen ? m_setup.screen : this;
    for (const char* key : kGameIconKeys) {
        if (!screen->IsSubSceneMatched(key))
            continue;
        if (currentState != eUnknown)
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Game screen abnormal!");
        ++abnormalCount;
        screen->SaveAbnormalScreenshot("COCCrash");
        RequestChangeState(eBSReady);
        return;
    }
}

void Robot::_SwitchState()
{
    if (IState* old = _State(currentState))
        old->OnLeave(*this);
    currentState = pendingState;
    pendingState = eStateMax;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "Change state to: " << EGameStateToString(currentState));
    if (IState* entered = _State(currentState)) {
        entered->OnEnter(*this);
        entered->justEntered = true;
    }
}

void Robot::_DispatchUIPackets()
{
    Tamsel::PacketPtr packet;
    while (uiQueue.Pop(packet))
        DispatchLogicMessage(*packet, *this);
}

IState* Robot::_State(EGameState state)
{
    const auto found = states.find(state);
    return found == states.end() ? nullptr : found->second.get();
}
