#include "assistant/robot/VillageRouting.h"

#include "assistant/robot/Robot.h"
#include "engine/log/Logging.h"

void RequestVillageOrResumedSearch(Robot& robot)
{
    if (!robot.matchingInterrupted) {
        robot.RequestChangeState(eGameMain);
        return;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Abnormal occurred during matching, restore it...");
    robot.RequestChangeState(eGameMatching);
}

void RequestStateOfScreen(Robot& robot, EGameState judged)
{
    if (judged == eGameMain)
        RequestVillageOrResumedSearch(robot);
    else
        robot.RequestChangeState(judged);
}
