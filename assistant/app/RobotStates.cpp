#include "assistant/app/RobotStates.h"

#include "assistant/robot/StateBSReady.h"
#include "assistant/robot/StateBSRestarting.h"

IState* CreateRobotState(EGameState id)
{
    switch (id) {
    case eBSRestarting: return new StateBSRestarting;
    case eBSReady: return new StateBSReady;
    default: return nullptr;
    }
}
