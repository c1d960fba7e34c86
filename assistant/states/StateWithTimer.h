#pragma once

#include "assistant/robot/IState.h"
#include "engine/system/TickTimer.h"

#include <cstdint>

// The period of a waiting state's timer: how often it looks at the screen again.
constexpr std::int32_t kCheckPeriodMs = 2000;

// A state that acts on the firings of a timer of its own, armed by its entry. Leaving it keeps the
// timer's period and starts the next visit's count afresh.
class StateWithTimer : public IState {
public:
    void OnLeave(Robot& robot) override;

protected:
    Tamsel::STickTimer _timer;
};
