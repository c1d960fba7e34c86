#pragma once

#include "assistant/robot/IState.h"

// The robot is stopped. Leaving it starts a run, with the run's flags as a start needs them.
class StateIdle : public IState {
public:
    EGameState GetStateId() const override { return eIdle; }
    void OnEnter(Robot& robot) override;
    void OnLeave(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;
};
