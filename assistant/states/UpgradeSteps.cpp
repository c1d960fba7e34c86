#include "assistant/states/UpgradeSteps.h"

#include "assistant/robot/NumberText.h"
#include "assistant/robot/Robot.h"
#include "engine/log/Logging.h"
#include "protocol/server/ProtocolGameServer.h"

namespace {

constexpr std::int32_t kMostBuilders = 5;

} // namespace

std::optional<std::int32_t> ReadUpgradeCost(Robot& robot, const char* area)
{
    std::int32_t cost = 0;
    ReadLeadingNumber(robot.Recognition(area, true), cost);
    if (cost <= 0)
        return std::nullopt;
    return cost;
}

bool HasIdleBuilder(Robot& robot)
{
    if (robot.freeBuilders > kMostBuilders)
        return false;
    if (robot.freeBuilders <= 0) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "No idle Builder");
        return false;
    }
    return true;
}

void ReportUpgradeSpending(Robot& robot, std::int32_t wallGold, std::int32_t wallElixir, std::int32_t buildingGold,
                           std::int32_t buildingElixir, std::int32_t buildingDarkElixir)
{
    robot.UpdateStats();
    // The first five fields belong to the report after an attack.
    robot.SendToGameServer(ProtocolGameServer::MakePacket_ReportCombatStats(
        0, 0, 0, false, 0, wallGold, wallElixir, buildingGold, buildingElixir, buildingDarkElixir));
}
