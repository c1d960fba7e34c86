#include "assistant/gui/market/MarketRequests.h"

#include <cstdio>

std::int32_t TownHallOfChoice(int index)
{
    return index >= 0 && index < kAnyLevelIndex ? index : -1;
}

int ChoiceOfTownHall(std::int32_t townHall)
{
    if (townHall == -1)
        return kAnyLevelIndex;
    return townHall >= 0 && townHall < kAnyLevelIndex ? townHall : -1;
}

Tamsel::String SettingsVersionText(std::int32_t version)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(static_cast<float>(version) * 0.001f));
    return text;
}

Ravelin::SBillboardItem MakeBillboardItem(const UIStatsRecord& stats, std::int32_t townHallLevel)
{
    Ravelin::SBillboardItem item;
    item.townHallLevel = townHallLevel;
    item.searchTimes = stats.searchCount;
    item.combatTimes = stats.combatCount;
    item.abnormalTimes = stats.abnormalCount;
    item.totalGold = stats.lootGold;
    item.totalElixir = stats.lootElixir;
    item.totalDarkElixir = stats.lootDarkElixir;
    item.runningMinutes = stats.runMinutes;
    return item;
}

Ravelin::SUploadedSettingData UploadedDataOf(const Ravelin::SCOCSettings& settings)
{
    return {settings.training, settings.match, settings.tune.policies};
}
