// The battle on the screen. A dialog that comes as the attack is decided may send the game back to
// the village: the attack then goes on with no battle, its routines finding no troops, until the end
// timer restarts the game minutes later. So every frame is looked at for a mark of the battle, and
// one that shows none for a while takes the robot to the state of what the screen shows instead.
#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/Robot.h"
#include "assistant/states/TroopBar.h"

namespace {

// The battle's buttons (give up, or end it once a star is won) and its end screen.
constexpr const char* kBattleButtons[] = {"combat_give_up", "combat_abort", "combat_end"};
// An older data table has no icon of the loot panel.
constexpr const char* kLootPanelIcon = "available_loot_gold_icon";

} // namespace

bool StateGameCombat::_BattleShows(Robot& robot)
{
    for (const char* key : kBattleButtons) {
        if (robot.IsSubSceneMatched(key))
            return true;
    }
    if (robot.HasSubScene(kLootPanelIcon) && robot.IsSubSceneMatched(kLootPanelIcon))
        return true;
    for (const STroopIcon& icon : kTroopIcons) {
        if (robot.IsSubSceneMatched(icon.icon) || (icon.secondIcon && robot.IsSubSceneMatched(icon.secondIcon)))
            return true;
    }
    return false;
}

void StateGameCombat::OnFrame(Robot& robot)
{
    if (_battleWatch.IsGone(robot, _BattleShows))
        LeaveForTheScreenShown(robot, "The battle", "the attack");
}
