#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/Robot.h"
#include "assistant/settings/CombatSenses.h"
#include "assistant/states/CombatDropScheme.h"
#include "assistant/states/LootPanel.h"
#include "assistant/states/SnipePlan.h"
#include "assistant/states/StateSteps.h"
#include "engine/log/Logging.h"
#include "engine/system/PerfTime.h"
#include "protocol/server/ProtocolGameServer.h"
#include "protocol/server/RecordCodecs.h"

namespace {

constexpr std::uint32_t kForLoot = ICombatSenses::kMatchedForLoot;
constexpr std::uint32_t kForTownHallLevel = ICombatSenses::kMatchedForTownHallLevel;
constexpr std::uint32_t kForTownHallOutside = ICombatSenses::kMatchedForTownHallOutside;
constexpr std::uint32_t kForLowTrophies = ICombatSenses::kMatchedForLowTrophies;

// The server has about 15 s to answer: 51 looks, each after a wait.
constexpr std::int32_t kReplyPollMs = 300;
constexpr std::int32_t kLastReplyPoll = 50;
// Batches come this often per side attacked, or per collector's drop point.
constexpr std::int32_t kBatchPerSideMs = 800;
constexpr std::int32_t kBatchPerCollectorMs = 400;
constexpr std::int32_t kLongestAttackMs = 300000;
constexpr std::int32_t kLowLootCheckMs = 3000;
constexpr std::int64_t kResourceCheckEveryMs = 5000;
constexpr std::int32_t kLeaveAttemptsBeforeRestart = 5;

constexpr std::int32_t kBeforeSurrenderConfirmMs = 300;
constexpr std::int32_t kBeforeEndScreenMs = 1000;
constexpr std::int32_t kStarLookEveryMs = 350;
// The surrender dialog's confirm button.
const cv::Point kSurrenderConfirm(475, 365);

constexpr const char* kRestartWarning = "Meet problem to return Base, try to restart COC task...";

} // namespace

void StateGameCombat::OnEnter(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    _battleWatch.Begin();
    _usePerCollector = false;
    _spellsStopped = false;
    _ethPhase = 0;
    robot.armyFlags.specialUnitsWanted = true;
    // A raid to lose trophies asks the server nothing and reads no troop bar: one unit goes down.
    const bool lowTrophiesOnly = robot.matchKind == kForLowTrophies;
    std::int32_t sides = 0;
    if (!lowTrophiesOnly && !_TakeDropScheme(robot, sides))
        return;
    _batch = 0;
    _combatStartTime = Tamsel::GetPerfTimeMs();
    _endTimer.Start(kLongestAttackMs, true, false);
    _leaveCountdownStart = 0;
    _lastLeaveCheck = 0;
    _leaveAttempts = 0;
    _starGained = false;
    _ethCustomize = false;
    _ChooseDropSetting(robot);
    if (!lowTrophiesOnly)
        _PrepareTroops(robot, sides);
    if (_ethCustomize) {
        robot.combatMap.InitHeroDropPolicyETH(robot.settings);
        _DropRageHealing_Initialize_ETH_Customize(robot);
    } else {
        robot.combatMap.InitHeroDropPolicy(robot.settings, _dropSetting.dropBK, _dropSetting.dropAQ,
                                           _dropSetting.dropCastle);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG,
                   "Drop setting: " << (_dropSetting.dropBK ? " BK," : "") << (_dropSetting.dropAQ ? " AQ," : "")
                                    << (_dropSetting.dropCastle ? " Castle," : "")
                                    << (_dropSetting.activeDropRage != 0
                                            ? " Rage:" + std::to_string(_dropSetting.activeDropRage) + ","
                                            : "")
                                    << (_dropSetting.activeDropHealing != 0
                                            ? " Healing:" + std::to_string(_dropSetting.activeDropHealing)
                                            : ""));
        _DropRageHealing_Initialize(robot);
    }
    _lowLootTimer.Start(kLowLootCheckMs, true, false);
    if (!lowTrophiesOnly && robot.settings.playSoundBeforeCombat)
        robot.SoundAlert("find_opponent", false);
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "_combatStartTime: " << _combatStartTime);
}

