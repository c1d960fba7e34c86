#pragma once

#include "tests/assistant/app/SearchesRead.h"

#include "records/SettingsRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bases the robot attacked, each held against the player's search settings in force: every rule
// the robot said chose the base must accept it as the settings mean it (written from their meaning,
// not from the search's code).

// The rules the robot names as it chooses a base.
enum class ESearchRule { eResources, eTownHallLevel, eTownHallOutside, eKeepTrophiesLow };

// The robot's choice of a base to attack: the base it judged last in that search (none when it
// judged none), the trophies it read that the base offers and the town hall level it found there
// (none when it read none), the rules it said chose the base, and its own trophies then.
struct SAttackChoice {
    std::optional<SBaseJudged> base;
    std::optional<std::int32_t> trophiesOffered;
    std::optional<std::int32_t> townHallLevel;
    std::vector<ESearchRule> rules;
    std::int32_t playerTrophies = 0;
};

// Why the settings reject the choice: the first rule named that does not accept the base, or no rule
// named at all; empty when the choice stands.
std::string ChoiceRejected(const SAttackChoice& choice, const Ravelin::SSetting_match& match);
