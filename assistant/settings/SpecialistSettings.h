#pragma once

#include "records/SettingsRecords.h"

#include <cstdint>

namespace Ravelin {

// The Specialist System's three choices on the overview page.
enum ESpecialistLevel : std::int32_t {
    eLevel5OrLess = 0,
    eLevel6 = 1,
    eLevel7 = 2,
    eLevel8 = 3,
    eLevel9 = 4,
    eLevel10 = 5,
};
enum ESpecialistStage : std::int32_t {
    eStageBeginner = 0,
    eStageIntermediate = 1,
    eStageFullAttackTech = 2,
};
enum ESpecialistPrefer : std::int32_t {
    ePreferGoldElixir = 0,
    ePreferGoldElixirDark = 1,
    ePreferTrophies = 2,
};

// Replaces the record by the standard tables and a ready setting for a player of the level and
// stage who prefers the given loot. Players of level 6 or less cannot use dark elixir: their
// preference for it becomes gold and elixir, which `prefer` then holds.
void GenerateSpecialistSettings(SCOCSettings& settings, std::int32_t level, std::int32_t stage,
                                std::int32_t& prefer);

} // namespace Ravelin
