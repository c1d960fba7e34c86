#pragma once

#include "assistant/recognition/GameScene.h"
#include "assistant/robot/Robot.h"

#include <cstdint>
#include <optional>

// How long a routine's click waits for the game to take the tap before the next step.
constexpr std::int32_t kClickPauseMs = 300;
// How many times a state zooms the village out and looks again before it gives up.
constexpr std::int32_t kZoomTries = 3;

// How long a step waits beyond its own pause for a screenshot taken after its tap. Screenshots come
// every few hundred milliseconds; when none comes in this time the hook's own failure counting takes
// over, and the step looks at what it has.
constexpr std::int32_t kFrameAfterInputMs = 3000;

// A routine's clicks and waits. The robot's waits return at once after a stop or while a state
// change is pending, so a routine that went on would click at full speed on a stale screenshot:
// each of these tells whether the routine may carry on. Each ends on a screenshot taken after the
// routine's last input, so that what the routine looks at next shows what its tap did; a click
// and a pause between taps do not wait for one.
inline bool WaitAndCarryOn(Robot& robot, std::int32_t milliseconds)
{
    robot.Wait(milliseconds);
    robot.WaitForFrameAfterInput(kFrameAfterInputMs);
    return robot.IsWorking();
}

// A pause between taps that no look follows.
inline bool PauseAndCarryOn(Robot& robot, std::int32_t milliseconds)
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
    robot.WaitForFrameAfterInput(kFrameAfterInputMs);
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

// The building the player picked under the key; none when the key was never picked or was cleared
// (a cleared pick keeps a zero coordinate).
inline std::optional<cv::Point> PickedBuilding(const Ravelin::MapBuildingPos& picks, std::int32_t key)
{
    const auto found = picks.find(key);
    if (found == picks.end() || found->second.x == 0 || found->second.y == 0)
        return std::nullopt;
    return cv::Point(found->second.x, found->second.y);
}
