#pragma once

#include "tests/assistant/states/StateTestSupport.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/states/StateGameCombat.h"

#include <optional>

// The kinds of match an attack was chosen for (the robot's matchKind bits).
inline constexpr std::uint32_t kForLoot = 0x1;
inline constexpr std::uint32_t kForTownHallLevel = 0x10;
inline constexpr std::uint32_t kForTownHallOutside = 0x100;
inline constexpr std::uint32_t kForLowTrophies = 0x1000;

// The search has found a base: the game shows it with the army on the troop bar.
inline void SearchABase(GameModel& m)
{
    m.Act("search");
}

// A drop setting that lets every troop, hero and the castle go.
inline Ravelin::SCombatDropSetting EverythingDrops()
{
    Ravelin::SCombatDropSetting setting;
    for (std::int32_t troop = 0; troop < Ravelin::kTroopTypeCount; ++troop)
        setting.otherTroops[troop] = 1;
    return setting;
}

// The combat state, real, over the stand-in game's battlefield.
class CombatTest : public StateTest {
protected:
    CombatTest()
    {
        real = {eGameCombat};
        // Measuring the deploy area looks for every decoration on the whole battlefield; the tests
        // of the deploy area and of whole attacks switch it on.
        Settings().combat.dropAlongRedLine = false;
    }

    StateGameCombat& Combat() { return static_cast<StateGameCombat&>(*robot->states.at(eGameCombat)); }

    // The base on the battlefield, as the game generated or the test placed it.
    const Standin::Game::Base& Base() { return *game->Model().search.base; }

    // The screen point of a grid cell, as the robot taps it.
    static cv::Point At(int x, int y) { return GameGridToScreen({x, y}); }
};
