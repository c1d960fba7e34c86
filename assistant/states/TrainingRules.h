#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the pages of the training panel hold and how the village queues their units: the unit names,
// the two ways of queuing a unit, and the camp fill at which the army is ready to search.

// The kind of training building a page shows.
enum class ETrainingKind : std::int32_t { eBarracks = 0, eDarkBarracks = 1, eSpellFactory = 2, eDarkSpellFactory = 3 };

// How a unit is queued at its slot: the button held down for a time, or clicked a number of times.
// Neither: nothing is queued.
struct SQueueAction {
    std::int32_t pressMs = 0;
    std::int32_t clicks = 0;

    bool operator==(const SQueueAction&) const = default;
};

// Whether the number is a unit's slot on a page (1 to 10; 0 is none).
bool IsTrainingUnit(std::int32_t unit);
// The name of the unit (a slot, 1 to 10) on a page of the kind; empty for a slot without one.
std::string_view TrainingUnitName(ETrainingKind kind, std::int32_t unit);
// How a training pass queues the rest unit of a building.
SQueueAction TrainingAction(ETrainingKind kind, std::int32_t unit);
// How the reconfiguration before a search queues the rest unit of a building again.
SQueueAction QueuingAction(ETrainingKind kind, std::int32_t unit);

// The share of the camp at which the army is ready, for the player's start-match setting 1 to 9;
// none for 0 (off) and for anything else.
std::optional<float> StartMatchFraction(std::int32_t force);
// Whether the panel's troop count, "current / capacity", shows an army that fills the share of its
// camp. A text of another shape, or numbers that make no sense (more troops than room), never does.
bool ReachesStartMatchFill(std::string_view troopCount, float fraction);
