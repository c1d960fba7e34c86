#include "assistant/states/StateSteps.h"

bool ShowsAfterInput(Robot& robot, std::string_view step, const std::function<bool()>& shows)
{
    if (!AwaitFrameAfterInput(robot, step))
        return false;
    const std::int64_t inputMs = robot.lastInputMs;
    for (std::int32_t looks = 1; !shows(); ++looks) {
        if (looks >= kLooksForInputEffect && robot.frameStamp.capturedAtMs >= inputMs + kFrameAfterInputMs)
            return false;
        if (!robot.WaitForNextFrame())
            return false;
    }
    return robot.IsWorking();
}
