#pragma once

#include "assistant/robot/EGameState.h"
#include "engine/core/Object.h"

#include <cstdint>

class Robot;

// One state of the robot's state machine. The robot calls it on its logic thread only: OnLeave of
// the old state and OnEnter of the new one in the same pass, then DoState once a pass while no
// change is pending.
class IState : public Tamsel::Object {
public:
    virtual EGameState GetStateId() const = 0;
    virtual void OnEnter(Robot& robot) = 0;
    virtual void OnLeave(Robot& robot) = 0;
    // The first call after OnEnter gets 1000 ms, whatever time has passed.
    virtual void DoState(std::int32_t elapsedMs, Robot& robot) = 0;
    // Each new frame while the state is current and no change is pending, also one that comes inside
    // the state's own waits: what the game did meanwhile may show on no frame that a step looks at.
    virtual void OnFrame(Robot&) {}

    // Set by the robot after OnEnter, cleared by the next DoState.
    bool justEntered = false;
};
