#pragma once

#include "engine/core/STLAllocator.h"

// What the robot's pass asks of its screen services: whether a sub-scene of the data table shows
// on the current screenshot, and keeping a screenshot of an abnormal screen.
class IRobotScreen {
public:
    virtual ~IRobotScreen() = default;
    virtual bool IsSubSceneMatched(const Tamsel::String& key) = 0;
    virtual void SaveAbnormalScreenshot(const Tamsel::String& name) = 0;
};
