#pragma once

#include "assistant/recognition/GameScene.h"
#include "assistant/robot/Robot.h"

#include <cstdint>

// A routine's clicks and waits. The robot's waits return at once after a stop or while a state
// change is pending, so a routine that went on would click at full speed on a stale screenshot:
// each of these tells whether the routine may carry on.
inline bool WaitAndCarryOn(Robot& robot, std::int32_t milliseconds)
{
    robot.Wait(milliseconds);
    return robot.IsWorking();
}

inline bool ClickAndCarryOn(Robot& robot, const cv::Point& point, std::int32_t count, std::int32_t pauseMs)
{
    robot.Click(point, count, pauseMs);
    return robot.IsWorking();
}

// Closes whatever the last tap opened.
inline bool ClickBlankAndCarryOn(Robot& robot)
{
    robot.ClickBlank();
    return robot.IsWorking();
}

// The centre of the first hit of a template on the current screenshot; false when it shows none.
inline bool FirstHitCentre(Robot& robot, const char* key, cv::Point& centre)
{
    SRectList hits;
    if (!robot._IsSubSceneMatched(key, hits))
        return false;
    centre = hits.front().Center();
    return true;
}
