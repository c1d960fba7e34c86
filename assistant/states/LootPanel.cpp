#include "assistant/states/LootPanel.h"

#include "assistant/robot/NumberText.h"
#include "assistant/robot/Robot.h"

namespace {

std::optional<std::int32_t> ReadFigure(Robot& robot, const char* area)
{
    std::int32_t value = 0;
    if (!ReadLeadingNumber(robot.Recognition(area, true), value))
        return std::nullopt;
    return value;
}

} // namespace

SLootReading ReadLootPanel(Robot& robot)
{
    SLootReading reading;
    reading.gold = ReadFigure(robot, "available_loot_gold");
    reading.elixir = ReadFigure(robot, "available_loot_elixir");
    reading.darkElixir =
        robot.IsSubSceneMatched("available_loot_de") ? ReadFigure(robot, "available_loot_darkelixir") : 0;
    return reading;
}
