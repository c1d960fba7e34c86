#include "assistant/states/GameStates.h"

#include "assistant/robot/StateBSReady.h"
#include "assistant/robot/StateBSRestarting.h"
#include "assistant/states/StateGameCombat.h"
#include "assistant/states/StateGameMain.h"
#include "assistant/states/StateGameMatching.h"
#include "assistant/states/StateGameRestarting.h"
#include "assistant/states/StateGameWaitReturnToBase.h"
#include "assistant/states/StateIdle.h"
#include "assistant/states/StateTryStartLater.h"
#include "assistant/states/StateUnderAttack.h"
#include "assistant/states/StateUnknown.h"

IState* CreateGameState(EGameState id)
{
    switch (id) {
    case eIdle: return new StateIdle;
    case eBSRestarting: return new StateBSRestarting;
    case eGameRestarting: return new StateGameRestarting;
    case eTryStartLater: return new StateTryStartLater;
    case eUnknown: return new StateUnknown;
    case eBSReady: return new StateBSReady;
    case eGameMain: return new StateGameMain;
    case eGameMatching: return new StateGameMatching;
    case eGameCombat: return new StateGameCombat;
    case eGameReturnToBase: return new StateGameReturnToBase;
    case eUnderAttack: return new StateUnderAttack;
    default: return nullptr;
    }
}
