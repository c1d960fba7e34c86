#pragma once

#include "assistant/robot/IState.h"

// The robot's state of an id, or none: what the program plays with.
IState* CreateRobotState(EGameState id);
