#pragma once

#include "engine/core/STLAllocator.h"
#include "protocol/UIStatsRecord.h"
#include "protocol/server/ServerRecords.h"

#include <cstdint>

// What the market window's commands put into their requests, apart from the window itself.

// The town-hall choices of the market: "Level 6" to "Level 10" (indexes 0 to 4), then "Any Level".
inline constexpr int kAnyLevelIndex = 5;

// The town hall a record or request carries for a choice index: the index, -1 for any level.
std::int32_t TownHallOfChoice(int index);
// The choice index of a record's town hall: 0 to 4 as they are, -1 as "Any Level"; a value the
// choice does not offer selects nothing (-1).
int ChoiceOfTownHall(std::int32_t townHall);

// The settings version as the market shows it: version / 1000 with two decimals (3000: "3.00").
Tamsel::String SettingsVersionText(std::int32_t version);

// The player's billboard record from the statistics the main window last showed and the town
// hall the robot recognised; the server fills in the account and the date.
Ravelin::SBillboardItem MakeBillboardItem(const UIStatsRecord& stats, std::int32_t townHallLevel);

// The parts of the settings an upload into the inventory carries.
Ravelin::SUploadedSettingData UploadedDataOf(const Ravelin::SCOCSettings& settings);
