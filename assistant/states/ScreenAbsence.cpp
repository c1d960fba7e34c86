#include "assistant/states/ScreenAbsence.h"

#include "assistant/robot/Robot.h"
#include "assistant/robot/VillageRouting.h"
#include "engine/core/Clock.h"
#include "engine/log/Logging.h"

#include <utility>

namespace {

const char* NameOfScreenShown(EGameState judged)
{
    switch (judged) {
    case eGameMain: return "the village";
    case eBSReady: return "the emulator's launcher";
    case eUnderAttack: return "an attack on the village";
    case eBSRestarting: return "a white screen";
    default: return "a screen it does not know";
    }
}

} // namespace

void ScreenAbsence::Begin()
{
    m_beganAtMs = static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds());
    m_tapped = nullptr;
    m_absentFrames = 0;
}

void ScreenAbsence::Begin(bool (*tapped)(Robot&))
{
    Begin();
    m_tapped = tapped;
    m_saidBeforeTheTap = false;
}

bool ScreenAbsence::_BeforeTheTap(Robot& robot)
{
    if (!m_tapped)
        return false;
    if (!m_tapped(robot)) {
        m_tapped = nullptr;
        return false;
    }
    if (robot.frameStamp.capturedAtUnstarvedMs >= robot.lastInputUnstarvedMs + kTapTakenWithinMs)
        return false;
    if (!std::exchange(m_saidBeforeTheTap, true))
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG,
                   "A screenshot taken after the tap still shows the screen it was made on: "
                   "the game has not taken it yet.");
    return true;
}

bool ScreenAbsence::IsGone(Robot& robot, bool (*shows)(Robot&))
{
    const Robot::SFrameStamp& frame = robot.frameStamp;
    if (!m_beganAtMs || frame.capturedAtMs <= *m_beganAtMs || !robot.IsFrameAfterInput())
        return false;
    if (shows(robot)) {
        m_absentFrames = 0;
        m_tapped = nullptr;
        return false;
    }
    if (_BeforeTheTap(robot))
        return false;
    if (m_absentFrames++ == 0)
        m_absentSinceMs = frame.capturedAtUnstarvedMs;
    return m_absentFrames >= m_frames && frame.capturedAtUnstarvedMs - m_absentSinceMs >= m_spanMs;
}

namespace {

void LeaveFor(Robot& robot, EGameState judged, const char* absent, const char* left)
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING,
               absent << " does not show but " << NameOfScreenShown(judged) << " does, leave " << left << ".");
    RequestStateOfScreen(robot, judged);
}

} // namespace

void LeaveForTheScreenShown(Robot& robot, const char* absent, const char* left)
{
    LeaveFor(robot, robot.JudgeScreenState(), absent, left);
}

bool LeaveForAnotherStatesScreen(Robot& robot, EGameState own, const char* absent, const char* left)
{
    if (!robot.IsWorking())
        return true;
    const EGameState judged = robot.JudgeScreenState();
    if (judged == eUnknown || judged == own)
        return false;
    LeaveFor(robot, judged, absent, left);
    return true;
}