bool StateGameCombat::_TakeDropScheme(Robot& robot, std::int32_t& sides)
{
    robot.dropSchemeReceived = false;
    const ProtocolGameServer::SDropSchemeRequest request = MakeDropSchemeRequest(robot);
    const Tamsel::PacketPtr packet =
        ProtocolGameServer::Pack_RequestDropScheme(ProtocolGameServer::ToBase64Text(request));
    bool sent = false;
    const auto fallBack = [&] {
        robot.dropScheme.scheme = 0;
        robot.dropScheme.sides = {FallbackSide(sent ? &request : nullptr)};
    };
    for (std::int32_t polls = 0;; ++polls) {
        // Without a session (not logged in, the link down) nothing goes out; a session that comes
        // up meanwhile still gets the request.
        if (!sent)
            sent = robot.SendToGameServer(packet);
        if (robot.dropSchemeReceived)
            break;
        if (!WaitAndCarryOn(robot, kReplyPollMs))
            return false;
        if (polls == kLastReplyPoll) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Can NOT get server response!");
            fallBack();
            break;
        }
    }
    if (robot.dropSchemeReceived) {
        // The reply's sides index the deploy-point groups and its points are tapped on the screen.
        const Tamsel::String fault = DropSchemeReplyFault(robot.dropScheme);
        if (!fault.empty()) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING,
                       "The server's drop scheme is not usable (" << fault << "), attack as without one.");
            fallBack();
        }
    }

    const ProtocolGameServer::SDropSchemeResponse& scheme = robot.dropScheme;
    if (scheme.scheme == 0) {
        _usePerCollector = false;
        _deploySides = scheme.sides;
        std::string keys;
        for (const std::int32_t side : _deploySides)
            keys += " " + std::to_string(side);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Drop points: " << keys);
        sides = static_cast<std::int32_t>(_deploySides.size());
    } else if (!robot.settings.combat.usePerCollector) {
        _usePerCollector = false;
        _deploySides = SidesOfPoints(scheme.points);
        sides = static_cast<std::int32_t>(_deploySides.size());
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Use surround for per collector: " << sides);
    } else {
        _usePerCollector = true;
        _serverDropPoints = scheme.points;
        sides = static_cast<std::int32_t>(_serverDropPoints.size());
    }
    _MarkDeployArea(robot);
    // The first batch is due at the first tick.
    _batchTimer.Start(sides * (_usePerCollector ? kBatchPerCollectorMs : kBatchPerSideMs), true, true);
    return true;
}

void StateGameCombat::_ChooseDropSetting(Robot& robot)
{
    const std::uint32_t kind = robot.matchKind;
    const Ravelin::SSetting_combat& combat = robot.settings.combat;
    if ((kind & kForLoot) != 0) {
        const bool inactive = robot.targetActivity == 1 && robot.dropScheme.scheme != 0;
        _dropSetting = inactive ? combat.inactiveDropSetting : combat.activeDropSetting;
    } else if ((kind & kForTownHallLevel) != 0) {
        _dropSetting = combat.activeDropSetting;
    } else if ((kind & kForTownHallOutside) != 0) {
        // An attack on a town hall outside the walls may drop everything.
        _dropSetting = EveryTroopDropSetting();
        _ethSpellStep = 0;
        _batch = 9;
        _ethCustomize = true;
    } else {
        _dropSetting = combat.inactiveDropSetting;
    }
}

void StateGameCombat::_PrepareTroops(Robot& robot, std::int32_t sides)
{
    _troopCounts.clear();
    _FindAvailableTroops(robot, true);
    robot.combatMap.InitTroopDropPolicyWithTroopCount(robot.settings.tune.policies, _troopCounts,
                                                      _usePerCollector ? 1 : sides);
}

void StateGameCombat::OnLeave(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    for (Tamsel::STickTimer* timer : {&_batchTimer, &_endTimer, &_lowLootTimer})
        timer->elapsed = 0;
    // A raid to lose trophies spent no army: the village goes straight back to the search.
    SArmyFlags& flags = robot.armyFlags;
    flags.armyUsed = robot.matchKind != kForLowTrophies;
    if (flags.specialUnitsWanted && !flags.specialUnitsQueued)
        flags.queueSpecialOnEntry = true;
}

void StateGameCombat::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (_endTimer.Update(elapsedMs)) {
        // An end cut short by a stop or another state is no reason to restart the game.
        if (!_HandleEnd(robot) && robot.IsWorking()) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, kRestartWarning);
            _battleWatch.End();
            robot._RestartCOC(true);
        }
        return;
    }
    const std::uint32_t kind = robot.matchKind;
    if (kind == kForTownHallOutside)
        _FightForETH_Customize(elapsedMs, robot);
    else if ((kind & (kForLoot | kForTownHallLevel | kForTownHallOutside)) != 0)
        _FightForRes_THL_ETH(elapsedMs, robot);
    else if ((kind & kForLowTrophies) != 0)
        _FightForKeepCupsBelow(robot);
}

