#include "assistant/states/StateGameMain.h"

#include "assistant/robot/NumberText.h"
#include "assistant/robot/Robot.h"
#include "assistant/states/StateSteps.h"
#include "engine/log/Logging.h"
#include "engine/system/PerfTime.h"

#include <utility>

namespace {

// The resources the robot reads from the village (Robot::_RecogMyResources).
constexpr std::uint32_t kGoldElixirDarkElixir = 0x01 | 0x02 | 0x04;
constexpr std::uint32_t kFreeBuilders = 0x20;
// The features the main window reports switched on (Robot::featureBits).
constexpr std::uint32_t kBoostSwitchedOn = 1u << 0;
constexpr std::uint32_t kUpgradesSwitchedOn = (1u << 1) | (1u << 2);

constexpr std::int32_t kRepairDelayMs = 3000;
constexpr std::int32_t kGatherPeriodMs = 240000;
constexpr std::int32_t kDonatePeriodMs = 30000;
constexpr std::int32_t kEmulatorCheckPeriodMs = 180000;
constexpr std::int32_t kTrainingPeriodMs = 20000;
constexpr std::int64_t kBoostEveryMs = 360000;
constexpr std::int64_t kUpgradeEveryMs = 300000;
// Every tenth firing of the training timer, from the first on, trains; the others only look.
constexpr std::int32_t kFiringsPerTrainingPass = 10;

constexpr std::int32_t kLanguageMissesBeforeRestart = 3;
constexpr std::int32_t kAfterChatClosedMs = 500;
constexpr std::int32_t kSettleOnEntryMs = 800;
constexpr const char* kEntering = "Entering the village";

constexpr const char* kLanguageWarning = "COC language is NOT matched with the setting of Quillfern! Please change "
                                         "either the COC language or Quillfern setting.";

} // namespace

StateGameMain::StateGameMain() : _lastBoostTime(Tamsel::GetPerfTimeMs()), _lastUpgradeTime(_lastBoostTime) {}

void StateGameMain::OnEnter(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    _firstTrainingTick = true;
    _active = true;
    _trainingTicks = 0;
    robot.restartGameCount = 0;
    // What the village shows is read on a screenshot taken after the last state's taps.
    if (!AwaitFrameAfterInput(robot, kEntering))
        return;
    // After an emulator restart or a possible attack the defences are rearmed.
    if (!robot.gameEnteredSinceBSStart || robot.repairNeeded) {
        robot._RecogMyResources(kFreeBuilders);
        _repairTimer.Start(kRepairDelayMs, false, false);
    }
    if (_CheckScreenOnEntry(robot))
        _ArmTimers();
}

bool StateGameMain::_CheckScreenOnEntry(Robot& robot)
{
    cv::Point chatCollapse;
    if (FirstHitCentre(robot, "chat_button_collap", chatCollapse)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Chat Panel is on, close it.");
        if (!ClickAndCarryOn(robot, chatCollapse, 1, kClickPauseMs) ||
            !WaitAndLook(robot, kAfterChatClosedMs, "Closing the chat"))
            return false;
    }
    if (!WaitAndLook(robot, kSettleOnEntryMs, kEntering))
        return false;
    if (!robot.IsSubSceneMatched("shop_label") && LeftTheVillageForAnotherState(robot, "The village")) {
        _active = false;
        return false;
    }
    if (!robot.gameEnteredSinceBSStart) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Enter game successfully.");
        robot.gameEnteredSinceBSStart = true;
        robot._RecogMyResources(kGoldElixirDarkElixir);
    }
    if (robot.zoomCheckNeeded && !robot.CheckZoomedOK(kZoomTries)) {
        // A zoom check cut short by a stop or another change failed for that reason alone.
        if (!robot.IsWorking())
            return false;
        _active = false;
        robot.RequestChangeState(eBSRestarting);
        return false;
    }
    // The zoom's keys and clicks come before what the village shows is read.
    if (!AwaitFrameAfterInput(robot, kEntering))
        return false;
    _ReadTrophies(robot);
    robot._RecogMyResources(kFreeBuilders);
    robot.UpdateStats();
    if (!_CheckLanguage(robot))
        return false;
    robot._RecogMyStorages();
    robot.UpdateStats();
    return true;
}

void StateGameMain::_ReadTrophies(Robot& robot)
{
    const Tamsel::String text = robot.Recognition("my_trophy_20150415", true);
    // The robot's own reader would keep the last count for a text it cannot read; here it is 0.
    std::int32_t trophies = 0;
    if (text.empty()) {
        robot.SaveAbnormalScreenshot("Trophy");
    } else {
        ReadLeadingNumber(text, trophies);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "My Trophies: " << trophies);
    }
    robot.trophies = trophies;
}

bool StateGameMain::_CheckLanguage(Robot& robot)
{
    // The shop's label is drawn in the game's language; without it the village is not recognised.
    const bool shop = robot.IsSubSceneMatched("shop_label");
    if (shop && robot.IsSubSceneMatched("attack_label"))
        return true;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, kLanguageWarning);
    robot.SaveAbnormalScreenshot("COCLanguage");
    if (shop)
        return true;
    _active = false;
    if (++_languageMisses >= kLanguageMissesBeforeRestart) {
        _languageMisses = 0;
        robot.RequestChangeState(eBSRestarting);
    } else {
        robot.RequestChangeState(eUnknown);
    }
    return false;
}

