#pragma once

#include <cstdint>
#include <optional>

class Robot;

// What the building and the wall upgrades share: reading a dialog's cost, checking the builders
// and reporting what was spent.

// The resources the robot reads from the village (Robot::_RecogMyResources).
inline constexpr std::uint32_t kReadGold = 0x01;
inline constexpr std::uint32_t kReadElixir = 0x02;
inline constexpr std::uint32_t kReadDarkElixir = 0x04;
inline constexpr std::uint32_t kReadFreeBuilders = 0x20;

// The cost an upgrade dialog shows in the number area; none when it cannot be read, and an
// upgrade of unknown cost is never confirmed.
std::optional<std::int32_t> ReadUpgradeCost(Robot& robot, const char* area);

// Whether the builders just read leave work to do: none idle ("No idle Builder") or more than a
// village has (a misreading) end the upgrade.
bool HasIdleBuilder(Robot& robot);

// Shows the new totals and tells the server what an upgrade run spent (nothing is sent without a
// game session).
void ReportUpgradeSpending(Robot& robot, std::int32_t wallGold, std::int32_t wallElixir, std::int32_t buildingGold,
                           std::int32_t buildingElixir, std::int32_t buildingDarkElixir);
