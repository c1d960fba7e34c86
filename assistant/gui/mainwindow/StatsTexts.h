#pragma once

#include "protocol/UIStatsRecord.h"

#include <wx/string.h>

#include <array>
#include <cstdint>

// What the overview page's statistics block shows for a statistics record. Totals are 64-bit and
// unbounded: quotients and sums are taken without wrapping and held at the 64-bit limits.
struct SStatsTexts {
    // Gold, elixir and dark elixir, in this order.
    std::array<wxString, 3> totalLoot, perCombat, perHour, netEarning, upgradeSpent, current;
    wxString goldElixirPerDay;
    wxString darkElixirPerDay;
    wxString searchTimes, combatTimes, abnormalTimes, avgSearchTimes;
    wxString totalRunningTime; // through the translation catalogue
    wxString trophies, idleBuilders, townHall;
};
SStatsTexts StatsTexts(const UIStatsRecord& stats);

// Loot per hour as the market window reads it (32-bit, held at the limits): the totals themselves
// in the first hour, none before the first minute.
struct SStatsEfficiency {
    std::int32_t gold = 0;
    std::int32_t elixir = 0;
    std::int32_t darkElixir = 0;
};
SStatsEfficiency StatsEfficiency(const UIStatsRecord& stats);
