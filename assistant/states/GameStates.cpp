#include "assistant/states/GameStates.h"

#include "assistant/robot/StateBSReady.h"
#include "assistant/robot/StateBSRestarting.h"
#include "assistant/states/StateIdle.h"

IState* CreateGameState(EGameState id)
{
    switch (id) {
    case eIdle: return new StateIdle;
    case eBSRestarting: return new StateBSRestarting;
    case eBSReady: return new StateBSReady;
    default: return nullptr;
    }
}
