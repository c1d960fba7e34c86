#pragma once

#include "assistant/settings/CombatMapInfo.h"
#include "engine/core/STLAllocator.h"
#include "records/SettingsRecords.h"

#include <cstdint>

// The drop setting of an attack in which every troop may go.
Ravelin::SCombatDropSetting EveryTroopDropSetting();

// What one planned batch of the town-hall snipe drops of the five kinds it names ("giant",
// "barbarian", "archer", "minion", "wizard"): its own numbers, with substitutes on the bar standing
// in for a kind the bar holds too few of.
struct SSnipeBatchPlan {
    CombatMapInfo::CountByName toDrop;
    // What the bar holds beyond the batch's need, after the substitutions; negative when short.
    CombatMapInfo::CountByName spare;
    // The kinds found short, in the order they were looked at.
    Tamsel::Vector<Tamsel::String> shortKinds;
};

// `onBar` holds the counts of the kinds the troop bar shows.
SSnipeBatchPlan PlanSnipeBatch(const Ravelin::SETHBatch& batch, const CombatMapInfo::CountByName& onBar);
