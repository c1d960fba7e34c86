#include "assistant/states/StateIdle.h"

#include "assistant/robot/Robot.h"
#include "engine/log/Logging.h"

void StateIdle::OnEnter(Robot&)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
}

void StateIdle::OnLeave(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    robot.matchingInterrupted = false;
    robot.screenshotPending = false;
    robot.zoomCheckNeeded = true;
    robot.matchKind = 0;
    robot.lastStatsTime = Robot::StatsNow();
    // A run starts with the village routine, not straight with a search.
    robot.armyFlags.specialUnitsWanted = true;
    robot.armyFlags.armyUsed = true;
}

void StateIdle::DoState(std::int32_t, Robot&) {}
