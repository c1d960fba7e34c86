#pragma once

#include "tools/standin-emulator/Scenario.h"

#include <memory>
#include <stdexcept>
#include <string>

// The game of `scenarios/game.json`, played in the test's own process.
inline Standin::Scenario GameScenario()
{
    std::string error;
    std::optional<Standin::Scenario> scenario = Standin::Scenario::Load(STANDIN_SCENARIO_DIR "/game.json", error);
    if (!scenario)
        throw std::runtime_error(error);
    return std::move(*scenario);
}

inline std::unique_ptr<Standin::ScenarioPlayer> GamePlayer(std::uint32_t seed = 1)
{
    return std::make_unique<Standin::ScenarioPlayer>(GameScenario(), [](const std::string&) { return true; }, seed);
}