bool StateGameCombat::_HandleEnd(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    // A hero on the field uses its ability before the battle ends.
    for (const char* hero : {"bk_large", "aq_large"}) {
        const auto found = _availableTroops.find(hero);
        if (found != _availableTroops.end() && !_SelectCard(robot, found->first, found->second) && !robot.IsWorking())
            return false;
    }
    SRectList hits;
    if (robot._IsSubSceneMatched("combat_abort", hits) || robot._IsSubSceneMatched("combat_give_up", hits)) {
        if (!ClickAndCarryOn(robot, hits.front().Center(), 1, kClickPauseMs) ||
            !WaitAndCarryOn(robot, kBeforeSurrenderConfirmMs) ||
            !ClickAndCarryOn(robot, kSurrenderConfirm, 1, kClickPauseMs))
            return false;
    }
    if (!WaitAndCarryOn(robot, kBeforeEndScreenMs) || !robot._IsSubSceneMatched("combat_end", hits))
        return false;
    robot._RecogLoots();
    robot.Click(hits.front().Center(), 1, kClickPauseMs);
    robot.RequestChangeState(eGameReturnToBase);
    return true;
}

bool StateGameCombat::_CheckLeaveCombatInAdvance(std::int32_t elapsedMs, Robot& robot)
{
    if (robot.settings.combat.leaveCombatOnlyUnderWin) {
        if (!_starGained)
            _starGained = robot.IsSubSceneMatched("combat_one_star");
        if (!_starGained)
            return false;
    }
    return _LeaveOnLowLoot(elapsedMs, robot) || _LeaveWithoutGain(robot);
}

bool StateGameCombat::_LeaveOnLowLoot(std::int32_t elapsedMs, Robot& robot)
{
    const Ravelin::SSetting_combat& combat = robot.settings.combat;
    if (!combat.leaveCombatInAdvanceLowLoot || combat.leaveCombatLoot <= 0 || !_lowLootTimer.Update(elapsedMs) ||
        !_BattleRunning(robot))
        return false;
    const SLootReading loot = ReadLootPanel(robot);
    // A figure misread as 0 would end a rich battle.
    if (!loot.AllRead()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Check low loot: a loot figure cannot be read, no decision");
        return false;
    }
    const std::int64_t left = std::int64_t{combat.leftGoldRatio} * *loot.gold +
                              std::int64_t{combat.leftElixirRatio} * *loot.elixir +
                              std::int64_t{combat.leftDarkElixirRatio} * *loot.darkElixir;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Check low loot: " << left << ", Condition: " << combat.leaveCombatLoot);
    if (left > combat.leaveCombatLoot)
        return false;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Leave Combat In Advance: Low Loot");
    _HandleEnd(robot);
    return true;
}

bool StateGameCombat::_LeaveWithoutGain(Robot& robot)
{
    const Ravelin::SSetting_combat& combat = robot.settings.combat;
    if (!combat.leaveCombatInAdvance)
        return false;
    const std::int64_t now = Tamsel::GetPerfTimeMs();
    if (now - _lastLeaveCheck <= kResourceCheckEveryMs)
        return false;
    _lastLeaveCheck = now;
    if (robot._RecogMyStorages_Combat(false)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "My resources are still increasing...");
        _leaveCountdownStart = 0;
        return false;
    }
    if (_leaveCountdownStart == 0) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Start Leave in Advance countdown...");
        _leaveCountdownStart = now;
        return false;
    }
    if (now - _leaveCountdownStart < std::int64_t{combat.leaveCombatSeconds} * 1000)
        return false;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Leave Combat In Advance");
    // The countdown goes on: while the end screen does not come, every later check tries again.
    if (++_leaveAttempts < kLeaveAttemptsBeforeRestart) {
        _HandleEnd(robot);
        return true;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, kRestartWarning);
    _battleWatch.End();
    robot._RestartCOC(true);
    return true;
}

bool StateGameCombat::_BattleRunning(Robot& robot)
{
    return robot.IsSubSceneMatched("combat_abort") || robot.IsSubSceneMatched("combat_give_up");
}

void StateGameCombat::_RecogAvailableLoots(Robot& robot, std::int32_t& gold, std::int32_t& elixir,
                                           std::int32_t& darkElixir)
{
    const SLootReading loot = ReadLootPanel(robot);
    gold = loot.gold.value_or(0);
    elixir = loot.elixir.value_or(0);
    darkElixir = loot.darkElixir.value_or(0);
}

bool StateGameCombat::_WaitForStar(Robot& robot, std::int32_t milliseconds, bool waitFirst)
{
    const auto starShows = [&robot] {
        return robot.IsSubSceneMatched("combat_abort") || robot.IsSubSceneMatched("combat_one_star");
    };
    std::int32_t waited = 0;
    if (waitFirst) {
        if (!WaitAndCarryOn(robot, kStarLookEveryMs))
            return false;
        if (starShows())
            return true;
        waited = kStarLookEveryMs;
    }
    while (waited < milliseconds) {
        if (starShows())
            return true;
        if (!WaitAndCarryOn(robot, kStarLookEveryMs))
            return false;
        waited += kStarLookEveryMs;
    }
    return false;
}

std::int32_t StateGameCombat::_CombatTimeMs() const
{
    return static_cast<std::int32_t>(Tamsel::GetPerfTimeMs() - _combatStartTime);
}
