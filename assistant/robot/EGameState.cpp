#include "assistant/robot/EGameState.h"

#include <array>

const char* EGameStateToString(EGameState state)
{
    static constexpr std::array<const char*, eStateMax> kNames = {
        "eIdle",    "eBSRestarting", "eGameRestarting", "eTryStartLater",    "eUnknown",    "eBSReady",
        "eGameMain", "eGameMatching", "eGameCombat",    "eGameReturnToBase", "eUnderAttack",
    };
    return state >= eIdle && state < eStateMax ? kNames[state] : "eStateMax";
}
