#include "assistant/states/ScreenAbsence.h"

#include "assistant/robot/Robot.h"
#include "assistant/robot/VillageRouting.h"
#include "engine/core/Clock.h"
#include "engine/log/Logging.h"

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
    m_absentFrames = 0;
}

bool ScreenAbsence::IsGone(Robot& robot, bool (*shows)(Robot&))
{
    const std::int64_t capturedAtMs = robot.frameStamp.capturedAtMs;
    if (!m_beganAtMs || capturedAtMs <= *m_beganAtMs || !robot.IsFrameAfterInput())
        return false;
    if (shows(robot)) {
        m_absentFrames = 0;
        return false;
    }
    if (m_absentFrames++ == 0)
        m_absentSinceMs = capturedAtMs;
    return m_absentFrames >= m_frames && capturedAtMs - m_absentSinceMs >= m_spanMs;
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