void StateGameMain::_ArmTimers()
{
    // Collecting and training start with the first tick.
    _gatherTimer.Start(kGatherPeriodMs, true, true);
    _donateTimer.Start(kDonatePeriodMs, true, false);
    _bsCheckTimer.Start(kEmulatorCheckPeriodMs, true, false);
    _trainingTimer.Start(kTrainingPeriodMs, true, true);
    _trainAbnormalCount = 0;
    _sameStoragesCount = 0;
}

void StateGameMain::OnLeave(Robot& robot)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    for (Tamsel::STickTimer* timer : {&_gatherTimer, &_donateTimer, &_trainingTimer, &_bsCheckTimer})
        timer->elapsed = 0;
    robot.zoomCheckNeeded = false;
}

void StateGameMain::DoState(std::int32_t elapsedMs, Robot& robot)
{
    if (!_active)
        return;
    _languageMisses = 0;
    const std::int64_t now = Tamsel::GetPerfTimeMs();
    if (_TakeBoostTurn(robot, now))
        _HandleBoost(robot);
    if (_TakeUpgradeTurn(robot, now))
        _HandleUpgradeWallBuildings(robot);
    // A routine above cut short by a stop or a state change ends the tick: a search requested now
    // would stand in for the change already pending.
    if (!robot.IsWorking())
        return;
    if (robot.settings.matchCombat && !robot.armyFlags.armyUsed) {
        robot.RequestChangeState(eGameMatching);
        return;
    }
    // A timer fires only while the robot still works: a routine before it in this tick may have
    // been cut short by a stop or a state change, and the screen it would act on is stale.
    const auto fires = [&](Tamsel::STickTimer& timer) { return timer.Update(elapsedMs) && robot.IsWorking(); };
    if (fires(_repairTimer))
        _HandleRepair(robot);
    if (fires(_gatherTimer))
        _HandleGather(robot);
    if (fires(_donateTimer))
        _HandleDonate(robot);
    if (fires(_bsCheckTimer))
        _CheckBSDead(robot);
    if (fires(_trainingTimer))
        _TrainingStep(robot);
}

bool StateGameMain::_TakeBoostTurn(Robot& robot, std::int64_t nowMs)
{
    if (!robot.IsWorking() || ((robot.featureBits & kBoostSwitchedOn) == 0 && nowMs - _lastBoostTime <= kBoostEveryMs))
        return false;
    _lastBoostTime = nowMs;
    robot.featureBits &= ~kBoostSwitchedOn;
    return true;
}

bool StateGameMain::_TakeUpgradeTurn(Robot& robot, std::int64_t nowMs)
{
    if (!robot.IsWorking() ||
        ((robot.featureBits & kUpgradesSwitchedOn) == 0 && nowMs - _lastUpgradeTime <= kUpgradeEveryMs))
        return false;
    _lastUpgradeTime = nowMs;
    robot.featureBits &= ~kUpgradesSwitchedOn;
    return true;
}

StateGameMain::STrainingFiring StateGameMain::_NextTrainingFiring(SArmyFlags& flags)
{
    ++_trainingTicks;
    const bool first = std::exchange(_firstTrainingTick, false);
    STrainingFiring firing;
    if (first && flags.queueSpecialOnEntry) {
        flags.queueSpecialOnEntry = false;
        firing.prepareWithSpecial = true;
        return firing;
    }
    if (first && flags.restoreQueueOnEntry) {
        flags.restoreQueueOnEntry = false;
        firing.prepareWithSpecial = false;
        return firing;
    }
    // Without special units to queue first, the first firing trains whether or not the camp is full.
    firing.returnWhenFull = !(first && !flags.specialUnitsWanted);
    firing.checkOnly = _trainingTicks % kFiringsPerTrainingPass != 1;
    return firing;
}

void StateGameMain::_TrainingStep(Robot& robot)
{
    const STrainingFiring firing = _NextTrainingFiring(robot.armyFlags);
    bool campFull = false;
    if (firing.prepareWithSpecial) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG,
                   "Training step " << _trainingTicks << ": reconfigure the queues "
                                    << (*firing.prepareWithSpecial ? "with" : "without") << " the special units");
        if (_PrepareMatching(robot, campFull, *firing.prepareWithSpecial) && campFull)
            robot.RequestChangeState(eGameMatching);
        return;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG,
               "Training step " << _trainingTicks << ": " << (firing.checkOnly ? "look at the camp" : "train")
                                << (firing.returnWhenFull ? ", done when it is full" : ""));
    if (!_HandleTraining(robot, firing.returnWhenFull, firing.checkOnly))
        return;
    if (!robot.armyFlags.specialUnitsWanted || _PrepareMatching(robot, campFull, true))
        robot.RequestChangeState(eGameMatching);
}
