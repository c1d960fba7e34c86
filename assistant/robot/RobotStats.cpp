#include "assistant/robot/Robot.h"

#include "engine/core/Clock.h"
#include "engine/log/Logging.h"
#include "protocol/ProtocolUILogic_Client.h"

#include <chrono>

namespace {

constexpr std::int64_t kMicrosecondsPerMinute = 60'000'000;

} // namespace

std::int64_t Robot::StatsNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Tamsel::GetClock().Monotonic()).count();
}

void Robot::_StatsStep()
{
    const std::int64_t now = StatsNow();
    if (settings.matchCombat)
        runTime += now - lastStatsTime;
    lastStatsTime = now;
    UpdateStats();
}

void Robot::UpdateStats()
{
    // Nothing is built or logged for a window that is not there. The line is written before the
    // post, so that no log lock is ever taken under the outlet's.
    if (!present.IsSet())
        return;
    UIStatsRecord record;
    record.searchCount = searchCount;
    record.combatCount = combatCount;
    record.abnormalCount = abnormalCount;
    record.lootGold = lootGold;
    record.lootElixir = lootElixir;
    record.lootDarkElixir = lootDarkElixir;
    record.availableGold = availableGold;
    record.availableElixir = availableElixir;
    record.availableDarkElixir = availableDarkElixir;
    record.runMinutes = static_cast<std::int32_t>(runTime / kMicrosecondsPerMinute);
    record.wallGold = wallGold;
    record.wallElixir = wallElixir;
    record.buildingGold = buildingGold;
    record.buildingElixir = buildingElixir;
    record.buildingDarkElixir = buildingDarkElixir;
    record.netGold = lootGold - searchGoldSpent;
    record.netElixir = lootElixir - trainingElixirSpent;
    record.netDarkElixir = lootDarkElixir - trainingDarkElixirSpent;
    record.freeBuilders = freeBuilders;
    record.townHallLevel = townHallLevel;
    record.trophies = trophies;
    record.gold = gold;
    record.elixir = elixir;
    record.darkElixir = darkElixir;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Loot: Net Gold: " << record.netGold << ", Net Elixir: " << record.netElixir
                                                            << ", Net DarkElixir: " << record.netDarkElixir);
    present.PostPacket(ProtocolUILogic_Client::MakePacket_StatsUpdated(record));
}

void Robot::On_ResetStats()
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Reset stats.");
    searchCount = 0;
    searchCountAtLastCombat = 0;
    combatCount = 0;
    abnormalCount = 0;
    lootGold = lootElixir = lootDarkElixir = 0;
    availableGold = availableElixir = availableDarkElixir = 0;
    wallGold = wallElixir = 0;
    buildingGold = buildingElixir = buildingDarkElixir = 0;
    searchGoldSpent = 0;
    trainingElixirSpent = 0;
    trainingDarkElixirSpent = 0;
    lastStatsTime = StatsNow();
    runTime = 0;
    Tamsel::ScopedLock lock(combatResultsLock);
    combatResults.clear();
}
