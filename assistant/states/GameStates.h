#pragma once

#include "assistant/robot/EGameState.h"
#include "assistant/robot/IState.h"

// The state that the robot runs for an id, new and owned by the caller, or none for an id that has
// no state in this build. The robot's setup takes it as its state factory:
//
//   SRobotSetup setup;
//   setup.createState = CreateGameState;
IState* CreateGameState(EGameState id);
