#include "assistant/states/NewScreenshots.h"

#include "assistant/robot/Robot.h"
#include "engine/core/Clock.h"
#include "engine/log/Logging.h"

#include <utility>

void NewScreenshots::Begin(const Robot& robot)
{
    m_beganAtMs = static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds());
    m_lastChecked = robot.frameStamp.sequence;
    m_toldNone = false;
}

bool NewScreenshots::Arrived(const Robot& robot, const char* waiting)
{
    const bool arrived = robot.scene && robot.frameStamp.sequence != m_lastChecked &&
                         robot.frameStamp.capturedAtMs >= m_beganAtMs;
    if (!arrived) {
        if (!std::exchange(m_toldNone, true))
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, waiting << ": no new screenshot, waiting for one");
        return false;
    }
    m_lastChecked = robot.frameStamp.sequence;
    m_toldNone = false;
    return true;
}
