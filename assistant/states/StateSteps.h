#pragma once

#include "assistant/recognition/GameScene.h"
#include "assistant/robot/Robot.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// How long a routine's click waits for the game to take the tap before the next step.
constexpr std::int32_t kClickPauseMs = 300;
// How many times a state zooms the village out and looks again before it gives up.
constexpr std::int32_t kZoomTries = 3;


// A routine's clicks and waits. The robot's waits return at once after a stop or while a state
// change is pending, so a routine that went on would click at full speed on a stale screenshot:
// each of these tells whether the routine may carry on.

// Robot::AwaitFrameAfterInput and Robot::ShowsAfterInput, for the steps.
inline bool AwaitFrameAfterInput(Robot& robot, std::string_view step)
{
    return robot.AwaitFrameAfterInput(step);
}
inline bool ShowsAfterInput(Robot& robot, std::string_view step, const std::function<bool()>& shows)
{
    return robot.ShowsAfterInput(step, shows);
}

// The step's pause for the game to take its input, then its look on a screenshot taken after it.
inline bool WaitAndLook(Robot& robot, std::int32_t milliseconds, std::string_view step)
{
    return robot.Wait(milliseconds) && AwaitFrameAfterInput(robot, step);
}

// A pause that ends on a screenshot taken after the routine's last input when one comes within
// kFrameAfterInputMs, else on the one it has.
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

// A click and its pause; no look follows before a wait for a screenshot taken after it.
inline bool ClickAndCarryOn(Robot& robot, const cv::Point& point, std::int32_t count, std::int32_t pauseMs)
{
    robot.Click(point, count, pauseMs);
    return robot.IsWorking();
}

// Closes whatever the last tap opened, and looks at the screen without it.
inline bool ClickBlankAndLook(Robot& robot, std::string_view step)
{
    robot.ClickBlank();
    return AwaitFrameAfterInput(robot, step);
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
