#include "assistant/states/StateSteps.h"

#include "engine/log/Logging.h"

bool AwaitFrameAfterInput(Robot& robot, std::string_view step)
{
    if (robot.WaitForFrameAfterInput(kFrameAfterInputMs))
        return true;
    if (!robot.IsWorking())
        return false;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING,
               step << ": no screenshot taken after the input within " << kFrameAfterInputMs << " ms, waiting for one");
    while (!robot.WaitForFrameAfterInput(kFrameAfterInputMs)) {
        if (!robot.IsWorking())
            return false;
    }
    return true;
}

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
