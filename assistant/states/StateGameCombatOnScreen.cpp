// The battle on the screen. A dialog that comes as the attack is decided may send the game back to
// the village: the attack then goes on with no battle, its routines finding no troops, until the end
// timer restarts the game minutes later. So every frame is looked at for a mark of the battle, and
// one that shows none for a while takes the robot to the state of what the screen shows instead.
#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/Robot.h"
#include "assistant/robot/VillageRouting.h"
#include "assistant/states/TroopBar.h"
#include "engine/log/Logging.h"

namespace {

// The clouds before the battle, a dialog the robot clicks away, a frame caught while the screen
// changes: a battle may be out of sight for a moment. Only its absence on this many frames, over at
// least this long, ends the attack.
constexpr std::int32_t kFramesWithoutBattle = 3;
constexpr std::int64_t kBattleMissingMs = 3000;

// The battle's buttons (give up, or end it once a star is won) and its end screen.
constexpr const char* kBattleButtons[] = {"combat_give_up", "combat_abort", "combat_end"};
// An older data table has no icon of the loot panel.
constexpr const char* kLootPanelIcon = "available_loot_gold_icon";

const char* ScreenSeen(EGameState judged)
{
    switch (judged) {
    case eGameMain: return "the village";
    case eBSReady: return "the emulator's launcher";
    case eUnderAttack: return "an attack on the village";
    case eBSRestarting: return "a white screen";
    default: return "a screen it does not know";
    }
}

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
    // A frame asked for before the entry or before the last tap shows what came before them.
    const std::int64_t capturedAtMs = robot.frameStamp.capturedAtMs;
    if (capturedAtMs <= _enteredAtMs || !robot.IsFrameAfterInput())
        return;
    if (_BattleShows(robot)) {
        _framesWithoutBattle = 0;
        return;
    }
    if (_framesWithoutBattle++ == 0)
        _battleMissingSinceMs = capturedAtMs;
    if (_framesWithoutBattle < kFramesWithoutBattle || capturedAtMs - _battleMissingSinceMs < kBattleMissingMs)
        return;
    const EGameState judged = robot.JudgeScreenState();
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING,
               "The battle does not show but " << ScreenSeen(judged) << " does, leave the attack.");
    RequestStateOfScreen(robot, judged);
}
