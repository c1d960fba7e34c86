#include "assistant/gui/mainwindow/StatsTexts.h"

#include "assistant/gui/widgets/BillboardFigures.h"

#include <wx/intl.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>

namespace {

wxString Decimal(std::int64_t value)
{
    return wxString(std::to_string(value));
}

// The totals over the running time, per period. A run shorter than an hour shows the totals
// themselves (a rate from a few minutes would promise too much); no run, 0.
std::int64_t RunRate(std::initializer_list<std::int64_t> totals, std::int64_t periodMinutes, std::int32_t minutes)
{
    if (minutes <= 0)
        return 0;
    const std::int64_t period = minutes < kMinutesPerHour ? minutes : periodMinutes;
    return *BillboardRate(std::span(totals.begin(), totals.size()), period, minutes);
}

std::int64_t Sum(std::initializer_list<std::int64_t> totals)
{
    return *BillboardRate(std::span(totals.begin(), totals.size()), 1, 1);
}

std::int64_t PerCombat(std::int64_t total, std::int32_t combats)
{
    return combats > 0 ? *BillboardRate(std::span(&total, 1), 1, combats) : 0;
}

std::int32_t HeldTo32Bits(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

wxString RunningTime(std::int32_t minutes)
{
    constexpr std::int32_t kMinutesADay = static_cast<std::int32_t>(kMinutesPerDay);
    constexpr std::int32_t kMinutesAnHour = static_cast<std::int32_t>(kMinutesPerHour);
    if (minutes >= kMinutesADay)
        return wxString::Format(_("%dd:%dh:%dm"), minutes / kMinutesADay, minutes % kMinutesADay / kMinutesAnHour,
                                minutes % kMinutesAnHour);
    if (minutes >= kMinutesAnHour)
        return wxString::Format(_("%dh:%dm"), minutes / kMinutesAnHour, minutes % kMinutesAnHour);
    return wxString::Format(_("%dm"), minutes);
}

} // namespace

SStatsTexts StatsTexts(const UIStatsRecord& s)
{
    const std::int32_t m = s.runMinutes;
    const std::array<std::int64_t, 3> loot = {s.lootGold, s.lootElixir, s.lootDarkElixir};
    const std::array<std::int64_t, 3> net = {s.netGold, s.netElixir, s.netDarkElixir};
    const std::array<std::int64_t, 3> spent = {Sum({s.wallGold, s.buildingGold}), Sum({s.wallElixir, s.buildingElixir}),
                                               s.buildingDarkElixir};
    const std::array<std::int32_t, 3> current = {s.gold, s.elixir, s.darkElixir};

    SStatsTexts texts;
    for (std::size_t r = 0; r < 3; ++r) {
        texts.totalLoot[r] = Decimal(loot[r]);
        texts.perCombat[r] = Decimal(PerCombat(loot[r], s.combatCount));
        texts.perHour[r] = Decimal(RunRate({loot[r]}, kMinutesPerHour, m));
        texts.netEarning[r] = Decimal(net[r]);
        texts.upgradeSpent[r] = Decimal(spent[r]);
        texts.current[r] = Decimal(current[r]);
    }
    texts.goldElixirPerDay = Decimal(RunRate({s.lootGold, s.lootElixir}, kMinutesPerDay, m)) + "/" +
                             Decimal(RunRate({s.netGold, s.netElixir}, kMinutesPerDay, m));
    texts.darkElixirPerDay = Decimal(RunRate({s.lootDarkElixir}, kMinutesPerDay, m)) + "/" +
                             Decimal(RunRate({s.netDarkElixir}, kMinutesPerDay, m));
    texts.searchTimes = Decimal(s.searchCount);
    texts.combatTimes = Decimal(s.combatCount);
    texts.abnormalTimes = Decimal(s.abnormalCount);
    texts.avgSearchTimes = Decimal(s.combatCount > 0 ? s.searchCount / s.combatCount : 0);
    texts.totalRunningTime = RunningTime(m);
    texts.trophies = Decimal(s.trophies);
    texts.idleBuilders = Decimal(s.freeBuilders);
    texts.townHall = s.townHallLevel == -1 ? wxString("N/A") : Decimal(s.townHallLevel);
    return texts;
}

SStatsEfficiency StatsEfficiency(const UIStatsRecord& s)
{
    const std::int32_t m = s.runMinutes;
    return {HeldTo32Bits(RunRate({s.lootGold}, kMinutesPerHour, m)),
            HeldTo32Bits(RunRate({s.lootElixir}, kMinutesPerHour, m)),
            HeldTo32Bits(RunRate({s.lootDarkElixir}, kMinutesPerHour, m))};
}
