#pragma once

#include <cstdint>

// The robot's states. eStateMax is no state: as the pending state it means no change is pending.
// A lower id wins over a higher one when both are requested in one pass.
enum EGameState : std::int32_t {
    eIdle = 0,
    eBSRestarting = 1,
    eGameRestarting = 2,
    eTryStartLater = 3,
    eUnknown = 4,
    eBSReady = 5,
    eGameMain = 6,
    eGameMatching = 7,
    eGameCombat = 8,
    eGameReturnToBase = 9,
    eUnderAttack = 10,
    eStateMax = 11,
};

// The enumerator's name ("eIdle" ...); "eStateMax" for every value outside eIdle to eUnderAttack.
const char* EGameStateToString(EGameState state);
